#pragma once

// What the drive-group operations read of a drive group's entry in the
// array scan, each member read so that a missing or mistyped one gives 0,
// "" or nothing.

#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace dgops {

struct MemberDrive {
    std::uint16_t deviceId = 0; // 65535: an empty member
    std::string uri;
};

struct ScanEntry {
    std::vector<std::uint8_t> targetIds; // "logicalDriveInfo" in order, low 8 bits
    std::uint8_t encryptionType = 0;
    std::uint8_t dataProtection = 0;
    std::vector<MemberDrive> members;       // the participating drives of every span, span by span
    std::vector<std::uint16_t> arrayRefs;   // the spans' "arrayRef"
    std::vector<std::string> firstSpanUris; // the participating drives' "uri" of the first span
    bool firstSpanWellFormed = false;       // a first span whose drive elements are all objects
    std::string type;                       // "NORMAL", "TORVANE" (an SSD-cache drive group)
    std::uint64_t freeValue = 0;            // "storage"."free"."value", truncated
    bool hasSpan = false;
    std::uint64_t spanSize = 0;  // of the last span
    std::uint16_t blockSize = 0; // of the last span
};

HUBREX_EXPORT ScanEntry readScanEntry(const json::Object& entry);

// The distinct device ids of the first span's drives, ascending; empty
// members (65535) and URIs that name no drive have no drive to read, and a
// malformed first span gives none.
HUBREX_EXPORT std::vector<std::uint16_t> firstSpanDeviceIds(const ScanEntry& entry);

} // namespace dgops
} // namespace plugins
