#include "plugins/model/DriveGroupProperties.h"

#include "plugins/support/JoinedText.h"
#include "plugins/support/MemberReads.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

namespace plugins {
namespace drivegroup {

namespace {

using support::arrayAt;
using support::copyAt;
using support::numberAt;
using support::textAt;

constexpr std::uint16_t ABSENT_DRIVE = 0xFFFF;

// A number of a document truncated toward zero to a 64-bit integer (0 for
// what is no number, held to the 64-bit range).
std::int64_t truncated(double number)
{
    if (!std::isfinite(number)) {
        return 0;
    }
    if (number >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (number <= static_cast<double>(std::numeric_limits<std::int64_t>::min())) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(number);
}

} // namespace

bool booleanOf(const json::UnknownElement& entry, const char* name)
{
    const json::UnknownElement* at = json::find<json::UnknownElement>(entry, name);
    return at != nullptr && at->Is<json::Boolean>() && at->CastTo<json::Boolean>().Value();
}

std::uint16_t codeOf(double number)
{
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(truncated(number)) & 0xFFFFu);
}

std::string protectionText(std::uint16_t code)
{
    switch (code) {
    case 1:
        return "TYPE_1";
    case 2:
    case 8:
        return "TYPE2";
    case 3:
        return "TYPE_3";
    default:
        return "NONE";
    }
}

std::string diskCacheText(std::uint16_t code)
{
    switch (code) {
    case 0:
        return "UNCHANGED";
    case 1:
        return "ENABLED";
    case 2:
        return "DISABLED";
    default:
        return std::string();
    }
}

std::string emulationText(std::uint16_t code)
{
    switch (code) {
    case 0:
        return "DEFAULT";
    case 1:
        return "ENABLED";
    default:
        return std::string();
    }
}

DriveGroupMembers membersOf(const json::UnknownElement& entry, bool spareIdsBy16Bits)
{
    DriveGroupMembers members;
    std::set<std::int64_t> spares;
    const json::Array& spans = arrayAt(entry, "span");
    // Every span, drive and spare of the lists, whatever their length.
    for (const json::UnknownElement& span : spans) {
        const json::Array& drives = arrayAt(span, "participatingDrives");
        members.perSpan.push_back(drives.Size());
        members.physicalDeviceCount += drives.Size();
        for (const json::UnknownElement& drive : drives) {
            const bool absent = truncated(numberAt(drive, "deviceId")) == ABSENT_DRIVE;
            members.physicalDevices.push_back(absent ? std::string() : textAt(drive, "uri"));
        }
        for (const json::UnknownElement& spare : arrayAt(span, "spares")) {
            const std::int64_t id = truncated(numberAt(spare, "deviceId"));
            spares.insert(spareIdsBy16Bits ? (id & 0xFFFF) : id);
        }
    }
    members.dedicatedSpareCount = spares.size();
    return members;
}

std::string encryptionOf(const json::UnknownElement& entry, bool securitySupported)
{
    const std::int64_t type = truncated(numberAt(entry, "encryptionType"));
    if (type == 0 || !securitySupported) {
        return "NONE";
    }
    return (type & 0xFF) == 1 ? "FDE" : "CTRL";
}

json::Object driveGroupUris(const std::string& base, bool configurationService)
{
    json::Object uris;
    for (const char* name :
         {"freeSpaces", "controllers", "physicalDevices", "spares", "virtualDrives", "operations"}) {
        uris[name] = json::String(support::joinedText({base, "/", name}));
    }
    if (configurationService) {
        uris["configurationService"] = json::String(support::joinedText({base, "/configurationService"}));
    }
    return uris;
}

json::Object driveGroupProperties(const json::UnknownElement& entry, const DriveGroupFacts& facts,
                                  const DriveGroupStyle& style)
{
    const DriveGroupMembers members = membersOf(entry, style.spareIdsBy16Bits);
    const std::string raidLevel = textAt(entry, "raidLevel");
    const std::size_t virtualDrives = arrayAt(entry, "logicalDriveInfo").Size();

    json::Object p;
    p["displayId"] = json::String(facts.displayId);
    p["raidLevel"] = json::String(raidLevel);
    p["displayRaidLevel"] = json::String(raidLevel);
    p["locality"] = json::String(textAt(entry, "locality"));
    p["size"] = copyAt(entry, "storage");
    p["health"] = facts.health;
    if (style.virtualDriveCountAsUInt64) {
        p["virtualDriveCount"] = json::UInt64(virtualDrives);
    } else {
        p["virtualDriveCount"] = json::Number(static_cast<double>(virtualDrives));
    }
    p["physicalDeviceCount"] = json::Number(static_cast<double>(members.physicalDeviceCount));
    p["dedicatedHotSpareCount"] = json::Number(static_cast<double>(members.dedicatedSpareCount));
    json::Array& perSpan = p["physicalDeviceCountInSpan"];
    for (std::uint64_t count : members.perSpan) {
        perSpan.Insert(json::Number(static_cast<double>(count)));
    }
    p["freeSpaceCount"] = json::Number(numberAt(entry, "freeSpaceCount"));
    p["encryption"] = json::String(facts.encryption);
    p["type"] = json::String(textAt(entry, "type"));
    p["protection"] = json::String(protectionText(codeOf(numberAt(entry, "dataProtection"))));
    p["diskCachePolicy"] = json::String(diskCacheText(codeOf(numberAt(entry, "diskCachePolicy"))));
    p["emulation"] = json::String(emulationText(codeOf(numberAt(entry, "emulation"))));
    p["powerSavingOptions"] = copyAt(entry, "powerSavingOptions");
    p["setting"] = copyAt(entry, "setting");
    p["current"] = copyAt(entry, "current");
    if (style.transportReadyFirst) {
        p["isTransportReady"] = json::Boolean(facts.isTransportReady);
        p["powerSavingPolicyMismatchReason"] = json::String("UNKNOWN");
    } else {
        p["powerSavingPolicyMismatchReason"] = json::String("UNKNOWN");
        p["isTransportReady"] = json::Boolean(facts.isTransportReady);
    }
    json::Array& drives = p["physicalDevices"];
    for (const std::string& uri : members.physicalDevices) {
        drives.Insert(json::String(uri));
    }
    return p;
}

} // namespace drivegroup
} // namespace plugins
