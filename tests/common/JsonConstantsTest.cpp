// The constant tables: every constant whose text follows from its name must
// really follow the naming rule (a slip in the table shows up here), the
// texts of their own are spot-checked, and every text is printable ASCII.

#include "common/JsonConstants.h"
#include "common/PyrrhexJsonConstants.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A row of either table; which macro listed the constant sets followsRule, and
// expectRuleAndPrintable picks its comparison by it.
struct Entry {
    const char* name;
    const char* exported; // the library's pointer
    bool followsRule;
};

// The table file is expanded with both macros defined here. The name is turned into a string and
// the pointer is read from the class, while the text argument is dropped, so the check compares
// the library's value with the rule and not the table with itself. The #undef lines let the next
// table define the same macros again.
const std::vector<Entry> CONSTANTS = {
#define JSON_CONSTANT(name, text) {#name, constants::JsonConstants::name, true},
#define JSON_CONSTANT_TEXT(name, text) {#name, constants::JsonConstants::name, false},
#include "common/JsonConstantsTable.inc"
#undef JSON_CONSTANT
#undef JSON_CONSTANT_TEXT
};

const std::vector<Entry> PYRRHEX_CONSTANTS = {
#define JSON_CONSTANT(name, text) {#name, pyrrhexConstants::JsonConstants::name, true},
#define JSON_CONSTANT_TEXT(name, text) {#name, pyrrhexConstants::JsonConstants::name, false},
#include "common/PyrrhexJsonConstantsTable.inc"
#undef JSON_CONSTANT
#undef JSON_CONSTANT_TEXT
};

// "ACCESS_LEVEL" -> "accessLevel": the first word in lower case, each later
// word with its first character upper case and the rest lower case.
std::string textByRule(const std::string& name)
{
    std::string text;
    // An underscore is dropped and only marks that the next character opens a word, so
    // "IS_I2c_ERRORS_DETECTED" gives "isI2cErrorsDetected".
    bool wordStart = false;
    bool firstWord = true;
    for (char c : name) {
        if (c == '_') {
            wordStart = true;
            firstWord = false;
            continue;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        // Digits pass through both conversions unchanged: "TYPE_2_5_GT" would give "type25Gt", so
        // its real text "2.5GT" has to be listed as a text of its own. The unsigned char is needed
        // because these functions are undefined for negative values other than EOF.
        text += static_cast<char>(wordStart && !firstWord ? std::toupper(u) : std::tolower(u));
        wordStart = false;
    }
    return text;
}

void expectRuleAndPrintable(const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries) {
        // A null pointer must stop the loop here, since strlen would read through it. The ASSERT
        // leaves just this helper, so the caller still goes on to its next table.
        ASSERT_NE(entry.exported, nullptr) << entry.name;
        EXPECT_GT(std::strlen(entry.exported), 0u) << entry.name;
        for (const char* p = entry.exported; *p != '\0'; ++p) {
            // A byte above 0x7E fails whether char is signed or not: it is either negative or at
            // least 0x7F.
            EXPECT_TRUE(*p >= 0x20 && *p < 0x7F) << entry.name << " holds byte " << int(*p);
        }
        if (entry.followsRule) {
            EXPECT_EQ(textByRule(entry.name), entry.exported) << entry.name;
        } else {
            // The reverse check keeps the split between the two macros exact: an entry whose text
            // happens to match the rule has to move to JSON_CONSTANT.
            EXPECT_NE(textByRule(entry.name), entry.exported)
                << entry.name << " is listed with a text of its own but follows the rule";
        }
    }
}

std::size_t countFollowingRule(const std::vector<Entry>& entries)
{
    std::size_t count = 0;
    for (const Entry& entry : entries) {
        count += entry.followsRule ? 1 : 0;
    }
    return count;
}

TEST(JsonConstantsTest, CountsOfBothTables)
{
    // These totals catch a lost or added row, which the per-entry checks cannot notice. They leave
    // 1639 - 820 = 819 and 83 - 61 = 22 texts of their own; whoever changes a table must change
    // the numbers too.
    EXPECT_EQ(CONSTANTS.size(), 1639u);
    EXPECT_EQ(countFollowingRule(CONSTANTS), 820u);
    EXPECT_EQ(PYRRHEX_CONSTANTS.size(), 83u);
    EXPECT_EQ(countFollowingRule(PYRRHEX_CONSTANTS), 61u);
}

TEST(JsonConstantsTest, RuleTextsFollowTheNameAndAllTextsArePrintable)
{
    expectRuleAndPrintable(CONSTANTS);
    expectRuleAndPrintable(PYRRHEX_CONSTANTS);
}

TEST(JsonConstantsTest, SelectedTexts)
{
    struct Case {
        const char* actual;
        const char* expected;
    };
    // The expected texts are written out by hand, independent of textByRule. Some follow the rule,
    // others break it, such as ACTION_TYPE, which is "type" and not "actionType".
    const Case cases[] = {
        {constants::JsonConstants::ACCESS_LEVEL, "accessLevel"},
        {constants::JsonConstants::ABSOLUTE_STATE_OF_CHARGE, "absoluteStateOfCharge"},
        {constants::JsonConstants::BBU_MODE, "bbuMode"},
        {constants::JsonConstants::BLOCK_SIZE, "blockSize"},
        {constants::JsonConstants::IS_I2c_ERRORS_DETECTED, "isI2cErrorsDetected"},
        {constants::JsonConstants::T10_POWER_MODE_SUPPORTED, "t10PowerModeSupported"},
        {constants::JsonConstants::ACTION_TYPE, "type"},
        {constants::JsonConstants::CELSIUS, "C"},
        {constants::JsonConstants::ABRT_CC_ER, "abortCCOnError"},
        {constants::JsonConstants::ACTION_ADD, "ADD"},
        {constants::JsonConstants::DAILY, "DAILY"},
        {constants::JsonConstants::SUCCESS_CODE, "0"},
        {constants::JsonConstants::FAILURE_CODE, "1"},
        {constants::JsonConstants::REBOOT_REQUIRED, "Status ok but reboot is required to take effect."},
        {constants::JsonConstants::PUSH_EVENT, "event_"},
        {constants::JsonConstants::TYPE_2_5_GT, "2.5GT"},
        {constants::JsonConstants::UNKNOWN, "UnKnown"},
        {pyrrhexConstants::JsonConstants::CACHE_TYPE, "cacheType"},
        {pyrrhexConstants::JsonConstants::PROPERTIES_ALLOWED, "allowed"},
        {pyrrhexConstants::JsonConstants::TYPE_PYRRHEX_VD, "TYPE_PYRRHEX_VD"},
        {pyrrhexConstants::JsonConstants::IS_SSCD, "isSSCD"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.actual, c.expected);
    }
}

} // namespace
