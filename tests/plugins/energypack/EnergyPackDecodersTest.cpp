// The decoders of the energy pack records: pack type names, the status word
// flags, the charger word per pack type, the gas gauge, the design record's
// texts, mode and date, and the calendar split of a count of seconds.
#include "EnergyPackTestSupport.h"

#include "plugins/model/EnergyPackDecoders.h"

#include "controllerlib/records/EnergyPack.h"

namespace {

using namespace plugins::model;
using packtest::RecordBuilder;
using packtest::toText;
namespace bbustatus = drovex::bbustatus;

// The type is byte 0 and the subtype byte 1. Tests add further fields to the returned builder.
RecordBuilder status(std::uint8_t type, std::uint8_t subType = 0)
{
    RecordBuilder r(bbustatus::kSize);
    r.set(0, 1, type).set(1, 1, subType);
    return r;
}

// Inside this function the parameter hides the status() builder above. The default capacity record
// lasts until the caller's full expression ends, so its view stays valid during the decoding.
json::Object statusMembers(const RecordBuilder& status, const RecordBuilder& capacity = RecordBuilder(48))
{
    json::Object out;
    getBBUStatus(status.view(), capacity.view(), out);
    return out;
}

TEST(EnergyPackDecoders, PackTypeNames)
{
    // The subtype decides the name for type 5, where 1 gives another name than 0; type 6 with
    // subtype 3 still has its plain name. Types from 7 up give an empty text, unlike type 0, which
    // has a name for the missing pack.
    const struct {
        std::uint8_t type;
        std::uint8_t subType;
        const char* name;
    } rows[] = {{0, 0, "No Energypack"},
                {1, 0, "KORU"},
                {2, 0, "BBU"},
                {3, 0, "Legacy"},
                {4, 0, "KoruX5"},
                {5, 0, "Koru6"},
                {5, 1, "Koru-7"},
                {6, 3, "VELQ"},
                {7, 0, ""},
                {9, 0, ""},
                {255, 0, ""}};
    for (const auto& row : rows) {
        EXPECT_EQ(row.name, getbatteryType(status(row.type, row.subType).view())) << int(row.type);
    }
}

TEST(EnergyPackDecoders, ChargerWordPerPackType)
{
    // "-" : no "chargerStatus" member.
    const struct {
        // For type 5 the value 3 gives "FAULT" like 2, so bit 1 wins over bit 0, and 4 counts as
        // "OFF". Type 2 compares whole values, so 3 gives no member. Type 4 shows the raw word as
        // hex, and the remaining types tested here have no member at all.
        std::uint8_t type;
        std::uint16_t charger;
        const char* text;
    } rows[] = {{5, 3, "FAULT"},       {5, 2, "FAULT"}, {5, 1, "progress"}, {5, 0, "OFF"},      {5, 4, "OFF"},
                {4, 0xBEEF, "0xbeef"}, {2, 0, "OFF"},   {2, 1, "COMPLETE"}, {2, 2, "progress"}, {2, 3, "-"},
                {0, 1, "-"},           {1, 1, "-"},     {3, 1, "-"},        {6, 1, "-"}};
    for (const auto& row : rows) {
        RecordBuilder record = status(row.type);
        record.set(bbustatus::kCharger.offset, 2, row.charger);
        json::Object out = statusMembers(record);
        // An absent member is one of the expected outcomes, so it is looked up with Find before
        // its value is read.
        const auto found = out.Find("chargerStatus");
        const std::string text =
            found == out.end() ? "-" : static_cast<const json::String&>(found->element).Value();
        EXPECT_EQ(row.text, text) << int(row.type) << " word " << row.charger;
    }
}

TEST(EnergyPackDecoders, StatusFlagsBecomeDetailsInTheirOrder)
{
    const char* const names[] = {"isVoltageLow",           "isTemperatureHigh",
                                 "isChargeActive",         "isDischargeActive",
                                 "isLearnCycleRequested",  "isLearnCycleActive",
                                 "isLearnCycleFailed",     "isLearnCycleTimeout",
                                 "isI2cErrorsDetected",    "isReplacePackRecommended",
                                 "isRemainingCapacityLow", "isPeriodicLearnRequired",
                                 "isLearnTransparent",     "isSpaceFull",
                                 "isPredictiveFailure",    "isMicrocodeUpdateReqd"};
    // Entry i is the bit behind names[i]. The positions run from 1 to 15 and then jump to 17, so
    // the bit number isn't simply the index plus one for the last name.
    const unsigned bits[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17};
    for (std::size_t i = 0; i < 16; ++i) {
        RecordBuilder record = status(2);
        // One flag is set at a time; for the last name that is 1 << 17, or 0x20000, which needs
        // the full four bytes of the field.
        record.set(bbustatus::kStatusFlags.offset, 4, std::uint64_t{1} << bits[i]);
        json::Object detail = statusMembers(record)["detail"];
        // Stops the test on a wrong count, since the loop below indexes the 16 names by position
        // and would run past them if there were more members.
        ASSERT_EQ(16u, detail.Size());
        std::size_t position = 0;
        for (const json::Object::Member& member : detail) {
            EXPECT_EQ(names[position], member.name);
            // True is expected for the member at position i alone, so a flag that also switched on
            // a neighbour would fail as well.
            EXPECT_EQ(position == i, static_cast<const json::Boolean&>(member.element).Value())
                << member.name << " with bit " << bits[i];
            ++position;
        }
    }
    // Bits 0 and 16 have no member.
    RecordBuilder record = status(2);
    record.set(bbustatus::kStatusFlags.offset, 4, 0x10001);
    const json::Object none = statusMembers(record)["detail"];
    for (const json::Object::Member& member : none) {
        EXPECT_FALSE(static_cast<const json::Boolean&>(member.element).Value()) << member.name;
    }
}

TEST(EnergyPackDecoders, StatusMembersOfABatteryAndOfTheCapacitorModule)
{
    RecordBuilder battery = status(2);
    // 0xFFF6 is read as a signed 16-bit value, 65526 - 65536 = -10, which is a current of -10 mA.
    // The word at offset 32 is the gas gauge of a battery.
    battery.set(2, 2, 4050).set(4, 2, 0xFFF6).set(6, 2, 31).set(32, 2, 0x00AB);
    RecordBuilder capacity(48);
    // Offset 0 is the relative charge, 4 the remaining and 6 the full capacity; the last two are
    // in mAh.
    capacity.set(0, 2, 87).set(4, 2, 1000).set(6, 2, 1150);
    json::Object out = statusMembers(battery, capacity);
    EXPECT_EQ("temperature,voltage,current,detail,gasGuageStatus,chargerStatus,fullChargeCapacity,"
              "relativeStateOfCharge,remainingCapacity",
              packtest::memberNames(out));
    EXPECT_EQ(R"({"value":-10,"unit":"mA"})", toText(out["current"]));
    // The gas gauge is text with four lower-case hex digits, leading zeros included.
    EXPECT_EQ("\"0x00ab\"", toText(out["gasGuageStatus"]));
    EXPECT_EQ(R"({"value":1150,"unit":"mAh"})", toText(out["fullChargeCapacity"]));
    EXPECT_EQ(R"({"value":87,"unit":"%"})", toText(out["relativeStateOfCharge"]));

    RecordBuilder module = status(6);
    // The module uses the same bytes from offset 32 for other things. Its energy joins byte 35 as
    // the high and byte 32 as the low half: 0x12 and 0x34 give 0x1234 = 4660. The capacitance of
    // 150 in byte 33 is capped at 100 %.
    module.set(32, 1, 0x34).set(33, 1, 150).set(34, 1, 12).set(35, 1, 0x12);
    // The capacity record is passed again, yet the capacitor module shows none of its members.
    json::Object capacitor = statusMembers(module, capacity);
    EXPECT_EQ(
        "temperature,voltage,current,detail,gasGuageStatus,packEnergy,capacitance,remainingReserveSpace",
        packtest::memberNames(capacitor));
    EXPECT_EQ(R"({"value":4660,"unit":"Joules"})", toText(capacitor["packEnergy"]));
    EXPECT_EQ(R"({"value":100,"unit":"%"})", toText(capacitor["capacitance"]));
    // The gauge word still covers bytes 32 and 33, low byte first: 150 is 0x96, so the text is
    // 0x9634, with the capacitance uncapped.
    EXPECT_EQ("\"0x9634\"", toText(capacitor["gasGuageStatus"]));
}

TEST(EnergyPackDecoders, DesignTextsDateAndMode)
{
    RecordBuilder design(drovex::bbudesign::kSize);
    // Spaces are dropped from the texts, also inside them, so these bytes read "ABC" and the
    // device name below loses its space too.
    design.set(14, 1, 'A').set(15, 1, 'B').set(16, 1, ' ').set(17, 1, 'C');
    design.text(26, 8, "EPB 09").set(10, 2, 4711).set(4, 2, 1215).set(6, 2, 4100);
    // The date packs the day into bits 0 to 4, the month into bits 5 to 8 and the full year from
    // bit 9 up, with no base year added. 2015 << 9 is 1031680, which is why the field takes four
    // bytes. Byte 47 is the id of the current mode.
    design.set(0, 4, 7u | (3u << 5) | (2015u << 9)).set(47, 1, 3);
    // Chemistry without a zero byte: all five characters.
    for (std::size_t i = 0; i < 5; ++i) {
        design.set(34 + i, 1, "LiION"[i]);
    }
    // The list is a 4-byte count followed by entries of 8 bytes, here at offsets 4, 12 and 20.
    RecordBuilder modes(4 + 3 * 8);
    modes.set(0, 4, 3);
    modes.set(4, 1, 1).set(5, 1, 10);
    // The wanted id 3 is in the second entry, so a lookup by position would pick another mode. Its
    // bytes are id, hours, years and temperature, followed by a 16-bit flag word whose value 1
    // means transparent learning.
    modes.set(12, 1, 3).set(13, 1, 48).set(14, 1, 5).set(15, 1, 45).set(16, 2, 0x0001);
    modes.set(20, 1, 2).set(21, 1, 72);
    json::Object out;
    getBBUDesignInfo(design.view(), modes.view(), 2, out);
    EXPECT_EQ("vendor,deviceName,serial,moduleVersion,chemistry,mode,capacity,voltage,mfgDate",
              packtest::memberNames(out));
    EXPECT_EQ("\"ABC\"", toText(out["vendor"]));
    EXPECT_EQ("\"EPB09\"", toText(out["deviceName"]));
    EXPECT_EQ("\"4711\"", toText(out["serial"]));
    EXPECT_EQ("\"\"", toText(out["moduleVersion"]));
    EXPECT_EQ("\"LiION\"", toText(out["chemistry"]));
    EXPECT_EQ(
        R"({"id":3,"retentionHours":48,"serviceLifeInYears":5,"temperatureRating":{"value":45,"unit":"C"},)"
        R"("isAutoLearnTransparent":true})",
        toText(out["mode"]));
    EXPECT_EQ(R"({"value":1215,"unit":"mAh"})", toText(out["capacity"]));
    // Month and day are printed without leading zeros.
    EXPECT_EQ("\"2015-3-7T00:00:00\"", toText(out["mfgDate"]));

    // No mode: byte 47 is 0, or no list; an id the list lacks: an empty mode.
    const struct {
        std::uint8_t type;
        std::uint8_t modeId;
        bool withList;
        const char* mode;
    } rows[] = {{1, 0, true, "-"}, {1, 3, false, "-"}, {1, 9, true, "{}"}};
    for (const auto& row : rows) {
        // A fresh copy for each row keeps the changes of one row out of the next.
        RecordBuilder d = design;
        d.set(47, 1, row.modeId).set(0, 4, 0);
        json::Object o;
        getBBUDesignInfo(d.view(), row.withList ? modes.view() : drovex::ConstRecord(nullptr, 0), row.type,
                         o);
        const auto found = o.Find("mode");
        EXPECT_EQ(row.mode, found == o.end() ? std::string("-") : toText(found->element)) << int(row.modeId);
        EXPECT_EQ("\"0-0-0T00:00:00\"", toText(o["mfgDate"]));
    }
    // The capacitor module: transparency from byte 48, capacity in Joules.
    for (std::uint8_t transparent : {1, 2}) {
        RecordBuilder d = design;
        d.set(48, 1, transparent);
        json::Object o;
        getBBUDesignInfo(d.view(), drovex::ConstRecord(nullptr, 0), 6, o);
        EXPECT_EQ(transparent == 1 ? R"({"isAutoLearnTransparent":true})"
                                   : R"({"isAutoLearnTransparent":false})",
                  toText(o["mode"]));
        EXPECT_EQ(R"({"value":1215,"unit":"Joules"})", toText(o["capacity"]));
    }
}

TEST(EnergyPackDecoders, InterpretTimeSplitsSecondsIntoCalendarUnits)
{
    const std::uint32_t day = 86400;
    // The fields count elapsed units, so they start at 0. The first year has 366 days: its second
    // month has 29 days, so day 59 is month 1, day 28 and day 60 begins month 2. Year 1 starts at
    // day 366 and year 2 at day 731, or 366 + 365.
    const struct {
        std::uint32_t seconds;
        const char* expected;
    } rows[] = {
        {0, R"({"year":0,"month":0,"day":0,"hour":0,"minute":0,"second":0})"},
        {86399, R"({"year":0,"month":0,"day":0,"hour":23,"minute":59,"second":59})"},
        {day, R"({"year":0,"month":0,"day":1,"hour":0,"minute":0,"second":0})"},
        {29 * day, R"({"year":0,"month":0,"day":29,"hour":0,"minute":0,"second":0})"},
        {31 * day, R"({"year":0,"month":1,"day":0,"hour":0,"minute":0,"second":0})"},
        {59 * day, R"({"year":0,"month":1,"day":28,"hour":0,"minute":0,"second":0})"},
        {60 * day, R"({"year":0,"month":2,"day":0,"hour":0,"minute":0,"second":0})"},
        {365 * day, R"({"year":0,"month":11,"day":30,"hour":0,"minute":0,"second":0})"},
        {366 * day, R"({"year":1,"month":0,"day":0,"hour":0,"minute":0,"second":0})"},
        {731 * day, R"({"year":2,"month":0,"day":0,"hour":0,"minute":0,"second":0})"},
        {0xFF000000u | 3600u, R"({"year":0,"month":0,"day":0,"hour":1,"minute":0,"second":0})"},
        {0xFEFFFFFFu, R"({"year":135,"month":6,"day":27,"hour":2,"minute":7,"second":59})"},
    };
    // With 0xFF in the top byte only the low 24 bits count, so the row with 3600 gives one hour.
    // 0xFEFFFFFF is taken whole: 49516 days and 7679 seconds. 135 years with 33 leap days are
    // 49308 days, which leaves 208, or 181 for six months plus 27. The 33 holds only if year 100
    // is a common one.
    for (const auto& row : rows) {
        json::Object out;
        interpretTime(row.seconds, out);
        EXPECT_EQ(row.expected, toText(out)) << row.seconds;
    }
}

TEST(EnergyPackDecoders, LeapYearsAndWordHelpers)
{
    // 2000 and 2400 divide by 400 and stay leap years, while 2100 below divides by 100 but not by
    // 400.
    for (int year : {2000, 2400, 2016}) {
        EXPECT_EQ(1, isLeapYear(year)) << year;
    }
    for (int year : {2100, 2017}) {
        EXPECT_EQ(0, isLeapYear(year)) << year;
    }
    EXPECT_EQ(0x3412, swapBytes(0x1234));
    // The digit comes from the low byte: 0x39 - 0x30 = 9, whatever the high byte holds. A zero
    // word isn't rejected and wraps below zero to 0xFFD0.
    EXPECT_EQ(9, digitValue(0x3139));
    EXPECT_EQ(1, digitValue(0x3931));
    EXPECT_EQ(0xFFD0, digitValue(0x0000));
}

} // namespace
