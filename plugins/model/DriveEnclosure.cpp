/*
 * Produces the "enclosure" member of a drive's document in two steps. readEnclosurePart gathers
 * what the drives of one enclosure share, working through the records of the context's memo, and
 * settles from the controller and the enclosure type which details may be shown. addDriveEnclosure
 * then joins that part with one drive's own attachment, writing null for a detail that is not
 * shown. The part has to be read first: when a read fails it comes back with found false, and the
 * writer then adds nothing.
 */
#include "plugins/model/DriveEnclosure.h"

#include "plugins/model/DriveLocation.h"
#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/DriveVocabulary.h"
#include "plugins/model/EnclosureEntries.h"
#include "plugins/model/EnclosureInventory.h"
#include "plugins/support/CommandTable.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <utility>

namespace plugins {
namespace model {

using constants::JsonConstants;
namespace pdinfo = drovex::pdinfo;

namespace {

// This id is compared with the enclosure id asked for; a match forces the plain list and the
// location INTERNAL.
constexpr std::uint16_t kVirtualEnclosure = 252;
const char* const BK_GENERATION = "BK";

// The format needs exactly one placeholder, %1%, which takes the text that the context's command
// table gives for the status.
void logFailure(const DriveContext& context, const char* format, int status)
{
    utils::formatted_log_t(utils::ERROR, format) % support::errorText(context.table, status);
}

// `value`, or null when there is none.
template <typename Value> json::UnknownElement orNull(bool has, Value&& value)
{
    // The caller builds the value before this test runs, so the argument must be valid to evaluate
    // even when has is false.
    return has ? json::UnknownElement(std::forward<Value>(value)) : json::UnknownElement(json::Null());
}

} // namespace

EnclosurePart readEnclosurePart(const DriveContext& context, ids::Enclosure enclosureId)
{
    LOG_FUNCTION_ENTRY();
    MemoOf memo(context);
    EnclosurePart part;
    // 1, 2. The controller record and the enclosure's own drive record.
    const DriveRecordMemo::Record& controllerRecord = memo->controllerInfo(context);
    if (controllerRecord.status != 0) {
        logFailure(context, "getControllerInfo Failed ::  = '%1%'", controllerRecord.status);
        return part;
    }
    // An enclosure has a drive record under its own id, so the enclosure id is reused as a device
    // id here.
    const DriveRecordMemo::Record& enclosureRecord =
        memo->deviceInfo(context, ids::Device(enclosureId.value()));
    if (enclosureRecord.status != 0) {
        logFailure(context, "%1%", enclosureRecord.status);
        return part;
    }
    // Both views point into the bytes of the memo's records without copying them. The enclosure
    // view is used until the end of the function, so the later memo reads must leave those bytes
    // in place.
    const drovex::ConstRecord controller(controllerRecord.bytes.data(), controllerRecord.bytes.size());
    const drovex::ConstRecord enclosure(enclosureRecord.bytes.data(), enclosureRecord.bytes.size());

    // 3. The extended list where the controller offers it, but never for the virtual enclosure.
    const bool virtualEnclosure = enclosureId.value() == kVirtualEnclosure;
    // For enclosure 252 this is false even when the controller sets the flag, so the branch below
    // for the plain list handles it.
    const bool extended =
        controller.flag(drovex::ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount) && !virtualEnclosure;
    const EnclosureLookup& lookup = memo->enclosure(context, extended, enclosureId);
    // A failure of either list ends with found false, but only the extended one is logged here.
    if (lookup.status != 0) {
        if (extended) {
            logFailure(context, "getEnclosureListExt Failed ::  = '%1%'", lookup.status);
        }
        return part;
    }
    if (!lookup.found) {
        return part;
    }
    const bool sgpio = lookup.entry.type == drovex::kEnclSgpio;

    // 4. On the extended list, the drive's attachment only on a BK controller.
    if (extended) {
        std::string generation;
        const bool known = memo->generation(context, generation);
        const bool bk = known && generation == BK_GENERATION;
        // Connectors are requested only once the generation is known to be BK. With an unknown
        // generation the status stays 0, and the test of known below ends the read instead.
        const int connectorStatus = bk ? memo->sasConnectors(context).status : 0;
        if (connectorStatus != 0) {
            logFailure(context, "getSASConnectors Failed ::  = '%1%'", connectorStatus);
            return part;
        }
        if (!known) {
            return part;
        }
        if (!bk) {
            utils::formatted_log_t(utils::DEBUG, "Controller type GX, no connector Info exist");
        }
        // A BK controller shows location and connectors for any enclosure type. Another controller
        // hides the location, and shows connectors unless the type is SGPIO, so such a backplane
        // gets null for connector, connection status and location alike.
        part.showsLocation = bk;
        part.showsConnectors = bk || !sgpio;
        // On the extended list the position comes from the enclosure's own drive record; on the
        // plain list it comes from the list entry.
        part.position = enclosure.get(pdinfo::kEnclosurePosition);
    } else {
        part.showsLocation = true;
        part.showsConnectors = true;
        part.internal = virtualEnclosure;
        part.position = lookup.entry.position;
    }
    // Set after the last early return, so a part with found true has had its flags, position, type
    // and identity filled in as well.
    part.found = true;
    part.sc = lookup.entry.type == drovex::kEnclSc;
    part.deviceId = enclosureId.value();
    part.type = enclosureTypeText(lookup.entry.type);
    utils::formatted_log_t(utils::DEBUG, "strEnclType:%1%") % part.type;
    part.identity = inquiryIdentity(drovex::ConstRecord(
        enclosure.bytes(pdinfo::kInquiryData, pdinfo::kInquiryDataSize), pdinfo::kInquiryDataSize));
    return part;
}

void addDriveEnclosure(json::ObjectBuilder& member, const DriveContext& context, const EnclosurePart& part,
                       const drovex::ConstRecord& drive, const std::vector<std::uint8_t>& connectors,
                       const drovex::ConstRecord& controller)
{
    if (!part.found) {
        return;
    }
    // The drive's attachment, where the member shows it.
    const bool shown = part.showsConnectors;
    // When connectors are hidden, a default attachment stands in and the connector record is not
    // consulted. The calls below can still read its fields, because orNull discards what they
    // yield.
    DriveAttachment attachment =
        shown ? driveAttachment(context, drive, connectors, controller) : DriveAttachment();
    member.Add(JsonConstants::DEVICE_ID, json::UInt64(part.deviceId));
    // The connector text is moved out here, so attachment.connector must not be read after this
    // line.
    member.AddArray("connectors").Add(orNull(shown, json::String(std::move(attachment.connector))));
    member.Add("connectionStatus", orNull(shown, connectionStatus(attachment.pathStatus)));
    member.Add("position", json::UInt64(part.position));
    // The virtual enclosure is internal whatever the drive's connector says.
    const char* location = part.internal ? "INTERNAL" : attachment.location;
    // Null is written in two cases: the part hides locations, or the attachment has no location
    // text. The pointer test also keeps a null pointer out of json::String.
    member.Add("location", part.showsLocation && location != nullptr
                               ? json::UnknownElement(json::String(location))
                               : json::UnknownElement(json::Null()));
    // The enclosure's identity and type.
    member.Add("vendor", json::String(part.identity.vendor));
    member.Add("product", json::String(part.identity.product));
    member.Add("revision", json::String(part.identity.revision));
    member.Add(JsonConstants::SERIAL_NUMBER, json::String(part.identity.info));
    member.Add("type", json::String(part.type));
    // The box of a drive in an SC enclosure: its display id and its slot.
    if (part.sc) {
        json::ObjectBuilder box = member.AddObject("box");
        box.Add("displayId", json::String(std::to_string(drive.get(pdinfo::kBoxDisplayId))));
        box.Add("slotCount", json::UInt64(drive.get(pdinfo::kSlotNumber)));
    }
}

} // namespace model
} // namespace plugins
