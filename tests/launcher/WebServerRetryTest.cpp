// The web front in this process with an accept call that fails as when the
// process has no descriptors left: it keeps trying, and a stop still ends it.
#include "launcher/FCGIWebServer.h"

#include "WebServerTestPort.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <exception>
#include <future>
#include <string>
#include <thread>

namespace {

std::atomic<int> g_calls(0);

int outOfDescriptors(FCGX_Request*)
{
    ++g_calls;
    return -EMFILE;
}

TEST(WebServerRetry, TransientAcceptFailuresAreRetriedAndStopStillEndsTheLoop)
{
    launcher::FCGIWebServer::setAcceptFunction(&outOfDescriptors);
    std::future<std::string> outcome = startWebServer();
    const auto deadline = std::chrono::steady_clock::now() + testsupport::WAIT_LIMIT;
    while (g_calls.load() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_GE(g_calls.load(), 3);
    EXPECT_EQ(std::future_status::timeout, outcome.wait_for(std::chrono::milliseconds(0)));

    launcher::FCGIWebServer::get_instance()->stop();
    ASSERT_EQ(std::future_status::ready, outcome.wait_for(testsupport::WAIT_LIMIT));
    EXPECT_EQ("returned", outcome.get());
    launcher::FCGIWebServer::setAcceptFunction(nullptr);
}

} // namespace
