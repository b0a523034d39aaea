/*
 * Turns one drive group's array-helper entry into the links and properties that its documents
 * show. addDriveGroupProperties does the main work: it has membersOf walk the spans for counts and
 * drive URIs, and passes the entry's numeric codes through codeOf to the text functions. What the
 * entry alone can't settle, such as health and encryption, comes ready-made in DriveGroupFacts;
 * encryptionOf and booleanOf are there for callers to fill it. Nothing is kept between calls.
 */
#include "plugins/model/DriveGroupProperties.h"

#include "plugins/support/JoinedText.h"
#include "plugins/support/MemberReads.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

namespace plugins {
namespace model {

namespace {

using support::arrayAt;
using support::elementAt;
using support::numberAt;
using support::textAt;

constexpr std::uint16_t ABSENT_DRIVE = 0xFFFF;

// A number of a document truncated toward zero to a 64-bit integer (0 for
// what is no number, held to the 64-bit range).
std::int64_t truncated(double number)
{
    // Infinities also become 0 here; only finite numbers are held to the range below.
    if (!std::isfinite(number)) {
        return 0;
    }
    // As a double the 64-bit maximum rounds up to 2^63, one more than the type holds, so equality
    // has to be caught as well or the final cast would be undefined.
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
    // The kind is checked before the cast, so a number 1 or a text "true" reads as false.
    return at != nullptr && at->Is<json::Boolean>() && at->CastTo<json::Boolean>().Value();
}

std::uint16_t codeOf(double number)
{
    // Going through the signed value makes negative numbers wrap: -1 becomes 65535, 65537 becomes
    // 1 and 2.9 becomes 2.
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
    // One set serves all spans, so a spare listed under several of them is counted once.
    std::set<std::int64_t> spares;
    const json::Array& spans = arrayAt(entry, "span");
    // Every span, drive and spare of the lists, whatever their length.
    for (const json::UnknownElement& span : spans) {
        const json::Array& drives = arrayAt(span, "participatingDrives");
        // A span without drives still adds its 0, which keeps the counts in step with the spans.
        members.perSpan.push_back(drives.Size());
        members.physicalDeviceCount += drives.Size();
        for (const json::UnknownElement& drive : drives) {
            // An absent drive is still counted and keeps its place in the list as an empty text.
            // The whole truncated number is compared, so 131071 is not taken as absent although
            // its low 16 bits are 65535.
            const bool absent = truncated(numberAt(drive, "deviceId")) == ABSENT_DRIVE;
            members.physicalDevices.push_back(absent ? std::string() : textAt(drive, "uri"));
        }
        for (const json::UnknownElement& spare : arrayAt(span, "spares")) {
            const std::int64_t id = truncated(numberAt(spare, "deviceId"));
            // With the 16-bit comparison, ids 2 and 65538 are one spare; without it they are two.
            spares.insert(spareIdsBy16Bits ? (id & 0xFFFF) : id);
        }
    }
    members.dedicatedSpareCount = spares.size();
    return members;
}

std::string encryptionOf(const json::UnknownElement& entry, bool securitySupported)
{
    const std::int64_t type = truncated(numberAt(entry, "encryptionType"));
    // Zero is tested on the whole number but FDE on the low 8 bits alone: 257 gives "FDE", while
    // 256 is not zero and gives "CTRL".
    if (type == 0 || !securitySupported) {
        return "NONE";
    }
    return (type & 0xFF) == 1 ? "FDE" : "CTRL";
}

void addDriveGroupUris(json::ObjectBuilder& uris, const std::string& base, DriveGroupLinks links)
{
    const bool native = links != DriveGroupLinks::Foreign;
    // No resource lists the controllers of one drive group: "controllers"
    // names the server's controllers (the group's URI up to them), as a
    // drive's link does.
    const std::string controllers = "/controllers";
    // The last "/controllers/" is taken, with its closing slash so that a longer segment name does
    // not match. For "/servers/a/controllers/0/drivegroups/2" the link becomes
    // "/servers/a/controllers".
    const std::size_t controller = base.rfind(controllers + "/");
    for (const char* name :
         {"freeSpaces", "controllers", "physicalDevices", "spares", "virtualDrives", "operations"}) {
        const std::string link = name;
        if (!native && (link == "freeSpaces" || link == "operations")) {
            continue;
        }
        // When the base has no such segment, the name falls through to the plain form below, base
        // + "/controllers".
        if (name == controllers.substr(1) && controller != std::string::npos) {
            uris.Add(name, json::String(base.substr(0, controller + controllers.size())));
            continue;
        }
        uris.Add(name, json::String(support::joinedText({base, "/", name})));
    }
    if (links == DriveGroupLinks::NativeWithConfigurationService) {
        uris.Add("configurationService", json::String(support::joinedText({base, "/configurationService"})));
    }
}

void addDriveGroupProperties(json::ObjectBuilder& p, const json::UnknownElement& entry,
                             const DriveGroupFacts& facts, const DriveGroupStyle& style)
{
    // Gathered once up front, because the counts, the per-span list and the drive URIs at the end
    // all come from this one walk.
    const DriveGroupMembers members = membersOf(entry, style.spareIdsBy16Bits);
    const std::string raidLevel = textAt(entry, "raidLevel");
    const std::size_t virtualDrives = arrayAt(entry, "logicalDriveInfo").Size();

    // Taken from the facts and not from the entry, so the caller decides the text shown.
    p.Add("displayId", json::String(facts.displayId));
    p.Add("raidLevel", json::String(raidLevel));
    // Both RAID level members carry the same text.
    p.Add("displayRaidLevel", json::String(raidLevel));
    p.Add("locality", json::String(textAt(entry, "locality")));
    p.Add("size", elementAt(entry, "storage"));
    p.Add("health", facts.health);
    if (style.virtualDriveCountAsUInt64) {
        p.Add("virtualDriveCount", json::UInt64(virtualDrives));
    } else {
        p.Add("virtualDriveCount", json::Number(static_cast<double>(virtualDrives)));
    }
    p.Add("physicalDeviceCount", json::Number(static_cast<double>(members.physicalDeviceCount)));
    p.Add("dedicatedHotSpareCount", json::Number(static_cast<double>(members.dedicatedSpareCount)));
    {
        // The block ends the array's builder before the next member is added to the parent.
        json::ArrayBuilder perSpan = p.AddArray("physicalDeviceCountInSpan");
        for (std::uint64_t count : members.perSpan) {
            perSpan.Add(json::Number(static_cast<double>(count)));
        }
    }
    p.Add("freeSpaceCount", json::Number(numberAt(entry, "freeSpaceCount")));
    p.Add("encryption", json::String(facts.encryption));
    p.Add("type", json::String(textAt(entry, "type")));
    // Each code is cut to 16 bits before its text is looked up: 8 and 65544 both show "TYPE2".
    p.Add("protection", json::String(protectionText(codeOf(numberAt(entry, "dataProtection")))));
    p.Add("diskCachePolicy", json::String(diskCacheText(codeOf(numberAt(entry, "diskCachePolicy")))));
    p.Add("emulation", json::String(emulationText(codeOf(numberAt(entry, "emulation")))));
    p.Add("powerSavingOptions", elementAt(entry, "powerSavingOptions"));
    p.Add("setting", elementAt(entry, "setting"));
    p.Add("current", elementAt(entry, "current"));
    if (style.transportReadyFirst) {
        p.Add("isTransportReady", json::Boolean(facts.isTransportReady));
        // A fixed text in both orders; nothing in the entry changes it.
        p.Add("powerSavingPolicyMismatchReason", json::String("UNKNOWN"));
    } else {
        p.Add("powerSavingPolicyMismatchReason", json::String("UNKNOWN"));
        p.Add("isTransportReady", json::Boolean(facts.isTransportReady));
    }
    // Holds one text per counted drive, absent ones included, so its length equals
    // "physicalDeviceCount".
    json::ArrayBuilder drives = p.AddArray("physicalDevices");
    for (const std::string& uri : members.physicalDevices) {
        drives.Add(json::String(uri));
    }
}

} // namespace model
} // namespace plugins
