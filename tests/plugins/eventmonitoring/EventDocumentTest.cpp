// The event document of a notice: its eighteen members in order, date and
// time, locale texts, the boot mark, the persistence flag, the alert rule and
// both forms of the parameters.
#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/core/eventmonitoring/MonitorJsonEvent.h"

#include "EventLogText.h"
#include "EventUnion.h"

#include "controllerlib/RecordAccess.h"
#include "support/ZoneGuard.h"
#include "utils/Preferences.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

namespace {

using namespace eventdoctest;
using plugins::MonitorJsonEvent;

// A 268-byte notice around a detail.
struct Notice {
    // Zero-filled, so bytes a test does not set read as 0. The flags sit at offset 2, the
    // controller id at 4 and the detail from 12 on, which leaves 256 bytes for it.
    std::array<std::uint8_t, 268> bytes{};

    Notice(std::uint32_t controller, const Detail& detail, std::uint8_t flags = 0)
    {
        drovex::MutableRecord record(bytes.data(), bytes.size());
        record.setU8(2, flags);
        record.setU32(4, controller);
        std::copy(detail.bytes.begin(), detail.bytes.end(), bytes.begin() + 12);
    }
};

json::Object parsed(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

class EventDocument : public ::testing::Test {
protected:
    // AlertSpecification is a singleton, so texts loaded by one test would reach the next.
    // Resetting on both sides also keeps them from tests outside this fixture.
    void SetUp() override { plugins::AlertSpecification::get_instance().resetForTest(); }
    void TearDown() override { plugins::AlertSpecification::get_instance().resetForTest(); }

    // Builds without a command table, so drive texts come out as "-:-". With raw set, the
    // parameters keep their numbers; without it they become display texts led by the controller
    // id.
    static json::Object build(const Notice& notice, bool duringBoot = false, const std::string& rule = "{}",
                              bool raw = true)
    {
        json::Object document;
        MonitorJsonEvent::get_instance().getMonitorJsonEvent(notice.bytes.data(), duringBoot, document,
                                                             nullptr, parsed(rule), "srv", raw);
        return document;
    }
    static std::string member(const json::Object& document, const char* name)
    {
        return written(document[name]);
    }
};

// The comparison is on the serialized text, so member order, spacing and the difference between a
// number and a string all count.
TEST_F(EventDocument, WholeDocumentHasItsEighteenMembersInOrder)
{
    // Pins the zone for the date text.
    testsupport::ZoneGuard utc("UTC");
    testsupport::processHome().write("conf/monitor/eventcode.ini", "114 = PD_STATE_CHANGED\n");
    testsupport::processHome().write("conf/languages/en-US/bk_events_spec.ini", "114 = State change on %s\n");
    testsupport::processHome().write(
        "conf/languages/en-US/alertspec.json",
        R"({"alertSpec": {"114": {"ctrlId": "Controller ID: ", "description": "Drive state changed",)"
        R"( "parameters": ["Drive:", "Previous state:", "New state:"]}}})");
    testsupport::processHome().write(
        "conf/languages/en-US/alertparam.ini",
        "PD_STATE_UNCONFIGURED_GOOD = Unconfigured good\nPD_STATE_ONLINE = Online\n");
    // The loads read the files written above, so they have to follow the writes and precede the
    // build.
    plugins::AlertSpecification::get_instance().loadEventCode();
    plugins::AlertSpecification::get_instance().loadEventSpecification();
    plugins::AlertSpecification::get_instance().loadAlertSpecification();
    plugins::AlertSpecification::get_instance().loadAlertParamLoc();

    Detail detail;
    // One value feeds two members: displayId as the string "4242" and sequenceNumber as the number
    // 4242.
    detail.record().setU32(0, 4242);
    detail.record().setU32(4, 542020065);
    // The kind selects how the bytes are read: a drive at 0, then two numbers at 4 and 8. The
    // numbers 0 and 24 stay as they are in "parameters" and turn into "Unconfigured good" and
    // "Online" in "message".
    detail.code(114).locale(2).kind(15).drive(0, 9, 20, 3).u32(4, 0).u32(8, 24);
    const json::Object document =
        build(Notice(3, detail), false, R"({"severity": "WARNING", "alertDelivery": [{"name": "a"}]})");
    const std::string uri =
        launcher::Preferences::get_instance()->get_uri_prefix() + "/servers/srv/controllers/3";
    // The message is the controller label and id, the description, then each label with its text.
    // The messageFormat keeps its %s unfilled, and "actions" is taken from the rule's
    // alertDelivery.
    EXPECT_EQ(
        R"({"displayId":"4242","isUseForUpdate":true,"controllerId":3,"sequenceNumber":4242,"typeId":114,)"
        R"("type":"PD_STATE_CHANGED","argType":15,"dateTime":"2017-3-5T9:7:45",)"
        R"("message":"Controller ID: 3 Drive state changed Drive: -:- Previous state: Unconfigured good;  )"
        R"(New state: Online;  ",)"
        R"("messageFormat":"State change on %s","parameters":["-:-",0,24],"isPersistent":true,)"
        R"("isDuringBoot":false,"originator":"FW","locale":["PHYSICALDEVICE"],"severity":"WARNING",)"
        R"("actions":[{"name":"a"}],"affectedElements":[{"uri":")" +
            uri + R"(/physicalDevices/9","type":"PHYSICAL-DEVICE"}]})",
        written(document));
    // The display form: the controller id and the display texts, upper-cased.
    const json::Object display = build(Notice(3, detail), false, "{}", false);
    EXPECT_EQ(R"(["3","-:-","UNCONFIGURED GOOD; ","ONLINE; "])", member(display, "parameters"));
}

TEST_F(EventDocument, DateTimeTexts)
{
    struct Case {
        const char* zone;
        std::uint32_t stamp;
        const char* text;
    };
    // A stamp counts seconds from the start of 2000 and is shown without any zone shift, so 0 is
    // midnight in Kolkata too. 773150400 is 8948.5 days, which is noon on 1 July 2024. With 0xFF
    // in the top byte the low 24 bits are seconds since a reboot: 0xFF000E10 gives 0x0E10, or
    // 3600. Those seconds are padded to two digits, the date parts are not.
    const Case cases[] = {
        {"UTC", 0, "2000-1-1T0:0:0"},
        {"UTC", 542020065, "2017-3-5T9:7:45"},
        {"Asia/Kolkata", 0, "2000-1-1T0:0:0"},
        // Summer time in force: the text shows standard time.
        {"Europe/Berlin", 773150400, "2024-7-1T12:0:0"},
        {"Europe/Berlin", 0, "2000-1-1T0:0:0"},
        {"UTC", 0xFF000005, "05 seconds from Reboot"},
        {"UTC", 0xFF000000, "00 seconds from Reboot"},
        {"UTC", 0xFF000E10, "3600 seconds from Reboot"},
        {"UTC", 0xFFFFFFFF, "16777215 seconds from Reboot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.stamp));
        testsupport::ZoneGuard zone(c.zone);
        EXPECT_EQ(c.text, MonitorJsonEvent::dateTimeText(c.stamp));
    }
}

TEST_F(EventDocument, LocaleTextsCompareTheWholeValue)
{
    // Combined bits are not split up: 3 is 1 + 2 and 48 is 16 + 32, yet both fall back to "SAS"
    // just as 0 does. Only 65535 lists all eight texts.
    const std::pair<std::uint16_t, const char*> cases[] = {
        {1, R"(["VIRTUALDRIVE"])"},
        {2, R"(["PHYSICALDEVICE"])"},
        {4, R"(["ENCLOSURE"])"},
        {8, R"(["ENERGYPACK"])"},
        {16, R"(["SAS"])"},
        {32, R"(["CONTROLLER"])"},
        {64, R"(["CONFIGURATION"])"},
        {128, R"(["CLUSTER"])"},
        {65535, R"(["VIRTUALDRIVE","PHYSICALDEVICE","ENCLOSURE","ENERGYPACK","SAS","CONTROLLER",)"
                R"("CONFIGURATION","CLUSTER"])"},
        {0, R"(["SAS"])"},
        {3, R"(["SAS"])"},
        {48, R"(["SAS"])"},
    };
    for (const auto& [locale, texts] : cases) {
        EXPECT_EQ(texts, written(MonitorJsonEvent::localeTexts(locale))) << locale;
    }
}

TEST_F(EventDocument, BootMarkPersistenceAndAlertRule)
{
    Detail detail;
    detail.code(81).kind(0);
    // The boot mark drives two members in opposite directions: isDuringBoot becomes true and
    // isUseForUpdate false.
    json::Object document = build(Notice(0, detail), true);
    // "isUseForUpdate" stays the second member.
    auto second = document.begin();
    ++second;
    EXPECT_EQ("isUseForUpdate", second->name);
    EXPECT_EQ("false", member(document, "isUseForUpdate"));
    EXPECT_EQ("true", member(document, "isDuringBoot"));
    // An empty rule gives null and [].
    EXPECT_EQ("null", member(document, "severity"));
    EXPECT_EQ("[]", member(document, "actions"));
    // An alertDelivery that is not an array is treated like a missing one.
    EXPECT_EQ("[]", member(build(Notice(0, detail), false, R"({"alertDelivery": "email"})"), "actions"));

    // Only bit 0 decides, and it is inverted: 0xFE has it clear and stays persistent, 0xFF has it
    // set and does not.
    const std::pair<std::uint8_t, const char*> flags[] = {
        {0x00, "true"}, {0x01, "false"}, {0xFE, "true"}, {0xFF, "false"}};
    for (const auto& [value, persistent] : flags) {
        EXPECT_EQ(persistent, member(build(Notice(0, detail, value)), "isPersistent")) << int(value);
    }
}

TEST_F(EventDocument, CodesWithoutEntryAndKindsWithoutStep)
{
    Detail detail;
    detail.code(0xFF01).kind(54).locale(3);
    // Created before the build, so that the message logged during it is seen.
    LogSince log;
    const json::Object document = build(Notice(7, detail));
    EXPECT_TRUE(log.contains("Invalid event argument type"));
    // No event texts are loaded here, so both members fall back to the code in decimal, 0xFF01
    // being 65281, written as a string.
    EXPECT_EQ(R"("65281")", member(document, "type"));
    EXPECT_EQ(R"("65281")", member(document, "messageFormat"));
    EXPECT_EQ("[]", member(document, "parameters"));
    EXPECT_EQ("[]", member(document, "affectedElements"));
    EXPECT_EQ(R"(["SAS"])", member(document, "locale"));
    // An unknown kind empties the lists but drops no member.
    EXPECT_EQ(18u, document.Size());
    // The display form without display texts holds the controller id alone.
    EXPECT_EQ(R"(["7"])", member(build(Notice(7, detail), false, "{}", false), "parameters"));
    detail.kind(0);
    // A controller id of 0 is still listed rather than taken as absent.
    EXPECT_EQ(R"(["0"])", member(build(Notice(0, detail), false, "{}", false), "parameters"));
}

} // namespace
