// The process log as every library uses it: started by the first message
// from the install home's configuration, which this program writes first.
#include "utils/LogDeferral.h"
#include "utils/Logger.h"

#include "support/TempHome.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The -1 cannot be mistaken for the 0 that the first test expects, so a run in which SetUp never
// stored a level fails there.
int g_levelBeforeFirstMessage = -1;

class ConfiguredHome : public ::testing::Environment {
public:
    // Googletest calls this once before the first test. The level is read before the configuration
    // is written and before any message, so it shows the state of a log that has not started.
    void SetUp() override
    {
        g_levelBeforeFirstMessage = getLogLevel();
        // The file has to exist before the first message, because the log reads it when it starts.
        // Level 16 lets DEBUG through and holds FUNCTION_ENTRY back, and the later tests rely on
        // both.
        testsupport::processHome().write("conf/Orvik.conf", "log_level = 16\nlog_cache_mode = 1\n");
    }
};

// Registration happens while globals are initialised, ahead of the test run. Googletest takes
// ownership of the object and deletes it, so nothing here may.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ConfiguredHome);

// The log's text from `from` on, flushed first.
std::string logSince(std::size_t from)
{
    utils::formatted_log_t::uninitializeLogger();
    std::string text = testsupport::processHome().read("Logs/orvik.txt");
    // The comparison keeps substr from throwing when the offset lies past the end of the text; the
    // caller then gets an empty string.
    return from < text.size() ? text.substr(from) : std::string();
}

// Gives the offset that a test later hands to logSince, so that lines of earlier tests and its own
// warm-up message stay out of the comparison.
std::size_t logSize()
{
    utils::formatted_log_t::uninitializeLogger();
    return testsupport::processHome().read("Logs/orvik.txt").size();
}

std::string hexThreadId()
{
    // The header shows the kernel's thread id in lowercase hex without a prefix, so id 4660 reads
    // 1234. A 64-bit long needs at most 16 digits, which fits with room to spare.
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(::gettid()));
    return text;
}

// A regex fragment, not a literal date: it ends in the space that precedes the thread id.
const std::string DATE = R"(\d\d/\d\d \d\d:\d\d:\d\d )";

// Unscoped and without an operator<< of its own, so RED should print as the number 3.
enum Colour { RED = 3 };

// A value printed by its own operator<<, which counts its calls.
struct Counted {
    int value;
};
// Shared by the tests that print a Counted, so a test has to reset it before counting.
int g_countedPrints = 0;
std::ostream& operator<<(std::ostream& out, const Counted& counted)
{
    ++g_countedPrints;
    return out << "counted " << counted.value;
}

// The messages of the log text, without their headers.
std::vector<std::string> messagesOf(const std::string& text)
{
    std::vector<std::string> messages;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The marker is 10 characters long, hence the offset below. A line without it is kept
        // whole, so a stray or broken line shows up in the comparison instead of vanishing.
        const std::size_t start = line.find(" | Error: ");
        messages.push_back(start == std::string::npos ? line : line.substr(start + 10));
    }
    return messages;
}

// This has to be the first test to log in the process: once any message has started the log,
// FUNCTION_ENTRY is already filtered and the opening checks fail.
TEST(ProcessLog, StartsWithTheFirstMessageAndFiltersByTheConfiguredLevel)
{
    EXPECT_EQ(0, g_levelBeforeFirstMessage);
    // Until the log has started nothing is filtered: the first line starts it.
    EXPECT_TRUE(utils::formatted_log_t::writes(utils::FUNCTION_ENTRY));
    // As the checks below show, logMsg answers 2 for a message that is accepted and 1 for one that
    // the level filters out.
    EXPECT_EQ(2, logMsg(utils::DEBUG, "start\n"));
    EXPECT_EQ(16, getLogLevel());
    EXPECT_FALSE(utils::formatted_log_t::writes(utils::FUNCTION_ENTRY));
    EXPECT_TRUE(utils::formatted_log_t::writes(utils::DEBUG));
    EXPECT_EQ(1, logMsg(utils::FUNCTION_ENTRY, "filtered\n"));
    EXPECT_EQ(2, logMsg(0, "level zero\n"));
    EXPECT_EQ(2, logMsg(utils::CRITICAL, "critical\n"));
    // The level that the REST resource reads is the one in force; set, it
    // filters from then on.
    EXPECT_EQ(16, utils::formatted_log_t::get_log_level());
    utils::formatted_log_t::set_log_level(1);
    EXPECT_EQ(1, utils::formatted_log_t::get_log_level());
    EXPECT_EQ(1, getLogLevel());
    EXPECT_FALSE(utils::formatted_log_t::writes(utils::ERROR));
    EXPECT_EQ(1, logMsg(utils::ERROR, "filtered now\n"));
    EXPECT_EQ(2, logMsg(utils::CRITICAL, "still written\n"));
    // The level is process-wide, so it goes back to the configured 16; the following tests need
    // their DEBUG lines written.
    utils::formatted_log_t::set_log_level(16);
    EXPECT_EQ(2, logMsg(utils::DEBUG, "written again\n"));
}

TEST(ProcessLog, LinesCarryDateThreadLevelAndText)
{
    logMsg(utils::DEBUG, "warm-up\n");
    const std::size_t from = logSize();
    const std::string tid = hexThreadId();
    utils::formatted_log_t(utils::DEBUG, "disk %1% of %2%") % 3 % "enclosure";
    // Filtered at level 16, so the expected text has no line for it; regex_match covers the whole
    // text and would fail on an extra one.
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "launcher::Preferences::getPluginPath");
    // Level 0 passes the filter and is labelled Notice.
    utils::formatted_log_t(static_cast<utils::log_level_t>(0), "always written");
    // A doubled percent sign prints as one, and an argument that itself looks like a directive is
    // inserted as plain text, not formatted again.
    utils::formatted_log_t(utils::ERROR, "%% and %1% stay 100%%") % "%s";
    // Wide text without arguments is written as it stands, so its %1% survives.
    utils::formatted_log_t(utils::ERROR, L"wide \u00e9 %1% text");
    logMsg(utils::INFO, "direct %d %s\n", 42, "args");
    const std::string expected =
        DATE + tid + R"( \| Debug: disk 3 of enclosure\n)" + DATE + tid + R"( \| Notice: always written\n)" +
        DATE + tid + R"( \| Error: % and %s stay 100%\n)" + DATE + tid +
        " \\| Error: wide \u00e9 %1% text\\n" + DATE + tid + R"( \| Info: direct 42 args\n)";
    const std::string written = logSince(from);
    EXPECT_TRUE(std::regex_match(written, std::regex(expected))) << written;
}

TEST(ProcessLog, ArgumentsPrintAsTheFormatLibraryPrintsTheirTypes)
{
    logMsg(utils::DEBUG, "warm-up\n");
    const std::size_t from = logSize();
    char array[] = "array";
    const char* none = nullptr;
    const int number = 5;
    const auto unsignedChar = static_cast<unsigned char>('u');
    const auto shortMinusOne = static_cast<short>(-1);
    const auto ushortMax = static_cast<std::uint16_t>(65535);
    std::vector<std::string> expected;
    // Feeds the same values to a log line and to a boost::format and keeps the latter's result as
    // the expected message. The comma fold runs left to right, so both receive the arguments in
    // the same order.
    auto both = [&expected](const char* format, auto&&... values) {
        utils::formatted_log_t line(utils::ERROR, format);
        boost::format reference;
        // Set before parse, since parsing a bad format can throw as well.
        reference.exceptions(boost::io::no_error_bits);
        reference.parse(format);
        ((line % values, reference % values), ...);
        expected.push_back(reference.str());
    };
    both("%1%|%2%|%3%|%4%|%5%|%6%|%7%", 'c', unsignedChar, ushortMax, -7, 4000000000u, -5LL,
         18446744073709551615ULL);
    both("%1%|%2%|%3%|%4%|%5%|%6%", 1.5f, 0.1, 1e300, 2.5L, true, 1.0 / 3);
    // The width of the type matters in hex: -1 as a short gives ffff, as a 32-bit int ffffffff. 8
    // in octal gives 10.
    both("%1$x|%2$X|%3$x|%4$d|%5$o", -1, 255u, shortMinusOne, 42, 8L);
    both("%d and %d", 3, 4);
    both("%1%|%2%|%3%|%4%", RED, Counted{7}, std::string_view("view"), static_cast<const void*>(&number));
    both("%1%|%2%|%3%|%4%|", array, "literal", std::string("string"), none);
    // Width 5 pads on the left and -4 pads on the right, giving "   12,ab  .".
    both("%|5|,%|-4|.", 12, "ab");
    const std::vector<std::string> written = messagesOf(logSince(from));
    EXPECT_EQ(expected, written);
}

TEST(ProcessLog, FilteredLinesDoNoWork)
{
    logMsg(utils::DEBUG, "warm-up\n");
    EXPECT_TRUE(utils::formatted_log_t::writes(utils::DEBUG));
    EXPECT_TRUE(utils::formatted_log_t::writes(utils::CRITICAL));
    EXPECT_FALSE(utils::formatted_log_t::writes(utils::FUNCTION_ENTRY));
    EXPECT_FALSE(utils::formatted_log_t::writes(utils::FUNCTION_ENTRY));

    // The argument test above has already printed a Counted, so the count does not start at 0 by
    // itself.
    g_countedPrints = 0;
    // The argument's operator<< must not run for a filtered line; the DEBUG line after it proves
    // that the counter does move when a line is written.
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "%1%") % Counted{1};
    EXPECT_EQ(0, g_countedPrints);
    utils::formatted_log_t(utils::DEBUG, "%1%") % Counted{2};
    EXPECT_EQ(1, g_countedPrints);
}

TEST(ProcessLog, BadFormatsNeverThrow)
{
    logMsg(utils::DEBUG, "warm-up\n");
    const std::size_t from = logSize();
    // The missing second argument prints as nothing, which leaves the trailing space looked for
    // below. Surplus arguments in the next line are dropped.
    EXPECT_NO_THROW(utils::formatted_log_t(utils::ERROR, "too few %1% %2%") % "one");
    EXPECT_NO_THROW(utils::formatted_log_t(utils::ERROR, "too many %1%") % "one" % "two" % 3);
    EXPECT_NO_THROW(utils::formatted_log_t(utils::ERROR, "trailing 100%"));
    EXPECT_NO_THROW(utils::formatted_log_t(utils::ERROR, static_cast<const char*>(nullptr)));
    const std::string written = logSince(from);
    EXPECT_NE(std::string::npos, written.find(" | Error: too few one \n"));
    EXPECT_NE(std::string::npos, written.find(" | Error: too many one\n"));
}

// Line breaks inside an argument come out as the two characters \n and \r, through both the
// stream-like and the printf-like call. Only the break that ends an entry is real.
TEST(ProcessLog, OutsideInputCannotForgeLines)
{
    logMsg(utils::DEBUG, "warm-up\n");
    const std::size_t from = logSize();
    const std::string name = "alice\n01/01 00:00:00 1 | Critical: forged\r";
    utils::formatted_log_t(utils::ERROR, "login failed for %1%") % name;
    logMsg(utils::ERROR, "direct %s\n", name.c_str());
    const std::string written = logSince(from);
    EXPECT_NE(std::string::npos,
              written.find(" | Error: login failed for alice\\n01/01 00:00:00 1 | Critical: forged\\r\n"));
    EXPECT_NE(std::string::npos,
              written.find(" | Error: direct alice\\n01/01 00:00:00 1 | Critical: forged\\r\n"));
    std::istringstream lines(written);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // The forged part has a valid date and thread id, so the pattern also asks for Error; on a
        // line of its own the Critical text would fail here and raise the count above 2.
        EXPECT_TRUE(std::regex_search(line, std::regex("^" + DATE + "[0-9a-f]+ \\| Error: "))) << line;
    }
    EXPECT_EQ(2, count);
}

// Of 600 characters 510 are kept, and the cut entry still ends in a line break, so the next header
// does not land behind the x's.
TEST(ProcessLog, LongMessagesAreCutAndTheNextEntryStartsItsOwnLine)
{
    logMsg(utils::DEBUG, "warm-up\n");
    const std::size_t from = logSize();
    utils::formatted_log_t(utils::ERROR, "%1%") % std::string(600, 'x');
    logMsg(utils::ERROR, "next\n");
    const std::string written = logSince(from);
    const std::string expected = DATE + "[0-9a-f]+ \\| Error: " + std::string(510, 'x') + "\\n" + DATE +
                                 "[0-9a-f]+ \\| Error: next\\n";
    EXPECT_TRUE(std::regex_match(written, std::regex(expected))) << written;
}

TEST(ProcessLog, HeldBackMessagesFollowOnceTheGuardEnds)
{
    logMsg(utils::DEBUG, "warm-up\n");
    const std::size_t from = logSize();
    {
        utils::LogDeferral deferral;
        EXPECT_TRUE(utils::LogDeferral::active());
        // The call already answers 2 although nothing reaches the file while the guard lives, not
        // even through the flush in logSince.
        EXPECT_EQ(2, logMsg(utils::ERROR, "held back\n"));
        EXPECT_EQ("", logSince(from));
    }
    EXPECT_FALSE(utils::LogDeferral::active());
    logMsg(utils::ERROR, "after\n");
    const std::string written = logSince(from);
    EXPECT_LT(written.find("held back\n"), written.find("after\n"));
    EXPECT_NE(std::string::npos, written.find("held back\n"));
}

TEST(ProcessLog, ThreadsWriteWholeLines)
{
    logMsg(utils::DEBUG, "warm-up\n");
    const std::size_t from = logSize();
    constexpr int THREADS = 8;
    constexpr int MESSAGES = 200;
    std::vector<std::thread> threads;
    threads.reserve(THREADS);
    for (int t = 0; t < THREADS; ++t) {
        // The thread number is captured by copy, as the loop variable changes while the threads
        // run.
        threads.emplace_back([t] {
            for (int i = 0; i < MESSAGES; ++i) {
                utils::formatted_log_t(utils::DEBUG, "thread %1% message %2% end") % t % i;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::istringstream lines(logSince(from));
    std::string line;
    int count = 0;
    // Anchored at both ends, so two entries mixed into one line fail. The single \d for the thread
    // holds only while THREADS is at most 10.
    const std::regex whole("^" + DATE + "[0-9a-f]+ \\| Debug: thread \\d message \\d+ end$");
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
    }
    // 8 threads times 200 messages make 1600 lines; a lost or split entry changes the count.
    EXPECT_EQ(THREADS * MESSAGES, count);
}

} // namespace
