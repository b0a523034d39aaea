/*
 * Decodes the energy pack's status, capacity, design and mode records into JSON members. The pack
 * type steers much of the work: getBBUStatus reads it from the status record, while
 * getBBUDesignInfo is handed it by the caller. It selects the charger coding, the charge figures,
 * the capacity unit and the source of the mode. Results go straight into the caller's object, and
 * charge figures that do not apply to the type are left out. The helpers for text, dates and
 * seconds keep no state and can be called on their own.
 */
#include "plugins/model/EnergyPackDecoders.h"

#include "plugins/support/DocumentValues.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/EnergyPack.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {
namespace model {

using JC = constants::JsonConstants;
namespace bbustatus = drovex::bbustatus;
namespace bbucapacity = drovex::bbucapacity;
namespace bbudesign = drovex::bbudesign;
namespace bbumodes = drovex::bbumodes;

namespace {

// The index is the type code, so the order is the mapping: a name put in the middle would rename
// every type after it.
const char* const TYPE_NAMES[] = {"No Energypack", "KORU", "BBU", "Legacy", "KoruX5", "Koru6", "VELQ"};
const char* const KORU_7 = "Koru-7";

// The members of "detail", by their bit in the status flags.
struct FlagName {
    // A bit number as ConstRecord::bit takes it, not a mask.
    unsigned bit;
    const char* name;
};
// getBBUStatus walks the table from top to bottom, so the row order is the member order of
// "detail". Bits without a row, such as 16, do not show up there.
const FlagName STATUS_FLAGS[] = {
    {1, JC::IS_VOLTAGE_LOW},
    {2, JC::IS_TEMP_HIGH},
    {3, JC::IS_CHARGE_ACTIVE},
    {4, JC::IS_DISCHARGE_ACTIVE},
    {5, JC::IS_LEARN_CYCLE_REQUESTED},
    {6, JC::IS_LEARN_CYCLE_ACTIVE},
    {7, JC::IS_LEARN_CYCLE_FAILED},
    {8, JC::IS_LEARN_CYCLE_TIMEOUT},
    {9, JC::IS_I2c_ERRORS_DETECTED},
    {10, JC::IS_REPLACE_PACK_RECOMENDED},
    {11, JC::IS_REMAINING_CAPACITY_LOW},
    {12, JC::IS_PERIODIC_LEARN_REQUIRED},
    {13, JC::IS_LEARN_TRANSPARENT},
    {14, JC::IS_SPACE_FULL},
    {15, JC::IS_PREDICTIVE_FAILURE},
    {17, JC::IS_MICROCODE_UPDATE_REQD},
};

// Type 5 charger word: bit 1 a fault, bit 0 charging.
const std::uint16_t CHARGER_FAULT = 0x2;
const std::uint16_t CHARGER_CHARGING = 0x1;
// Type 2 charger word values.
const std::uint16_t CHARGER_OFF = 0;
// These values are compared whole, unlike the type 5 bits above, and the same number means
// different things: 1 is complete here but charging for type 5, and 2 is in progress here but a
// fault there.
const std::uint16_t CHARGER_COMPLETE = 1;
const std::uint16_t CHARGER_IN_PROGRESS = 2;
const std::uint32_t MAX_CAPACITANCE = 100;

const std::uint32_t SECONDS_PER_DAY = 86400;
const std::uint32_t FIRST_YEAR = 2000;
const std::uint32_t TOP_BYTE = 0xFF000000u;
const std::uint32_t LOW_24_BITS = 0x00FFFFFFu;

// The pack's type and charger fields: two fields of the same record.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void writeCharger(std::uint8_t type, std::uint16_t charger, json::Object& out)
{
    if (type == drovex::bbustatus::kTypeKoru6) {
        // The fault bit is tested first and hides the charging bit: a word of 3 reports a fault, 1
        // progress and 0 off.
        const char* text = (charger & CHARGER_FAULT) != 0      ? JC::FAULT
                           : (charger & CHARGER_CHARGING) != 0 ? JC::PROGRESS
                                                               : JC::OFF;
        out[JC::CHARGER_STATUS] = json::String(text);
    } else if (type == drovex::bbustatus::kTypeKoruX5) {
        // For this type the word is passed on undecoded, as hexadecimal text.
        out[JC::CHARGER_STATUS] = json::String(utils::Conversion::U16ToHexString(charger));
    } else if (type == drovex::bbustatus::kTypeBbu) {
        // A value other than these three writes no charger member, and neither does a pack type
        // without a branch here, so readers must accept its absence.
        if (charger == CHARGER_OFF) {
            out[JC::CHARGER_STATUS] = json::String(JC::OFF);
        } else if (charger == CHARGER_COMPLETE) {
            out[JC::CHARGER_STATUS] = json::String(JC::COMPLETE);
        } else if (charger == CHARGER_IN_PROGRESS) {
            out[JC::CHARGER_STATUS] = json::String(JC::PROGRESS);
        }
    }
}

} // namespace

// Leaves the bounds of the entry to the caller: getBBUDesignInfo checks that the whole entry lies
// in the list before it calls.
json::Object modeObject(const drovex::ConstRecord& modes, std::size_t at)
{
    json::Object mode;
    mode[JC::ID] = json::UInt64(modes.u8(at + bbumodes::kModeId.offset));
    mode[JC::RETENTION_HOUR] = json::UInt64(modes.u8(at + bbumodes::kRetentionHours.offset));
    mode[JC::SERVICE_LIFE] = json::UInt64(modes.u8(at + bbumodes::kServiceLifeYears.offset));
    mode[JC::TEMPERATURE_RATING] =
        support::sizeObject(modes.u8(at + bbumodes::kTemperatureRating.offset), JC::CELSIUS);
    mode[JC::IS_AUTO_LEARN_TRANSPARENT] =
        json::Boolean(modes.bit(at + bbumodes::kTransparentLearn.offset, bbumodes::kTransparentLearn.width,
                                bbumodes::kTransparentLearn.first));
    return mode;
}

std::string dateText(std::uint64_t year, std::uint64_t month, std::uint64_t day)
{
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + "T00:00:00";
}

std::string fieldText(const drovex::ConstRecord& record, std::size_t offset, std::size_t width)
{
    const std::uint8_t* bytes = record.bytes(offset, width);
    // A null pointer from the record gives the empty text, so the conversion is not handed a
    // missing field.
    return bytes == nullptr ? std::string()
                            : utils::Conversion::U8ArrayToString(bytes, static_cast<std::uint32_t>(width));
}

std::string getbatteryType(const drovex::ConstRecord& status)
{
    LOG_FUNCTION_ENTRY();
    const std::uint8_t type = status.u8(bbustatus::kType.offset);
    // Has to come before the table lookup, which would name each type 5 pack "Koru6"; the sub-type
    // has no influence on other types.
    if (type == bbustatus::kTypeKoru6 && status.u8(bbustatus::kSubType.offset) != 0) {
        return KORU_7;
    }
    return type < sizeof(TYPE_NAMES) / sizeof(TYPE_NAMES[0]) ? TYPE_NAMES[type] : "";
}

void getBBUStatus(const drovex::ConstRecord& status, const drovex::ConstRecord& capacity, json::Object& out)
{
    LOG_FUNCTION_ENTRY();
    const std::uint8_t type = status.u8(bbustatus::kType.offset);
    out[JC::TEMPERATURE] = support::sizeObject(status.u16(bbustatus::kTemperature.offset), JC::CELSIUS);
    out[JC::VOLTAGE] = support::sizeObject(status.u16(bbustatus::kVoltage.offset), JC::MV);
    // The cast reads the word as a signed number, so 0xFF38 is passed on as -200 mA and not as
    // 65336.
    out[JC::CURRENT] =
        support::sizeObject(static_cast<std::int16_t>(status.u16(bbustatus::kCurrent.offset)), JC::MA);
    json::Object detail;
    for (const FlagName& flag : STATUS_FLAGS) {
        detail[flag.name] = json::Boolean(
            status.bit(bbustatus::kStatusFlags.offset, bbustatus::kStatusFlags.width, flag.bit));
    }
    out[JC::DETAIL] = detail;
    out[JC::GAS_GUAGE_STATUS] =
        json::String(utils::Conversion::U16ToHexString(status.u16(bbustatus::kGasGauge.offset)));
    writeCharger(type, status.u16(bbustatus::kCharger.offset), out);
    // Capacitor modules report energy, capacitance and reserve space from the status record; other
    // types report charge figures from the capacity record. Reading `capacity` only in the else
    // branch lets a caller hand over an empty one for a module.
    if (type == bbustatus::kTypeCapacitorModule) {
        // The energy is split over two bytes, high part first: 1 and 44 give 1 * 256 + 44 = 300
        // joules.
        const std::uint32_t energy =
            status.u8(bbustatus::kPackEnergyHigh.offset) * 256u + status.u8(bbustatus::kPackEnergyLow.offset);
        std::uint32_t capacitance = status.u8(bbustatus::kCapacitance.offset);
        // Holds the percentage to 100 at most, so a stored 104 is shown as 100.
        if (capacitance > MAX_CAPACITANCE) {
            capacitance = MAX_CAPACITANCE;
        }
        out[JC::PACK_ENERGY] = support::sizeObject(energy, JC::JOULES);
        out[JC::CAPACITANCE] = support::sizeObject(capacitance, JC::PERCENT);
        out[JC::REMAINING_RESERVE_SPACE] =
            support::sizeObject(status.u8(bbustatus::kReserveSpace.offset), JC::PERCENT);
    } else {
        out[JC::FULL_CHARGE_CAPACITY] =
            support::sizeObject(capacity.u16(bbucapacity::kFullChargeCapacity.offset), JC::MAH);
        out[JC::RELATIVE_STATE_OF_CHARGE] =
            support::sizeObject(capacity.u16(bbucapacity::kRelativeCharge.offset), JC::PERCENT);
        out[JC::REMAINING_CAPACITY] =
            support::sizeObject(capacity.u16(bbucapacity::kRemainingCapacity.offset), JC::MAH);
    }
}

void getBBUDesignInfo(const drovex::ConstRecord& design, const drovex::ConstRecord& modes,
                      std::uint8_t packType, json::Object& out)
{
    LOG_FUNCTION_ENTRY();
    out[JC::VENDOR] = json::String(fieldText(design, bbudesign::kVendor.offset, bbudesign::kVendor.width));
    out[JC::DEVICE_NAME] =
        json::String(fieldText(design, bbudesign::kDeviceName.offset, bbudesign::kDeviceName.width));
    out[JC::SERIAL] = json::String(std::to_string(design.u16(bbudesign::kSerialNumber.offset)));
    out[JC::MODULE_VERSION] =
        json::String(fieldText(design, bbudesign::kModuleVersion.offset, bbudesign::kModuleVersion.width));
    out[JC::CHEMISTRY] =
        json::String(fieldText(design, bbudesign::kChemistry.offset, bbudesign::kChemistry.width));
    const std::uint8_t modeId = design.u8(bbudesign::kCurrentModeId.offset);
    // A capacitor module takes its one mode member from the design record and ignores the mode
    // list. Other packs need a current mode id other than 0 and a list that was read; without
    // both, no mode member is written.
    if (packType == bbustatus::kTypeCapacitorModule) {
        json::Object mode;
        mode[JC::IS_AUTO_LEARN_TRANSPARENT] =
            json::Boolean(design.u8(bbudesign::kTransparentLearn.offset) == 1);
        out[JC::MODE] = mode;
    } else if (modeId != 0 && modes.size() != 0) {
        json::Object mode;
        const std::uint32_t count = modes.u32(bbumodes::kCount.offset);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = bbumodes::kEntries + std::size_t{i} * bbumodes::kEntrySize;
            // The count comes from the record itself, so the walk also ends at the first entry
            // that does not fit whole into the bytes held. A count larger than the list therefore
            // yields just the entries present.
            if (!modes.contains(at, bbumodes::kEntrySize)) {
                break;
            }
            // The walk goes on after a match, so of two entries with the same id the later one
            // overwrites the members of the earlier. With no match the mode is written as an empty
            // object.
            if (modes.u8(at + bbumodes::kModeId.offset) == modeId) {
                for (const json::Object::Member& member : modeObject(modes, at)) {
                    mode[member.name] = member.element;
                }
            }
        }
        out[JC::MODE] = mode;
    }
    // The same design field is given in joules for a capacitor module and in mAh for every other
    // type.
    out[JC::CAPACITY] =
        support::sizeObject(design.u16(bbudesign::kDesignCapacity.offset),
                            packType == bbustatus::kTypeCapacitorModule ? JC::JOULES : JC::MAH);
    out[JC::VOLTAGE] = support::sizeObject(design.u16(bbudesign::kDesignVoltage.offset), JC::MV);
    const std::uint32_t date = design.u32(bbudesign::kManufactureDate.offset);
    // The date is packed with the day in bits 0 to 4, the month in bits 5 to 8 and the year in the
    // 16 bits above. For example 1030247 is 2012 * 512 + 3 * 32 + 7 and gives "2012-3-7T00:00:00".
    // The parts are not checked, so a zero date gives "0-0-0T00:00:00".
    out[JC::MANUFACTURE_DATE] = json::String(dateText((date >> 9) & 0xFFFF, (date >> 5) & 0xF, date & 0x1F));
}

int isLeapYear(int year)
{
    // The century rule matters to interpretTime, whose 32-bit count reaches past 2100: 2000 is a
    // leap year, 2100 is not.
    return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 1 : 0;
}

void interpretTime(std::uint32_t seconds, json::Object& out)
{
    LOG_FUNCTION_ENTRY();
    // Must happen before the division: 0xFF015180 is cut to 0x015180, which is 86400 seconds or
    // exactly one day.
    if ((seconds & TOP_BYTE) == TOP_BYTE) {
        seconds &= LOW_24_BITS;
    }
    std::uint32_t days = seconds / SECONDS_PER_DAY;
    std::uint32_t rest = seconds % SECONDS_PER_DAY;
    const std::uint32_t hour = rest / 3600;
    rest %= 3600;
    const std::uint32_t minute = rest / 60;
    const std::uint32_t second = rest % 60;
    std::uint32_t years = 0;
    int year = FIRST_YEAR;
    // Takes off whole years while they fit and works out the length again for each new year. 366
    // days use up the leap year 2000 and leave year 1, day 0; 365 days stay in year 0.
    for (std::uint32_t length = isLeapYear(year) ? 366 : 365; days >= length;
         length = isLeapYear(year) ? 366 : 365) {
        days -= length;
        ++year;
        ++years;
    }
    const std::uint32_t monthLengths[12] = {
        31, isLeapYear(year) ? 29u : 28u, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::uint32_t month = 0;
    // `days` is now less than the length of `year`, so the loop ends within the twelve months. Day
    // 60 of the year 2000 loses 31 and 29 and becomes month 2, day 0, that is 1 March.
    while (month < 12 && days >= monthLengths[month]) {
        days -= monthLengths[month];
        ++month;
    }
    out[JC::YEAR] = json::UInt64(years);
    out[JC::MONTH] = json::UInt64(month);
    out[JC::DAY] = json::UInt64(days);
    out[JC::HOUR] = json::UInt64(hour);
    out[JC::MINUTE] = json::UInt64(minute);
    out[JC::SECOND] = json::UInt64(second);
}

std::uint16_t swapBytes(std::uint16_t word)
{
    // The shift is done in int, so the cast is needed to drop the bits above 16: 0x1234 gives
    // 0x123412 and then 0x3412.
    return static_cast<std::uint16_t>((word >> 8) | (word << 8));
}

std::uint16_t digitValue(std::uint16_t word)
{
    // The high byte is masked off first, so 0x4135 gives 5. A low byte of 0x2F gives 0xFFFF, so
    // callers that need a digit must check the range themselves.
    return static_cast<std::uint16_t>((word & 0xFF) - 0x30);
}

} // namespace model
} // namespace plugins
