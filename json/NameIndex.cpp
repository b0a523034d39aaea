/*
 * Hashes names with a key drawn once per load and stores each hash with its member's position in a
 * linearly probed table whose size is a power of two. The order of calls matters: reserveOne() may
 * throw, so it comes before the members change; then shiftFrom() makes way for an insert in the
 * middle, and add() records the new position. Neither of these two can fail, which keeps index and
 * members in step.
 */
#include "json/NameIndex.h"

#include <chrono>
#include <cstdint>
#include <new>
#include <random>
#include <stdexcept>

namespace json {

namespace {

constexpr std::uint64_t MULTIPLIER = 0x9E3779B97F4A7C15ULL;
// The first table holds 32 positions.
constexpr std::size_t FIRST_SLOTS = 64;

std::uint64_t drawnKey()
{
    std::uint64_t key =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    key ^= reinterpret_cast<std::uintptr_t>(&key);
    try {
        std::random_device device;
        key ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // The clock and the stack's address then stand for the key.
    }
    // The set low bit keeps the key from being zero.
    return key | 1;
}

// Hashes agree only within one load of the library, so they must not be stored or sent elsewhere.
const std::uint64_t KEY = drawnKey();

std::uint64_t mixed(std::uint64_t value)
{
    value *= MULTIPLIER;
    // The product's high bits are its best mixed, but a slot is chosen by the low ones, so the
    // high half is folded down.
    return value ^ (value >> 32);
}

std::uint64_t word8(const char* bytes)
{
    std::uint64_t word = 0;
    // A name's bytes may lie at an address unfit for a 64-bit read; memcpy copes with that.
    std::memcpy(&word, bytes, 8);
    return word;
}

std::uint64_t word4(const char* bytes)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    return word;
}

std::uint64_t byteAt(const char* bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

} // namespace

// Eight bytes at a time, each word mixed into the state by a multiplication.
// The last word ends at the name's end (it may overlap the one before); a
// shorter name is read as two words of four bytes, or as three bytes.
std::uint32_t NameIndex::hashOf(const char* name, std::size_t length) noexcept
{
    std::uint64_t state = KEY ^ (length * MULTIPLIER);
    if (length >= 8) {
        // For 11 bytes the loop reads bytes 0 to 7 and the last word bytes 3 to 10. For exactly 8
        // the loop does not run.
        const char* last = name + length - 8;
        for (; name < last; name += 8) {
            state = mixed(state ^ word8(name));
        }
        state = mixed(state ^ word8(last));
    } else if (length >= 4) {
        state = mixed(state ^ (word4(name) | word4(name + length - 4) << 32));
    } else if (length > 0) {
        // With one byte all three reads give that byte; with two, the second is read twice. An
        // empty name skips this and hashes from the key alone.
        state =
            mixed(state ^ (byteAt(name, 0) | byteAt(name, length / 2) << 8 | byteAt(name, length - 1) << 16));
    }
    return static_cast<std::uint32_t>(mixed(state + KEY));
}

NameIndex::NameIndex(const NameIndex& other) : m_mask(other.m_mask), m_count(other.m_count)
{
    if (other.m_slots != nullptr) {
        const std::size_t bytes = (m_mask + 1) * sizeof(Slot);
        m_slots = static_cast<Slot*>(::operator new(bytes));
        // Slots hold positions, not pointers, so a plain copy serves the copied object's members
        // as well.
        std::memcpy(static_cast<void*>(m_slots), other.m_slots, bytes);
    }
}

void NameIndex::grow()
{
    const std::size_t slots = slotCount();
    // Positions are stored plus one in 32 bits, so the count has to stop before that sum would
    // overflow.
    if (m_count + 1 >= UINT32_MAX) {
        throw std::length_error("json::Object: too many members");
    }
    const std::size_t grown = slots == 0 ? FIRST_SLOTS : slots * 2;
    // The new table is filled apart and swapped in last, so a failed allocation leaves this one as
    // it was; the old slots go with `larger`.
    NameIndex larger;
    larger.m_slots = static_cast<Slot*>(::operator new(grown * sizeof(Slot)));
    std::memset(static_cast<void*>(larger.m_slots), 0, grown * sizeof(Slot));
    larger.m_mask = grown - 1;
    for (std::size_t at = 0; at < slots; ++at) {
        if (m_slots[at].position != 0) {
            larger.place(m_slots[at]);
        }
    }
    larger.m_count = m_count;
    swap(larger);
}

void NameIndex::add(std::uint32_t hash, std::size_t position) noexcept
{
    place(Slot{hash, static_cast<std::uint32_t>(position + 1)});
    ++m_count;
}

void NameIndex::shiftFrom(std::size_t position) noexcept
{
    for (std::size_t at = 0; at <= m_mask; ++at) {
        Slot& slot = m_slots[at];
        // Stored positions are one higher, so this picks members at `position` or later and passes
        // over free slots. With position 2, a stored 3 becomes 4 while a stored 2 stays.
        if (slot.position > position) {
            ++slot.position;
        }
    }
}

void NameIndex::place(Slot slot) noexcept
{
    std::size_t at = slot.hash & m_mask;
    // Ends because reserveOne() keeps at least half the slots free; equal hashes simply take the
    // next free ones.
    while (m_slots[at].position != 0) {
        at = (at + 1) & m_mask;
    }
    m_slots[at] = slot;
}

} // namespace json
