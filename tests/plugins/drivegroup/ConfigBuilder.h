#pragma once

// Hand-built controller configurations (ConfigData) for the array-scan
// tests: arrays in the 288- or 544-byte form, logical drives with spans and
// spare records, written field by field at the controller's offsets.
//
//     ConfigBuilder config(false);
//     config.array(0, 1000, {8, 9});
//     config.logicalDrive(LdSpec{0, 1}.span(0, 0, 600));
//     std::vector<std::uint8_t> bytes = config.bytes();

#include <cstdint>
#include <string>
#include <vector>

namespace drivegrouptest {

struct SpanSpec {
    std::uint16_t arrayRef = 0;
    std::uint64_t startBlock = 0;
    std::uint64_t numBlocks = 0;
};

struct LdSpec {
    std::uint8_t targetId = 0;
    std::uint8_t prl = 0;
    std::uint8_t rlq = 0;
    std::uint8_t numDrives = 0;
    std::uint8_t stripeCode = 7;
    std::uint8_t state = 3;
    std::uint8_t isSscd = 0;
    std::string name;
    std::vector<SpanSpec> spans;
    // Span depth written instead of the span count (for hostile records).
    int spanDepth = -1;
    // Raw bytes written over the record (offset, value).
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;

    LdSpec& span(std::uint16_t ref, std::uint64_t start, std::uint64_t blocks)
    {
        spans.push_back({ref, start, blocks});
        return *this;
    }

    // A logical drive of a level over `drives` drives per span.
    static LdSpec of(std::uint8_t target, std::uint8_t prl, std::uint8_t drives, const std::string& name = "",
                     std::uint8_t stripeCode = 7)
    {
        LdSpec spec;
        spec.targetId = target;
        spec.prl = prl;
        spec.numDrives = drives;
        spec.name = name;
        spec.stripeCode = stripeCode;
        return spec;
    }
};

struct SpareSpec {
    std::uint16_t deviceId = 0xFFFF;
    bool dedicated = false;
    bool revertible = false;
    std::vector<std::uint16_t> arrays;
    int refCount = -1; // written instead of the array count
};

class ConfigBuilder {
public:
    explicit ConfigBuilder(bool extended = false) : m_extended(extended) {}

    // An array record; `driveCount` < 0 writes the member count.
    ConfigBuilder& array(std::uint16_t ref, std::uint64_t blocksPerDrive,
                         const std::vector<std::uint16_t>& drives, int driveCount = -1);
    ConfigBuilder& logicalDrive(const LdSpec& ld);
    ConfigBuilder& spare(const SpareSpec& spare);

    // The whole configuration; the header's counts and size as built.
    std::vector<std::uint8_t> bytes() const;

private:
    struct ArraySpec {
        std::uint16_t ref;
        std::uint64_t blocks;
        std::vector<std::uint16_t> drives;
        int driveCount;
    };
    bool m_extended;
    std::vector<ArraySpec> m_arrays;
    std::vector<LdSpec> m_lds;
    std::vector<SpareSpec> m_spares;
};

} // namespace drivegrouptest
