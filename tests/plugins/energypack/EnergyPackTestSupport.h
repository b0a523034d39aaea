#pragma once

// Hand-built energy pack records and JSON helpers of the energy pack tests.

#include "controllerlib/RecordAccess.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace packtest {

using Bytes = std::vector<std::uint8_t>;

// A zero record of `size` bytes with the given little-endian fields.
struct RecordBuilder {
    explicit RecordBuilder(std::size_t size) : bytes(size, 0) {}
    RecordBuilder& set(std::size_t offset, std::size_t width, std::uint64_t value)
    {
        drovex::MutableRecord(bytes.data(), bytes.size()).set(offset, width, value);
        return *this;
    }
    RecordBuilder& text(std::size_t offset, std::size_t width, const std::string& value)
    {
        drovex::MutableRecord(bytes.data(), bytes.size()).setText(offset, width, value);
        return *this;
    }
    drovex::ConstRecord view() const { return drovex::ConstRecord(bytes.data(), bytes.size()); }
    Bytes bytes;
};

// The member names of an object, in order, joined by ",".
std::string memberNames(const json::Object& object);
// Compact JSON text.
std::string toText(const json::Object& object);
std::string toText(const json::UnknownElement& element);

// Host time zone UTC for the local-time conversions of the learn dates.
class UtcTimeZone : public ::testing::Environment {
public:
    void SetUp() override;
};

} // namespace packtest
