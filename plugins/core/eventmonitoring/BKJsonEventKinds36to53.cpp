// The argument-kind steps 36 to 53: generic, key, view, snapshot,
// temperature, life, mode, energy-pack and inquiry events.
#include "plugins/core/eventmonitoring/BKJsonEvent.h"

#include "plugins/core/eventmonitoring/BKJsonEventStep.h"

#include "utils/Conversion.h"
#include "utils/Logger.h"

#include <sstream>

namespace plugins {

namespace ea = drovex::eventargs;
namespace et = elementtype;

namespace {

// {"date": {...}} of a controller clock value; no "date" when it cannot be
// converted.
json::Object dateObject(std::uint32_t clock)
{
    json::Object date;
    // A null result means the clock value couldn't be converted. The object then stays empty, but
    // the callers still pass it on, so the values after it keep their positions.
    if (const std::tm* time = utils::Conversion::rtcToTimePtr(clock)) {
        BKJsonEvent::toDateJson(*time, date);
    }
    return date;
}

// "<percent>, <elapsed seconds>": the percent in single precision, six
// significant digits in the default notation (100, 49.9992, 0.0015259).
std::string snapshotProgress(const drovex::ConstRecord& args)
{
    // The progress record starts at kAt4, and its field offsets are relative to that start.
    const auto progress = args.get(ea::kAt4 + ea::progress::kProgress.offset, ea::progress::kProgress.width);
    const auto elapsed = args.get(ea::kAt4 + ea::progress::kElapsed.offset, ea::progress::kElapsed.width);
    // The scaling is done in double and narrowed once at the end. The percent keeps its fraction
    // here, whereas progressValues rounds to whole percents.
    const float percent = static_cast<float>(static_cast<double>(progress) / 65535.0 * 100.0);
    std::ostringstream text;
    text << percent << ", " << elapsed;
    return text.str();
}

// "<size> TB" or "<size> GB" of the inquiry size word.
std::string inquirySize(std::uint64_t word)
{
    std::ostringstream text;
    // The lowest bit selects the unit and the remaining bits hold the size: 9 gives "4 TB" and
    // 1000 gives "500 GB".
    text << (word >> 1) << ((word & 1U) != 0 ? " TB" : " GB");
    return text.str();
}

} // namespace

// Continues the scheme of the other two step methods, elements before values, but logs an error
// for a kind it doesn't handle. The element type strings vary between hyphen and underscore
// spellings from kind to kind, so they aren't interchangeable.
void BKJsonEvent::kindStep36to53(const Step& step)
{
    auto num = [&](drovex::Field f) { number(static_cast<double>(step.field(f))); };
    // Clock values are read as four bytes at a given offset, ready for dateObject.
    auto clock = [&](std::size_t at) { return static_cast<std::uint32_t>(step.args.get(at, 4)); };
    switch (step.kind) {
    case 36:
        element(step.controllerUri(), et::kController);
        text(hex64(step.field(ea::kLba0)));
        break;
    case 37:
        element(step.controllerUri(), et::kController);
        // The value is cut to 32 bits first and then taken as signed, so 0xFFFFFFFF is passed on
        // as -1 and not as 4294967295.
        number(static_cast<std::int32_t>(static_cast<std::uint32_t>(step.field(ea::keyinfo::kKeyType))));
        text(driveText(step, ea::kFirst));
        num(ea::keyinfo::kKeyIdLength);
        break;
    case 38:
        element(step.virtualDriveUri(ea::kFirst), et::kVirtualDrive);
        // The second virtual drive is read at kAt4, and the two target ids below follow the order
        // of the elements.
        element(step.virtualDriveUri(ea::kAt4), et::kVirtualDrive);
        number(step.targetId(ea::kFirst));
        number(step.targetId(ea::kAt4));
        break;
    case 39:
        element(step.virtualDriveUri(ea::kFirst), et::kVirtualDriveUnderscore);
        number(step.targetId(ea::kFirst));
        object(dateObject(clock(ea::kAt4)));
        break;
    case 40:
        element(step.virtualDriveUri(ea::kFirst), et::kVirtualDriveUnderscore);
        number(step.targetId(ea::kFirst));
        // The clock at kAt8 is passed before the one at kAt4, the reverse of their order in the
        // union.
        object(dateObject(clock(ea::kAt8)));
        object(dateObject(clock(ea::kAt4)));
        break;
    case 41:
        element(step.virtualDriveUri(ea::kFirst), et::kVirtualDriveUnderscore);
        number(step.targetId(ea::kFirst));
        // The date is read at kAt8 because the progress record that snapshotProgress reads starts
        // at kAt4.
        object(dateObject(clock(ea::kAt8)));
        text(snapshotProgress(step.args));
        break;
    case 43:
        propertyChange(step, et::kVirtualDriveUnderscore);
        break;
    case 44:
        element(step.physicalDeviceUri(ea::kFirst), et::kPhysicalDeviceUnderscore);
        text(driveText(step, ea::kFirst));
        num(ea::kWord4);
        break;
    case 45:
        element(step.physicalDeviceUri(ea::kFirst), et::kPhysicalDeviceUnderscore);
        text(driveText(step, ea::kFirst));
        num(ea::pdlife::kLife);
        num(ea::pdlife::kWarning);
        num(ea::pdlife::kCritical);
        break;
    case 46:
        element(step.controllerUri(), et::kController);
        num(ea::kWord0);
        break;
    case 47:
        element(step.virtualDriveUri(ea::kFirst), et::kVirtualDriveUnderscore);
        // The word at kWord4 comes before the target id here, unlike kind 3, which passes the
        // target id first.
        num(ea::kWord4);
        number(step.targetId(ea::kFirst));
        text(step.textField(ea::kAt8, ea::kUnionSize));
        break;
    case 48:
        element(step.physicalDeviceUri(ea::kFirst), et::kPhysicalDevices);
        num(ea::kWord4);
        // The drive is given by its numeric device id, not by the text from driveText that kinds
        // 44 and 45 use.
        number(step.deviceId(ea::kFirst));
        text(step.textField(ea::kAt8, ea::kUnionSize));
        break;
    // These three kinds pass only the affected controller and no values.
    case 49:
    case 50:
    case 51:
        element(step.controllerUri(), et::kController);
        break;
    case 52: {
        namespace sc = ea::supercap;
        element(step.energyPackUri(), et::kEnergyPack);
        for (drovex::Field f : {sc::kCapacitance, sc::kResistance, sc::kVoltage, sc::kTemperature}) {
            num(f);
        }
        // The buckets are consecutive four-byte values, so bucket 3 is read at kBuckets + 12. The
        // event always has the four measurements followed by kBucketCount numbers.
        for (std::size_t n = 0; n < sc::kBucketCount; ++n) {
            num(drovex::Field{sc::kBuckets + 4 * n, 4});
        }
        break;
    }
    case 53: {
        namespace pi = ea::pdinquiry;
        element(step.physicalDeviceUri(ea::kFirst), et::kPhysicalDevice);
        text(driveText(step, ea::kFirst));
        // Vendor, product and revision are fixed-width fields. Each text ends at its first zero
        // byte or at its own width, so a full field doesn't run into the next one.
        for (drovex::TextField f : {pi::kVendor, pi::kProduct, pi::kRevision}) {
            text(step.textField(f.offset, f.width));
        }
        text(inquirySize(step.field(pi::kSizeWord)));
        break;
    }
    // The error is only logged; no element or value is added and the caller gets no result to
    // test.
    default:
        // Kind 42 has no step of its own.
        utils::formatted_log_t(utils::ERROR, "Invalid event argument type");
        break;
    }
}

} // namespace plugins
