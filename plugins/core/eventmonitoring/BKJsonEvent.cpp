/*
 * Turns one controller event detail into positional parameters and a list of affected elements.
 * The constructor calls populateJson, which wraps the detail and its argument union in a Step and
 * picks the handler: first the vendor step for codes in the vendor range, then one of three kind
 * steps by argument kind. The handlers read fields through the Step and append through element,
 * number, text and object. The order of these appends is the order of the parameters, so it must
 * not be changed lightly.
 */
#include "plugins/core/eventmonitoring/BKJsonEvent.h"

#include "plugins/core/eventmonitoring/BKJsonEventStep.h"

#include "common/JsonConstants.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include "controllerlib/EventRecords.h"

#include <algorithm>

namespace plugins {

using constants::JsonConstants;
namespace ea = drovex::eventargs;

std::string hex64(std::uint64_t value)
{
    return utils::Conversion::U64ToHexString(value);
}

std::string BKJsonEvent::Step::controllerUri() const
{
    return utils::Preferences::get_instance()->get_uri_prefix() + "/" + JsonConstants::SERVERS + "/" +
           serverId + "/" + JsonConstants::CONTROLLERS + "/" + std::to_string(controllerId);
}

// The argument is the byte offset at which the logical-drive argument starts in the union, not a
// drive number; the number in the path is the target id read there.
std::string BKJsonEvent::Step::virtualDriveUri(std::size_t ldArgument) const
{
    return controllerUri() + "/" + JsonConstants::VIRTUAL_DRIVES + "/" + std::to_string(targetId(ldArgument));
}

std::string BKJsonEvent::Step::physicalDeviceUri(std::size_t driveArgument) const
{
    return controllerUri() + "/" + JsonConstants::PHYSICAL_DEVICES + "/" +
           std::to_string(deviceId(driveArgument));
}

std::string BKJsonEvent::Step::energyPackUri() const
{
    return controllerUri() + "/" + JsonConstants::ENERGYPACK;
}

std::uint16_t BKJsonEvent::Step::targetId(std::size_t ldArgument) const
{
    // The field offset counts from the start of the argument, so both are added: the same layout
    // serves wherever a kind places the argument.
    return static_cast<std::uint16_t>(
        args.get(ldArgument + ea::ldarg::kTargetId.offset, ea::ldarg::kTargetId.width));
}

std::uint16_t BKJsonEvent::Step::deviceId(std::size_t driveArgument) const
{
    return static_cast<std::uint16_t>(
        args.get(driveArgument + ea::drivearg::kDeviceId.offset, ea::drivearg::kDeviceId.width));
}

DriveArgument BKJsonEvent::Step::drive(std::size_t at) const
{
    // A view that begins at the argument, so the field descriptors apply without adding the offset
    // again.
    const drovex::ConstRecord record = sub(at, ea::drivearg::kSize);
    DriveArgument drive;
    drive.deviceId = static_cast<std::uint16_t>(record.get(ea::drivearg::kDeviceId));
    drive.enclosureIndex = static_cast<std::uint8_t>(record.get(ea::drivearg::kEnclosureIndex));
    drive.slot = static_cast<std::uint8_t>(record.get(ea::drivearg::kSlot));
    return drive;
}

drovex::ConstRecord BKJsonEvent::Step::sub(std::size_t at, std::size_t size) const
{
    // Checked first, because the subtraction below would wrap for an offset past the end.
    if (at >= args.size()) {
        return drovex::ConstRecord(nullptr, 0);
    }
    // Cut to what is left of the union: 32 bytes asked for at offset 90 of 96 give a record of 6.
    return drovex::ConstRecord(args.data() + at, std::min(size, args.size() - at));
}

std::string BKJsonEvent::Step::textField(std::size_t at, std::size_t width) const
{
    // The width is cut in the same way as the record, so the text read does not ask for more than
    // the record holds. An offset past the end gives width 0.
    return sub(at, width).text(0, std::min(width, at < args.size() ? args.size() - at : 0));
}

BKJsonEvent::BKJsonEvent(std::uint32_t controllerId, const void* detail,
                         const _COMMAND_HELPER_INFO* commandTable, const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    populateJson(controllerId, detail, commandTable, serverId);
}

BKJsonEvent::~BKJsonEvent()
{
    LOG_FUNCTION_ENTRY();
}

// The arrays are not cleared here: a second call on the same object appends to what the first one,
// or the constructor, has put there.
void BKJsonEvent::populateJson(std::uint32_t controllerId, const void* detail,
                               const _COMMAND_HELPER_INFO* commandTable, const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    namespace ed = drovex::eventdetail;
    const drovex::ConstRecord record(detail, drovex::kEventDetailSize);
    const auto* bytes = static_cast<const std::uint8_t*>(detail);
    const Step step{controllerId,
                    drovex::ConstRecord(bytes != nullptr ? bytes + ed::kArgs : nullptr, ea::kUnionSize),
                    record.u16(ed::kLocale),
                    record.u8(ed::kArgKind),
                    commandTable,
                    serverId};
    // Every bit of the mask must be set for a vendor-range code. Kinds from 8 on are declined by
    // vendorStep and go through the same kind steps as other events.
    const std::uint32_t code = record.u32(ed::kCode);
    // 1. Vendor-range events: kinds 0 to 7 end here.
    if ((code & ea::vendor::kCodeMask) == ea::vendor::kCodeMask && vendorStep(step)) {
        return;
    }
    // 2. The kind steps.
    if (step.kind <= 17) {
        kindStep0to17(step);
    } else if (step.kind <= 35) {
        kindStep18to35(step);
    } else if (step.kind <= ea::kLastKind) {
        kindStep36to53(step);
    } else {
        // No step has run for such a kind, so both arrays stay as they were.
        utils::formatted_log_t(utils::ERROR, "Invalid event argument type");
    }
}

// Appends numbers only, so a vendor event of kinds 0 to 7 names no affected element. The sequence
// inside each braced list is the parameter order: the trailer comes first for kinds 1, 2 and 7 but
// last for kind 5.
bool BKJsonEvent::vendorStep(const Step& step)
{
    namespace v = ea::vendor;
    auto put = [this, &step](drovex::Field f) { number(static_cast<double>(step.field(f))); };
    switch (step.kind) {
    // Handled although it has no parameters: the true result keeps populateJson from running the
    // general step for kind 0.
    case 0:
        break;
    case 1:
        for (drovex::Field f : {v::kTrailer, v::k1::kSlot, v::k1::kLife, v::k1::kWarning, v::k1::kError}) {
            put(f);
        }
        break;
    case 2:
        for (drovex::Field f : {v::kTrailer, v::k2::kSlot, v::k2::kThrottle}) {
            put(f);
        }
        break;
    case 3:
        for (drovex::Field f : {v::k3::kSensor, v::k3::kTemperature, v::k3::kThresholds}) {
            put(f);
        }
        break;
    case 4:
        for (drovex::Field f : {v::k4::kThrottle, v::k4::kSlotPower}) {
            put(f);
        }
        break;
    case 5:
        for (drovex::Field f :
             {v::k5::kFlags, v::k5::kSensor, v::k5::kCurrent, v::k5::kThreshold, v::kTrailer}) {
            put(f);
        }
        break;
    case 6:
        for (drovex::Field f : {v::k6::kTrigger, v::k6::kMaster}) {
            put(f);
        }
        break;
    case 7:
        for (drovex::Field f : {v::kTrailer, v::k7::kEnclosureIndex, v::k7::kSlot}) {
            put(f);
        }
        break;
    default:
        // Tells populateJson to go on with the general kind steps.
        return false;
    }
    return true;
}

void BKJsonEvent::element(const std::string& uri, const char* type)
{
    json::Object entry;
    entry[JsonConstants::URI] = json::String(uri);
    entry[JsonConstants::TYPE] = json::String(type);
    m_affectedElements.Insert(entry);
}

void BKJsonEvent::number(double value)
{
    // A double holds integers exactly up to 2 to the power 53; larger ones are rounded.
    m_parameters.Insert(json::Number(value));
}

void BKJsonEvent::text(const std::string& value)
{
    m_parameters.Insert(json::String(value));
}

void BKJsonEvent::object(const json::Object& value)
{
    m_parameters.Insert(value);
}

std::string BKJsonEvent::driveText(const Step& step, std::size_t at) const
{
    // May ask the controller several times, since getPDString looks up the enclosure and connector
    // anew on each call.
    return getPDString(step.controllerId, step.drive(at), step.table, step.locale, step.serverId);
}

void BKJsonEvent::propertyChange(const Step& step, const char* elementType)
{
    // Appends three parameters in fixed order: the target id, the previous properties, the new
    // properties. The two 32-byte records lie back to back, from offset 4 and from offset 36.
    element(step.virtualDriveUri(ea::kFirst), elementType);
    number(step.targetId(ea::kFirst));
    for (std::size_t at : {ea::kAt4, ea::kAt36}) {
        json::Object properties;
        to_json(step.sub(at, ea::ldprops::kSize), properties);
        object(properties);
    }
}

} // namespace plugins
