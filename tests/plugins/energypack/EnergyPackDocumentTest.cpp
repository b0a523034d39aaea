// The "properties" of the energy pack document from hand-built records, per
// pack type: which members are there, in which order, and what the VPD
// entries, the learn settings, the capacity and the modes hold.
#include "EnergyPackTestSupport.h"

#include "plugins/energypack/LearnRequest.h"
#include "plugins/model/EnergyPackDocument.h"

#include "controllerlib/records/EnergyPack.h"

namespace {

using namespace plugins::energypack;
using namespace plugins::model;
using packtest::RecordBuilder;
using packtest::toText;

// The records of a pack of `type`, as the controller would answer them.
EnergyPackRecords packRecords(std::uint8_t type, std::uint8_t subType = 0)
{
    EnergyPackRecords r;
    // The sizes in this function are those of whole records, so the decoders find the fields
    // beyond the ones set here as well.
    r.status = RecordBuilder(64).set(0, 1, type).set(1, 1, subType).set(6, 2, 30).bytes;
    // The first 8 bytes hold the FRU text and the next 24 the second one, which is shown for type
    // 6 but not for the two battery types tested.
    r.mfcMfg2 = RecordBuilder(32).text(0, 8, "FRU4711").text(8, 24, "VKN-2731").bytes;
    // Byte 47 selects mode 1, which is the single entry of the mode list below; without a mode id
    // the document drops "supportedModes".
    r.design = RecordBuilder(64).text(14, 12, "SIMPACK").set(47, 1, 1).bytes;
    // For type 6 the mode list stays empty, as if it had not been read.
    if (type != 6) {
        r.modes = RecordBuilder(12).set(0, 4, 1).set(4, 1, 1).set(5, 1, 48).set(6, 1, 3).set(7, 1, 45).bytes;
    }
    // The index kept with each record later tells which layout its bytes have, so the pair must
    // stay together.
    for (std::uint8_t index : vpdIndexes(type)) {
        r.vpd.emplace_back(index, RecordBuilder(64).bytes);
    }
    r.tty = {1};
    // In order: relative and absolute charge, remaining and full capacity, run time to empty,
    // average time to empty, average time to full, cycle count and error margin. The three times
    // are minutes.
    r.capacity = RecordBuilder(48)
                     .set(0, 2, 95)
                     .set(2, 2, 94)
                     .set(4, 2, 1100)
                     .set(6, 2, 1200)
                     .set(8, 2, 120)
                     .set(10, 2, 150)
                     .set(12, 2, 30)
                     .set(14, 2, 12)
                     .set(16, 2, 3)
                     .bytes;
    // Zeroed but kept at its full length, so it still counts as a record of 48 bytes.
    if (type == 6) {
        r.capacity.assign(48, 0);
    }
    // The learn interval is in seconds, 604800 being 7 days. Byte 8 is the delay in hours and byte
    // 9 the learn mode, where 2 is manual for a battery.
    r.properties = RecordBuilder(32).set(0, 4, 604800).set(8, 1, 168).set(9, 1, 2).bytes;
    return r;
}

// Health is worked out by the caller and handed in; the document has to show it unchanged.
json::Object health()
{
    json::Object h;
    h["state"] = json::String("OPTIMAL");
    return h;
}

TEST(EnergyPackDocument, MembersPerPackType)
{
    // Type 6 gains "vknFRU" and loses "capacityInfo" and "supportedModes". The "vpd" array is
    // present even for type 2, which has no VPD records.
    const struct {
        std::uint8_t type;
        std::uint8_t subType;
        const char* members;
        const char* typeName;
        std::size_t vpdEntries;
    } rows[] = {
        {2, 0,
         "type,subType,FRU,designInfo,vpd,health,supportTtylog,status,learnInfo,capacityInfo,supportedModes",
         "BBU", 0},
        {5, 1,
         "type,subType,FRU,designInfo,vpd,health,supportTtylog,status,learnInfo,capacityInfo,supportedModes",
         "Koru-7", 1},
        {6, 0, "type,subType,FRU,vknFRU,designInfo,vpd,health,supportTtylog,status,learnInfo", "VELQ", 2},
    };
    for (const auto& row : rows) {
        json::Object p = energyPackProperties(packRecords(row.type, row.subType), health());
        EXPECT_EQ(row.members, packtest::memberNames(p)) << int(row.type);
        EXPECT_EQ(std::string("\"") + row.typeName + "\"", toText(p["type"]));
        EXPECT_EQ(row.vpdEntries, static_cast<const json::Array&>(p["vpd"]).Size()) << int(row.type);
        EXPECT_EQ(R"({"state":"OPTIMAL"})", toText(p["health"]));
        EXPECT_EQ("\"FRU4711\"", toText(p["FRU"]));
        EXPECT_EQ("\"ON\"", toText(p["supportTtylog"]));
    }
}

TEST(EnergyPackDocument, BatteryCapacityModesAndLearnSettings)
{
    EnergyPackRecords records = packRecords(2);
    json::Object p = energyPackProperties(records, health());
    // The minutes go through the calendar split: 150 becomes 2 hours 30 minutes and 120 becomes 2
    // hours. The members are not in the order of the record, where the relative charge comes
    // first.
    EXPECT_EQ(
        R"({"fullChargeCapacity":{"value":1200,"unit":"mAh"},"absoluteStateOfCharge":{"value":94,"unit":"%"},)"
        R"("relativeStateOfCharge":{"value":95,"unit":"%"},"remainingCapacity":{"value":1100,"unit":"mAh"},)"
        R"("averageTimeToFull":{"year":0,"month":0,"day":0,"hour":0,"minute":30,"second":0},)"
        R"("averageTimeToEmpty":{"year":0,"month":0,"day":0,"hour":2,"minute":30,"second":0},)"
        R"("runTimeToEmpty":{"year":0,"month":0,"day":0,"hour":2,"minute":0,"second":0},)"
        R"("cycleCount":12,"errorMargin":{"value":3,"unit":"%"}})",
        toText(p["capacityInfo"]));
    // A single mode is listed.
    EXPECT_EQ(
        R"([{"id":1,"retentionHours":48,"serviceLifeInYears":3,"temperatureRating":{"value":45,"unit":"C"},)"
        R"("isAutoLearnTransparent":false}])",
        toText(p["supportedModes"]));
    // 604800 / 86400 gives 7 days. No next date is shown, because its field in the record is 0.
    EXPECT_EQ(R"({"mode":"MANUAL","interval":{"year":0,"month":0,"day":7,"hour":0,"minute":0,"second":0},)"
              R"("delayInHours":168})",
              toText(p["learnInfo"]));

    // No current mode: no "supportedModes"; TTY state 3: no "supportTtylog".
    records.design[47] = 0;
    records.tty = {3};
    json::Object q = energyPackProperties(records, health());
    EXPECT_TRUE(q.Find("supportedModes") == q.end());
    EXPECT_TRUE(q.Find("supportTtylog") == q.end());
}

TEST(EnergyPackDocument, LearnModeAndNextDateShown)
{
    // The same raw mode reads differently per type: 1 is "DISABLED" for type 2 but "AUTO" for type
    // 6. The date is left out for raw mode 1 or a next time of 0; the unknown mode 7 has no "mode"
    // member and still shows its date.
    const struct {
        std::uint8_t type;
        std::uint8_t mode;
        std::uint32_t next;
        const char* expectedMode;
        bool dateShown;
    } rows[] = {{2, 0, 100, "AUTO", true}, {2, 1, 100, "DISABLED", false}, {2, 2, 0, "MANUAL", false},
                {2, 7, 100, "-", true},    {6, 1, 100, "AUTO", false},     {6, 2, 100, "AUTO", true}};
    for (const auto& row : rows) {
        // The next learn time is the 32-bit value at offset 4 and the mode the byte at offset 9.
        const Bytes properties = RecordBuilder(32).set(4, 4, row.next).set(9, 1, row.mode).bytes;
        json::Object info = learnInfo(row.type, properties);
        const auto mode = info.Find("mode");
        EXPECT_EQ(row.expectedMode, mode == info.end()
                                        ? std::string("-")
                                        : static_cast<const json::String&>(mode->element).Value());
        EXPECT_EQ(row.dateShown, info.Find("nextLearnDateTime") != info.end()) << int(row.mode);
    }
}

TEST(EnergyPackDocument, ScheduledDateReadsBackThroughTheDocument)
{
    // A lower-case separator and a trailing Z are accepted and give the same stored time as the
    // plain form.
    for (const char* date : {"2014-03-05T09:07:00", "2014-03-05t09:07:00", "2014-03-05T09:07:00Z"}) {
        Bytes properties(32, 0);
        json::Object parameters;
        parameters["mode"] = json::String("AUTO");
        parameters["nextLearnDateTime"] = json::String(date);
        // The plan is written into the passed record itself, which is what the document reads back
        // below; the mode and the date have to be stored together for the date to show.
        const LearnPlan plan = scheduleLearn(parameters, properties);
        // If the plan asked for no write, the record would hold no date worth comparing, so the
        // test stops here.
        ASSERT_TRUE(plan.write) << date;
        EXPECT_EQ("\"2014-3-5T9:7:0\"", toText(learnInfo(2, properties)["nextLearnDateTime"])) << date;
    }
}

TEST(EnergyPackDocument, VpdEntriesPerPart)
{
    RecordBuilder board(64);
    // The version words hold one ASCII digit per byte, low byte first: 0x3231 reads "12" and
    // 0x3330 reads "03". The serial is byte-swapped, 0x3412 to 0x1234 = 4660. The date has 16 bits
    // here, with the year counted from 1980: 33 gives 2013, then month 7 and day 4.
    board.set(2, 2, 0x3231).set(4, 2, 0x3330).set(6, 2, 0x3412).set(8, 2, (33u << 9) | (7u << 5) | 4u);
    // The two assembly texts adjoin, 11 bytes from offset 10 and 10 bytes from offset 21; the
    // space in the first is dropped.
    board.text(10, 11, "03 25444").text(21, 10, "49571-01");
    EXPECT_EQ(
        R"({"type":"YXL","pcbVersion":"0x12","pcbAssm":"0325444","packVersion":"0x03","packAssm":"49571-01",)"
        R"("serial":"4660","mfgDate":"2013-7-4T00:00:00"})",
        toText(vpdEntry(1, board.bytes)));

    RecordBuilder module(64);
    // Index 2 reads the same offsets in another way: 0x0042 is the letter B, 0x0200 is swapped to
    // 2, and the serial 0x2900 is swapped to 0x0029 = 41. A zero date still gets the base year
    // 1980.
    module.set(2, 2, 0x0042).set(4, 2, 0x0200).set(6, 2, 0x2900);
    EXPECT_EQ(R"({"type":"VELQ","pcbVersion":"B","pcbAssm":"","packVersion":"2","packAssm":"",)"
              R"("serial":"41","mfgDate":"1980-0-0T00:00:00"})",
              toText(vpdEntry(2, module.bytes)));

    RecordBuilder pack(64);
    // Index 0 takes its words without swapping, and its two versions are JSON numbers where the
    // other layouts give strings.
    pack.set(2, 2, 3).set(4, 2, 7).set(6, 2, 12345);
    EXPECT_EQ(R"({"type":"Koru6","pcbVersion":3,"pcbAssm":"","packVersion":7,"packAssm":"",)"
              R"("serial":"12345","mfgDate":"1980-0-0T00:00:00"})",
              toText(vpdEntry(0, pack.bytes)));

    // A zero byte gives the digit text ffd0.
    EXPECT_EQ("\"0xffd0ffd0\"", toText(vpdEntry(1, RecordBuilder(64).bytes)["pcbVersion"]));
}

} // namespace
