#include "plugins/model/DriveEnclosure.h"

#include "plugins/model/DriveLocation.h"
#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/DriveVocabulary.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Logger.h"

#include <utility>
#include <vector>

namespace plugins {
namespace physicaldisk {

using support::copyAt;

using constants::JsonConstants;
namespace pdinfo = drovex::pdinfo;

namespace {

constexpr std::uint16_t kVirtualEnclosure = 252;
const char* const BK_GENERATION = "BK";

void logFailure(const DriveContext& context, const char* format, int status)
{
    utils::formatted_log_t(utils::ERROR, format) % support::errorText(context.table, status);
}

// The connector record of a BK controller; empty for the others.
const DriveRecordMemo::Record& connectorsOf(const DriveContext& context, DriveRecordMemo& memo, bool bk)
{
    static const DriveRecordMemo::Record none;
    return bk ? memo.sasConnectors(context) : none;
}

void addAttachment(json::Object& properties, const json::Object& location, bool virtualEnclosure)
{
    properties["connectors"] = copyAt(location, JsonConstants::CONNECTOR);
    properties["connectionStatus"] = copyAt(location, "connectionStatus");
    properties["location"] = virtualEnclosure ? json::UnknownElement(json::String("INTERNAL"))
                                              : copyAt(location, JsonConstants::ENCLOSURE_LOCATION);
}

void addIdentity(json::Object& properties, const json::Object& inquiry, const json::UnknownElement* position)
{
    properties["vendor"] = copyAt(inquiry, JsonConstants::VENDOR_ID);
    if (position != nullptr) {
        properties["position"] = *position;
    }
    properties["product"] = copyAt(inquiry, JsonConstants::PRODUCT_ID);
    properties["revision"] = copyAt(inquiry, JsonConstants::PROD_REV_LEVEL);
    properties[JsonConstants::SERIAL_NUMBER] = copyAt(inquiry, JsonConstants::INFO);
}

void addTypeAndSlots(json::Object& properties, const json::Object& details, const EnclosureEntry& entry,
                     const drovex::ConstRecord& drive)
{
    properties["type"] = copyAt(details, "enclosureType");
    if (entry.type == drovex::kEnclSc) {
        json::Object box;
        box["displayId"] = json::String(std::to_string(drive.get(pdinfo::kBoxDisplayId)));
        box["slotCount"] = json::UInt64(drive.get(pdinfo::kSlotNumber));
        properties["box"] = std::move(box);
    }
    properties["slotCount"] = copyAt(details, "slotCount");
    properties["slotOffset"] = copyAt(details, "slotOffset");
}

} // namespace

json::Object enclosureDetails(const EnclosureEntry& entry)
{
    json::Object details;
    details[JsonConstants::DEVICE_ID] = json::UInt64(entry.deviceId);
    details["connectorIndex"] = json::UInt64(entry.connectorIndex);
    details["enclPosition"] = json::UInt64(entry.position);
    details["enclosureIsfaulty"] = json::UInt64(entry.faulty);
    details["physicalDiskCount"] = json::UInt64(entry.driveCount);
    details["alarmCount"] = json::UInt64(entry.alarmCount);
    details["powerSupplyCount"] = json::UInt64(entry.powerSupplyCount);
    details["SIMCount"] = json::UInt64(entry.simCount);
    details["fanCount"] = json::UInt64(entry.fanCount);
    details["enclosureType"] = json::String(enclosureTypeText(entry.type));
    details["slotCount"] = json::UInt64(entry.slotCount);
    details["tempSensorCount"] = json::UInt64(entry.tempSensorCount);
    if (!entry.extended) {
        details["slotOffset"] = json::UInt64(entry.slotOffset);
        details["maxPhysicalDeviceCountSpinup60"] = json::UInt64(entry.maxSpinup);
    }
    return details;
}

int addEnclosureInfo(json::Object& target, const DriveContext& context, std::uint16_t enclosureId,
                     const drovex::ConstRecord& drive)
{
    LOG_FUNCTION_ENTRY();
    MemoOf memo(context);
    // 1, 2. The controller record and the enclosure's own drive record.
    const DriveRecordMemo::Record& controllerRecord = memo->controllerInfo(context);
    if (controllerRecord.status != 0) {
        logFailure(context, "getControllerInfo Failed ::  = '%1%'", controllerRecord.status);
        return -1;
    }
    const DriveRecordMemo::Record& enclosureRecord = memo->deviceInfo(context, enclosureId);
    if (enclosureRecord.status != 0) {
        logFailure(context, "%1%", enclosureRecord.status);
        return -1;
    }
    const drovex::ConstRecord controller(controllerRecord.bytes.data(), controllerRecord.bytes.size());
    const drovex::ConstRecord enclosure(enclosureRecord.bytes.data(), enclosureRecord.bytes.size());
    const json::Object& inquiry = memo->inquiryIdentity(context, enclosureId);

    // 3. The extended list where the controller offers it, but never for the virtual enclosure.
    const bool virtualEnclosure = enclosureId == kVirtualEnclosure;
    const bool extended =
        controller.flag(drovex::ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount) && !virtualEnclosure;
    const EnclosureLookup& lookup = memo->enclosure(context, extended, enclosureId);
    if (lookup.status != 0) {
        if (extended) {
            logFailure(context, "getEnclosureListExt Failed ::  = '%1%'", lookup.status);
        }
        return -1;
    }
    if (!lookup.found) {
        return -1;
    }
    const json::Object& details = memo->enclosureDetails(context, extended, enclosureId);
    std::string generation;
    const bool known = memo->generation(context, generation);
    const bool bk = known && generation == BK_GENERATION;
    const DriveRecordMemo::Record& connectorRecord = connectorsOf(context, *memo, bk);
    const std::vector<std::uint8_t>& connectors = connectorRecord.bytes;
    json::Object properties;

    if (extended) {
        if (connectorRecord.status != 0) {
            logFailure(context, "getSASConnectors Failed ::  = '%1%'", connectorRecord.status);
            return -1;
        }
        if (!known) {
            return -1;
        }
        if (bk) {
            json::Object location;
            addEnclosureLocation(location, context, drive, connectors, controller);
            addAttachment(properties, location, false);
        } else {
            utils::formatted_log_t(utils::DEBUG, "Controller type GX, no connector Info exist");
        }
        const json::UnknownElement position = json::UInt64(enclosure.get(pdinfo::kEnclosurePosition));
        addIdentity(properties, inquiry, &position);
    } else {
        properties["position"] = copyAt(details, "enclPosition");
        json::Object location;
        addEnclosureLocation(location, context, drive, connectors, controller);
        addAttachment(properties, location, virtualEnclosure);
        addIdentity(properties, inquiry, nullptr);
    }
    addTypeAndSlots(properties, details, lookup.entry, drive);
    target["enclosure"]["properties"] = std::move(properties);
    return 0;
}

} // namespace physicaldisk
} // namespace plugins
