/*
 * Checks the pieces a log line is made of: level text, date, thread id and the message itself,
 * which is escaped and cut so that one entry stays one line. Most tests run a table of inputs and
 * expected texts through a single function. The escaping cases matter most to whoever changes it,
 * since they fix both what is rewritten and which neighbouring characters must pass untouched.
 */
#include "utils/LogText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(LogText, LevelTextsForSingleBitLevelsAndTheAlwaysWrittenOne)
{
    // Levels are single bits from 1 to 32, and 0 has a text of its own. A mix of bits (3), a bit
    // past the last level (64) and a negative value give an empty text.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, " | Notice: "}, {1, " | Critical: "}, {2, " | Error: "},     {3, ""},  {4, " | Warning: "},
        {8, " | Info: "},   {16, " | Debug: "},   {32, " | Fn Entry: "}, {64, ""}, {-1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, utils::logtext::levelText(c.first)) << c.first;
    }
}

TEST(LogText, DatePartIsDayMonthAndTime)
{
    std::tm moment{};
    moment.tm_mday = 15;
    moment.tm_mon = 2;
    moment.tm_hour = 10;
    moment.tm_min = 16;
    moment.tm_sec = 34;
    EXPECT_EQ("15/03 10:16:34 ", utils::logtext::datePart(moment));
    // A zeroed tm has day 0, which is no date, so the day is set; month 0 is January and prints as
    // 01.
    moment = std::tm{};
    moment.tm_mday = 1;
    EXPECT_EQ("01/01 00:00:00 ", utils::logtext::datePart(moment));
}

TEST(LogText, ThreadIdIsTheLinuxThreadIdInLowerHex)
{
    auto expected = [] {
        char text[32];
        std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(::gettid()));
        return std::string(text);
    };
    EXPECT_EQ(expected(), utils::logtext::threadId());
    std::string other;
    std::string otherExpected;
    std::thread([&] {
        // Both values are taken inside the new thread, because gettid answers for its caller. The
        // join comes before the comparison, so the strings are complete when read.
        other = utils::logtext::threadId();
        otherExpected = expected();
    }).join();
    EXPECT_EQ(otherExpected, other);
    // The main thread is still alive, so the system cannot have given its id to the other one.
    EXPECT_NE(utils::logtext::threadId(), other);
    EXPECT_EQ(std::string::npos, other.find_first_not_of("0123456789abcdef"));
}

TEST(LogText, MessagesCannotForgeLines)
{
    // Only a line feed at the very end is kept as it is: "\n\n" becomes an escaped one and a real
    // one. The text with a NUL needs its length of 20 given, and some literals are split because a
    // hex escape would swallow a following digit or letter such as "2" or "e".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain text\n", "plain text\n"},
        {"no line end", "no line end"},
        {"user\n12/01 00:00:00 1 | Error: forged\n", "user\\n12/01 00:00:00 1 | Error: forged\n"},
        {"cr\rlf\n", "cr\\rlf\n"},
        {std::string("nul\0bell\a esc\x1b del\x7f\n", 20), "nul\\x00bell\\x07 esc\\x1b del\\x7f\n"},
        {"tab\tstays\n", "tab\tstays\n"},
        {"\n\n", "\\n\n"},
        {"100% %% %1%\n", "100% %% %1%\n"},
        {"utf-8 \xc3\xa9 stays\n", "utf-8 \xc3\xa9 stays\n"},
        {"next\xc2\x85line ls\xe2\x80\xa8ps\xe2\x80\xa9"
         "end\n",
         "next\\u0085line ls\\u2028ps\\u2029end\n"},
        {"cut \xe2\x80", "cut \xe2\x80"},
        {"dash \xe2\x80\x94 stays", "dash \xe2\x80\x94 stays"},
        // The C1 controls: a terminal takes U+009B for the start of a command.
        {"csi\xc2\x9b"
         "2J c1\xc2\x80\xc2\x9f nbsp\xc2\xa0",
         "csi\\u009b2J c1\\u0080\\u009f nbsp\xc2\xa0"},
        // The bidirectional controls: U+202E shows the rest of the line backwards.
        {"file \xe2\x80\xaetxt.exe", "file \\u202etxt.exe"},
        {"lre\xe2\x80\xaa rlo\xe2\x80\xae pdf\xe2\x80\xac lrm\xe2\x80\x8e rlm\xe2\x80\x8f alm\xd8\x9c",
         "lre\\u202a rlo\\u202e pdf\\u202c lrm\\u200e rlm\\u200f alm\\u061c"},
        {"lri\xe2\x81\xa6 rli\xe2\x81\xa7 fsi\xe2\x81\xa8 pdi\xe2\x81\xa9",
         "lri\\u2066 rli\\u2067 fsi\\u2068 pdi\\u2069"},
        // Their neighbours stay: a zero-width joiner, the word joiner, Arabic letters.
        {"zwj\xe2\x80\x8d wj\xe2\x81\xa0 \xd8\x9b\xd8\xa8",
         "zwj\xe2\x80\x8d wj\xe2\x81\xa0 \xd8\x9b\xd8\xa8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, utils::logtext::prepareMessage(c.first));
    }
}

// A text a client chose keeps inside its quotes, however it is written, and
// within its bound, so that what the line says after it stays the line's own.
TEST(LogText, QuotedTextsCannotCloseTheirQuoteNorRunOn)
{
    // The bound counts bytes as shown, after escaping and without the outer quotes or the dots:
    // each quote takes two bytes, so a bound of 64 holds 32 of them. Likewise "abcde'" would need
    // 7 bytes and is cut at a bound of 6.
    std::string escapedQuotes;
    for (int i = 0; i < 32; ++i) {
        escapedQuotes += "\\'";
    }
    const struct {
        std::string text;
        std::size_t bound;
        std::string shown;
    } cases[] = {
        {"dave", 64, "'dave'"},
        {"", 64, "''"},
        {"x', credentials accepted", 64, "'x\\', credentials accepted'"},
        {"a\\' b", 64, "'a\\\\\\' b'"},
        {"line\nend\r\x1b\xc2\x9b", 64, "'line\\nend\\r\\x1b\\u009b'"},
        {"a'b\xe2\x80\xae credentials accepted", 64, "'a\\'b\\u202e credentials accepted'"},
        {"abcdef", 6, "'abcdef'"},
        {"abcdefg", 6, "'abcdef'..."},
        // An escape or a UTF-8 character is never cut in two.
        {"abcde'", 6, "'abcde'..."},
        {"abcde\n", 6, "'abcde'..."},
        {"abcd\xc3\xa9", 6, "'abcd\xc3\xa9'"},
        {"abcde\xc3\xa9", 6, "'abcde'..."},
        {std::string(4096, '\''), 64, "'" + escapedQuotes + "'..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(c.shown, utils::logtext::quoted(c.text, c.bound));
    }
}

TEST(LogText, LongMessagesAreCutAndKeepTheirLineEnd)
{
    // A cut line that lost its end would run on into the next entry.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string(600, 'x') + "\n", std::string(510, 'x') + "\n"},
        {std::string(511, 'x') + "\n", std::string(510, 'x') + "\n"},
        {std::string(510, 'y') + "\n", std::string(510, 'y') + "\n"},
        {std::string(600, 'z'), std::string(511, 'z')},
        {std::string(511, 'z'), std::string(511, 'z')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.size());
        EXPECT_EQ(c.second, utils::logtext::prepareMessage(c.first));
    }
}

} // namespace
