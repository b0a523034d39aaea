#pragma once

// Hand-built logical-drive records and configurations for the virtual-drive
// tests: a logical-drive record from its level, drive count, spans and any
// further bytes, and a configuration of arrays and drives in the 288- or
// 544-byte array form.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace vdtest {

using Bytes = std::vector<std::uint8_t>;

inline void put(Bytes& b, std::size_t offset, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        b[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

struct Span {
    std::uint64_t blocks;
    std::uint16_t arrayRef;
};

struct Drive {
    std::uint8_t targetId = 0;
    std::uint8_t level = 0;
    std::uint8_t qualifier = 0;
    std::uint8_t drives = 0;
    std::vector<Span> spans;
    std::uint8_t isSscd = 0;
    bool skippedInScan = false;
    std::map<std::size_t, std::uint8_t> bytes = {}; // further bytes of the record, by offset
};

inline Bytes logicalDriveRecord(const Drive& d)
{
    Bytes b(256, 0);
    for (const auto& byte : d.bytes) {
        b[byte.first] = byte.second;
    }
    b[0] = d.targetId;
    b[32] = d.level;
    b[33] = d.qualifier;
    b[36] = d.drives;
    b[37] = static_cast<std::uint8_t>(d.spans.size());
    b[47] = d.isSscd;
    b[52] = static_cast<std::uint8_t>(b[52] | (d.skippedInScan ? 0x04 : 0));
    for (std::size_t s = 0; s < d.spans.size(); ++s) {
        put(b, 72 + 24 * s, d.spans[s].blocks, 8);
        put(b, 80 + 24 * s, d.spans[s].arrayRef, 2);
    }
    return b;
}

struct Array {
    std::uint16_t ref;
    std::uint16_t drives;
    std::uint16_t firstDevice;
};

// A configuration of `arrays` in the 288- or 544-byte form and `drives`.
inline Bytes configuration(bool extended, const std::vector<Array>& arrays, const std::vector<Drive>& drives)
{
    const std::size_t arraySize = extended ? 544 : 288;
    Bytes b(32 + arraySize * arrays.size() + 256 * drives.size(), 0);
    put(b, 0, b.size(), 4);
    put(b, 4, arrays.size(), 2);
    put(b, 6, arraySize, 2);
    put(b, 8, drives.size(), 2);
    put(b, 10, 256, 2);
    put(b, 14, 40, 2);
    for (std::size_t a = 0; a < arrays.size(); ++a) {
        const std::size_t at = 32 + arraySize * a;
        put(b, at + 8, arrays[a].drives, extended ? 2 : 1);
        put(b, at + (extended ? 12 : 10), arrays[a].ref, 2);
        for (std::size_t slot = 0; slot < 32; ++slot) {
            put(b, at + 32 + (extended ? 16 : 8) * slot, slot == 0 ? arrays[a].firstDevice : 0xFFFF, 2);
        }
    }
    for (std::size_t d = 0; d < drives.size(); ++d) {
        const Bytes record = logicalDriveRecord(drives[d]);
        std::copy(record.begin(), record.end(), b.begin() + 32 + arraySize * arrays.size() + 256 * d);
    }
    return b;
}

} // namespace vdtest
