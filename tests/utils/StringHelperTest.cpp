/*
 * Fixes the behaviour of the string helpers and of the UUID generator that callers rely on at the
 * edges: bytes above 0x7F, embedded nulls, empty input, and outputs left over from before. Case,
 * trim and replace change their argument in place, split fills a vector, and the address check
 * reports through two flags as well as its result. The UUID tests cover both forms of generate:
 * without an argument it makes a random one, with text it parses and normalises.
 */
#include "utils/StringHelper.h"
#include "utils/RandomGenerator.h"

#include <gtest/gtest.h>

#include <locale>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using utils::StringHelper;

TEST(StringHelperTest, CaseAndTrim)
{
    // The three calls build on each other: the same string is raised, lowered and then trimmed,
    // and the first two must leave the outer blanks alone.
    std::string text = " MiXed 1-a\t";
    StringHelper::to_upper(text);
    EXPECT_EQ(" MIXED 1-A\t", text);
    StringHelper::to_lower(text);
    EXPECT_EQ(" mixed 1-a\t", text);
    StringHelper::trim(text);
    EXPECT_EQ("mixed 1-a", text);

    // Only ASCII letters change case; the bytes of other characters stay.
    std::string accented = "\xC3\x84rger @Z[ `a{ \xE4";
    StringHelper::to_lower(accented);
    EXPECT_EQ("\xC3\x84rger @z[ `a{ \xE4", accented);
    StringHelper::to_upper(accented);
    EXPECT_EQ("\xC3\x84RGER @Z[ `A{ \xE4", accented);
    // Every byte as the classic locale has it.
    for (int byte = 0; byte < 256; ++byte) {
        // Bytes from 128 up become negative where char is signed, which is where table lookups or
        // the C functions go wrong if the value is used directly.
        const char c = static_cast<char>(byte);
        std::string lower(1, c), upper(1, c), spaced(1, c);
        StringHelper::to_lower(lower);
        StringHelper::to_upper(upper);
        StringHelper::trim(spaced);
        EXPECT_EQ(std::tolower(c, std::locale::classic()), lower[0]) << byte;
        EXPECT_EQ(std::toupper(c, std::locale::classic()), upper[0]) << byte;
        // A one-character string ends up empty exactly when that character is whitespace, which
        // turns trim into a test of single bytes.
        EXPECT_EQ(std::isspace(c, std::locale::classic()), spaced.empty()) << byte;
    }
    // Byte 0xA0, a no-break space in Latin-1, is not whitespace here and stays. Text made up of
    // blanks only becomes empty.
    for (const auto& c : std::vector<std::pair<std::string, std::string>>{{"\t\n\v\f\r a b \r\n", "a b"},
                                                                          {" \t ", ""},
                                                                          {"", ""},
                                                                          {"x", "x"},
                                                                          {"\xA0x\xA0", "\xA0x\xA0"}}) {
        std::string trimmed = c.first;
        StringHelper::trim(trimmed);
        EXPECT_EQ(c.second, trimmed);
    }

    EXPECT_TRUE(StringHelper::compare_ignore_case("FullAccess", "FULLACCESS"));
    EXPECT_FALSE(StringHelper::compare_ignore_case("abc", "abcd"));
    EXPECT_FALSE(StringHelper::compare_ignore_case("abc", "abd"));
    EXPECT_TRUE(StringHelper::starts_with("/servers/1", "/servers"));
    EXPECT_TRUE(StringHelper::starts_with("abc", ""));
    EXPECT_FALSE(StringHelper::starts_with("/serv", "/servers"));
}

TEST(StringHelperTest, SplitKeepsEmptyElements)
{
    struct Case {
        const char* text;
        const char* separators;
        std::vector<std::string> parts;
    };
    // The second argument is a set of single separator characters, so ",;" splits at either. There
    // is always one part more than there are separators, which makes empty text give one empty
    // part, not none.
    for (const Case& c :
         {Case{"a,,b", ",", {"a", "", "b"}}, Case{",a", ",", {"", "a"}}, Case{"a,", ",", {"a", ""}},
          Case{"", ",", {""}}, Case{"a;b,c", ",;", {"a", "b", "c"}}, Case{"abc", ",", {"abc"}}}) {
        // The old element must be gone afterwards, so split has to clear the vector rather than
        // append to it.
        std::vector<std::string> parts{"stale"};
        StringHelper::split(parts, c.text, c.separators);
        EXPECT_EQ(c.parts, parts) << c.text;
    }
}

TEST(StringHelperTest, ReplaceAllDoesNotRescanReplacements)
{
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    // In the first row each "a" becomes "aa", giving six; searching the inserted text again would
    // never end. "abab" gives "bb" for the same reason. An empty search string matches nowhere and
    // leaves the text alone.
    for (const Case& c :
         {Case{"aaa", "a", "aa", "aaaaaa"}, Case{"a.b.c", ".", "", "abc"}, Case{"abab", "ab", "b", "bb"},
          Case{"xyz", "q", "r", "xyz"}, Case{"xyz", "", "r", "xyz"}}) {
        std::string text = c.text;
        StringHelper::replace(text, c.search, c.replacement);
        EXPECT_EQ(c.expected, text) << c.text;
    }
}

TEST(StringHelperTest, ReplacePrintableCharReplacesControlAndHighBytes)
{
    std::string text = "line1\r\nline2\t\x01\xe9!";
    StringHelper::replacePrintableChar(text, "_");
    // One replacement per byte: the carriage return and line feed give two underscores, and the
    // tab, 0x01 and 0xE9 give three.
    EXPECT_EQ("line1__line2___!", text);
    std::string removed = "a\nb";
    StringHelper::replacePrintableChar(removed, "");
    EXPECT_EQ("ab", removed);
}

TEST(StringHelperTest, ControlCharactersAreFoundAnywhere)
{
    const struct {
        // A std::string rather than a C string, because two rows contain a null byte and are built
        // with an explicit length; a plain literal would end at the null.
        std::string text;
        bool control;
    } cases[] = {
        {"", false},
        {"plain name ~!", false},
        {"caf\xC3\xA9 \xE2\x82\xAC", false}, // UTF-8 letters
        {std::string("u\0junk", 6), true},
        {std::string("\0", 1), true},
        {"tab\there", true},
        {"line\n", true},
        {"\x1Fx", true},
        {"del\x7F", true},
    };
    for (const auto& c : cases) {
        // Bytes above 0x7F do not count as control characters here, although replacePrintableChar
        // replaces them.
        EXPECT_EQ(c.control, StringHelper::hasControlCharacter(c.text)) << c.text.size();
    }
}

TEST(StringHelperTest, HashFoldsSignedCharacters)
{
    EXPECT_EQ(0, StringHelper::getStringArrayHashCode(""));
    // From a seed of 0 only the character and the constant remain: 0x61 + 0x9E3779B9 = 0x9E377A1A.
    EXPECT_EQ(static_cast<std::int32_t>(0x9E377A1Au), StringHelper::getStringArrayHashCode("a"));
    // Second step by hand: seed ^= 'b' + 0x9E3779B9 + (seed << 6) + (seed >> 2).
    const std::uint32_t a = 0x9E377A1Au;
    // Computed in unsigned 32-bit arithmetic, where overflow wraps by definition; the cast to
    // signed comes last.
    const std::uint32_t ab = a ^ (0x62u + 0x9E3779B9u + (a << 6) + (a >> 2));
    EXPECT_EQ(static_cast<std::int32_t>(ab), StringHelper::getStringArrayHashCode("ab"));
    // 0xE9 counts as 0xFFFFFFE9.
    EXPECT_EQ(static_cast<std::int32_t>(0xFFFFFFE9u + 0x9E3779B9u),
              StringHelper::getStringArrayHashCode("\xe9"));
}

TEST(StringHelperTest, ValidatesIpAddresses)
{
    struct Case {
        const char* text;
        bool valid;
        bool v4;
        bool v6;
    };
    // An IPv4 address mapped into IPv6 counts as v6 only. The whole text must be an address, so a
    // trailing space is enough to refuse it.
    for (const Case& c : {Case{"192.168.1.30", true, true, false}, Case{"192.168.1.300", false, false, false},
                          Case{"fe80::1", true, false, true}, Case{"::ffff:10.0.0.1", true, false, true},
                          Case{"2001:db8:0:0:0:0:0:1", true, false, true}, Case{"", false, false, false},
                          Case{"host.example", false, false, false}, Case{"1.2.3", false, false, false},
                          Case{"1.2.3.4 ", false, false, false}, Case{"fe80:::1", false, false, false}}) {
        bool v4 = false;
        bool v6 = false;
        EXPECT_EQ(c.valid, StringHelper::validateIPAddtess(c.text, v4, v6)) << c.text;
        EXPECT_EQ(c.v4, v4) << c.text;
        EXPECT_EQ(c.v6, v6) << c.text;
    }
    // Flags stay as they were on failure.
    bool v4 = true;
    // Both flags start true here because the rows above start them false, where a function that
    // reset them on failure would go unnoticed.
    bool v6 = true;
    EXPECT_FALSE(StringHelper::validateIPAddtess("nope", v4, v6));
    EXPECT_TRUE(v4);
    EXPECT_TRUE(v6);
}

TEST(RandomGeneratorTest, RandomUuidsAreVersion4AndUnique)
{
    // The fixed 4 is the version digit, and the digit from 8 to b carries the variant bits.
    // Upper-case output would not match.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = utils::RandomGenerator::generate();
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    // The set drops duplicates, so a single repeated id would make it smaller than 2000.
    EXPECT_EQ(2000u, seen.size());
}

TEST(RandomGeneratorTest, ParsesAcceptedFormsToCanonicalText)
{
    const std::string canonical = "0123abcd-4567-89ef-0123-456789abcdef";
    for (const char* text : {"0123abcd-4567-89ef-0123-456789abcdef", "0123ABCD-4567-89EF-0123-456789ABCDEF",
                             "{0123abcd-4567-89ef-0123-456789abcdef}", "0123abcd456789ef0123456789abcdef"}) {
        // The explicit std::string chooses the parsing overload. Upper case, braces and missing
        // hyphens are accepted, but the result is in lower case with hyphens and without braces.
        EXPECT_EQ(canonical, utils::RandomGenerator::generate(std::string(text))) << text;
    }
}

TEST(RandomGeneratorTest, UnparsableTextGivesTheNilUuidAndWritesNothingToStandardOutput)
{
    // A malformed session cookie: nothing on standard output (a fuzzer sent
    // thousands), and the value never in the log.
    const std::string secret = "0123abcd-4567-89ef-0123-456789abcdeg";
    for (const std::string& text :
         {std::string(), std::string("not-a-uuid"), secret, std::string("0123abcd-4567")}) {
        // Capturing starts anew for each text and ends when the captured output is fetched, so the
        // two calls must stay paired within the loop.
        testing::internal::CaptureStdout();
        EXPECT_EQ("00000000-0000-0000-0000-000000000000", utils::RandomGenerator::generate(text)) << text;
        EXPECT_EQ("", testing::internal::GetCapturedStdout()) << text;
    }
}

} // namespace
