#pragma once

// A JSON object: named members in insertion order. Names are unique within an
// object and compared byte for byte. Members never move while others are
// appended (json/SegmentedVector.h), so a reference to a member or to its
// element stays valid meanwhile; an insert before a position moves the
// members from there on. An object of many members finds a name through an
// index of their names (json/NameIndex.h), a small one by comparing it with
// each member's; a name that a small object lacks is mostly told missing by
// a signature of its names' lengths and bytes, without a comparison.

#include "json/NameIndex.h"
#include "json/SegmentedVector.h"
#include "json/UnknownElement.h"

#include "json_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace json {

class JSON_EXPORT Object {
    // A name to look up, with its hash when the object has an index and the
    // bits it sets in a signature.
    struct Key {
        const char* name;
        std::size_t length;
        std::uint32_t hash;
        std::uint64_t bits;
    };

public:
    struct JSON_EXPORT Member {
        Member() = default;
        // A Null member.
        explicit Member(std::string nameIn);
        // A Null member named by the key's bytes.
        explicit Member(const Key& key);
        Member(std::string nameIn, const UnknownElement& elementIn);

        bool operator==(const Member& other) const;
        bool operator!=(const Member& other) const { return !(*this == other); }

        std::string name;
        UnknownElement element;
    };

    using Members = SegmentedVector<Member>;
    using iterator = Members::iterator;
    using const_iterator = Members::const_iterator;

    Object() = default;
    Object(const Object& other);
    Object(Object&& other) noexcept = default;
    // Both take the new content before the old goes, so an object can be
    // given one that its own members hold.
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;
    ~Object() = default;

    iterator begin() { return m_members.begin(); }
    iterator end() { return m_members.end(); }
    const_iterator begin() const { return m_members.begin(); }
    const_iterator end() const { return m_members.end(); }

    std::size_t Size() const { return m_members.size(); }
    bool Empty() const { return m_members.empty(); }

    // The first member of that name, or end().
    iterator Find(const std::string& name);
    const_iterator Find(const std::string& name) const;
    iterator Find(const char* name);
    const_iterator Find(const char* name) const;

    // Inserts a copy of the member before `where` and returns its position;
    // the members from `where` on move one place later. Without a position
    // the member is appended.
    // Throws json::Exception "Object member already exists: <name>" (object
    // unchanged) when a member of that name exists.
    iterator Insert(const Member& member);
    iterator Insert(const Member& member, iterator where);
    // The same, taking the member's content instead of copying it.
    iterator Insert(Member&& member, iterator where);

    // Appends a Null member when the name is missing.
    UnknownElement& operator[](const std::string& name);
    UnknownElement& operator[](const char* name);
    // Throws json::Exception "Object member not found: <name>".
    const UnknownElement& operator[](const std::string& name) const;
    const UnknownElement& operator[](const char* name) const;

    // Same members with equal elements, in the same order.
    bool operator==(const Object& other) const;
    bool operator!=(const Object& other) const { return !(*this == other); }

private:
    Key keyOf(const char* name, std::size_t length) const;
    // The member's position, or Size().
    std::size_t positionOf(const Key& key) const;
    // Room in the index for one more member; the index is built when the
    // object grows past the members a scan finds cheaply.
    void prepareIndex();
    // A member for the name, made from `args`, before `where`.
    template <typename... Args> iterator place(const Key& key, std::size_t where, Args&&... args);

    Members m_members;
    NameIndex m_index;
    // The bits of every member's name (and maybe of some names no longer
    // there, as of a moved-from object): a name whose bits are not all set is
    // missing.
    std::uint64_t m_signature = 0;
};

} // namespace json
