// The alert specification holder: its loads, getters and release, and the
// data files the install ships.
#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/core/eventmonitoring/SenseCodeDescriptions.h"

#include "EventLogText.h"

#include "support/TempHome.h"
#include "utils/KeyValueParser.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using plugins::AlertSpecification;

// The path is relative to the temporary home of the test process, so the cases can write, break
// and remove the file without touching the packaged one.
const char* const kSpecFile = "conf/languages/en-US/alertspec.json";

// The holder is one instance for the whole process, so a document or table left by one test would
// still be there in the next. It is therefore reset before and after each test, and the written
// specification file is removed as well.
class AlertSpecificationLoad : public ::testing::Test {
protected:
    void SetUp() override { spec().resetForTest(); }
    void TearDown() override
    {
        spec().resetForTest();
        std::remove(testsupport::processHome().file(kSpecFile).c_str());
    }
    static AlertSpecification& spec() { return AlertSpecification::get_instance(); }
    // Reads the document through the getter's out parameter into a fresh object, so the size seen
    // by a test is that of the members below "alertSpec", and 0 when nothing is loaded.
    static json::Object alertSpec()
    {
        json::Object copy;
        spec().getAlertSpecification(copy);
        return copy;
    }
};

TEST_F(AlertSpecificationLoad, DocumentLoadsOnlyFromAReadableObjectWithAlertSpec)
{
    struct Case {
        const char* name;
        const char* content; // null: no file
        std::size_t members;
        bool failureLine;
    };
    // Two kinds of failure are kept apart. A missing file, an empty one and an object without
    // "alertSpec" load nothing and log nothing, while broken JSON and a top-level array load
    // nothing and log the failure line.
    const Case cases[] = {
        {"missing file", nullptr, 0, false},
        {"zero bytes", "", 0, false},
        {"no alertSpec", R"({"other": {"1": {}}})", 0, false},
        {"syntax error", R"({"alertSpec": {"1": )", 0, true},
        {"top level not an object", R"(["alertSpec"])", 0, true},
        {"loaded", R"({"alertSpec": {"114": {"description": "x"}, "81": {}}})", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed load leaves the earlier document in place, so without this reset a case could
        // pass or fail on the members of the one before. Removing the file is what makes the null
        // case a missing file.
        spec().resetForTest();
        std::remove(testsupport::processHome().file(kSpecFile).c_str());
        if (c.content != nullptr) {
            testsupport::processHome().write(kSpecFile, c.content);
        }
        // The log is watched from here on, after the earlier cases: the "loaded" case expects no
        // failure line although the two cases before it each log one.
        eventdoctest::LogSince log;
        spec().loadAlertSpecification();
        EXPECT_EQ(c.members, alertSpec().Size());
        EXPECT_EQ(c.failureLine, log.contains("Problem in loading alert specification"));
    }
}

// Both ways to fail follow one good load: a syntax error, which is logged, and an empty file,
// which is not. The single member "15" has to survive both.
TEST_F(AlertSpecificationLoad, AFailedLoadKeepsTheDocumentLoadedBefore)
{
    testsupport::processHome().write(kSpecFile, R"({"alertSpec": {"15": {}}})");
    spec().loadAlertSpecification();
    testsupport::processHome().write(kSpecFile, "{ broken");
    spec().loadAlertSpecification();
    testsupport::processHome().write(kSpecFile, "");
    spec().loadAlertSpecification();
    EXPECT_EQ(1u, alertSpec().Size());
}

TEST_F(AlertSpecificationLoad, TablesAreNoneBeforeLoadAndAfterRelease)
{
    EXPECT_EQ(nullptr, spec().getEventSpecData());
    EXPECT_EQ(nullptr, spec().getEventCodeData());
    EXPECT_EQ(nullptr, spec().getAlertParamsLocaData());

    testsupport::processHome().write("conf/monitor/eventcode.ini", "114 = PD_STATE\n");
    // With this file gone, the load below has to produce an empty table rather than none, which is
    // how a caller tells "loaded without entries" from "not loaded".
    std::remove(testsupport::processHome().file("conf/languages/en-US/bk_events_spec.ini").c_str());
    spec().loadEventCode();
    spec().loadEventSpecification();
    spec().loadAlertParamLoc();
    // This has to be an ASSERT, because the next line dereferences the table.
    ASSERT_NE(nullptr, spec().getEventCodeData());
    EXPECT_EQ("PD_STATE", spec().getEventCodeData()->get_resource_key_value("114"));
    // A missing file gives an empty table: every key stands for itself.
    ASSERT_NE(nullptr, spec().getEventSpecData());
    EXPECT_EQ("114", spec().getEventSpecData()->get_resource_key_value("114"));

    testsupport::processHome().write(kSpecFile, R"({"alertSpec": {"15": {}}})");
    spec().loadAlertSpecification();
    // A reader that took a table keeps it through the release.
    const AlertSpecification::Table kept = spec().getEventCodeData();
    spec().unloadKeyValueData();
    EXPECT_EQ("PD_STATE", kept->get_resource_key_value("114"));
    EXPECT_EQ(nullptr, spec().getEventSpecData());
    EXPECT_EQ(nullptr, spec().getEventCodeData());
    EXPECT_EQ(nullptr, spec().getAlertParamsLocaData());
    // The document stays.
    EXPECT_EQ(1u, alertSpec().Size());
}

// --- The shipped files ---

std::string shipped(const std::string& relative)
{
    // The folder is set by the build and holds the packaged configuration, not the copies that the
    // tests above write into the temporary home.
    return std::string(ORVIK_TEST_PACKAGED_CONF) + "/" + relative;
}

TEST(ShippedAlertFiles, EverySenseNumberHasItsTextInTheParameterTable)
{
    const utils::KeyValueParser parameters(shipped("languages/en-US/alertparam.ini"), "=");
    for (const plugins::SenseCodeRow& row : plugins::senseCodeRows()) {
        const std::string key = std::to_string(row.number);
        // The key is checked on its own because looking up an absent key gives back the key
        // itself. A missing row 17, say, would otherwise show up as the text "17" and hide the
        // real cause.
        ASSERT_TRUE(parameters.has_key(key)) << key;
        EXPECT_EQ(row.text, parameters.get_resource_key_value(key)) << key;
    }
    EXPECT_TRUE(parameters.has_key("REMOTE_VD"));
}

TEST(ShippedAlertFiles, EveryEventCodeHasATypeTextAndAMessageFormat)
{
    const utils::KeyValueParser codes(shipped("monitor/eventcode.ini"), "=");
    const utils::KeyValueParser formats(shipped("languages/en-US/bk_events_spec.ini"), "=");
    // An unreadable or empty file would leave the loop below with nothing to check, and the test
    // would pass.
    ASSERT_FALSE(codes.keys_in_file_order().empty());
    for (const std::string& code : codes.keys_in_file_order()) {
        EXPECT_TRUE(formats.has_key(code)) << code;
        EXPECT_FALSE(codes.get_resource_key_value(code).empty()) << code;
    }
    // The codes the simulator raises for drive and virtual-drive changes.
    for (const char* code : {"81", "113", "114", "54", "303", "164", "545"}) {
        EXPECT_TRUE(codes.has_key(code)) << code;
    }
}

} // namespace
