/*
 * Exercises a list of event clients: registering gives an id, a snapshot fixes whom an event
 * calls, and unlisting returns what waitUntilIdle needs to wait for calls in progress. Removal
 * therefore takes two steps in that order. Threads and shared flags hold a client inside its call
 * so that both sides of the wait can be observed.
 */
#include "repository/ClientCallbacks.h"

#include "repository/RepositoryStatus.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

namespace repository {
namespace {

// Clients are plain functions and cannot capture, so the tests steer and observe them through
// globals. They are atomic because calls run on other threads.
std::atomic<int> g_calls{0};
std::atomic<bool> g_inside{false};
std::atomic<bool> g_release{false};

int countingClient(void*, const char*, int)
{
    ++g_calls;
    return 0;
}

// Stays inside its call until released and clears the inside flag as its last act, so a false flag
// after the wait shows that the call ran out.
int slowClient(void*, const char*, int)
{
    g_inside = true;
    while (!g_release) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    g_inside = false;
    return 0;
}

TEST(ClientCallbacks, IdsNeverRepeatWhileListedAndSkipTheEntryStatuses)
{
    ClientCallbacks clients;
    EXPECT_EQ(clients.registerCallback(nullptr, 0), STATUS_NULL_CLIENT_CALLBACK);
    const int first = clients.registerCallback(countingClient, 0);
    const int second = clients.registerCallback(countingClient, 0);
    EXPECT_NE(first, second);
    ASSERT_TRUE(clients.unlist(static_cast<uint16_t>(first)));
    const int third = clients.registerCallback(countingClient, 0);
    EXPECT_NE(third, first) << "an id once given is not given again";
    EXPECT_NE(third, second);
    EXPECT_FALSE(clients.unlist(0xFFF0)) << "unknown id";

    std::set<int> seen;
    // None of these are unlisted, and 1100 is more than the largest reserved value, 1038. An id
    // equal to a status could not be told from an error.
    for (int i = 0; i < 1100; ++i) {
        const int id = clients.registerCallback(countingClient, 0);
        EXPECT_TRUE(seen.insert(id).second);
        for (int reserved : {1025, 1030, 1033, 1038}) {
            EXPECT_NE(id, reserved);
        }
    }
}

TEST(ClientCallbacks, UnregisteringWaitsForARunningCallAndStopsLaterOnes)
{
    ClientCallbacks clients;
    const auto id = static_cast<uint16_t>(clients.registerCallback(slowClient, 0));
    const ClientCallbacks::Snapshot snapshot = clients.snapshot();
    g_release = false;
    std::thread event([&] { ClientCallbacks::callAll(snapshot, nullptr, "0", 0); });
    // The client must be inside before it is unlisted. Otherwise the event could skip it and there
    // would be no call to wait for.
    while (!g_inside) {
        std::this_thread::yield();
    }
    // Unlisting returns at once although the client is still running. Only the wait blocks.
    auto removed = clients.unlist(id);
    auto waiting = std::async(std::launch::async, [&] { ClientCallbacks::waitUntilIdle(removed); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "must not return while the client runs";
    // Must precede the get, which would otherwise wait forever for the held client.
    g_release = true;
    waiting.get();
    EXPECT_FALSE(g_inside);
    event.join();

    // A snapshot taken before the removal no longer reaches the client.
    g_calls = 0;
    ClientCallbacks other;
    const auto counting = static_cast<uint16_t>(other.registerCallback(countingClient, 0));
    const ClientCallbacks::Snapshot old = other.snapshot();
    ClientCallbacks::waitUntilIdle(other.unlist(counting));
    ClientCallbacks::callAll(old, nullptr, "0", 0);
    EXPECT_EQ(g_calls, 0);
}

ClientCallbacks* g_self = nullptr;
uint16_t g_selfId = 0;

// Here the wait runs inside the very call it would wait for, so waitUntilIdle must not count the
// caller's own call.
int selfRemovingClient(void*, const char*, int)
{
    ClientCallbacks::waitUntilIdle(g_self->unlist(g_selfId));
    return 0;
}

TEST(ClientCallbacks, AClientMayUnregisterItselfFromItsOwnCall)
{
    ClientCallbacks clients;
    g_self = &clients;
    g_selfId = static_cast<uint16_t>(clients.registerCallback(selfRemovingClient, 0));
    // Runs on another thread with a time limit, so that a client waiting for itself is reported.
    auto done = std::async(std::launch::async,
                           [&] { ClientCallbacks::callAll(clients.snapshot(), nullptr, "0", 0); });
    ASSERT_EQ(done.wait_for(testsupport::WAIT_LIMIT), std::future_status::ready) << "deadlock";
    EXPECT_TRUE(clients.empty());
}

} // namespace
} // namespace repository
