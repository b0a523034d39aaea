// The first messages of a process start the log, which builds the
// configuration, whose reader warns about the missing file: nothing may wait
// on itself or re-enter the configuration while it is built. The install home
// of this program has no configuration file.
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(LogStart, FirstMessagesFromManyThreadsStartTheLogOnce)
{
    ASSERT_EQ(0, getLogLevel());
    constexpr int THREADS = 8;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    threads.reserve(THREADS);
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t, &go] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            if (t % 2 == 0) {
                launcher::Preferences::get_instance()->get_session_timeout();
            }
            utils::formatted_log_t(utils::ERROR, "first message of thread %1%") % t;
        });
    }
    go.store(true);
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(2, getLogLevel());
    utils::formatted_log_t::uninitializeLogger();
    std::istringstream lines(testsupport::processHome().read("Logs/orvik.txt"));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_NE(std::string::npos, line.find(" | Error: first message of thread ")) << line;
        ++count;
    }
    EXPECT_EQ(THREADS, count);
}

} // namespace
