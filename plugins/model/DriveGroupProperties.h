#pragma once

// The properties of one drive group as its document (GET of a drive group)
// and the drive-group list show them, built from the drive group's entry of
// the array-helper document: counts of its drives, spans and spares, the
// URIs of its drives, its encryption and the texts of its codes. The two
// documents differ only where DriveGroupStyle says.

#include "json/Builder.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace model {

// The texts of the array scan's codes, the argument truncated toward zero
// and taken as 16 bits (codeOf): protection 0 "NONE", 1 "TYPE_1", 2 and 8
// "TYPE2", 3 "TYPE_3", else "NONE"; disk cache 0 "UNCHANGED", 1 "ENABLED",
// 2 "DISABLED", else ""; emulation 0 "DEFAULT", 1 "ENABLED", else "".
HUBREX_EXPORT std::uint16_t codeOf(double number);
HUBREX_EXPORT std::string protectionText(std::uint16_t code);
HUBREX_EXPORT std::string diskCacheText(std::uint16_t code);
HUBREX_EXPORT std::string emulationText(std::uint16_t code);

// A boolean member of an entry; false when missing or of another kind.
HUBREX_EXPORT bool booleanOf(const json::UnknownElement& entry, const char* name);

// The drives of a drive group's spans.
struct DriveGroupMembers {
    std::uint64_t physicalDeviceCount = 0;
    std::vector<std::uint64_t> perSpan;       // drives of each span
    std::vector<std::string> physicalDevices; // their URIs, "" for an absent drive (65535)
    std::size_t dedicatedSpareCount = 0;      // distinct spare drive ids over all spans
};

// `spareIdsBy16Bits`: spare ids compared on their low 16 bits.
HUBREX_EXPORT DriveGroupMembers membersOf(const json::UnknownElement& entry, bool spareIdsBy16Bits);

// "NONE", or with a non-zero "encryptionType" on a controller that supports
// drive security "FDE" (type 1 in its low 8 bits) or "CTRL".
HUBREX_EXPORT std::string encryptionOf(const json::UnknownElement& entry, bool securitySupported);

// Which links a drive group has: every group its members and drives; a
// group of the controller's own configuration also its free spaces and
// operations, and on a Brimlok controller its configuration service. A
// foreign group has none of those until it is imported: their resources
// know only the controller's own groups.
enum class DriveGroupLinks { Foreign, Native, NativeWithConfigurationService };

// Adds the links of a drive group under `base` (its URI without a query) to
// `uris`: base + "/freeSpaces", "/physicalDevices", "/spares",
// "/virtualDrives", "/operations" and "/configurationService", as `links`
// has them; "controllers" is base up to its "/controllers" segment.
HUBREX_EXPORT void addDriveGroupUris(json::ObjectBuilder& uris, const std::string& base,
                                     DriveGroupLinks links);

// Where the drive-group document and the drive-group list differ.
struct DriveGroupStyle {
    // "isTransportReady" before "powerSavingPolicyMismatchReason" (the list)
    // or after it (the document).
    bool transportReadyFirst = false;
    // "virtualDriveCount" as an unsigned 64-bit number (the list).
    bool virtualDriveCountAsUInt64 = false;
    // Spare ids compared on their low 16 bits (the list).
    bool spareIdsBy16Bits = false;
};

// What the properties take from outside the entry.
struct DriveGroupFacts {
    std::string displayId;
    json::UnknownElement health;
    std::string encryption;
    bool isTransportReady = false;
};

// Adds the "properties" of a drive group to `properties`, in document order.
HUBREX_EXPORT void addDriveGroupProperties(json::ObjectBuilder& properties, const json::UnknownElement& entry,
                                           const DriveGroupFacts& facts, const DriveGroupStyle& style);

} // namespace model
} // namespace plugins
