/*
 * Pins down the text conversions: numbers, hexadecimal, byte arrays, Base64, replacement, compiler
 * dates and the cutting of the URI prefix. Most tests run a table of inputs through one function
 * and print the input when a case fails. Several functions answer unusable input with an ordinary
 * value such as 0, false or an empty text, not with an error, and the tables fix those values.
 */
#include "utils/Conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using utils::Conversion;

TEST(ConversionTest, NumberTexts)
{
    EXPECT_EQ("0", Conversion::to_string(0));
    EXPECT_EQ("18446744073709551615", Conversion::to_string(UINT64_MAX));

    struct Numeric {
        const char* text;
        std::uint32_t expected;
    };
    // The answer is 1 for digits alone and 0 otherwise, so a sign, a leading blank or an empty
    // text is not numeric. A null pointer gives 0 too.
    for (const Numeric& c : {Numeric{"0123", 1}, Numeric{"7", 1}, Numeric{"", 0}, Numeric{"12a", 0},
                             Numeric{"-1", 0}, Numeric{" 1", 0}}) {
        EXPECT_EQ(c.expected, Conversion::is_numeric(c.text)) << c.text;
    }
    EXPECT_EQ(0u, Conversion::is_numeric(nullptr));

    struct Int {
        const char* text;
        std::int32_t expected;
    };
    // The prefix picks the base, despite the function's name: 0x is hexadecimal, a leading 0 is
    // octal (017 is 1 * 8 + 7 = 15) and the rest is decimal. Reading stops at the first character
    // that does not fit, so 12zz gives 12 and zz gives 0.
    for (const Int& c : {Int{"0x1F", 31}, Int{"0X1f", 31}, Int{"017", 15}, Int{"17", 17}, Int{"12zz", 12},
                         Int{"zz", 0}, Int{"-0x10", -16}}) {
        EXPECT_EQ(c.expected, Conversion::hexStringto_int(c.text)) << c.text;
    }

    struct Bool {
        const char* text;
        bool expected;
    };
    // The text is read as a number and a non-zero one is true, -1 included; the word "true" is no
    // number and gives false.
    for (const Bool& c : {Bool{"1", true}, Bool{"42", true}, Bool{"-1", true}, Bool{"0", false},
                          Bool{"true", false}, Bool{"", false}}) {
        EXPECT_EQ(c.expected, Conversion::to_bool(c.text)) << c.text;
    }
}

TEST(ConversionTest, HexadecimalTexts)
{
    // The 16-bit form is padded to four digits, while the 64-bit forms have no leading zeros.
    EXPECT_EQ("0x00ff", Conversion::U16ToHexString(255));
    EXPECT_EQ("0x0000", Conversion::U16ToHexString(0));
    EXPECT_EQ("0xabcd", Conversion::U16ToHexString(0xABCD));
    EXPECT_EQ("0xff", Conversion::U64ToHexString(255));
    EXPECT_EQ("0x0", Conversion::U64ToHexString(0));
    EXPECT_EQ("0xffffffffffffffff", Conversion::U64ToHexString(UINT64_MAX));
    EXPECT_EQ("0xFF", Conversion::U64ToUpperHexString(255));
    EXPECT_EQ("0x0", Conversion::U64ToUpperHexString(0));
    EXPECT_EQ("0x500605B00ABCDEF1", Conversion::U64ToUpperHexString(0x500605B00ABCDEF1ULL));
    EXPECT_EQ("0xFFFFFFFFFFFFFFFF", Conversion::U64ToUpperHexString(UINT64_MAX));

    const std::uint8_t bytes[] = {0x12, 0xAB, 0x00, 0x34};
    // A zero byte ends the dump even within the length: of 12 AB 00 34 just 12AB comes out, and
    // 0x34 is not reached.
    EXPECT_EQ("12AB", Conversion::toHexDump(bytes, 4));
    EXPECT_EQ("12", Conversion::toHexDump(bytes, 1));
    EXPECT_EQ("", Conversion::toHexDump(bytes, 0));
    const std::uint8_t full[] = {0x0f, 0xf0, 0x5a};
    EXPECT_EQ("0FF05A", Conversion::toHexDump(full, 3));
}

TEST(ConversionTest, ByteArraysStopAtLengthOrZero)
{
    const std::uint8_t u8[] = {' ', 'A', 'B', ' ', 'C', 0, 'X', 'Y'};
    // Blanks are dropped wherever they stand in an unsigned array, so " AB C" gives ABC. The
    // signed version below trims the ends and keeps the inner blank.
    EXPECT_EQ("ABC", Conversion::U8ArrayToString(u8, 8));
    EXPECT_EQ("AB", Conversion::U8ArrayToString(u8, 3));
    const char s8[] = {' ', 'A', ' ', 'B', '\t', 0, 'X'};
    EXPECT_EQ("A B", Conversion::S8ArrayToString(s8, 7));
    const char unterminated[] = {'S', 'N', '1', '2'};
    // There is no zero byte here, so the length of 3 is what ends the read.
    EXPECT_EQ("SN1", Conversion::S8ArrayToString(unterminated, 3));
}

TEST(Base64Test, EncodesEveryByteWithPadding)
{
    struct Case {
        std::string plain;
        const char* encoded;
    };
    // The explicit length 3 keeps the zero byte in the string; built from the literal alone it
    // would end after "a".
    for (const Case& c : {Case{"", ""}, Case{"abc", "YWJj"}, Case{"ab", "YWI="}, Case{"a", "YQ=="},
                          Case{std::string("a\0b", 3), "YQBi"},
                          Case{"user:pass word", "dXNlcjpwYXNzIHdvcmQ="}, Case{"\xff\xfe\xfd", "//79"}}) {
        EXPECT_EQ(c.encoded, Conversion::encodeStringtoBase64(c.plain)) << c.encoded;
        EXPECT_EQ(c.plain, Conversion::decodeStringtoBase64(c.encoded)) << c.encoded;
    }
}

TEST(Base64Test, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet)
{
    struct Case {
        const char* encoded;
        std::string plain;
    };
    // Each character carries 6 bits and only full bytes come out: YW before the '*' holds 12 bits
    // and gives "a", YWI without its padding holds 18 and gives "ab", and a lone Y gives nothing.
    for (const Case& c : {Case{"YW*j", "a"}, Case{"YWI", "ab"}, Case{"Y", ""}, Case{"YWJj=YWJj", "abc"},
                          Case{"YWJj\nYWJj", "abc"}, Case{"*", ""}}) {
        EXPECT_EQ(c.plain, Conversion::decodeStringtoBase64(c.encoded)) << c.encoded;
    }
}

TEST(ConversionTest, ReplaceStringReplacesOnlyTheFirstOccurrence)
{
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    // An empty search text changes nothing, although std::string::find would match it at position
    // 0.
    for (const Case& c : {Case{"a-b-c", "-", "+", "a+b-c"}, Case{"abc", "x", "y", "abc"},
                          Case{"/api/1.0/x", "/api/1.0", "", "/x"}, Case{"abc", "", "z", "abc"}}) {
        std::string text = c.text;
        EXPECT_EQ(c.expected, Conversion::replaceString(text, c.search, c.replacement));
        // The text passed in is changed in place, besides being returned.
        EXPECT_EQ(c.expected, text);
    }
}

TEST(ConversionTest, AnsiDateBecomesIsoDate)
{
    struct Case {
        const char* date;
        const char* time;
        const char* month;
        const char* expected;
    };
    // "Mar 7" lacks the year, so the result is empty. The quoted case gives the same text as the
    // bare one.
    for (const Case& c : {Case{"Mar  7 2015", "09:05:03", "03", "2015-03-07T09:05:03"},
                          Case{"Dec 25 2019", "23:59:59", "12", "2019-12-25T23:59:59"},
                          Case{"\"Mar  7 2015\"", "\"09:05:03\"", "03", "2015-03-07T09:05:03"},
                          Case{"Mar 7", "09:05:03", "03", ""}}) {
        std::string date = c.date;
        std::string time = c.time;
        std::string month = c.month;
        EXPECT_EQ(c.expected, Conversion::convertANSIDateToOrvikDate(date, time, month)) << c.date;
        // Quotes are stripped from the caller's own strings, which is why each case is copied into
        // variables first.
        EXPECT_EQ(std::string::npos, date.find('"'));
        EXPECT_EQ(std::string::npos, time.find('"'));
    }
}

} // namespace

namespace {

TEST(ConversionTest, TrimPrefixUriCutsTheLengthOfTheConfiguredPrefix)
{
    // No configuration file in the test home: the default prefix applies.
    const std::string prefix = "/veltrax/storage/bk/api/1.0";
    EXPECT_EQ("/servers/0/login", utils::Conversion::trimPrefixURI(prefix + "/servers/0/login"));
    // Whatever the characters are, only the length counts.
    EXPECT_EQ("/x", utils::Conversion::trimPrefixURI(std::string(prefix.size(), '#') + "/x"));
    // A URI that is no longer than the prefix gives an empty text: "/short" has 6 characters
    // against 27, where a plain substr from 27 would throw.
    EXPECT_EQ("", utils::Conversion::trimPrefixURI(prefix));
    EXPECT_EQ("", utils::Conversion::trimPrefixURI("/short"));
}

} // namespace
