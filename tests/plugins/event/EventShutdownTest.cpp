// After the plugin manager's shut-down a poll with nothing newer queued
// answers 410 at once, and a waiting poll wakes. A program of its own: the
// shut-down is for good.
#include "EventFixture.h"

#include "launcher/Hubrex.h"
#include "plugins/event/EventHandlerPluginProxy.h"
#include "json/Elements.h"

#include <chrono>
#include <future>
#include <thread>

using HTTP = http::HTTPCommand;

class EventShutdown : public EventFixture {};

TEST_F(EventShutdown, WaitingPollsWakeAndLaterPollsAnswerGone)
{
    const http::SessionID a = session("a");
    const std::uint32_t last = queueEvents(1);
    std::future<eventtest::Outcome> waiting =
        std::async(std::launch::async, [a, last] { return eventtest::poll(a, std::to_string(last)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    plugins::EventHandlerPluginProxy proxy(launcher::Hubrex::get_instance());
    proxy.shutdown();
    // Woken with the queue emptied by its own clean-up (it was the only
    // session and had processed everything): the lost-event answer, which
    // still names the poll's own index.
    const eventtest::Outcome woken = waiting.get();
    EXPECT_EQ(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, woken.status());
    EXPECT_EQ(0u, woken.count());
    EXPECT_EQ(std::string(eventtest::URI_PREFIX) + "/servers/0/eventMonitoring/" + std::to_string(last),
              woken.location());

    const eventtest::Outcome gone = eventtest::poll(a, std::to_string(last));
    EXPECT_EQ(HTTP::HTTP_CLIENT_ERROR_RESOURCE_GONE, gone.status());
    EXPECT_EQ(1u, static_cast<const json::UInt64&>(gone.body()["status"][std::size_t{0}]["code"]).Value());
    EXPECT_EQ("", gone.location());
    // A registration is never dropped by a poll.
    std::uint32_t mark = 0;
    EXPECT_TRUE(plugins::EventHandlerPlugin::processedMark(a, mark));
}
