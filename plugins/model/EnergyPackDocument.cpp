/*
 * Turns the raw energy pack records into the JSON members of the document. energyPackProperties
 * wraps the byte buffers in ConstRecords, reads the pack type from the status record and lets it
 * decide which members appear, while the helpers build the nested objects and lists. vpdIndexes
 * runs earlier, while the records are read; the index stored beside each VPD buffer later tells
 * vpdEntry how to read it.
 */
#include "plugins/model/EnergyPackDocument.h"

#include "plugins/model/EnergyPackDecoders.h"

#include "plugins/support/DocumentValues.h"

#include "common/JsonConstants.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EnergyPack.h"
#include "utils/DateTime.h"
#include "json/Elements.h"

namespace plugins {
namespace model {

using JC = constants::JsonConstants;
namespace bbustatus = drovex::bbustatus;
namespace bbucapacity = drovex::bbucapacity;
namespace bbuproperties = drovex::bbuproperties;
namespace bbumodes = drovex::bbumodes;
namespace vpdfields = drovex::bbuvpdfields;

namespace {

const char* const VPD_MODULE_BOARD = "YXL";
const char* const VPD_MODULE = "VELQ";
const char* const VPD_PACK = "Koru6";
// Indexed by the TTY state byte, so the order is the mapping: 0 is OFF, 1 is ON, 2 is TEMP_OFF.
// energyPackProperties takes its upper bound from the array's size.
const char* const TTY_STATES[] = {JC::OFF, JC::ON, JC::TEMP_OFF};
const std::uint32_t SECONDS_PER_MINUTE = 60;
const std::uint32_t VPD_BASE_YEAR = 1980;

drovex::ConstRecord view(const Bytes& bytes)
{
    return drovex::ConstRecord(bytes.data(), bytes.size());
}

// Takes the lowest four bits first and puts each digit in front of the text, so 0x1a yields "a",
// then "1a". Nothing is padded, and the do-while makes 0 come out as "0".
std::string hexDigits(unsigned value)
{
    static const char* const digits = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return text;
}

// "0x" with the digit value of the low byte, then of the high byte.
std::string digitVersion(std::uint16_t word)
{
    return "0x" + hexDigits(digitValue(word)) + hexDigits(digitValue(static_cast<std::uint16_t>(word >> 8)));
}

// The low byte and the high byte as characters; a zero byte ends the text.
std::string characterVersion(std::uint16_t word)
{
    std::string text;
    // 0x4241 gives "AB" and 0x0041 gives "A"; a zero low byte gives an empty text even if the high
    // byte is set.
    for (char c : {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)}) {
        if (c == '\0') {
            break;
        }
        text += c;
    }
    return text;
}

json::Object capacityInfo(const drovex::ConstRecord& capacity)
{
    json::Object info;
    info[JC::FULL_CHARGE_CAPACITY] =
        support::sizeObject(capacity.u16(bbucapacity::kFullChargeCapacity.offset), JC::MAH);
    info[JC::ABSOLUTE_STATE_OF_CHARGE] =
        support::sizeObject(capacity.u16(bbucapacity::kAbsoluteCharge.offset), JC::PERCENT);
    info[JC::RELATIVE_STATE_OF_CHARGE] =
        support::sizeObject(capacity.u16(bbucapacity::kRelativeCharge.offset), JC::PERCENT);
    info[JC::REMAINING_CAPACITY] =
        support::sizeObject(capacity.u16(bbucapacity::kRemainingCapacity.offset), JC::MAH);
    const std::pair<const char*, drovex::Field> durations[] = {
        {JC::AVERAGE_TIME_TO_FULL, bbucapacity::kAverageTimeToFull},
        {JC::AVERAGE_TIME_TO_EMPTY, bbucapacity::kAverageTimeToEmpty},
        {JC::RUN_TIME_TO_EMPTY, bbucapacity::kRunTimeToEmpty},
    };
    for (const auto& duration : durations) {
        json::Object time;
        // A reading of 90 is passed on as 5400. Widening to 32 bits comes before the
        // multiplication, so a 16-bit maximum of 65535 becomes 3932100 without wrapping.
        interpretTime(static_cast<std::uint32_t>(capacity.get(duration.second)) * SECONDS_PER_MINUTE, time);
        info[duration.first] = time;
    }
    info[JC::CYCLE_COUNT] = json::UInt64(capacity.u16(bbucapacity::kCycleCount.offset));
    info[JC::ERROR_MARGIN] = support::sizeObject(capacity.u16(bbucapacity::kErrorMargin.offset), JC::PERCENT);
    return info;
}

json::Array supportedModes(const drovex::ConstRecord& modes)
{
    json::Array list;
    const std::uint32_t count = modes.u32(bbumodes::kCount.offset);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = bbumodes::kEntries + std::size_t{i} * bbumodes::kEntrySize;
        // The count is only what the record claims, so the buffer's end decides: with a count of 5
        // and room for 3 whole entries, the list holds 3.
        if (!modes.contains(at, bbumodes::kEntrySize)) {
            break;
        }
        list.Insert(modeObject(modes, at));
    }
    return list;
}

} // namespace

// The order matters twice: readEnergyPackRecords reads one VPD record per index in this order, and
// the "vpd" array keeps it. A type without indexes gets an empty array.
std::vector<std::uint8_t> vpdIndexes(std::uint8_t packType)
{
    if (packType == bbustatus::kTypeCapacitorModule) {
        return {vpdfields::kIndexModuleBoard, vpdfields::kIndexModule};
    }
    if (packType == bbustatus::kTypeKoru6) {
        return {vpdfields::kIndexPack};
    }
    return {};
}

// The parts share one record layout but encode its numbers differently, hence the branches. `part`
// must be one of the vpdIndexes values, because the last branch takes anything else as a pack.
json::Object vpdEntry(std::uint8_t part, const Bytes& bytes)
{
    const drovex::ConstRecord vpd = view(bytes);
    const std::uint16_t pcb = vpd.u16(vpdfields::kPcbVersion.offset);
    const std::uint16_t pack = vpd.u16(vpdfields::kPackVersion.offset);
    const std::uint16_t serial = vpd.u16(vpdfields::kSerial.offset);
    json::Object entry;
    if (part == vpdfields::kIndexModuleBoard) {
        entry[JC::TYPE] = json::String(VPD_MODULE_BOARD);
        entry[JC::PCB_VERSION] = json::String(digitVersion(pcb));
    } else if (part == vpdfields::kIndexModule) {
        entry[JC::TYPE] = json::String(VPD_MODULE);
        entry[JC::PCB_VERSION] = json::String(characterVersion(pcb));
    } else {
        entry[JC::TYPE] = json::String(VPD_PACK);
        entry[JC::PCB_VERSION] = json::UInt64(pcb);
    }
    entry[JC::PCB_ASSM] = json::String(fieldText(vpd, vpdfields::kPcbAssembly, vpdfields::kPcbAssemblyWidth));
    if (part == vpdfields::kIndexModuleBoard) {
        entry[JC::PACK_VERSION] = json::String(digitVersion(pack));
    } else if (part == vpdfields::kIndexModule) {
        entry[JC::PACK_VERSION] = json::String(std::to_string(swapBytes(pack)));
    } else {
        entry[JC::PACK_VERSION] = json::UInt64(pack);
    }
    entry[JC::PACK_ASSM] =
        json::String(fieldText(vpd, vpdfields::kPackAssembly, vpdfields::kPackAssemblyWidth));
    entry[JC::SERIAL] =
        json::String(std::to_string(part == vpdfields::kIndexPack ? serial : swapBytes(serial)));
    // The record counts years from 1980, so a stored 40 stands for 2020.
    entry[JC::MANUFACTURE_DATE] =
        json::String(dateText(vpd.get(vpdfields::kYearsSince1980) + VPD_BASE_YEAR, vpd.get(vpdfields::kMonth),
                              vpd.get(vpdfields::kDay)));
    return entry;
}

json::Object learnInfo(std::uint8_t packType, const Bytes& bytes)
{
    const drovex::ConstRecord properties = view(bytes);
    const std::uint32_t interval = properties.u32(bbuproperties::kLearnInterval.offset);
    const std::uint32_t next = properties.u32(bbuproperties::kNextLearnTime.offset);
    const std::uint8_t mode = properties.u8(bbuproperties::kLearnMode.offset);
    json::Object info;
    // A capacitor module is stated as AUTO whatever its mode byte holds. For other types, a byte
    // that matches none of the three modes leaves the member out.
    if (packType == bbustatus::kTypeCapacitorModule || mode == bbuproperties::kModeAuto) {
        info[JC::MODE] = json::String(JC::AUTO);
    } else if (mode == bbuproperties::kModeDisabled) {
        info[JC::MODE] = json::String(JC::DISABLED_U);
    } else if (mode == bbuproperties::kModeManual) {
        info[JC::MODE] = json::String(JC::MANUAL);
    }
    json::Object& period = info[JC::INTERVAL];
    // The interval is split no further than days, so year and month stay 0 and 40 days remain day
    // 40. An interval of 90061 gives 1 day, 1 hour, 1 minute and 1 second.
    period[JC::YEAR] = json::UInt64(0);
    period[JC::MONTH] = json::UInt64(0);
    period[JC::DAY] = json::UInt64(interval / 86400);
    period[JC::HOUR] = json::UInt64((interval % 86400) / 3600);
    period[JC::MINUTE] = json::UInt64((interval % 3600) / 60);
    period[JC::SECOND] = json::UInt64(interval % 60);
    info[JC::DELAY_HOUR] = json::UInt64(properties.u8(bbuproperties::kLearnDelayHours.offset));
    // Tests the stored mode, not the one stated above. A time of 0 counts as none set, which keeps
    // an epoch date out of the answer.
    if (mode != bbuproperties::kModeDisabled && next != 0) {
        info[JC::NEXT_LEARN_TIME] = json::String(utils::DateTime::getRFC3339Time(next));
    }
    return info;
}

json::Object energyPackProperties(const EnergyPackRecords& records, const json::Object& health)
{
    const drovex::ConstRecord status = view(records.status);
    const drovex::ConstRecord mfg = view(records.mfcMfg2);
    const drovex::ConstRecord design = view(records.design);
    const drovex::ConstRecord modes = view(records.modes);
    const std::uint8_t type = status.u8(bbustatus::kType.offset);
    const bool capacitorModule = type == bbustatus::kTypeCapacitorModule;

    json::Object properties;
    properties[JC::TYPE] = json::String(getbatteryType(status));
    properties[JC::SUB_TYPE] = json::UInt64(status.u8(bbustatus::kSubType.offset));
    properties[JC::FRU] = json::String(mfg.text(drovex::mfcmfg2::kFru));
    if (capacitorModule) {
        properties[JC::VKN_FRU] = json::String(mfg.text(drovex::mfcmfg2::kVknFru));
    }
    json::Object designInfo;
    getBBUDesignInfo(design, modes, type, designInfo);
    properties[JC::DESIGN_INFO] = designInfo;
    json::Array vpd;
    for (const auto& entry : records.vpd) {
        vpd.Insert(vpdEntry(entry.first, entry.second));
    }
    properties[JC::VPD] = vpd;
    properties[JC::HEALTH] = health;
    const std::uint8_t tty = view(records.tty).u8(drovex::bbutty::kState.offset);
    // States past the table, 3 and up, leave the member out. So does an empty record, which keeps
    // a state that was not read from being stated.
    if (!records.tty.empty() && tty < sizeof(TTY_STATES) / sizeof(TTY_STATES[0])) {
        properties[JC::SUPRT_TTY_LOG] = json::String(TTY_STATES[tty]);
    }
    json::Object statusMembers;
    getBBUStatus(status, view(records.capacity), statusMembers);
    properties[JC::STATUS] = statusMembers;
    properties[JC::LEARN_INFO] = learnInfo(type, records.properties);
    // For a capacitor module readEnergyPackRecords leaves the capacity buffer zero-filled, so
    // these gauges would state 0 as if measured.
    if (!capacitorModule) {
        properties[JC::CAPACITY_INFO] = capacityInfo(view(records.capacity));
        // A current mode id of 0 leaves the member out altogether instead of giving an empty list.
        if (design.u8(drovex::bbudesign::kCurrentModeId.offset) != 0) {
            properties[JC::SUPPORTED_MODES] = supportedModes(modes);
        }
    }
    return properties;
}

} // namespace model
} // namespace plugins
