#pragma once

// Little-endian access to controller records held as plain bytes.
//
// Every record that crosses the controller access library is a firmware
// layout: little-endian integers at fixed byte offsets, bit fields inside
// those integers and fixed-width text. Code reads and writes them only
// through these helpers, never by casting the buffer to a struct, so a
// record of any alignment and any (possibly short) buffer is safe:
// reads outside the buffer give 0, writes outside it are dropped.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace drovex {

// One integer field of a record: byte offset and width in bytes (1 to 8).
struct Field {
    std::size_t offset;
    std::size_t width;
};

// Bits [first, first + count) of the integer field at offset/width.
struct BitField {
    std::size_t offset;
    std::size_t width;
    unsigned first;
    unsigned count;
};

// A fixed-width text field; the text ends at the first zero byte.
struct TextField {
    std::size_t offset;
    std::size_t width;
};

// Raw little-endian load and store of width bytes (1 to 8) at p.
inline std::uint64_t loadLE(const void* p, std::size_t width)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    std::uint64_t v = 0;
    for (std::size_t i = width; i > 0; --i) {
        v = (v << 8) | b[i - 1];
    }
    return v;
}

// The width is a field's constant, the value a number: a swap trips the width's check.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
inline void storeLE(void* p, std::size_t width, std::uint64_t value)
{
    auto* b = static_cast<std::uint8_t*>(p);
    for (std::size_t i = 0; i < width; ++i) {
        b[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Read-only view of a record of `size` bytes.
class ConstRecord {
public:
    ConstRecord(const void* data, std::size_t size)
        : m_data(static_cast<const std::uint8_t*>(data)), m_size(data ? size : 0)
    {
    }

    std::size_t size() const { return m_size; }
    const std::uint8_t* data() const { return m_data; }

    // True when [offset, offset + width) lies inside the record.
    bool contains(std::size_t offset, std::size_t width) const
    {
        return offset <= m_size && width <= m_size - offset;
    }

    // Unsigned integer of `width` bytes at `offset`; 0 when outside the record.
    std::uint64_t get(std::size_t offset, std::size_t width) const
    {
        if (width == 0 || width > 8 || !contains(offset, width)) {
            return 0;
        }
        return loadLE(m_data + offset, width);
    }
    std::uint64_t get(Field f) const { return get(f.offset, f.width); }

    std::uint8_t u8(std::size_t offset) const { return static_cast<std::uint8_t>(get(offset, 1)); }
    std::uint16_t u16(std::size_t offset) const { return static_cast<std::uint16_t>(get(offset, 2)); }
    std::uint32_t u32(std::size_t offset) const { return static_cast<std::uint32_t>(get(offset, 4)); }
    std::uint64_t u64(std::size_t offset) const { return get(offset, 8); }

    std::uint64_t get(BitField f) const
    {
        std::uint64_t word = get(f.offset, f.width);
        if (f.first >= 64) {
            return 0;
        }
        word >>= f.first;
        return f.count >= 64 ? word : (word & ((std::uint64_t{1} << f.count) - 1));
    }
    bool flag(BitField f) const { return get(f) != 0; }
    bool bit(std::size_t offset, std::size_t width, unsigned bitNo) const
    {
        return get(BitField{offset, width, bitNo, 1}) != 0;
    }

    // Text of a fixed-width field, up to the first zero byte inside it.
    std::string text(std::size_t offset, std::size_t width) const
    {
        if (!contains(offset, width)) {
            return std::string();
        }
        const auto* begin = reinterpret_cast<const char*>(m_data + offset);
        const void* zero = std::memchr(begin, 0, width);
        std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - begin) : width;
        return std::string(begin, n);
    }
    std::string text(TextField f) const { return text(f.offset, f.width); }

    // Pointer to `width` bytes at `offset`, or null when they are not all inside.
    const std::uint8_t* bytes(std::size_t offset, std::size_t width) const
    {
        return contains(offset, width) ? m_data + offset : nullptr;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// Writable view of a record of `size` bytes.
class MutableRecord : public ConstRecord {
public:
    MutableRecord(void* data, std::size_t size)
        : ConstRecord(data, size), m_mut(static_cast<std::uint8_t*>(data))
    {
    }

    std::uint8_t* mutableData() const { return m_mut; }

    // Stores the low `width` bytes of value; false (nothing written) when outside.
    bool set(std::size_t offset, std::size_t width, std::uint64_t value) const
    {
        if (width == 0 || width > 8 || !contains(offset, width)) {
            return false;
        }
        storeLE(m_mut + offset, width, value);
        return true;
    }
    bool set(Field f, std::uint64_t value) const { return set(f.offset, f.width, value); }
    bool setU8(std::size_t offset, std::uint8_t v) const { return set(offset, 1, v); }
    bool setU16(std::size_t offset, std::uint16_t v) const { return set(offset, 2, v); }
    bool setU32(std::size_t offset, std::uint32_t v) const { return set(offset, 4, v); }
    bool setU64(std::size_t offset, std::uint64_t v) const { return set(offset, 8, v); }

    // Replaces bits [first, first + count) of the field, keeping the others.
    bool set(BitField f, std::uint64_t value) const
    {
        if (f.first >= 64 || f.count == 0 || !contains(f.offset, f.width)) {
            return false;
        }
        std::uint64_t mask = f.count >= 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << f.count) - 1);
        std::uint64_t word = get(f.offset, f.width);
        word = (word & ~(mask << f.first)) | ((value & mask) << f.first);
        return set(f.offset, f.width, word);
    }
    bool setFlag(BitField f, bool on) const { return set(f, on ? 1 : 0); }
    bool setBit(std::size_t offset, std::size_t width, unsigned bitNo, bool on) const
    {
        return set(BitField{offset, width, bitNo, 1}, on ? 1 : 0);
    }

    // Writes text into a fixed-width field: at most width - 1 characters,
    // the rest of the field zero-filled.
    bool setText(std::size_t offset, std::size_t width, const std::string& value) const
    {
        if (width == 0 || !contains(offset, width)) {
            return false;
        }
        std::memset(m_mut + offset, 0, width);
        std::memcpy(m_mut + offset, value.data(), value.size() < width ? value.size() : width - 1);
        return true;
    }
    bool setText(TextField f, const std::string& value) const { return setText(f.offset, f.width, value); }

    // Copies `width` bytes from src; false (nothing written) when outside.
    bool setBytes(std::size_t offset, const void* src, std::size_t width) const
    {
        if (!contains(offset, width) || (width != 0 && src == nullptr)) {
            return false;
        }
        if (width != 0) {
            std::memcpy(m_mut + offset, src, width);
        }
        return true;
    }

    void zero() const
    {
        if (size() != 0) {
            std::memset(m_mut, 0, size());
        }
    }

private:
    std::uint8_t* m_mut;
};

} // namespace drovex
