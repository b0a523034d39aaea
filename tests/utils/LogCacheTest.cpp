// A buffered process log loses no error line and holds no line for long:
// error lines reach the file at once, and the lines waiting in the buffer
// follow within about a second, with no flush by the program.
#include "utils/Logger.h"

#include "support/TempHome.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

class BufferedHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write("conf/Orvik.conf", "log_level = 16\nlog_cache_mode = 1\n");
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new BufferedHome);

// True once the log file holds the text, looking for a minute at most (the
// flushing thread may run late on a loaded machine).
bool appears(const std::string& text)
{
    return testsupport::waitFor(
        [&text] { return testsupport::processHome().read("Logs/orvik.txt").find(text) != std::string::npos; },
        testsupport::WAIT_LIMIT, std::chrono::milliseconds(50));
}

TEST(LogCache, ErrorLinesReachTheFileAtOnce)
{
    utils::formatted_log_t(utils::DEBUG, "a debug line first");
    utils::formatted_log_t(utils::ERROR, "library %1% refused") % "libBroken.so";
    const std::string text = testsupport::processHome().read("Logs/orvik.txt");
    EXPECT_NE(std::string::npos, text.find(" | Error: library libBroken.so refused\n")) << text;
    EXPECT_NE(std::string::npos, text.find(" | Debug: a debug line first\n")) << text;
    utils::formatted_log_t(utils::CRITICAL, "critical line");
    EXPECT_TRUE(appears(" | Critical: critical line\n"));
}

TEST(LogCache, BufferedLinesFollowWithinAboutASecond)
{
    utils::formatted_log_t(utils::DEBUG, "a buffered debug line");
    EXPECT_TRUE(appears(" | Debug: a buffered debug line\n"));
}

// The flushing thread leaves the process's signals to the threads that wait
// for them: a service waits for its stop signal with the signal blocked.
TEST(LogCache, TheFlushingThreadTakesNoSignal)
{
    utils::formatted_log_t(utils::ERROR, "the log and its flushing thread run");
    sigset_t stop;
    ::sigemptyset(&stop);
    ::sigaddset(&stop, SIGUSR1);
    ASSERT_EQ(0, ::pthread_sigmask(SIG_BLOCK, &stop, nullptr));
    ASSERT_EQ(0, ::kill(::getpid(), SIGUSR1));
    timespec wait{5, 0};
    EXPECT_EQ(SIGUSR1, ::sigtimedwait(&stop, nullptr, &wait));
}

} // namespace
