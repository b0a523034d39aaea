// The alert texts: the argument formatter per argument kind, the value texts
// and comparers, the number text, and the alert localization of whole events
// from small alertspec.json and alertparam.ini fixtures.
#include "EventTestSupport.h"

#include "plugins/event/AlertLocalization.h"
#include "plugins/model/AlertArgumentFormatter.h"
#include "support/TempHome.h"
#include "utils/KeyValueParser.h"
#include "utils/Logger.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

using plugins::AlertLocalization;
using plugins::model::AlertArgumentFormatter;
using plugins::model::AlertArgumentPolicy;

namespace {

const char* const PARAMETER_FIXTURE = "# test texts\n"
                                      "0 = no sense\n"
                                      "UNKNOWN_TEXT = unknown\n"
                                      "LD_STATE_OPTIMAL = Optimal\n"
                                      "LD_STATE_PART_DEGRADED = Part degraded\n"
                                      "LD_STATE_DEGRADED = Degraded\n"
                                      "PD_STATE_ONLINE = Online\n"
                                      "PD_STATE_FAILED = Failed\n"
                                      "POWER_STATE_ACTIVE = Active\n"
                                      "DEV_ENCLOSURE_TEXT = Enclosure\n"
                                      "UNLOCKED = Unlocked\n"
                                      "JBOD_PERSONALITY = JBOD\n"
                                      "DEFAULT_READ_POLICY = Read\n"
                                      "NO_READ_AHEAD = none\n"
                                      "ADAPTIVE_READ_AHEAD = adaptive\n"
                                      "ALWAYS_READ_AHEAD = always\n"
                                      "DEFAULT_WRITE_POLICY = Write\n"
                                      "WRITE_BACK_FAIL_MIS = wbfm\n"
                                      "CURRENT_WRITE_POLICY = CurWrite\n"
                                      "ACCESS_POLICY = Access\n"
                                      "READ_WRITE = rw\n";

json::Array arrayOf(const std::string& text)
{
    json::Object holder;
    std::istringstream input("{\"a\": " + text + "}");
    json::Reader::Read(holder, input);
    return static_cast<const json::Array&>(static_cast<const json::Object&>(holder)["a"]);
}

std::vector<std::string> textsOf(const json::Array& texts)
{
    std::vector<std::string> result;
    for (const json::UnknownElement& text : texts) {
        result.push_back(static_cast<const json::String&>(text).Value());
    }
    return result;
}

class AlertTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testsupport::processHome().write("fixtures/alertparam.ini", PARAMETER_FIXTURE);
        s_table = new utils::KeyValueParser(testsupport::processHome().file("fixtures/alertparam.ini"), "=");
    }
    static void TearDownTestSuite()
    {
        delete s_table;
        s_table = nullptr;
    }

    static std::vector<std::string> format(int kind, const std::string& parameters,
                                           AlertArgumentPolicy policy = AlertArgumentPolicy::localization())
    {
        json::Array texts;
        AlertArgumentFormatter(s_table, policy).getEventArgsLocFormat(kind, arrayOf(parameters), texts);
        return textsOf(texts);
    }

    static utils::KeyValueParser* s_table;
};

utils::KeyValueParser* AlertTexts::s_table = nullptr;

using Texts = std::vector<std::string>;

} // namespace

TEST_F(AlertTexts, OneRowPerArgumentKind)
{
    const std::string time =
        "{\"date\": {\"day\": 5, \"month\": 3, \"year\": 2014, \"hour\": 9, \"minute\": 7, "
        "\"second\": 2}}";
    const struct {
        int kind;
        std::string parameters;
        Texts texts;
    } rows[] = {
        {0, "[1, \"x\"]", {}},
        {1, "[\"Drive 3\", 0, \"28 00\", \"70 00\"]", {"Drive 3 - no sense", "28 00", "70 00"}},
        {1, "[\"Drive 3\", -4, \"28\", \"70\", \"0x5000\"]", {"Drive 3 - no sense", "28", "70", "0x5000"}},
        {1, "[\"Drive 3\", 7.9, \"28\"]", {"Drive 3 - 7", "28"}},
        {2, "[\"VD 1\"]", {"VD 1"}},
        {3, "[4, 12]", {"4", "12"}},
        {3, "[4, 1234567]", {"4", "1.23457e+06"}},
        {3, "[4, 1000000]", {"4", "1e+06"}},
        {3, "[4, 2.5]", {"4", "2.5"}},
        {3, "[4, 999999]", {"4", "999999"}},
        {4, "[1, \"0x10\"]", {"1", "0x10"}},
        {5, "[1, 2, 3]", {"1", "2", "3"}},
        {6, "[1, \"a\", \"b\", \"c\"]", {"1", "a", "b", "c"}},
        {7, "[1, 50, 3600]", {"1", "50", "3600"}},
        {8, "[2, 3, 1]", {"2", "Optimal", "Part degraded"}},
        {8, "[2, 9, 1]", {"2", "", "Part degraded"}},
        {9, "[1, \"0x40\"]", {"1", "0x40"}},
        {10, "[\"Drive 1\"]", {"Drive 1"}},
        {11, "[\"Drive 1\", 5]", {"Drive 1", "5"}},
        {11, "[\"Drive 1\", 5, \"0x50\"]", {"Drive 1", "5", "0x50"}},
        {11, "[\"Drive 1\", 5, \"0x50\", \"extra\"]", {"Drive 1", "5"}},
        {12, "[\"D\", \"L\"]", {"D", "L"}},
        {13, "[\"D\", \"L\", 3]", {"D", "L", "3"}},
        {14, "[\"D\", 10, 20]", {"D", "10", "20"}},
        {15, "[\"D\", 24, 17]", {"D", "Online; ", "Failed; "}},
        {15, "[\"D\", 3, 24]", {"D", "unknown; ", "Online; "}},
        {16, "[\"a\", \"b\", \"c\", \"d\"]", {"a", "b", "c", "d"}},
        {17, "[3]", {"3"}},
        {18, "[\"s\"]", {"s"}},
        {19, "[\"t\", 4]", {"t", "4"}},
        {20, "[1, 2, \"e\"]", {"1", "2", "e"}},
        {21, "[1, {\"name\": \"a\"}, {\"name\": \"a\"}]", {"1", "", ""}},
        {21, "[1, {\"name\": \"a\"}, {\"name\": \"b\"}]", {"1", "a;", "b;"}},
        {43, "[1, {\"defaultCachePolicy\": 12}, {}]", {"1", "Read: adaptive; ", "Read: none; "}},
        {21, "[1, {\"accessPolicy\": 1}, {\"accessPolicy\": 0}]", {"1", "Access: ", "Access: rw; "}},
        {22, "[\"D\"]", {"D"}},
        {23, "[\"D\", 2]", {"D", "2"}},
        {24, "[\"t\", 2]", {"t", "2"}},
        {25, "[\"t\", 1, 2, 3, 4]", {"t", "1", "2", "3", "4"}},
        {26, "[\"a\", \"b\", \"c\"]", {"a", "b", "c"}},
        {27, "[1, 2]", {"1", "2"}},
        {28, "[\"D\", 1, 2]", {"D", "1", "2"}},
        {29, "[13, \"addr\"]", {"Enclosure", "addr"}},
        {29, "[2, \"addr\"]", {"unknown", "addr"}},
        {30, "[\"1,2\"]", {"1,2"}},
        {31, "[\"C0\"]", {"C0"}},
        {32, "[\"a\", \"b\"]", {"a", "b"}},
        {33, "[\"a\", \"b\"]", {"a", "b"}},
        {34, "[\"D\", 1]", {"D", "1"}},
        {34, "[\"D\", 1, \"0x5\"]", {"D", "1", "0x5"}},
        {35, "[\"D\", 0, 7]", {"D", "Active; ", "unknown; "}},
        {36, "[\"0xff\"]", {"0xff"}},
        {37, "[1, \"D\", 16]", {"Unlocked", "D", "16"}},
        {38, "[1, 2]", {"1", "2"}},
        {39, "[1, " + time + "]", {"1", "5-3-2014 9:7:2"}},
        {40, "[1, " + time + ", {}]", {"1", "5-3-2014 9:7:2", "0-0-0 0:0:0"}},
        {41, "[1, " + time + ", \"50%\"]", {"1", "5-3-2014 9:7:2", "50%"}},
        {44, "[\"D\", 40]", {"D", "40"}},
        {45, "[\"D\", 1, 2, 3]", {"D", "1", "2", "3"}},
        {46, "[8]", {"JBOD"}},
        {46, "[3]", {""}},
        {52, "[1, 2, 3, 4, 5, 6, 7, 8, 9]", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {53, "[\"D\", \"v\", \"p\", \"r\", \"1.5 TB\"]", {"D", "v", "p", "r", "1.5 TB"}},
    };
    for (const auto& row : rows) {
        try {
            EXPECT_EQ(row.texts, format(row.kind, row.parameters)) << row.kind << " " << row.parameters;
        } catch (const json::Exception& error) {
            ADD_FAILURE() << row.kind << " " << row.parameters << ": " << error.what();
        }
    }
}

TEST_F(AlertTexts, CountRefusalsAndUnknownKindsAppendNothing)
{
    const struct {
        int kind;
        const char* parameters;
    } rows[] = {{1, "[\"D\", 0]"},
                {2, "[\"a\", \"b\"]"},
                {3, "[1]"},
                {11, "[\"D\"]"},
                {21, "[1, {}]"},
                {43, "[1]"},
                {52, "[1, 2]"},
                {53, "[]"},
                {47, "[1, 2, \"s\"]"},
                {48, "[1, 2, \"s\"]"},
                {51, "[]"},
                {54, "[]"},
                {-1, "[]"},
                {42, "[]"}};
    for (const auto& row : rows) {
        EXPECT_EQ(Texts{}, format(row.kind, row.parameters)) << row.kind;
    }
}

TEST_F(AlertTexts, AWrongElementTypeRaisesAndThePolicyDecidesWhatStays)
{
    json::Array kept;
    EXPECT_THROW(AlertArgumentFormatter(s_table, AlertArgumentPolicy::localization())
                     .getEventArgsLocFormat(13, arrayOf("[\"D\", \"L\", \"not a number\"]"), kept),
                 json::Exception);
    EXPECT_EQ((Texts{"D", "L"}), textsOf(kept));
    json::Array untouched;
    EXPECT_THROW(AlertArgumentFormatter(s_table, AlertArgumentPolicy::description())
                     .getEventArgsLocFormat(13, arrayOf("[\"D\", \"L\", \"not a number\"]"), untouched),
                 json::Exception);
    EXPECT_EQ(Texts{}, textsOf(untouched));
    // Kind 10 with a number fails before anything is appended.
    EXPECT_THROW(format(10, "[5]"), json::Exception);
    // The description's kind 1 needs four parameters.
    EXPECT_EQ(Texts{}, format(1, "[\"D\", 0, \"28\"]", AlertArgumentPolicy::description()));
    EXPECT_EQ((Texts{"D - no sense", "28", "70"}),
              format(1, "[\"D\", 0, \"28\", \"70\"]", AlertArgumentPolicy::description()));
}

TEST_F(AlertTexts, ComparersWriteTheLabelAndEachSidesTextWhenTheFieldsDiffer)
{
    const AlertArgumentFormatter formatter(s_table, AlertArgumentPolicy::localization());
    using Comparer = void (AlertArgumentFormatter::*)(std::uint32_t, std::uint32_t, std::stringstream*,
                                                      std::stringstream*) const;
    const struct {
        Comparer comparer;
        std::uint32_t first;
        std::uint32_t second;
        const char* firstText;
        const char* secondText;
    } rows[] = {
        {&AlertArgumentFormatter::checkDefaultReadCachePolicy, 0x0C, 0x04, "Read: adaptive; ",
         "Read: always; "},
        {&AlertArgumentFormatter::checkDefaultReadCachePolicy, 0x0D, 0x0C, "", ""},
        {&AlertArgumentFormatter::checkDefaultReadCachePolicy, 0x08, 0x00, "Read: ", "Read: none; "},
        {&AlertArgumentFormatter::checkDefaultWriteCachePolicy, 0x10, 0x11, "Write: wbfm; ", "Write: wbfm; "},
        {&AlertArgumentFormatter::checkCurrentWriteCachePolicy, 0x11, 0x01, "", ""},
        {&AlertArgumentFormatter::checkCurrentWriteCachePolicy, 0x10, 0x01, "CurWrite: WRITE_THROUGH; ",
         "CurWrite: WRITE_BACK; "},
        {&AlertArgumentFormatter::checkAccessPolicy, 1, 0, "Access: ", "Access: rw; "},
        {&AlertArgumentFormatter::checkBgi, 0, 1, "BGI: ENABLED; ", "BGI: DISABLED; "},
        {&AlertArgumentFormatter::checkAutoSnapshot, 0, 1, "AUTO_SNAP_SHOT: DISABLED; ",
         "AUTO_SNAP_SHOT: ENABLED; "},
        {&AlertArgumentFormatter::checkDisableAutoDeleteOldestPIT, 0, 1, "AUTO_DELETE_OLD_PIT: ENABLED; ",
         "AUTO_DELETE_OLD_PIT: DISABLED; "},
        {&AlertArgumentFormatter::checkHAVDPolicy, 1, 0, "VD_ACCESS_STATE: EXCLUSIVE; ",
         "VD_ACCESS_STATE: SHARED; "},
        {&AlertArgumentFormatter::checkDiskCachePolicy, 2, 1, "DISK_CACHE_POLICY: DISABLE; ",
         "DISK_CACHE_POLICY: ENABLE; "},
        {&AlertArgumentFormatter::checkDefaultIoCachePolicy, 0x60, 0x00, "DEFAULT_IO_POLICY: CACHED_IO; ",
         "DEFAULT_IO_POLICY: DIRECT_IO; "},
        {&AlertArgumentFormatter::checkCurrentIoCachePolicy, 0x20, 0x60,
         "CURRENT_IO_POLICY: ", "CURRENT_IO_POLICY: CACHED_IO; "},
        {&AlertArgumentFormatter::checkCurrentReadCachePolicy, 0x04, 0x00, "CURRENT_READ_POLICY: always; ",
         "CURRENT_READ_POLICY: none; "},
    };
    for (const auto& row : rows) {
        std::stringstream a;
        std::stringstream b;
        (formatter.*row.comparer)(row.first, row.second, &a, &b);
        EXPECT_EQ(row.firstText, a.str()) << row.first << " " << row.second;
        EXPECT_EQ(row.secondText, b.str()) << row.first << " " << row.second;
    }
}

TEST_F(AlertTexts, ValueTextsAndAMissingKeyShownAsItselfWithAWarning)
{
    const AlertArgumentFormatter formatter(s_table, AlertArgumentPolicy::localization());
    EXPECT_EQ("Online; ", formatter.getPDStateLocFormat(0x18));
    EXPECT_EQ("unknown; ", formatter.getPDStateLocFormat(0x03));
    EXPECT_EQ("", formatter.getControllerMode(3));
    EXPECT_EQ("JBOD", formatter.getControllerMode(8));
    EXPECT_EQ("RE_KEY", formatter.getKeyTypeLocFormat(3));
    EXPECT_EQ("EPD", formatter.getAutoConfigOption(5));
    EXPECT_EQ("", formatter.getAutoConfigOption(6));
    EXPECT_EQ("LD_STATE_OPTIMAL",
              AlertArgumentFormatter(nullptr, AlertArgumentPolicy::localization()).getLDStateLocFormat(3));

    utils::formatted_log_t::uninitializeLogger();
    const std::size_t before = testsupport::processHome().read("Logs/orvik.txt").size();
    EXPECT_EQ("LD_STATE_OFFLINE", formatter.getLDStateLocFormat(0));
    utils::formatted_log_t::uninitializeLogger();
    EXPECT_NE(std::string::npos, testsupport::processHome()
                                     .read("Logs/orvik.txt")
                                     .find("Cann't find value for key: LD_STATE_OFFLINE", before));
}

// Whole events from the locale's files under the install home.
class AlertLocalizationRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::processHome().write("conf/languages/en-US/alertparam.ini", PARAMETER_FIXTURE);
        testsupport::processHome().write(
            "conf/languages/en-US/alertspec.json",
            "{\"alertSpec\": {\"7\": {\"ctrlId\": \"C\", \"description\": \"Drive changed\", "
            "\"parameters\": [\"VD\", \"From\", \"To\"]}, \"9\": {\"ctrlId\": \"C\", \"description\": "
            "\"Two\", "
            "\"parameters\": [\"A\", \"B\"]}}}");
    }
    void TearDown() override
    {
        testsupport::processHome().write("conf/languages/en-US/alertspec.json", "");
        testsupport::processHome().write("conf/languages/en-US/alertparam.ini", "");
    }

    static json::Object localized(json::Object properties)
    {
        json::Object queued;
        queued["event"]["properties"] = properties;
        std::vector<json::Object> events = {queued};
        AlertLocalization().localizeEvents("en-US", events);
        return static_cast<const json::Object&>(
            static_cast<const json::Object&>(events[0])["event"])["properties"];
    }

    static json::Object properties(double typeId, int argType, const std::string& parameters)
    {
        json::Object result;
        result["typeId"] = json::Number(typeId);
        result["message"] = json::String("old");
        result["severity"] = json::String("INFO");
        result["controllerId"] = json::Number(0);
        result["argType"] = json::Number(argType);
        result["parameters"] = arrayOf(parameters);
        return result;
    }

    static std::string message(const json::Object& properties)
    {
        return static_cast<const json::String&>(properties["message"]).Value();
    }
};

TEST_F(AlertLocalizationRun, LabelsAndValuesAlternateAndParametersAreUpperCased)
{
    const json::Object out = localized(properties(7.9, 8, "[2, 3, 1]"));
    EXPECT_EQ("C0 Drive changed VD 2 From Optimal To Part degraded ", message(out));
    EXPECT_EQ((Texts{"0", "2", "OPTIMAL", "PART DEGRADED"}), textsOf(out["parameters"]));
    // "message" and "parameters" come last, the rest keeps its order.
    std::vector<std::string> names;
    for (const json::Object::Member& member : out) {
        names.push_back(member.name);
    }
    EXPECT_EQ(
        (std::vector<std::string>{"typeId", "severity", "controllerId", "argType", "message", "parameters"}),
        names);
}

TEST_F(AlertLocalizationRun, MoreValuesThanLabelsAndTypesWithoutEntries)
{
    const json::Object three = localized(properties(9, 5, "[1, 2, 3]"));
    EXPECT_EQ("C0 Two A 1 B 2 ", message(three));
    EXPECT_EQ((Texts{"0", "1", "2", "3"}), textsOf(three["parameters"]));
    // No entry: the controller number and two blanks.
    const json::Object unknown = localized(properties(600, 2, "[\"vd\"]"));
    EXPECT_EQ("0  ", message(unknown));
    EXPECT_EQ((Texts{"0", "VD"}), textsOf(unknown["parameters"]));
    // A refused count: the labels alone.
    const json::Object refused = localized(properties(7, 8, "[2]"));
    EXPECT_EQ("C0 Drive changed VD From To ", message(refused));
    EXPECT_EQ(Texts{"0"}, textsOf(refused["parameters"]));
    // A wrong element type: the head text, and the texts made before it.
    const json::Object failed = localized(properties(7, 13, "[\"D\", \"L\", \"x\"]"));
    EXPECT_EQ("C0 Drive changed ", message(failed));
    EXPECT_EQ((Texts{"0", "D", "L"}), textsOf(failed["parameters"]));
}

TEST_F(AlertLocalizationRun, AChangedFileTakesEffectWithTheNextRun)
{
    EXPECT_EQ("C0 Drive changed VD 2 From Optimal To Part degraded ",
              message(localized(properties(7, 8, "[2, 3, 1]"))));
    testsupport::processHome().write("conf/languages/en-US/alertparam.ini", "LD_STATE_OPTIMAL = Fine\n");
    testsupport::processHome().write("conf/languages/en-US/alertspec.json", "{}");
    EXPECT_EQ("0  ", message(localized(properties(7, 8, "[2, 3, 1]"))));
    const json::Object out = localized(properties(7, 8, "[2, 3, 1]"));
    EXPECT_EQ((Texts{"0", "2", "FINE", "LD_STATE_PART_DEGRADED"}), textsOf(out["parameters"]));
}

// An edit that keeps the files' lengths, within the second of the write
// before, shows at the next run.
TEST_F(AlertLocalizationRun, AnEditOfTheSameLengthShowsAtTheNextRun)
{
    EXPECT_EQ("C0 Drive changed VD 2 From Optimal To Part degraded ",
              message(localized(properties(7, 8, "[2, 3, 1]"))));
    std::string parameters = PARAMETER_FIXTURE;
    parameters.replace(parameters.find("= Optimal"), 9, "= Perfect");
    testsupport::processHome().write("conf/languages/en-US/alertparam.ini", parameters);
    std::string spec = testsupport::processHome().read("conf/languages/en-US/alertspec.json");
    spec.replace(spec.find("Drive changed"), 13, "Drive altered");
    testsupport::processHome().write("conf/languages/en-US/alertspec.json", spec);
    EXPECT_EQ("C0 Drive altered VD 2 From Perfect To Part degraded ",
              message(localized(properties(7, 8, "[2, 3, 1]"))));
}

// A run reads the alert-spec file at each load: a missing or empty file
// leaves the alert texts it had, a broken one gives what was read before the
// fault.
TEST_F(AlertLocalizationRun, ASpecFileThatCannotBeReadKeepsTheRunsSpec)
{
    const char* const file = "conf/languages/en-US/alertspec.json";
    AlertLocalization run;
    const auto alertAfterLoad = [&run] {
        run.loadAlertSpec("en-US");
        json::Array texts;
        return run.createGenericAlertString(0, 9, 5, arrayOf("[1, 2, 3]"), texts);
    };
    run.loadAlertParamLoc("en-US");
    EXPECT_EQ("C0 Two A 1 B 2 ", alertAfterLoad());
    std::remove(testsupport::processHome().file(file).c_str());
    EXPECT_EQ("C0 Two A 1 B 2 ", alertAfterLoad());
    testsupport::processHome().write(file, "");
    EXPECT_EQ("C0 Two A 1 B 2 ", alertAfterLoad());

    const std::string other = "{\"alertSpec\": {\"9\": {\"ctrlId\": \"D\", \"description\": \"Other\", "
                              "\"parameters\": [\"X\"]}}";
    testsupport::processHome().write(file, other + ", \"more\": ");
    EXPECT_EQ("D0 Other X 1 ", alertAfterLoad());
    testsupport::processHome().write(file, "{\"alertSpec\": {\"9\": {\"ctrlId\": \"E\", ");
    EXPECT_EQ("0  ", alertAfterLoad());
    testsupport::processHome().write(file, other + "}");
    EXPECT_EQ("D0 Other X 1 ", alertAfterLoad());
}

// Runs on several threads share the files' parses while the alert-spec file
// is replaced under them: each event gets the text of one whole file.
TEST_F(AlertLocalizationRun, RunsOnSeveralThreadsWhileTheSpecIsReplaced)
{
    const std::string path = testsupport::processHome().file("conf/languages/en-US/alertspec.json");
    std::string spec = testsupport::processHome().read("conf/languages/en-US/alertspec.json");
    std::string edited = spec;
    edited.replace(edited.find("\"Two\""), 5, "\"Owt\"");
    const std::set<std::string> expected = {"C0 Two A 1 B 2 ", "C0 Owt A 1 B 2 "};

    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int round = 0; writing; ++round) {
            testsupport::processHome().write("conf/languages/en-US/alertspec.new", round % 2 ? spec : edited);
            std::rename(testsupport::processHome().file("conf/languages/en-US/alertspec.new").c_str(),
                        path.c_str());
        }
    });
    std::atomic<int> wrong{0};
    std::vector<std::thread> runs;
    for (int i = 0; i < 4; ++i) {
        runs.emplace_back([&] {
            for (int run = 0; run < 100; ++run) {
                if (expected.count(message(localized(properties(9, 5, "[1, 2, 3]")))) == 0) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& run : runs) {
        run.join();
    }
    writing = false;
    writer.join();
    EXPECT_EQ(0, wrong.load());
}
