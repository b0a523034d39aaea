#pragma once

// Inside an object: the positions of its members by the hashes of their
// names, so that a large object finds a name without comparing it with every
// member's. A table of slots (a name's hash and its member's position), at
// most half full, probed from the hash's slot onwards; it holds no name, the
// caller compares the names of the positions whose hash matches.
//
// Names are hashed with a key drawn when the library is loaded, so a sender
// cannot tell which names have hashes that meet; names whose hashes meet are
// told apart by comparing them one after the other, as an object without an
// index does, so no set of names makes a lookup compare more names than a
// scan of the members would.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace json {

class NameIndex {
public:
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    static std::uint32_t hashOf(const char* name, std::size_t length) noexcept;

    NameIndex() noexcept = default;
    NameIndex(const NameIndex& other);
    NameIndex(NameIndex&& other) noexcept
        : m_slots(other.m_slots), m_mask(other.m_mask), m_count(other.m_count)
    {
        other.m_slots = nullptr;
        other.m_mask = 0;
        other.m_count = 0;
    }
    NameIndex& operator=(const NameIndex&) = delete;
    NameIndex& operator=(NameIndex&& other) noexcept
    {
        NameIndex taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~NameIndex() { ::operator delete(m_slots); }

    void swap(NameIndex& other) noexcept
    {
        std::swap(m_slots, other.m_slots);
        std::swap(m_mask, other.m_mask);
        std::swap(m_count, other.m_count);
    }

    bool active() const noexcept { return m_slots != nullptr; }

    // The first position of that hash for which `matches(position)` holds,
    // or NONE.
    template <typename Matches> std::size_t find(std::uint32_t hash, const Matches& matches) const
    {
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const Slot& slot = m_slots[at];
            if (slot.position == 0) {
                return NONE;
            }
            if (slot.hash == hash && matches(static_cast<std::size_t>(slot.position - 1))) {
                return slot.position - 1;
            }
        }
    }

    // Room for one more position; throws std::bad_alloc (std::length_error
    // past 2^32 - 2 positions) with the index unchanged.
    void reserveOne()
    {
        if ((m_count + 1) * 2 > slotCount()) {
            grow();
        }
    }
    // Needs the room of reserveOne().
    void add(std::uint32_t hash, std::size_t position) noexcept;
    // Every position from `position` on moves one place later.
    void shiftFrom(std::size_t position) noexcept;

private:
    // A position is kept plus one: 0 marks a free slot.
    struct Slot {
        std::uint32_t hash;
        std::uint32_t position;
    };

    std::size_t slotCount() const noexcept { return m_slots == nullptr ? 0 : m_mask + 1; }
    // Twice the slots (a first table when there is none), every position
    // placed again.
    void grow();
    void place(Slot slot) noexcept;

    Slot* m_slots = nullptr;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};

} // namespace json
