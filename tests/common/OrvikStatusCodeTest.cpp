/*
 * Checks the text that getOrvikStatusDesc builds from a status code and an operation path. The
 * result is a description, then a line with the path as given, then a line with the element, which
 * is the path cut before its first "/operations". The tests compare whole results for chosen
 * codes, then the bytes of one non-ASCII text, then the presence of a description for the codes
 * 69633 to 69642.
 */
#include "common/OrvikStatusCode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plugins::OrvikStatusCode;

TEST(OrvikStatusCodeTest, DescriptionsWithOperationAndElementDetails)
{
    struct Case {
        unsigned int code;
        std::string details;
        std::string expected;
    };
    // A path without "/operations" appears in both lines unchanged, and an empty one leaves both
    // labels in place. Codes 0 and 69643 have no description, so their result begins with the
    // newline.
    const Case cases[] = {
        {69638, "/servers/1/controllers/0/operations/CONSISTENCY-CHECK",
         "Operation already in progress"
         "\n Operation Details : /servers/1/controllers/0/operations/CONSISTENCY-CHECK"
         "\n Element Details : /servers/1/controllers/0"},
        {69634, "/servers/1/controllers/7",
         "Requested element not found in the stack."
         "\n Operation Details : /servers/1/controllers/7"
         "\n Element Details : /servers/1/controllers/7"},
        // Cut at the first "/operations" only.
        {69637, "/a/operations/b/operations",
         "Operation is either not allowed or not supported."
         "\n Operation Details : /a/operations/b/operations"
         "\n Element Details : /a"},
        {0, "/servers/1", "\n Operation Details : /servers/1\n Element Details : /servers/1"},
        {69643, "", "\n Operation Details : \n Element Details : "},
        {69633, "", "Schema validation error\n Operation Details : \n Element Details : "},
        {69642, "/x",
         "User action may require to complete the performed operation"
         "\n Operation Details : /x\n Element Details : /x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrvikStatusCode::getOrvikStatusDesc(c.code, c.details), c.expected) << c.code;
    }
}

// The apostrophe is U+2019 in UTF-8, never the single byte 0x92.
TEST(OrvikStatusCodeTest, MaximumLimitTextIsUtf8)
{
    const std::string text = OrvikStatusCode::getOrvikStatusDesc(69641, "/x");
    // Cutting at the first newline leaves the description alone. The escape \x99 ends before the
    // "t" because that is not a hexadecimal digit.
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "Maximum limit is reached, can\xE2\x80\x99t perform the requested operation");
    EXPECT_EQ(text.find('\x92'), std::string::npos);
}

TEST(OrvikStatusCodeTest, EveryKnownCodeHasAText)
{
    for (unsigned int code = 69633; code <= 69642; ++code) {
        const std::string text = OrvikStatusCode::getOrvikStatusDesc(code, "");
        // The newline's position is the description's length, so a code without a description
        // gives 0 and fails.
        EXPECT_GT(text.find('\n'), 10u) << code;
    }
}

} // namespace
