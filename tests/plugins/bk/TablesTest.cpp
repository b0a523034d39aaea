// Tables of the Brimlok controller document: controller kinds, texts of
// codes and bits, and unit conversions.

#include "DocumentFixture.h"

#include "plugins/family/bk/BKControllerKind.h"
#include "plugins/family/bk/ControllerPluginBK.h"
#include "plugins/family/bk/FirmwareLimitsSection.h"
#include "plugins/family/bk/HardwareSection.h"
#include "plugins/family/bk/IdentitySection.h"
#include "plugins/family/bk/PropertiesSection.h"
#include "plugins/family/bk/SchedulesLinksSection.h"
#include "plugins/family/bk/SupportSection.h"
#include "plugins/family/common/HealthInterfacesSection.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bktest {
namespace {

using namespace plugins::bk;
using namespace plugins::model;
using drovex::ConstRecord;
using drovex::MutableRecord;
namespace ci = drovex::ctrlinfo;

// The rows pin the order of the tests as well as their results: a row that meets several
// conditions must get the kind of the one tested first.
TEST(BKTables, ControllerKinds)
{
    struct Case {
        bool ssm, rillwayWB, memory;
        const char* product;
        const char* kind;
    };
    const Case cases[] = {
        {true, false, true, "Brimlok RAID 7720", "PZK"},  // SSM first
        {false, true, true, "Brimlok RAID 7720", "HVN"},  // write-back flash cache before memory
        {false, false, true, "YGV Host RAID 1000", "BK"}, // memory before the software-RAID test
        {false, false, false, "YGV Host RAID 1000", "YGV"},
        {false, false, false, "ygv host raid 1000", "iBK"},  // the product list is case-sensitive
        {false, false, false, "YGV Host RAID 1000 ", "iBK"}, // and compares whole names
        {false, false, false, "Brimlok HBA 7710", "iBK"},
    };
    for (const Case& c : cases) {
        // Starting from zeros for each row, only the three flags and the product name set below
        // can decide the kind.
        Bytes b(ci::kSize, 0);
        MutableRecord r(b.data(), b.size());
        r.set(ci::kHwPresentSsmSupport, c.ssm);
        r.set(ci::kLdOperationsSupportRillwayWB, c.rillwayWB);
        r.set(ci::kHwPresentMemory, c.memory);
        r.setText(ci::kProductName, c.product);
        EXPECT_STREQ(controllerKindOf(r), c.kind) << c.product;
    }
}

TEST(BKTables, ProductNameFillingItsWholeFieldIsReadWithinTheField)
{
    Bytes b(ci::kSize, 0);
    MutableRecord r(b.data(), b.size());
    // A name as wide as its field leaves no room for a terminating zero, so text() has to stop at
    // the field's width. The serial number is filled as well, so that text from outside the field
    // could show up in the result.
    std::string name(ci::kProductName.width, 'Q');
    r.setBytes(ci::kProductName.offset, name.data(), name.size());
    r.setText(ci::kSerialNo, "SERIAL");
    EXPECT_EQ(r.text(ci::kProductName), name);
}

// Day in bits 0-4, month in bits 5-8, years since 2000 from bit 9 up: 21 << 9, 3 << 5 and 15 give
// 2021-03-15. Zero is not refused but written with month and day 00. The year is "20" followed by
// the number, so 100 gives the five digits 20100.
TEST(BKTables, ManufacturingDates)
{
    EXPECT_EQ(manufacturingDateText(0), "2000-00-00T00:00:00Z");
    EXPECT_EQ(manufacturingDateText((21u << 9) | (3u << 5) | 15u), "2021-03-15T00:00:00Z");
    EXPECT_EQ(manufacturingDateText((100u << 9) | (1u << 5) | 1u), "20100-01-01T00:00:00Z");
}

// Codes without a text of their own, such as 3 and 9 for the personality or 7 and 8 for the
// behaviour, read as "NONE" and never as a null pointer.
TEST(BKTables, PersonalityAndBehaviourTexts)
{
    const std::pair<int, const char*> personalities[] = {{0, "NONE"}, {1, "RAID"}, {2, "HBA"}, {3, "NONE"},
                                                         {4, "SDS"},  {8, "JBOD"}, {9, "NONE"}};
    for (const auto& p : personalities) {
        EXPECT_STREQ(personalityText(static_cast<std::uint8_t>(p.first)), p.second) << p.first;
    }
    // The index is the option code, so the order of these texts is part of the test: option 5 is
    // "EPD" and option 6 "JBOD".
    const char* behaviours[] = {
        "NONE", "Single SSC R0", "RAID-0", "SSC and non-SSC RO", "Single R0 with all PDs", "EPD",
        "JBOD", "NONE",          "NONE"};
    for (std::uint16_t option = 0; option < 9; ++option) {
        Bytes record(drovex::autoconfig::kSize, 0);
        MutableRecord(record.data(), record.size()).set(drovex::autoconfig::kAutoCfgOption, option);
        EXPECT_EQ(plugins::ControllerPluginBK::getBehaviorConfigOption(record), behaviours[option]) << option;
    }
}

TEST(BKTables, EpdParametersOnlyForSdsWithEpdBehaviour)
{
    struct Case {
        std::uint8_t personality;
        std::uint16_t option;
        bool parameters;
    };
    // Personality 4 is SDS and option 5 is EPD. The second row breaks only the behaviour and the
    // third only the personality, so each condition is shown to be needed.
    const Case cases[] = {{4, 5, true}, {4, 6, false}, {1, 5, false}};
    for (const Case& c : cases) {
        FakeBKAccess access = typicalController();
        Bytes& p = record(access, "getControllerPersonalityInfo");
        MutableRecord(p.data(), p.size()).set(drovex::personalityinfo::kCurrentMode, c.personality);
        Bytes& a = record(access, "getControllerAutoConfig");
        MutableRecord ar(a.data(), a.size());
        ar.set(drovex::autoconfig::kAutoCfgOption, c.option);
        // Both options are set in every row, so where the parameters are absent it is not because
        // their values were zero.
        ar.set(drovex::autoconfig::kLowLatencyOptions, 1);
        ar.set(drovex::autoconfig::kDisableSesManagement, 1);
        SectionRun run(access);
        run.write(writePersonalityAndProfile);
        const json::Object& behavior = run.properties["personality"]["behavior"];
        EXPECT_EQ(behavior.Find("parameters") != behavior.end(), c.parameters) << int(c.personality);
        if (c.parameters) {
            EXPECT_TRUE(matchesFixture(behavior, "behavior-epd.json"));
        }
    }
}

// Two ways to end without a personality: the controller does not support changing it, or it does
// and the read fails with status 12. Both write the same member, skip the auto-config read and
// leave the behaviour mode at -1.
TEST(BKTables, PersonalityUnsupportedOrFailing)
{
    for (bool supported : {false, true}) {
        FakeBKAccess access = typicalController();
        MutableRecord(record(access, "getControllerInfo").data(), ci::kSize)
            .set(ci::kAdapterOperations3SupportPersonalityChange, supported ? 1 : 0);
        // The unsupported case keeps a good status, so only the support bit can explain the
        // missing personality there.
        access.answers["getControllerPersonalityInfo"].status = supported ? 12 : 0;
        SectionRun run(access);
        run.write(writePersonalityAndProfile);
        EXPECT_TRUE(matchesFixture(run.properties["personality"], "personality-none.json")) << supported;
        EXPECT_FALSE(access.called("getControllerAutoConfig"));
        // Without support the record must not even be asked for; with support it is asked for and
        // fails.
        EXPECT_EQ(access.called("getControllerPersonalityInfo"), supported);
        EXPECT_EQ(run.context.behaviourMode, -1);
    }
}

// With the manufacturing defaults failing, the address comes from the controller's port list, but
// only when the port count says there is one. With no ports the member is still written, as empty
// text.
TEST(BKTables, SasAddressFallsBackToThePortAddress)
{
    for (unsigned ports : {0u, 1u}) {
        FakeBKAccess access = typicalController();
        access.answers["getMfcDefaults"].status = 3;
        MutableRecord(record(access, "getControllerInfo").data(), ci::kSize).set(ci::kHostPortCount, ports);
        SectionRun run(access);
        run.write(writeIdentity);
        EXPECT_EQ(static_cast<const json::String&>(run.properties["sasAddress"]).Value(),
                  ports ? "0x500605b00d3a6c10" : "");
    }
}

TEST(BKTables, ProfilesWalkOnlyTheEntriesTheListHolds)
{
    FakeBKAccess access = typicalController();
    Bytes& list = record(access, "getControllerProfileInfo");
    // The count claims 500 entries while the record keeps its size, so the walk has to be bounded
    // by the bytes present as well as by the count. The current profile, id 2, must still be
    // found.
    MutableRecord(list.data(), list.size()).set(drovex::profilelist::kEntryCount, 500);
    SectionRun run(access);
    run.write(writePersonalityAndProfile);
    EXPECT_EQ(static_cast<const json::Number&>(run.properties["profile"]["id"]).Value(), 2);
}

// Entries of the current id after the first: the last one gives the profile.
TEST(BKTables, ProfileIsTheLastEntryOfTheCurrentId)
{
    struct Case {
        std::uint16_t firstId, current;
        double maxPhysicalDevices; // 240 in the first entry, 239 in the second
    };
    // The second entry keeps its id 2. In the first row only that entry matches, giving 239; in
    // the second both match and the later wins, again 239; in the third only the first matches,
    // giving 240.
    const Case cases[] = {{1, 2, 239}, {2, 2, 239}, {1, 1, 240}};
    for (const Case& c : cases) {
        FakeBKAccess access = typicalController();
        Bytes& list = record(access, "getControllerProfileInfo");
        MutableRecord(list.data(), list.size()).set(drovex::profilelist::kCurrentProfileId, c.current);
        // The first entry starts right after the list's header, so a record laid over that address
        // changes this entry alone.
        MutableRecord(list.data() + drovex::profilelist::kHeaderSize, drovex::profilelist::kEntrySize)
            .set(drovex::profilelist::kProfileId, c.firstId);
        SectionRun run(access);
        run.write(writePersonalityAndProfile);
        const json::Object& profile = run.properties["profile"];
        EXPECT_EQ(static_cast<const json::Number&>(profile["id"]).Value(), c.current) << c.firstId;
        EXPECT_EQ(static_cast<const json::Number&>(profile["maxLimit"]["physicalDevice"]).Value(),
                  c.maxPhysicalDevices)
            << c.firstId << " " << c.current;
    }
}

// Lane speeds are masks filled from the low bit: 0x07 reads as 8GT and 0x0F as 16GT. A value
// outside either table gives a null pointer, which a caller must check before making text of it.
TEST(BKTables, LinkSpeedsAndInterfaces)
{
    EXPECT_STREQ(pciLinkSpeedText(0), "DEFAULT");
    EXPECT_STREQ(pciLinkSpeedText(3), "GEN3");
    EXPECT_EQ(pciLinkSpeedText(4), nullptr);
    const std::pair<std::uint32_t, const char*> lanes[] = {
        {0x00, "UNKNOWN"}, {0x01, "2.5GT"}, {0x03, "5GT"}, {0x07, "8GT"}, {0x0F, "16GT"}};
    for (const auto& l : lanes) {
        EXPECT_STREQ(laneSpeedText(l.first), l.second) << l.first;
    }
    EXPECT_EQ(laneSpeedText(0x10), nullptr);
    std::string type, speeds;
    // 0x1E has bits 1 to 4 set and yields four speeds run together without a separator, while the
    // type is named once.
    deviceInterfaceTexts(0x1E, type, speeds);
    EXPECT_EQ(type, "SAS");
    EXPECT_EQ(speeds, "3G1.5G3G6G");
    // The strings still hold the texts of the call before, so this also shows that they are
    // cleared when no bit is set.
    deviceInterfaceTexts(0, type, speeds);
    EXPECT_EQ(type, "");
    EXPECT_EQ(speeds, "");
}

TEST(BKTables, PcieLanesGiveTheFirstEnabledLaneSpeed)
{
    FakeBKAccess access = typicalController();
    MutableRecord(record(access, "getControllerInfo").data(), ci::kSize)
        .set(ci::kAdapterOperations5SupportPCIeLanes, 1);
    Bytes& lanes = record(access, "getLaneConnections");
    lanes.assign(drovex::laneconnections::kSize, 0);
    MutableRecord r(lanes.data(), lanes.size());
    r.set(drovex::laneconnections::kCount, 2);
    // Entries are 16 bytes apart with the speed word 4 bytes in. 0x10F is 0x100 on top of 0x0F,
    // which alone would read 16GT; the entry must be passed over so that the second, 0x03, gives
    // 5GT.
    r.setU32(drovex::laneconnections::kEntries + 4, 0x10F); // disabled
    r.setU32(drovex::laneconnections::kEntries + 16 + 4, 0x03);
    SectionRun run(access);
    run.write(writeHealthAndInterfaces);
    const json::Object& entry = static_cast<const json::Array&>(run.properties["deviceInterfaces"])[0];
    EXPECT_EQ(static_cast<const json::String&>(entry["type"]).Value(), "PCIe");
    EXPECT_EQ(static_cast<const json::String&>(entry["maxLinkSpeed"]).Value(), "5GT");
}

TEST(BKTables, OemNamesAndHostInterfaceOrder)
{
    // 0, 1 and 11 give the maker's own name; 2 and 10, the codes just inside that gap, must give
    // something else.
    EXPECT_STREQ(oemDisplayName(0), "Veltrax");
    EXPECT_STREQ(oemDisplayName(1), "Veltrax");
    EXPECT_STREQ(oemDisplayName(11), "Veltrax");
    EXPECT_STRNE(oemDisplayName(2), "Veltrax");
    EXPECT_STRNE(oemDisplayName(10), "Veltrax");

    FakeBKAccess access = typicalController();
    MutableRecord r(record(access, "getControllerInfo").data(), ci::kSize);
    // With this byte zero no "hostInterface" member may appear, even though both link speed fields
    // below are set.
    r.setU8(0x20, 0x00);
    r.set(ci::kHostInterfaceMaxPciLinkSpeed, 7);
    r.set(ci::kHostInterfacePciLinkSpeed, 7);
    // A failed PCI read must not cost the "pci" member its bus number, which is still expected to
    // be 3 below.
    access.answers["getPCIInfo"].status = 12;
    SectionRun run(access);
    run.write(writeHealthAndInterfaces);
    EXPECT_EQ(run.properties.Find("hostInterface"), run.properties.end());
    EXPECT_EQ(static_cast<const json::Number&>(run.properties["pci"]["bus"]).Value(), 3);
}

// The maker's name and sub-OEM id 0 unless the controller is a software RAID,
// replaced by the OEM record when it is read; either way right after "pci".
TEST(BKTables, OemMembersByKindAndRecord)
{
    struct Case {
        bool softwareRaid;
        int oemStatus;
        const char* oem; // null: no OEM members
        double subOemId;
    };
    // Status 12 makes the OEM record unreadable. Only then does the kind of controller matter: the
    // hardware one falls back to the maker's name and id 0, the software RAID writes neither
    // member.
    const Case cases[] = {
        {false, 0, "Castrel Computing", 7},
        {false, 12, "Veltrax", 0},
        {true, 0, "Castrel Computing", 7},
        {true, 12, nullptr, 0},
    };
    for (const Case& c : cases) {
        FakeBKAccess access = typicalController();
        // The name has to be changed before SectionRun is constructed, since context.softwareRaid
        // is already settled by then, as the assertion below relies on.
        if (c.softwareRaid) {
            MutableRecord(record(access, "getControllerInfo").data(), ci::kSize)
                .setText(ci::kProductName, "YGV Host RAID 2000");
        }
        access.answers["getControllerPCIOEMInfo"].status = c.oemStatus;
        SectionRun run(access);
        ASSERT_EQ(run.context.softwareRaid, c.softwareRaid);
        run.write(writeHealthAndInterfaces);
        const std::vector<std::string> names = memberNames(run.properties);
        auto pci = std::find(names.begin(), names.end(), "pci");
        ASSERT_NE(pci, names.end());
        if (c.oem == nullptr) {
            EXPECT_EQ(std::find(names.begin(), names.end(), "OEM"), names.end()) << c.oemStatus;
            EXPECT_EQ(std::find(names.begin(), names.end(), "subOEMId"), names.end()) << c.oemStatus;
            continue;
        }
        // Guards the two reads after it: pci is an iterator into the names, and pci[1] and pci[2]
        // exist only if at least three names remain from "pci" on.
        ASSERT_GE(names.end() - pci, 3);
        EXPECT_EQ(pci[1], "OEM");
        EXPECT_EQ(pci[2], "subOEMId");
        EXPECT_EQ(static_cast<const json::String&>(run.properties["OEM"]).Value(), c.oem);
        EXPECT_EQ(static_cast<const json::Number&>(run.properties["subOEMId"]).Value(), c.subOemId);
    }
}

TEST(BKTables, HardwarePresentOrder)
{
    // Wraps the list in an object, because an array builder is obtained from an object builder.
    // Both builders are gone before the object is returned.
    auto listOf = [](std::uint32_t hwPresent) {
        json::Object o;
        fill(o, [&](json::ObjectBuilder& builder) {
            json::ArrayBuilder list = builder.AddArray("list");
            writeHardwarePresent(hwPresent, list);
        });
        return o;
    };
    // Compared as text so that the order of the entries counts, not just their presence. 0x3C3F
    // sets bits 0-5 and 10-13.
    EXPECT_EQ(toText(listOf(0x3C3F)), toText(readFixture("hw-present-3c3f.json")));
    EXPECT_EQ(static_cast<const json::Array&>(listOf(0)["list"]).Size(), 0u);
}

TEST(BKTables, ControllerClockText)
{
    // The record holds the year less 2000; the text shows the calendar year.
    struct Case {
        std::uint64_t year, month, day, hour, minute, second;
        const char* text;
    };
    const Case cases[] = {
        {26, 12, 16, 18, 14, 41, "2026-12-16T18:14:41Z"},
        {0, 1, 2, 3, 4, 5, "2000-01-02T03:04:05Z"},
    };
    // Year 26 becomes 2026, and in the second row the single digits are padded to two, so 3 hours
    // reads "03".
    for (const Case& c : cases) {
        Bytes b(drovex::ctrltime::kSize, 0);
        MutableRecord r(b.data(), b.size());
        r.set(drovex::ctrltime::kYear, c.year);
        r.set(drovex::ctrltime::kMonth, c.month);
        r.set(drovex::ctrltime::kDay, c.day);
        r.set(drovex::ctrltime::kHour, c.hour);
        r.set(drovex::ctrltime::kMinute, c.minute);
        r.set(drovex::ctrltime::kSecond, c.second);
        EXPECT_EQ(controllerTimeText(r), c.text);
    }
}

TEST(BKTables, ClusterIdAndKeyBinding)
{
    // Bytes of 0xFF are skipped and do not end the id: 00 0A FF 10 followed by FF up to the
    // sixteenth byte gives "000a10", with 10 still read after the gap.
    std::uint8_t id[16];
    std::fill(std::begin(id), std::end(id), 0xFF);
    id[0] = 0x00;
    id[1] = 0x0A;
    id[3] = 0x10;
    EXPECT_EQ(clusterIdText(id, 16), "000a10");
    // Codes 5 and 6 lie past the named bindings and give empty text, not a null pointer.
    const char* bindings[] = {"NONE", "FW", "USER", "tPM", "EKM", "", ""};
    for (std::uint8_t b = 0; b < 7; ++b) {
        EXPECT_STREQ(keyBindingText(b), bindings[b]) << int(b);
    }
}

TEST(BKTables, ScheduleIntervals)
{
    // A day and a week are matched exactly: 86400 is DAILY but 86401 falls back to HOURLY.
    // Anything above a week, from 604801 on, is MONTHLY.
    const std::pair<std::uint32_t, const char*> cases[] = {{0, "HOURLY"},      {3600, "HOURLY"},
                                                           {86400, "DAILY"},   {86401, "HOURLY"},
                                                           {604800, "WEEKLY"}, {604801, "MONTHLY"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(scheduleIntervalText(c.first), c.second) << c.first;
    }
}

TEST(BKTables, PlainManualExtendedDisabledWritesNoDetails)
{
    FakeBKAccess access = typicalController();
    // The plain record says manual (1) and the extended one disabled (2). With the
    // consistency-check schedule failing as well, none of the three sources leaves details to
    // write.
    MutableRecord(record(access, "getPatrolReadProperties").data(), drovex::patrolreadprops::kSize)
        .set(drovex::patrolreadprops::kMode, 1);
    MutableRecord(record(access, "getPatrolReadPropertiesEXT").data(), drovex::patrolreadprops::kSize)
        .set(drovex::patrolreadprops::kMode, 2);
    access.answers["getCCScheduleProperties"].status = 12;
    SectionRun run(access);
    run.write(writeSchedules);
    EXPECT_TRUE(matchesFixture(run.properties, "schedules-manual-disabled.json"));
}

TEST(BKTables, PowerPolicyBiosAndEkmTexts)
{
    const std::pair<int, const char*> policies[] = {{0, "DEFAULT"},  {1, "AUTO"}, {2, "max"},
                                                    {4, "NO-CACHE"}, {8, "T10"},  {254, "NONE"}};
    for (const auto& p : policies) {
        EXPECT_STREQ(powerSavingPolicyText(static_cast<std::uint8_t>(p.first)), p.second);
    }
    // An unknown policy gives a null pointer but an unknown EKM status empty text, so callers of
    // the two must treat the unknown case differently.
    EXPECT_EQ(powerSavingPolicyText(3), nullptr);
    EXPECT_STREQ(ekmStatusText(16), "EKMC-PRESENT");
    EXPECT_STREQ(ekmStatusText(3), "");

    Bytes b(drovex::biosdata::kSize, 0);
    MutableRecord r(b.data(), b.size());
    // Boot mode, verbose mode and EKM status get codes meant to fall outside their tables; 3 is
    // the EKM status just shown to have no text. The fixture fixes what is written for them.
    r.set(drovex::biosdata::kBootMode, 4);
    r.set(drovex::biosdata::kVerboseMode, 3);
    r.set(drovex::biosdata::kMaxExposedDevices, 1);
    r.set(drovex::biosdata::kBootDeviceIsPhysical, 1);
    r.set(drovex::biosdata::kDisableVdExpose, 1);
    r.set(drovex::biosdata::kEkmStatus, 3);
    json::Object bios;
    fill(bios, [&](json::ObjectBuilder& builder) { writeBios(r, builder); });
    EXPECT_TRUE(matchesFixture(bios, "bios-out-of-range.json"));
}

TEST(BKTables, MaxLimitJbodAndEpdByBehaviourMode)
{
    struct Case {
        std::uint8_t mode;
        bool jbodSupported;
        double jbod, epd;
    };
    // Both limits come from the 64 logical drives set below. Mode 5 gives them to EPD even with
    // JBOD supported; mode 6 gives them to JBOD even without support; any other mode needs the
    // support bit, as 2 and 255 show. 255 is what -1 becomes in a uint8_t.
    const Case cases[] = {{5, true, 0, 64}, {6, false, 64, 0}, {2, true, 64, 0}, {255, false, 0, 0}};
    for (const Case& c : cases) {
        Bytes b(ci::kSize, 0);
        MutableRecord r(b.data(), b.size());
        r.set(ci::kMaxLDs, 64);
        r.set(ci::kAdapterOperations2SupportJBOD, c.jbodSupported);
        json::Object limits;
        fill(limits, [&](json::ObjectBuilder& builder) { populateMaxLimit(builder, c.mode, r); });
        EXPECT_EQ(static_cast<const json::Number&>(limits["jbod"]).Value(), c.jbod) << int(c.mode);
        EXPECT_EQ(static_cast<const json::Number&>(limits["epd"]).Value(), c.epd) << int(c.mode);
    }
}

// Two ids are renamed, APP to FW and NVDT to NVDATA, and the others stand for themselves. The
// match is case-sensitive, and an unknown name gives a null pointer, not the name itself.
TEST(BKTables, ImageComponentIds)
{
    const std::pair<const char*, const char*> ids[] = {
        {"APP", "FW"},      {"BIOS", "BIOS"},     {"PCLI", "PCLI"}, {"BCON", "BCON"},
        {"NVDT", "NVDATA"}, {"NVDATA", "NVDATA"}, {"BTBL", "BTBL"}, {"BOOT", "BOOT"}};
    for (const auto& i : ids) {
        EXPECT_STREQ(imageComponentId(i.first), i.second);
    }
    EXPECT_EQ(imageComponentId("app"), nullptr);
    EXPECT_EQ(imageComponentId("FOO"), nullptr);
}

// Bits 5-6 of the word at byte 8 name the SMART mode; its other bits do not.
TEST(BKTables, SmartModeTexts)
{
    // The mode is (word >> 5) & 3, so 0x0040 gives 2. The last two rows set the bits around it:
    // 0xFF9F has both mode bits clear and gives 0, 0xFFBF has only bit 5 set and gives 1.
    const struct {
        std::uint16_t word;
        const char* text;
    } cases[] = {{0x0000, "DEFAULT"},         {0x0020, "DISABLED"}, {0x0040, "UNIT-ATTENTION"},
                 {0x0060, "RECOVERED-ERROR"}, {0xFF9F, "DEFAULT"},  {0xFFBF, "DISABLED"}};
    for (const auto& c : cases) {
        plugins::bk::Bytes record(16, 0);
        // The word is stored low byte first, so the mode bits lie in byte 8 and byte 9 carries
        // only bits that must be ignored.
        record[8] = static_cast<std::uint8_t>(c.word);
        record[9] = static_cast<std::uint8_t>(c.word >> 8);
        EXPECT_EQ(c.text, plugins::ControllerPluginBK::getBehaviorSmartMode(record)) << c.word;
    }
}

} // namespace
} // namespace bktest
