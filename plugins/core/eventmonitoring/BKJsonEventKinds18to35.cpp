// The argument-kind steps 18 to 35: text, time, ECC, property, spare,
// diagnostic, port, address, bitmap, connector, path and power-state events.
#include "plugins/core/eventmonitoring/BKJsonEvent.h"

#include "plugins/core/eventmonitoring/BKJsonEventStep.h"

#include "utils/Conversion.h"

#include <algorithm>

namespace plugins {

namespace ea = drovex::eventargs;
namespace et = elementtype;

namespace {

// SCSI peripheral device types of kind 29.
const std::uint8_t kDeviceTypeDisk = 0;
// Tape, CD-ROM and enclosure get the same treatment in kind 29; only a disk is handled
// differently.
const std::uint8_t kDeviceTypeTape = 1;
const std::uint8_t kDeviceTypeCdrom = 5;
const std::uint8_t kDeviceTypeEnclosure = 13;

// The numbers of the set bits of the first `count` bitmap bytes.
std::string bitList(const drovex::ConstRecord& args)
{
    // The count comes from the event, so it is limited to kMaxCount to keep the loop within the
    // bitmap.
    const std::size_t count = std::min<std::size_t>(args.get(ea::bitmap::kCount), ea::bitmap::kMaxCount);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = args.u8(ea::bitmap::kBits + i);
        for (unsigned j = 0; j < 8; ++j) {
            // Bits are tested from the lowest up, and bit j of byte i has the number 8 * i + j.
            // The bytes 0x05 and 0x01 therefore give "0,2,8".
            if ((b >> j) & 1U) {
                // The comma goes before every number but the first. With no bit set, or a count of
                // 0, the result is an empty text.
                text += (text.empty() ? "" : ",") + std::to_string(static_cast<std::uint16_t>(8 * i + j));
            }
        }
    }
    return text;
}

} // namespace

// Works like kindStep0to17 for its own range: elements first, then the values in the order in
// which the event kind presents them, and nothing for a kind outside the range.
void BKJsonEvent::kindStep18to35(const Step& step)
{
    auto num = [&](drovex::Field f) { number(static_cast<double>(step.field(f))); };
    auto driveElement = [&](std::size_t at) { element(step.physicalDeviceUri(at), et::kPhysicalDevice); };
    switch (step.kind) {
    case 18:
        element(step.controllerUri(), et::kController);
        // The width is only an upper limit; the text ends at its first zero byte or at the end of
        // the union.
        text(step.textField(0, ea::kUnionSize));
        break;
    case 19:
        element(step.controllerUri(), et::kController);
        // The first word is a clock value and goes out as date text, while the second stays a
        // plain number.
        text(toDateText(static_cast<std::uint32_t>(step.field(ea::kWord0))));
        num(ea::kWord4);
        break;
    case 20:
        element(step.controllerUri(), et::kController);
        num(ea::kWord0);
        num(ea::kWord4);
        // From kAt8 fewer than kUnionSize bytes are left. Passing the full size is still valid
        // because textField never reads past the union.
        text(step.textField(ea::kAt8, ea::kUnionSize));
        break;
    case 21:
        // Kind 43 uses the same method and differs only in the spelling of the element type.
        propertyChange(step, et::kVirtualDrive);
        break;
    case 22:
        driveElement(ea::kFirst);
        text(driveText(step, ea::kFirst));
        break;
    case 23:
        driveElement(ea::kFirst);
        text(driveText(step, ea::kFirst));
        num(ea::kWord4);
        break;
    case 24:
        element(step.controllerUri(), et::kController);
        // The text is passed before the number, although the number's word lies ahead of it in the
        // union.
        text(step.textField(ea::kAt4, ea::kUnionSize));
        num(ea::kWord0);
        break;
    case 25:
        element(step.controllerUri(), et::kController);
        text(step.textField(ea::diagfail::kText, ea::kUnionSize));
        for (drovex::Field f : {ea::diagfail::kPassCount, ea::diagfail::kOffset, ea::diagfail::kGoodData,
                                ea::diagfail::kBadData}) {
            num(f);
        }
        break;
    case 26:
        // The drive argument follows the two block addresses, hence kAt16 rather than the front of
        // the union.
        driveElement(ea::kAt16);
        text(driveText(step, ea::kAt16));
        text(hex64(step.field(ea::kLba0)));
        text(hex64(step.field(ea::kLba8)));
        break;
    case 27:
        element(step.controllerUri(), et::kController);
        num(ea::kWord0);
        num(ea::kWord4);
        break;
    case 28:
    case 35:
        driveElement(ea::kFirst);
        text(driveText(step, ea::kFirst));
        num(ea::kWord4);
        num(ea::kWord8);
        break;
    case 29: {
        namespace pa = ea::pdaddress;
        driveElement(ea::kFirst);
        const auto type = static_cast<std::uint8_t>(step.field(pa::kScsiDeviceType));
        number(type);
        // The type decides what the second value is: a disk gets its address string, and tape,
        // CD-ROM and enclosure get the enclosure device id in decimal.
        if (type == kDeviceTypeDisk) {
            text(getPDAddrString(step.controllerId, step.args, step.table, step.serverId));
        } else if (type == kDeviceTypeTape || type == kDeviceTypeCdrom || type == kDeviceTypeEnclosure) {
            text(std::to_string(step.field(pa::kEnclosureDeviceId)));
        } else {
            // Other types pass an empty text, so a kind 29 event has a type number and one text
            // whatever the type is.
            text("");
        }
        break;
    }
    case 30:
        element(step.controllerUri(), et::kController);
        text(bitList(step.args));
        break;
    case 31:
        element(step.controllerUri(), et::kController);
        text(step.textField(ea::kAt4, ea::kUnionSize));
        break;
    case 32:
        // Two drives are affected. The texts follow in the same order as the elements, so the
        // first text belongs to the first element.
        driveElement(ea::kFirst);
        driveElement(ea::kAt4);
        text(driveText(step, ea::kFirst));
        text(driveText(step, ea::kAt4));
        break;
    case 33:
        driveElement(ea::kFirst);
        text(driveText(step, ea::kFirst));
        text(step.textField(ea::kAt4, ea::kUnionSize));
        break;
    case 34:
        driveElement(ea::kFirst);
        text(driveText(step, ea::kFirst));
        num(ea::pathinfo::kPath);
        // A zero SAS address is left out, and the event then ends with the path number.
        if (const std::uint64_t sas = step.field(ea::pathinfo::kSasAddress)) {
            text(hex64(sas));
        }
        break;
    default:
        break;
    }
}

} // namespace plugins
