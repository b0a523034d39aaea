#pragma once

// JSON helpers of the configuration-service tests: parsing a text, writing a
// value compactly, and drive documents as the physical-devices list answers them.

#include "json/Elements.h"

#include <cstdint>
#include <string>

namespace bktest {

// The object of a JSON text (the test fails on a text that is none).
json::Object parseObject(const std::string& text);
// The element `name` of a parsed object text: parseMember("{\"a\": [1]}", "a").
json::UnknownElement parseValue(const std::string& text);
// Compact text of any element.
std::string compact(const json::UnknownElement& element);

struct DriveSpec {
    int deviceId = 0;
    std::string state = "UNCONFIGURED-GOOD";
    bool usable = true;
    bool foreign = false;
    std::string media = "ROTATIONAL";
    std::string interface = "SAS";
    int blockSize = 512;
    std::uint64_t blocks = 1000;
    std::string exposedAs = "PHYSICAL-DEVICE";
};

// {"properties": {"deviceId", "state", "isForeign", "isUsable", "exposedAs",
// "type": {"interface", "media"}, "emulation": {"blockSize"},
// "size": {"coerced": {"512blocks"}}}}
json::Object driveDocument(const DriveSpec& spec);
// {"count": n, "values": [...]}
json::Object driveList(std::initializer_list<DriveSpec> drives);
// The "deviceId" numbers of the drives of an array, in order.
std::string deviceIds(const json::Array& drives);

} // namespace bktest
