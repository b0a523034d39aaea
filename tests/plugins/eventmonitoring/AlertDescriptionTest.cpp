// The alert message and display texts of an event by argument kind, from
// small alert specification and parameter-table fixtures.
#include "plugins/core/eventmonitoring/AlertDescription.h"
#include "plugins/core/eventmonitoring/AlertSpecification.h"

#include "EventLogText.h"
#include "EventUnion.h"

#include "support/TempHome.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using eventdoctest::written;
using plugins::AlertDescription;
using plugins::AlertSpecification;

// Parses a JSON array written inline in a test. The text is wrapped as the member "v" of an object
// because the reader is given a json::Object to fill, and the array is returned by value, so it
// outlives the local holder.
json::Array arrayOf(const std::string& text)
{
    json::Object holder;
    std::istringstream in("{\"v\": " + text + "}");
    json::Reader::Read(holder, in);
    return static_cast<const json::Array&>(holder["v"]);
}

// Event 114 has two parameter labels and 115 has three, so tests can supply matching or too few
// texts. The controller id follows ctrlId with no separator: "C" gives "C0", while "Controller ID:
// " brings its own space.
const char* const kSpec = R"({"alertSpec": {
  "114": {"ctrlId": "C", "description": "D", "parameters": ["L1", "L2"]},
  "115": {"ctrlId": "Controller ID: ", "description": "Changed", "parameters": ["A", "B", "C"]}}})";
// Maps keys to display texts. POWER_STATE_ACTIVE and LD_STATE_OFFLINE have no line here, and the
// tests below expect such keys to appear unchanged. The numeric keys 12 and 0 serve kind 1.
const char* const kParameters = "LD_STATE_OPTIMAL = Optimal\n"
                                "LD_STATE_DEGRADED = Degraded\n"
                                "PD_STATE_FAILED = Failed\n"
                                "PD_STATE_ONLINE = Online\n"
                                "POWER_STATE_TRANSITIONING = Transitioning\n"
                                "SDS_PERSONALITY = SDS\n"
                                "DEV_ENCLOSURE_TEXT = Enclosure\n"
                                "RE_KEY = Re-key\n"
                                "12 = Medium error\n"
                                "0 = No sense\n"
                                "DEFAULT_WRITE_POLICY = Default write\n"
                                "WRITE_BACK = Write back\n"
                                "WRITE_BACK_FAIL_MIS = Write back, energy pack missing\n";

class AlertDescriptionTexts : public ::testing::Test {
protected:
    // The specification is a singleton shared between tests, so old state is dropped first. Both
    // files must be written before the load calls.
    void SetUp() override
    {
        testsupport::processHome().write("conf/languages/en-US/alertspec.json", kSpec);
        testsupport::processHome().write("conf/languages/en-US/alertparam.ini", kParameters);
        AlertSpecification& spec = AlertSpecification::get_instance();
        spec.resetForTest();
        spec.loadAlertSpecification();
        spec.loadAlertParamLoc();
    }
    void TearDown() override { AlertSpecification::get_instance().resetForTest(); }

    // The texts are held as serialized JSON, so element order and string quoting count in a
    // comparison.
    struct Result {
        std::string message;
        std::string texts;
    };
    // Runs one event through a new AlertDescription. The array built from before is handed over as
    // the caller's texts and read back after the call, so a test can see whether existing entries
    // survived.
    static Result describe(std::uint32_t controller, std::uint32_t code, int kind,
                           const std::string& parameters, const std::string& before = "[]")
    {
        json::Array texts = arrayOf(before);
        AlertDescription description;
        Result result;
        result.message = description.createGenericAlertString(plugins::ids::Controller(controller), code,
                                                              kind, arrayOf(parameters), texts);
        result.texts = written(texts);
        return result;
    }
};

TEST_F(AlertDescriptionTexts, DisplayTextsByKind)
{
    // Only name and defaultCachePolicy differ. Kind 21 therefore expects "a;" and "b;" followed by
    // the policy text, with policy 1 as WRITE_BACK and 17 as WRITE_BACK_FAIL_MIS. The equal noBGI
    // leaves no text, and comparing oldProps with itself in kind 43 gives two empty strings.
    const std::string oldProps = R"({"name": "a", "defaultCachePolicy": 1, "noBGI": 0})";
    const std::string newProps = R"({"name": "b", "defaultCachePolicy": 17, "noBGI": 0})";
    // An expected "[]" means no texts at all, as when the parameter count does not suit the kind,
    // while [""] is one empty text, as for value 3 in kind 46. Numbers keep six significant
    // digits, so 1234567 becomes 1.23457e+06. Dates are day-month-year without zero padding, and
    // an empty date object gives zeros.
    const struct {
        int kind;
        std::string parameters;
        std::string texts;
    } cases[] = {
        {0, "[]", "[]"},
        {1, R"(["-:-3", 12, "2800", "7000"])", R"(["-:-3 - Medium error","2800","7000"])"},
        {1, R"(["-:-3", -4, "2800", "7000", "0x5a"])", R"(["-:-3 - No sense","2800","7000","0x5a"])"},
        {1, R"(["-:-3", 12, "2800"])", "[]"}, // at least four
        {2, R"(["5"])", R"(["5"])"},
        {2, R"(["5", "6"])", "[]"},
        {3, "[1234567, 5]", R"(["1.23457e+06","5"])"},
        {7, "[2, 50, 100]", R"(["2","50","100"])"},
        {8, "[1, 3, 2]", R"(["1","Optimal","Degraded"])"},
        {11, R"(["-:-3", 17])", R"(["-:-3","17"])"},
        {11, R"(["-:-3", 17, "0x10"])", R"(["-:-3","17","0x10"])"},
        {15, R"(["-:-3", 17, 24])", R"(["-:-3","Failed; ","Online; "])"},
        {16, R"(["0x0016", "0x1d2c", "0x1f4b", "0x1028"])", R"(["0x0016","0x1d2c","0x1f4b","0x1028"])"},
        {21, "[5, " + oldProps + ", " + newProps + "]",
         R"(["5","a;Default write: Write back; ","b;Default write: Write back, energy pack missing; "])"},
        {43, "[5, " + oldProps + ", " + oldProps + "]", R"(["5","",""])"},
        {29, R"([13, "252"])", R"(["Enclosure","252"])"},
        {30, R"(["0,2,15"])", R"(["0,2,15"])"},
        {34, R"(["-:-3", 1])", R"(["-:-3","1"])"},
        {35, R"(["-:-3", 0, 255])", R"(["-:-3","POWER_STATE_ACTIVE; ","Transitioning; "])"},
        {37, R"([3, "-:-3", 32])", R"(["Re-key","-:-3","32"])"},
        {40,
         R"([5, {"date": {"year": 2016, "month": 3, "day": 5, "hour": 14, "minute": 7, "second": 9}}, {}])",
         R"(["5","5-3-2016 14:7:9","0-0-0 0:0:0"])"},
        {41, R"([5, {}, "49.9992, 7"])", R"(["5","0-0-0 0:0:0","49.9992, 7"])"},
        {46, "[4]", R"(["SDS"])"},
        {46, "[3]", R"([""])"},
        {52, "[1, 2, 3, 4, 10, 11, 12, 13, 14]", R"(["1","2","3","4","10","11","12","13","14"])"},
        {53, R"(["-:-3", "SIMV", "P", "R", "1 TB"])", R"(["-:-3","SIMV","P","R","1 TB"])"},
        {47, R"([2, 5, "area"])", "[]"},
        {48, R"([2, 9, "area"])", "[]"},
        {49, "[]", "[]"},
        {54, "[]", "[]"},
        {255 + 256 * 3, "[]", "[]"}, // only the low 8 bits: 255
    };
    for (const auto& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the trace names the row. Several rows
        // share a kind, hence the parameters in the label.
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " " + c.parameters);
        // Code 9999 has no entry in kSpec, so the texts are checked without help from a
        // specification entry.
        EXPECT_EQ(c.texts, describe(0, 9999, c.kind, c.parameters).texts);
    }
}

// A space follows the id, the description, and each label and text. An event without an entry thus
// ends in two spaces, and labels left over once the texts run out still appear. Kind 2 takes one
// parameter, so giving it two yields no texts and bare labels.
TEST_F(AlertDescriptionTexts, MessageJoinsLabelsAndTexts)
{
    // No entry: the controller id between empty label and description.
    EXPECT_EQ("3  ", describe(3, 9999, 3, "[7, 2]").message);
    // Label, id, description, then label and text pairs.
    EXPECT_EQ("C0 D L1 S1 L2 S2 ", describe(0, 114, 12, R"(["S1", "S2"])").message);
    // Three labels and one display text; the id is unsigned.
    EXPECT_EQ("Controller ID: 4294967295 Changed A 5 B C ",
              describe(4294967295u, 115, 2, R"(["5"])").message);
    // A count that does not match: the labels without texts.
    EXPECT_EQ("C0 D L1 L2 ", describe(0, 114, 2, R"(["5", "6"])").message);
}

// Kind 8 expects numeric states, so the string "3" makes the conversion fail. The valid leading 1
// must not reach the caller's array either, and the message stops after the description, without
// the labels L1 and L2. The logged number is the event code, not the kind.
TEST_F(AlertDescriptionTexts, AFailureLeavesTheCallersTextsAndGivesTheHead)
{
    eventdoctest::LogSince log;
    const auto result = describe(0, 114, 8, R"([1, "3", 2])", R"(["kept"])");
    EXPECT_EQ("C0 D ", result.message);
    EXPECT_EQ(R"(["kept"])", result.texts);
    EXPECT_TRUE(log.contains("Exception during createGenericAlertString of an event: 114"));
}

TEST_F(AlertDescriptionTexts, WithoutLoadedFilesEveryKeyStandsForItself)
{
    // SetUp has already loaded both files, so this reset takes their contents away again. Event
    // 114 then behaves like an unknown code, and states 3 and 0 show their raw keys.
    AlertSpecification::get_instance().resetForTest();
    const auto result = describe(2, 114, 8, "[1, 3, 0]");
    EXPECT_EQ("2  ", result.message);
    EXPECT_EQ(R"(["1","LD_STATE_OPTIMAL","LD_STATE_OFFLINE"])", result.texts);
}

} // namespace
