// The argument-kind steps 0 to 17: sense data, logical-drive, physical-drive,
// PCI and rate events.
#include "plugins/core/eventmonitoring/BKJsonEvent.h"

#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/core/eventmonitoring/BKJsonEventStep.h"

#include "utils/Conversion.h"
#include "utils/KeyValueParser.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"

#include <algorithm>
#include <vector>

namespace plugins {

namespace ea = drovex::eventargs;
namespace et = elementtype;

namespace {

// Serves both as the key of the localised label and as the label itself when virtualDriveName has
// no label table.
const char* const kRemoteKey = "REMOTE_VD";

// Exactly `count` bytes of the union from `at` as hexadecimal pairs, zero
// bytes included.
std::string hexBytes(const drovex::ConstRecord& args, std::size_t at, std::size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The contains check ends the text at the first byte outside the union, so the result can hold
    // fewer than `count` pairs but no byte from beyond it.
    for (std::size_t n = 0; n < count && args.contains(at + n, 1); ++n) {
        // The high nibble is written first: 0x2F gives "2F" and 0x00 gives "00". Both indexes stay
        // within 0 to 15, the range of the digit table.
        const std::uint8_t b = args.u8(at + n);
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

// Result of progressValues, which BKJsonEvent::progress passes on as two numbers, percent first.
struct ProgressValues {
    std::int32_t percent;
    std::int32_t remaining;
};

// Percent done and the estimate of the seconds left (kinds 7 and 14).
ProgressValues progressValues(const drovex::ConstRecord& args, std::uint32_t controllerId,
                              const _COMMAND_HELPER_INFO* table, const std::string& serverId, bool driveKind)
{
    // Progress is a 16-bit fraction in which 65535 means finished, so 32768 gives 50.0008 and is
    // rounded to 50 percent below.
    const std::uint16_t progress = static_cast<std::uint16_t>(
        args.get(ea::kAt4 + ea::progress::kProgress.offset, ea::progress::kProgress.width));
    const std::int32_t elapsed = static_cast<std::int32_t>(
        args.get(ea::kAt4 + ea::progress::kElapsed.offset, ea::progress::kElapsed.width));
    const float fraction = static_cast<float>(progress * 100 / 65535.0);
    const std::int32_t percent = static_cast<std::int32_t>(utils::Conversion::round(fraction));
    // This value stands only when the controller information can't be read. Kind 14 then still
    // gets a product of percent left and elapsed time, while kind 7 gets 0.
    std::int32_t remaining = driveKind ? (100 - percent) * elapsed : 0;
    std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
    // A null table short-circuits the call. A result of 0 counts as success, and with any other
    // result the buffer is ignored and the value set above is kept.
    if (table != nullptr && table->getControllerInfo(controllerId, info.data(), serverId.c_str(), "0") == 0) {
        const drovex::ConstRecord record(info.data(), info.size());
        // Without the flag, elapsed time is divided by the percent done to get the seconds for one
        // percent: 25 percent after 100 seconds gives 100 / 25 = 4, then 75 * 4 = 300 seconds
        // left. The division is in integers, so 110 seconds also gives 300. The test for percent >
        // 0 prevents a division by zero.
        if (!record.flag(drovex::ctrlinfo::kAdapterOperations2SupportPointInTimeProgress) && percent > 0) {
            remaining = (100 - percent) * (elapsed / percent);
        } else {
            // Reached when the flag is set or the percent is still 0. Elapsed time is multiplied
            // directly by the percent left, so 40 percent and 30 give 60 * 30 = 1800.
            remaining = (100 - percent) * elapsed;
        }
    }
    return ProgressValues{percent, remaining};
}

} // namespace

// Kind 1. Passes on the drive, the combined sense code, the command bytes and the sense bytes,
// then the SAS address if there is one. The drive is given twice, as an affected element and as
// text.
void BKJsonEvent::senseData(const Step& step)
{
    namespace cs = ea::cdbsense;
    element(step.physicalDeviceUri(cs::kDrive), et::kPhysicalDevice);
    text(driveText(step, cs::kDrive));
    // The shift puts kAsc in the high byte and kAscq in the low byte, so 0x29 and 0x02 become
    // 0x2902, the single code that the description lookup takes.
    const auto sense = static_cast<std::uint16_t>(step.field(cs::kAsc) << 8 | step.field(cs::kAscq));
    number(getAdditionalSenseCodeDescription(sense));
    // Both lengths come from the event itself, so they are limited to the size of their fields.
    // hexBytes stops only at the end of the union, and a larger length would otherwise run into
    // the bytes of the neighbouring fields.
    const std::size_t cdbLength = std::min<std::size_t>(step.field(cs::kCdbLength), cs::kCdbSize);
    const std::size_t senseLength = std::min<std::size_t>(step.field(cs::kSenseLength), cs::kSenseSize);
    text(hexBytes(step.args, cs::kCdb, cdbLength));
    text(hexBytes(step.args, cs::kSense, senseLength));
    // A zero address adds no text at all, so a kind 1 event can end with the sense bytes.
    if (const std::uint64_t sas = step.field(cs::kSasAddress)) {
        text(hex64(sas));
    }
}

// Kind 2. The element URI and the text both come from the drive argument at the front of the
// union; only the text is extended for a remote drive.
void BKJsonEvent::virtualDriveName(const Step& step)
{
    element(step.virtualDriveUri(ea::kFirst), et::kVirtualDrive);
    std::string id = std::to_string(step.targetId(ea::kFirst));
    // For target 5 with the remote flag the text is "5 - " and the localised label, or "5 -
    // REMOTE_VD" when no label table is loaded. Without the flag it is just "5".
    if (step.args.flag(ea::ldarg::kRemote)) {
        const AlertSpecification::Table table = AlertSpecification::get_instance().getAlertParamsLocaData();
        id +=
            " - " + (table != nullptr ? table->get_resource_key_value(kRemoteKey) : std::string(kRemoteKey));
    }
    text(id);
}

// Shared by kinds 7 and 14, which differ in the element, in how the drive is named and in the
// fallback for the remaining time. Both end with the same two numbers.
void BKJsonEvent::progress(const Step& step)
{
    // kindStep0to17 sends only kinds 7 and 14 here, so whatever isn't 14 is the virtual-drive
    // form.
    const bool driveKind = step.kind == 14;
    if (driveKind) {
        element(step.physicalDeviceUri(ea::kFirst), et::kPhysicalDevice);
    } else {
        element(step.virtualDriveUri(ea::kFirst), et::kVirtualDrive);
    }
    const ProgressValues values =
        progressValues(step.args, step.controllerId, step.table, step.serverId, driveKind);
    // Kind 14 names its drive with text, kind 7 with the numeric target id. In both forms this
    // comes before the percent and the remaining seconds.
    if (driveKind) {
        text(driveText(step, ea::kFirst));
    } else {
        number(step.targetId(ea::kFirst));
    }
    number(values.percent);
    number(values.remaining);
}

// Each case reads the union in the layout of its own kind, so the same offset means different
// things in different cases. The affected elements are passed first and the values after them; a
// kind outside 0 to 17 adds nothing.
void BKJsonEvent::kindStep0to17(const Step& step)
{
    // The field value is converted to double, which represents integers exactly up to 2^53.
    auto num = [&](drovex::Field f) { number(static_cast<double>(step.field(f))); };
    switch (step.kind) {
    case 0:
        element(step.controllerUri(), et::kController);
        break;
    case 1:
        senseData(step);
        break;
    case 2:
        virtualDriveName(step);
        break;
    case 3:
        element(step.virtualDriveUri(ea::kFirst), et::kVirtualDrive);
        number(step.targetId(ea::kFirst));
        num(ea::kWord4);
        break;
    case 4:
        // The drive argument is read at kAt8 because the block address takes the front of the
        // union. Kind 9 is read in the same way.
        element(step.virtualDriveUri(ea::kAt8), et::kVirtualDrive);
        number(step.targetId(ea::kAt8));
        text(hex64(step.field(ea::kLba0)));
        break;
    case 5:
    case 8:
        element(step.virtualDriveUri(ea::kFirst), et::kVirtualDrive);
        number(step.targetId(ea::kFirst));
        num(ea::kWord4);
        num(ea::kWord8);
        break;
    case 6:
        // Two elements are affected here, the virtual drive and then the physical one. The values
        // keep that pairing: each drive is followed by its own block address, kLba0 for the
        // virtual drive and kLba8 for the physical drive.
        element(step.virtualDriveUri(ea::kAt16), et::kVirtualDrive);
        element(step.physicalDeviceUri(ea::kAt20), et::kPhysicalDevice);
        number(step.targetId(ea::kAt16));
        text(hex64(step.field(ea::kLba0)));
        text(driveText(step, ea::kAt20));
        text(hex64(step.field(ea::kLba8)));
        break;
    case 7:
    case 14:
        // The kind is tested again inside, since both labels share this call.
        progress(step);
        break;
    case 9:
        element(step.virtualDriveUri(ea::kAt8), et::kVirtualDrive);
        number(step.targetId(ea::kAt8));
        text(hex64(step.field(ea::kLba0)));
        break;
    case 10:
        element(step.physicalDeviceUri(ea::kFirst), et::kPhysicalDevice);
        text(driveText(step, ea::kFirst));
        break;
    case 11: {
        element(step.physicalDeviceUri(ea::kFirst), et::kPhysicalDevice);
        text(driveText(step, ea::kFirst));
        num(ea::kWord4);
        // As with kind 1, an address of zero is left out rather than written as text.
        if (const std::uint64_t sas = step.field(ea::kLba8)) {
            text(hex64(sas));
        }
        break;
    }
    case 12:
        element(step.physicalDeviceUri(ea::kAt8), et::kPhysicalDevice);
        text(driveText(step, ea::kAt8));
        text(hex64(step.field(ea::kLba0)));
        break;
    case 13:
        // The order of the output isn't the order in the union: the virtual drive at kAt12 is the
        // first element, yet its target id is the last value.
        element(step.virtualDriveUri(ea::kAt12), et::kVirtualDrive);
        element(step.physicalDeviceUri(ea::kAt8), et::kPhysicalDevice);
        text(driveText(step, ea::kAt8));
        text(hex64(step.field(ea::kLba0)));
        number(step.targetId(ea::kAt12));
        break;
    case 15:
        element(step.physicalDeviceUri(ea::kFirst), et::kPhysicalDevice);
        text(driveText(step, ea::kFirst));
        num(ea::kWord4);
        num(ea::kWord8);
        break;
    case 16:
        element(step.controllerUri(), et::kController);
        // The list fixes the order of the four texts: device, vendor, sub-device, sub-vendor. Each
        // is narrowed to the 16 bits that the hexadecimal conversion takes.
        for (drovex::Field f :
             {ea::pci::kDeviceId, ea::pci::kVendorId, ea::pci::kSubDeviceId, ea::pci::kSubVendorId}) {
            text(utils::Conversion::U16ToHexString(static_cast<std::uint16_t>(step.field(f))));
        }
        break;
    case 17:
        element(step.controllerUri(), et::kController);
        num(ea::kWord0);
        break;
    default:
        break;
    }
}

} // namespace plugins
