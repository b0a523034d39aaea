/*
 * Reshapes drive and virtual-drive documents into elements of the drive-group lists. For a drive,
 * the properties are filtered and completed from its information record, and a separate step wraps
 * properties and links under the list's URI. A virtual drive's document is instead changed in
 * place. The functions share no state and send no commands; what they need comes in as arguments.
 */
#include "plugins/drivegroup/MemberDocuments.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "plugins/support/MemberReads.h"
#include "utils/Conversion.h"

namespace plugins {
namespace drivegroup {

namespace {

using JC = constants::JsonConstants;

using support::memberOf;
using support::textAt;

// Reads a fixed-width text field of a record; when the record yields no bytes for it, the text is
// empty instead of a null being converted.
std::string recordText(const drovex::ConstRecord& record, drovex::TextField field)
{
    const std::uint8_t* bytes = record.bytes(field.offset, field.width);
    return bytes == nullptr
               ? std::string()
               : utils::Conversion::U8ArrayToString(bytes, static_cast<std::uint32_t>(field.width));
}

constexpr std::uint64_t kInterfaceSata = 3;

} // namespace

// Copies the properties in one pass and so keeps their order; replaced members appear where the
// member that triggers them stood.
json::Object driveGroupDriveProperties(const json::Object& properties, const drovex::ConstRecord& pdinfo)
{
    namespace pd = drovex::pdinfo;
    json::Object out;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const std::string& name = it->name;
        // The source's own "bridge" is dropped as well, since one is built from the record below
        // and the two would otherwise compete for the same name.
        if (name == "exposedAs" || name == "isTransportReady" || name == "isUsable" ||
            name == "isReadyForRemoval" || name == "hostExposure" || name == "bridge") {
            continue;
        }
        if (name == "paths") {
            json::Array addresses;
            addresses.Insert(
                json::String(utils::Conversion::U64ToUpperHexString(pdinfo.get(pd::kSasAddress0))));
            // A SATA drive lists one address, a drive with another interface two.
            if (pdinfo.get(pd::kInterface) != kInterfaceSata) {
                addresses.Insert(
                    json::String(utils::Conversion::U64ToUpperHexString(pdinfo.get(pd::kSasAddress1))));
            }
            out["sasAddresses"] = addresses;
            continue;
        }
        out[name] = it->element;
        // The bridge object is added directly behind this member, so its place in the output
        // depends on it.
        if (name == "physicalBlockSize") {
            json::Object bridge;
            bridge["vendor"] = json::String(recordText(pdinfo, pd::kBridgeVendor));
            bridge["product"] = json::String(recordText(pdinfo, pd::kBridgeProduct));
            bridge["revision"] = json::String(recordText(pdinfo, pd::kBridgeRevision));
            out["bridge"] = bridge;
        }
    }
    return out;
}

// The same key is used at two levels: inside "self" it holds the list's URI as text, on the member
// itself the object of links.
json::Object driveMember(const json::Object& properties, const json::Object& links,
                         const std::string& listUri)
{
    json::Object self;
    self[JC::URI] = json::String(listUri);
    self[JC::TYPE] = json::String(JC::TYPE_PHYSICALDEVICE);
    json::Object member;
    member[JC::SELF] = self;
    member[JC::PROPERTIES] = properties;
    member[JC::URI] = links;
    return member;
}

void adaptVirtualDriveMember(json::Object& drive, int primaryRaidLevel)
{
    // The memberOf tests come before the [] access because indexing a changeable object creates a
    // missing member. Level 1 turns both texts into "1"; a text the document lacks is not added.
    if (primaryRaidLevel >= 0 && memberOf(drive, JC::PROPERTIES)) {
        json::Object& properties = drive[JC::PROPERTIES];
        const std::string level = std::to_string(primaryRaidLevel);
        for (const char* name : {JC::RAID_LEVEL, JC::DISPLAY_RAID_LEVEL}) {
            if (memberOf(properties, name)) {
                properties[name] = json::String(level);
            }
        }
    }
    if (memberOf(drive, JC::PROPERTIES)) {
        // The list shows no host exposure.
        const json::Object& properties = drive[JC::PROPERTIES];
        // The remaining members are gathered in a new object first, because `properties` refers
        // into `drive` and is replaced by the final assignment.
        json::Object kept;
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            if (it->name != JC::HOST_EXPOSURE) {
                kept[it->name] = it->element;
            }
        }
        drive[JC::PROPERTIES] = kept;
    }
}

} // namespace drivegroup
} // namespace plugins
