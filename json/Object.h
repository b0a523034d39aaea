#pragma once

// A JSON object: named members in insertion order. Names are unique within an
// object and compared byte for byte. Members never move while others are
// appended (json/SegmentedVector.h), so a reference to a member or to its
// element stays valid meanwhile; an insert before a position moves the
// members from there on.

#include "json/SegmentedVector.h"
#include "json/UnknownElement.h"

#include "json_export.h"

#include <cstddef>
#include <string>

namespace json {

class JSON_EXPORT Object {
public:
    struct JSON_EXPORT Member {
        Member() = default;
        // A Null member.
        explicit Member(std::string nameIn);
        Member(std::string nameIn, const UnknownElement& elementIn);

        bool operator==(const Member& other) const;
        bool operator!=(const Member& other) const { return !(*this == other); }

        std::string name;
        UnknownElement element;
    };

    using Members = SegmentedVector<Member>;
    using iterator = Members::iterator;
    using const_iterator = Members::const_iterator;

    iterator begin() { return m_members.begin(); }
    iterator end() { return m_members.end(); }
    const_iterator begin() const { return m_members.begin(); }
    const_iterator end() const { return m_members.end(); }

    std::size_t Size() const { return m_members.size(); }
    bool Empty() const { return m_members.empty(); }

    // The first member of that name, or end().
    iterator Find(const std::string& name);
    const_iterator Find(const std::string& name) const;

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
    Members m_members;
};

} // namespace json
