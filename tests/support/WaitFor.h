#pragma once

// Waiting in a test for something that happens by itself: a thread runs, a
// server starts, an event arrives, a cache catches up. A test asks for the
// condition and waits until it holds, up to a limit long enough for a
// machine that other work keeps busy (the suite runs beside other test
// programs, and tools/stress-test.sh runs it beside a CPU hog); the wait ends
// as soon as the condition holds, so the limit costs time only when the test
// fails. Never a fixed sleep or a fixed number of short tries:
//
//     EXPECT_TRUE(testsupport::waitFor([&] { return map.count(key) > 0; }));
//     EXPECT_TRUE(testsupport::waitFor(listening, std::chrono::minutes(2)));

#include <chrono>
#include <thread>

namespace testsupport {

// The limit of a wait for something that takes a moment on an idle machine.
constexpr std::chrono::seconds WAIT_LIMIT(60);
// The same in milliseconds, for an interface that takes a number of them.
constexpr unsigned WAIT_LIMIT_MS = static_cast<unsigned>(std::chrono::milliseconds(WAIT_LIMIT).count());
// The limit of a wait for a helper program (a Python server, slapd) to start
// and listen: an interpreter or a sanitized library loads slowly under load.
constexpr std::chrono::seconds START_LIMIT(120);

// Asks `done` every `step` until it returns true (true) or `limit` has
// passed (false, after one last question).
template <typename Condition>
bool waitFor(Condition&& done, std::chrono::steady_clock::duration limit = WAIT_LIMIT,
             std::chrono::steady_clock::duration step = std::chrono::milliseconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return done();
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace testsupport
