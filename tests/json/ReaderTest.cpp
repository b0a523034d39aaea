// The reader: documents it builds, and every error with its message and place.

#include "json/Reader.h"
#include "json/Elements.h"
#include "json/Writer.h"

#include "CommaLocale.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace json {
// Locations in failure messages.
void PrintTo(const Reader::Location& l, std::ostream* os)
{
    *os << "line " << l.line << " column " << l.column << " offset " << l.offset;
}
} // namespace json

namespace {

using namespace json;

// Reads a text expected to be valid; an exception from the reader passes through and fails the
// calling test.
Object read(const std::string& text)
{
    Object object;
    std::istringstream input(text);
    Reader::Read(object, input);
    return object;
}

// Returns the element by value, because the object it comes from ends with this call. The object
// is const, so a missing name throws instead of adding a member.
UnknownElement member(const std::string& text, const std::string& name = "v")
{
    const Object object = read(text);
    return object[name];
}

TEST(ReaderTest, ValuesOfEveryKind)
{
    struct Case {
        const char* text;
        UnknownElement expected;
    };
    // The expected values are whole elements, so the kind is compared as well as the value.
    // Leading zeros are accepted, as in 007. The largest 64-bit number has no exact double; the
    // text and the literal both round to 2 to the power of 64 and so compare equal.
    const Case cases[] = {
        {R"({"v": "text"})", String("text")},
        {R"({"v": ""})", String("")},
        {R"({"v": true})", Boolean(true)},
        {R"({"v": false})", Boolean(false)},
        {R"({"v": null})", Null()},
        {R"({"v": 42})", Number(42)},
        {R"({"v": -0.5})", Number(-0.5)},
        {R"({"v": 1e5})", Number(100000)},
        {R"({"v": 2.5E-3})", Number(0.0025)},
        {R"({"v": 007})", Number(7)},
        {R"({"v": 18446744073709551615})", Number(18446744073709551615.0)},
        {R"({"v": {}})", Object()},
        {R"({"v": []})", Array()},
        {"{\"v\":\"\\\" \\/ \\\\ \\b \\f \\n \\r \\t\"}", String("\" / \\ \b \f \n \r \t")},
        // Raw control and high bytes inside strings are taken as they are.
        {"{\"v\":\"a\x01\xC3\xA9\"}", String("a\x01\xC3\xA9")},
        {" \t\r\n\v\f{\"v\":1}\n ", Number(1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(member(c.text), c.expected) << c.text;
    }
}

TEST(ReaderTest, NumbersAreNeverUInt64)
{
    // Even a whole number without a sign becomes a Number, so code that looks for a UInt64 in a
    // document just read does not find one.
    EXPECT_TRUE(member(R"({"v": 5})").Is<Number>());
}

TEST(ReaderTest, NestedDocumentKeepsOrder)
{
    // The names come in neither object in alphabetical order, and equality of objects counts the
    // order, so a reader that sorted members would fail.
    const Object object = read(R"({"z": [1, {"b": null, "a": [true]}], "y": {}})");
    Object expected;
    expected["z"][0] = Number(1);
    expected["z"][1]["b"] = Null();
    expected["z"][1]["a"][0] = Boolean(true);
    expected["y"] = Object();
    EXPECT_EQ(object, expected);
}

TEST(ReaderTest, UnicodeEscapesBecomeUtf8)
{
    struct Case {
        const char* text;
        std::string expected;
    };
    // A surrogate pair becomes one character: d83d gives 3d times 400 and de00 gives 200, all
    // hexadecimal, which with 10000 added is 1f600, four bytes in UTF-8. The last case passes a
    // length of 3 because a string made from the bare literal would end at the zero byte.
    const Case cases[] = {
        {R"({"v":"\u0041"})", "A"},
        {R"({"v":"\u00e9\u00E9"})", "\xC3\xA9\xC3\xA9"},
        {R"({"v":"\u2019"})", "\xE2\x80\x99"},
        {R"({"v":"\uffff"})", "\xEF\xBF\xBF"},
        {R"({"v":"\ud83d\ude00!"})", "\xF0\x9F\x98\x80!"},
        {R"({"v":"\udbff\udfff"})", "\xF4\x8F\xBF\xBF"},
        {R"({"v":"a\u0000b"})", std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(member(c.text), UnknownElement(String(c.expected))) << c.text;
    }
}

// Shared by the tests of scan and parse errors: a scan error has a single place, a parse error has
// the begin and end of a token.
struct ErrorCase {
    const char* text;
    const char* message;
    Reader::Location begin; // the scanner's place for a scan error
    Reader::Location end;   // unused for scan errors
};

// Lines, columns and offsets all count from 0, so the first character of a text is at(0, 0, 0).
Reader::Location at(unsigned int line, unsigned int column, unsigned int offset)
{
    Reader::Location location;
    location.line = line;
    location.column = column;
    location.offset = offset;
    return location;
}

TEST(ReaderTest, ScanErrors)
{
    // A wrong character that starts a token is reported at itself. In a broken word the place is
    // just after the mismatch: in nul1 the 1 is at offset 9 and the error at 10. When the input
    // ends early, the place is the end of the text. In the last case the column starts again on
    // each line while the offset runs on, giving column 5 and offset 15.
    const ErrorCase cases[] = {
        {R"({"v": +1})", "Unexpected character in stream: +", at(0, 6, 6), {}},
        {R"({"v": .5})", "Unexpected character in stream: .", at(0, 6, 6), {}},
        {"{\"v\": \xC3\xA9}", "Unexpected character in stream: \xC3", at(0, 6, 6), {}},
        {R"({"v": tru)", "Expected string: true", at(0, 9, 9), {}},
        {R"({"v": nul1})", "Expected string: null", at(0, 10, 10), {}},
        {R"({"v": fals})", "Expected string: false", at(0, 11, 11), {}},
        {R"({"v": "abc)", "Expected string: \"", at(0, 10, 10), {}},
        {R"({"v": "\x"})", "Unrecognized escape sequence found in string: \\x", at(0, 9, 9), {}},
        {R"({"v": "\)", "Expected string: \"", at(0, 8, 8), {}},
        // Escapes of a lone or broken surrogate, or too few hexadecimal digits,
        // fail at the backslash of the escape.
        {R"({"v": "ab\ud800"})", "Invalid unicode escape sequence", at(0, 9, 9), {}},
        {R"({"v": "\ud800\u0041"})", "Invalid unicode escape sequence", at(0, 7, 7), {}},
        {R"({"v": "\udc00"})", "Invalid unicode escape sequence", at(0, 7, 7), {}},
        {R"({"v": "\u12"})", "Invalid unicode escape sequence", at(0, 7, 7), {}},
        {R"({"v": "\u12G4"})", "Invalid unicode escape sequence", at(0, 7, 7), {}},
        {"{\n\"a\": 1,\n\"v\": @}", "Unexpected character in stream: @", at(2, 5, 15), {}},
    };
    for (const ErrorCase& c : cases) {
        // A new object for each case, so that the check for emptiness below speaks of this case
        // alone.
        Object object;
        std::istringstream input(c.text);
        try {
            Reader::Read(object, input);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const Reader::ScanException& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
            EXPECT_EQ(e.location(), c.begin) << c.text;
        }
        // This holds even for the last case, where the member a is complete before the bad
        // character: a scan error must come before anything is stored, unlike a parse error.
        EXPECT_TRUE(object.Empty()) << "a scan error leaves the object untouched";
    }
}

TEST(ReaderTest, ParseErrors)
{
    // The end is one past the last character of the token: 1.2.3 begins at 6 and ends at 11. A
    // name counts with its quotes, so the second "a" spans 9 to 12. When tokens run out, the place
    // is that of the last token, or all zeros if there was none. 1e999 is well formed but too
    // large for a double, hence its own message.
    const ErrorCase cases[] = {
        {" \n ", "Unexpected end of token stream", at(0, 0, 0), at(0, 0, 0)},
        {"", "Unexpected end of token stream", at(0, 0, 0), at(0, 0, 0)},
        {R"({"v": 1)", "Unexpected end of token stream", at(0, 6, 6), at(0, 7, 7)},
        {R"({"v": [1,)", "Unexpected end of token stream", at(0, 8, 8), at(0, 9, 9)},
        {"[1]", "Unexpected token: [", at(0, 0, 0), at(0, 1, 1)},
        {"{} {}", "Expected End of token stream; found {", at(0, 3, 3), at(0, 4, 4)},
        {R"({"v": 1.2.3})", "Unexpected character in NUMBER token: .", at(0, 6, 6), at(0, 11, 11)},
        {R"({"v": 1-2})", "Unexpected character in NUMBER token: -", at(0, 6, 6), at(0, 9, 9)},
        {R"({"v": -})", "Unexpected character in NUMBER token: -", at(0, 6, 6), at(0, 7, 7)},
        {R"({"v": 1e})", "Unexpected character in NUMBER token: e", at(0, 6, 6), at(0, 8, 8)},
        {R"({"v": 1e999})", "Number out of range: 1e999", at(0, 6, 6), at(0, 11, 11)},
        {R"({"v": -1e999})", "Number out of range: -1e999", at(0, 6, 6), at(0, 12, 12)},
        {R"({"a": 1, "a": 2})", "Duplicate object member token: a", at(0, 9, 9), at(0, 12, 12)},
        {R"({"a": 1,})", "Unexpected token: }", at(0, 8, 8), at(0, 9, 9)},
        {R"({"a": [1,]})", "Unexpected token: ]", at(0, 9, 9), at(0, 10, 10)},
        {R"({"a" 1})", "Unexpected token: 1", at(0, 5, 5), at(0, 6, 6)},
        {R"({1: 1})", "Unexpected token: 1", at(0, 1, 1), at(0, 2, 2)},
        {R"({"a": :})", "Unexpected token: :", at(0, 6, 6), at(0, 7, 7)},
        {R"({"a": 1 "b": 2})", "Unexpected token: b", at(0, 8, 8), at(0, 11, 11)},
        {"{\n\"a\": 1,\n\"b\": }", "Unexpected token: }", at(2, 5, 15), at(2, 6, 16)},
    };
    for (const ErrorCase& c : cases) {
        Object object;
        std::istringstream input(c.text);
        try {
            Reader::Read(object, input);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const Reader::ParseException& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
            EXPECT_EQ(e.locationBegin(), c.begin) << c.text;
            EXPECT_EQ(e.locationEnd(), c.end) << c.text;
        }
    }
}

TEST(ReaderTest, CompletedMembersStayAfterAParseError)
{
    Object object;
    // The fault is the second a, after two complete members. Both stay, and a keeps its first
    // value of 1 instead of taking 3.
    std::istringstream input(R"({"a": 1, "b": [2], "a": 3})");
    EXPECT_THROW(Reader::Read(object, input), Reader::ParseException);
    Object expected;
    expected["a"] = Number(1);
    expected["b"][0] = Number(2);
    EXPECT_EQ(object, expected);
}

// A body of many members (an inner object's too) is read whole and in order,
// and a name given twice among them is refused where it comes again.
TEST(ReaderTest, ManyMembersAreReadAndARepeatedNameAmongThemIsRefused)
{
    const std::size_t count = 3000;
    std::string members;
    for (std::size_t i = 0; i < count; ++i) {
        // Only the first member goes without a leading comma, so the list can stand right after a
        // brace and be followed by further members.
        members += (i == 0 ? "\"" : ", \"") + std::string("member ") + std::to_string(i) +
                   "\": " + std::to_string(i);
    }
    // The same names are used in the outer and the inner object, since a name must be unique only
    // within its own object. The inner object is the one extra member of the outer.
    const Object object = read("{" + members + ", \"inner\": {" + members + "}}");
    ASSERT_EQ(object.Size(), count + 1);
    const Object& inner = object["inner"];
    ASSERT_EQ(inner.Size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "member " + std::to_string(i);
        // The distance from the beginning checks the order as well as the presence of the name.
        EXPECT_EQ(object.Find(name) - object.begin(), static_cast<std::ptrdiff_t>(i)) << name;
        EXPECT_EQ(inner[name], UnknownElement(Number(static_cast<double>(i)))) << name;
    }

    const std::string repeated = "{" + members + ", \"member 17\": 0}";
    Object partial;
    std::istringstream input(repeated);
    try {
        Reader::Read(partial, input);
        ADD_FAILURE() << "a repeated name is read";
    } catch (const Reader::ParseException& e) {
        EXPECT_EQ(std::string(e.what()), "Duplicate object member token: member 17");
        // The text ends with "member 17": 0} which is 15 characters: 11 for the quoted name, then
        // colon, space, 0 and brace. The error therefore begins at the opening quote of the
        // repeated name.
        EXPECT_EQ(e.locationBegin().offset, repeated.size() - 15);
    }
    // The members read before the repeated one remain.
    EXPECT_EQ(partial.Size(), count);
}

TEST(ReaderTest, ExceptionsAreJsonExceptions)
{
    Object object;
    std::istringstream scanFault("{\"v\": #}");
    // Caught by the base type, so a caller can handle scan and parse errors with one handler.
    EXPECT_THROW(Reader::Read(object, scanFault), Exception);
    std::istringstream parseFault("{\"v\": }");
    EXPECT_THROW(Reader::Read(object, parseFault), Exception);
}

std::string nested(std::size_t levels)
{
    // {"a":[{"a":[ ... ]}]} with `levels` objects and arrays together.
    std::string text;
    // Closing brackets are gathered in the order of opening and appended in reverse, so the
    // innermost closes first. Three levels give {"a":[{"a":1}]}.
    std::string close;
    for (std::size_t i = 0; i < levels; ++i) {
        text += i % 2 == 0 ? "{\"a\":" : "[";
        close += i % 2 == 0 ? '}' : ']';
    }
    text += '1';
    text.append(close.rbegin(), close.rend());
    return text;
}

TEST(ReaderTest, NestingUpToTheLimitIsRead)
{
    // The limit counts objects and arrays together, the outermost object included, and a document
    // of exactly that depth is still read.
    const std::string text = nested(Reader::MAX_NESTING_DEPTH);
    Object object;
    std::istringstream input(text);
    EXPECT_NO_THROW(Reader::Read(object, input));
}

TEST(ReaderTest, NestingBeyondTheLimitFailsAtTheOpeningToken)
{
    const std::string text = nested(Reader::MAX_NESTING_DEPTH + 1);
    Object object;
    std::istringstream input(text);
    try {
        Reader::Read(object, input);
        FAIL() << "no error";
    } catch (const Reader::ParseException& e) {
        EXPECT_STREQ(e.what(), "Nesting too deep");
        // The only 1 in the text is the innermost value, so the last opening bracket before it is
        // the one level too many. For three levels the 1 is at 11 and the bracket found is at 6.
        // The text is a single line, so column and offset are equal.
        const unsigned int offset = static_cast<unsigned int>(text.find_last_of("{[", text.find('1')));
        EXPECT_EQ(e.locationBegin(), at(0, offset, offset));
        EXPECT_EQ(e.locationEnd(), at(0, offset + 1, offset + 1));
    }
}

// A 64 KB body of brackets alone must fail cleanly, not exhaust the stack.
TEST(ReaderTest, BodyOfBracketsFailsWithoutExhaustingTheStack)
{
    const std::string text = "{\"a\":" + std::string(std::size_t{64} * 1024, '[');
    Object object;
    std::istringstream input(text);
    EXPECT_THROW(Reader::Read(object, input), Reader::ParseException);
}

using ReaderLocaleTest = jsontest::CommaGlobalLocale;

TEST_F(ReaderLocaleTest, NumbersIgnoreTheGlobalLocale)
{
    // Where the decimal point is a comma, a conversion that follows the locale would stop at the
    // dot and give 0 here.
    EXPECT_EQ(member(R"({"v": 0.5})"), UnknownElement(Number(0.5)));
    EXPECT_EQ(member(R"({"v": 1234567})"), UnknownElement(Number(1234567)));
}

} // namespace
