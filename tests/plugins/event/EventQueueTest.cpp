// The event queue, its records and the registry of sessions, through the
// internal resources as the system calls them, without threads.
#include "EventFixture.h"

#include "support/TempHome.h"
#include "utils/Logger.h"
#include "json/Elements.h"

using plugins::EventHandlerPlugin;
using plugins::EventQ;
using plugins::VORNEvent;
using HTTP = http::HTTPCommand;

// Drives the queue and the session registry both directly and through child requests, then
// compares the sequence numbers left in the queue with those just handed out. A session has to be
// registered before events are put, since otherwise nothing is queued. Each session has a mark of
// what it has processed, and the smallest mark decides how far a clean-up goes. No test expects
// numbering to start afresh, so expected numbers are offsets from the last one used.
class EventQueue : public EventFixture {};

TEST_F(EventQueue, WithoutARegisteredSessionNothingIsQueuedAndNoNumberIsUsed)
{
    const std::uint32_t before = VORNEvent::getLastEventSequenceNumber();
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, eventtest::putEvent(eventtest::eventDocument(1)));
    // The PUT above reports success even though the event is dropped; addEvent's result tells the
    // two apart, 0 here and 1 once a session exists.
    EXPECT_EQ(0, EventQ::get_instance()->addEvent(eventtest::eventDocument(1)));
    EXPECT_EQ(0u, queued());
    EXPECT_EQ(before, VORNEvent::getLastEventSequenceNumber());
    // The next record takes the number after the last one created.
    session("a");
    EXPECT_EQ(1, EventQ::get_instance()->addEvent(eventtest::eventDocument(1)));
    EXPECT_EQ(std::vector<std::uint32_t>{before + 1}, queuedNumbers());
}

TEST_F(EventQueue, AFullQueueDropsItsOldestRecordOnePerAddition)
{
    session("a");
    // Two events more than the queue holds, so exactly the two oldest must go.
    const std::uint32_t last = queueEvents(static_cast<int>(eventtest::QUEUE_LIMIT) + 2);
    std::vector<std::uint32_t> expected;
    // With a limit of 5 and a last number of 107, say, this expects 103 to 107.
    for (std::uint32_t number = last - eventtest::QUEUE_LIMIT + 1; number <= last; ++number) {
        expected.push_back(number);
    }
    EXPECT_EQ(expected, queuedNumbers());
}

TEST_F(EventQueue, QueuedDocumentsAreCopiesThatADeliveryCannotChange)
{
    session("a");
    EventQ::get_instance()->addEvent(eventtest::eventDocument(7));
    // The reference stays usable because nothing is removed from the queue before the test ends.
    const VORNEvent& record = *EventQ::get_instance()->records().back();
    json::Object delivered = record;
    delivered["event"]["properties"]["typeId"] = json::Number(8);
    // Converts the same record a second time: the change to the first copy must not show here.
    const json::Object again = record;
    EXPECT_EQ(eventtest::eventDocument(7), static_cast<const json::Object&>(again["event"]));
}

TEST_F(EventQueue, CleanUpRemovesWhatEverySessionHasProcessed)
{
    const http::SessionID a = session("a");
    const http::SessionID b = session("b");
    const std::uint32_t last = queueEvents(3);
    // If last is 12, the queue holds 10, 11 and 12 and the marks become 11 and 10. The smaller
    // one, 10, wins, so the clean-up removes 10 itself and leaves 11 and 12.
    EventHandlerPlugin::updateClientProcessedEvents(a, static_cast<int>(last - 1));
    EventHandlerPlugin::updateClientProcessedEvents(b, static_cast<int>(last - 2));
    // Despite its name, this returns the smallest mark among the sessions, not the largest.
    EXPECT_EQ(last - 2, EventHandlerPlugin::getMaxProcessedEventId());
    EventQ::get_instance()->cleanup();
    EXPECT_EQ((std::vector<std::uint32_t>{last - 1, last}), queuedNumbers());

    // A mark moved back to 0 holds back every clean-up.
    EventHandlerPlugin::updateClientProcessedEvents(b, 0);
    // Session a has now processed everything, so only b's 0 can keep the two records.
    EventHandlerPlugin::updateClientProcessedEvents(a, static_cast<int>(last));
    EventQ::get_instance()->cleanup();
    EXPECT_EQ(2u, queued());

    // Unregistering runs the clean-up first: what only b held back stays
    // until the next one.
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, eventtest::unregisterSession(b));
    EXPECT_EQ(2u, queued());
    // Only a's mark is left, and it equals the newest number, so both records go.
    EventQ::get_instance()->cleanup();
    EXPECT_EQ(0u, queued());
}

TEST_F(EventQueue, WithoutSessionsACleanUpEmptiesTheQueueAndTheSmallestMarkIsZero)
{
    const http::SessionID a = session("a");
    queueEvents(2);
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, eventtest::unregisterSession(a));
    // This 0 means that no session exists. The clean-up below still empties the queue, whereas a
    // registered session with a mark of 0 would keep it full.
    EXPECT_EQ(0u, EventHandlerPlugin::getMaxProcessedEventId());
    EventQ::get_instance()->cleanup();
    EXPECT_EQ(0u, queued());
}

TEST_F(EventQueue, ARegistrationStartsAtTheNewestQueuedNumberAndKeepsItsMark)
{
    const http::SessionID a = session("a");
    // With an empty queue the mark is 0, whatever numbers were used before.
    std::uint32_t mark = 99;
    // The 99 put in beforehand shows that the call really writes the 0.
    ASSERT_TRUE(EventHandlerPlugin::processedMark(a, mark));
    EXPECT_EQ(0u, mark);

    const std::uint32_t last = queueEvents(2);
    const http::SessionID b = session("b");
    ASSERT_TRUE(EventHandlerPlugin::processedMark(b, mark));
    EXPECT_EQ(last, mark);
    queueEvents(1);
    // The newest number is now last + 1. Registering b again succeeds but neither moves its mark
    // there, which would skip an event, nor adds a second entry to the count.
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, eventtest::registerSession(b));
    ASSERT_TRUE(EventHandlerPlugin::processedMark(b, mark));
    EXPECT_EQ(last, mark);
    EXPECT_EQ(2, EventHandlerPlugin::getClientCount());

    json::Object ask;
    ask["sessionid"] = json::String(b.to_string());
    ask["systemId"] = json::String("0");
    eventtest::Outcome uri = eventtest::child("GET", "/nextEventSubscriptionUri_", ask);
    ASSERT_EQ(HTTP::HTTP_SUCCESS_OK, uri.status());
    // The address ends in b's own mark, not in the newest queued number, so the next poll still
    // gets the event queued after b registered.
    EXPECT_EQ(std::string(eventtest::URI_PREFIX) + "/servers/0/eventMonitoring/" + std::to_string(last),
              static_cast<const json::String&>(uri.body()["lastProcessedEvent"]).Value());
    EXPECT_EQ(0u, static_cast<const json::UInt64&>(uri.body()["status"][std::size_t{0}]["code"]).Value());
}

TEST_F(EventQueue, AMarkOfAnUnregisteredSessionIsNotStored)
{
    const http::SessionID stranger("00000000-0000-0000-0000-00000000ffff");
    utils::formatted_log_t::uninitializeLogger();
    // Remembers where the log ended, so that the checks below see only what this test wrote.
    const std::size_t logBefore = testsupport::processHome().read("Logs/orvik.txt").size();
    EventHandlerPlugin::updateClientProcessedEvents(stranger, 5);
    std::uint32_t mark = 0;
    EXPECT_FALSE(EventHandlerPlugin::processedMark(stranger, mark));
    EXPECT_EQ(0, EventHandlerPlugin::getClientCount());
    // The critical line names the session by a short prefix only: the
    // identifier is a bearer secret.
    utils::formatted_log_t::uninitializeLogger();
    const std::string log = testsupport::processHome().read("Logs/orvik.txt").substr(logBefore);
    EXPECT_NE(std::string::npos, log.find("with invalid session")) << log;
    EXPECT_EQ(std::string::npos, log.find(stranger.to_string())) << log;
}

TEST_F(EventQueue, InternalResourcesRefuseMissingMembersAndUnknownSessions)
{
    const http::SessionID stranger("00000000-0000-0000-0000-00000000ffff");
    json::Object notAnObject;
    notAnObject["event"] = json::String("x");
    json::Object noSession;
    noSession["systemId"] = json::String("0");
    json::Object noServer;
    noServer["sessionid"] = json::String(stranger.to_string());
    // Has both members, so only the unregistered session is left as a reason to refuse, and the
    // status is 404 instead of 400.
    json::Object unknown = noServer;
    unknown["systemId"] = json::String("0");
    json::Object numberSession;
    numberSession["sessionid"] = json::Number(5);
    struct Case {
        const char* verb;
        const char* uri;
        json::Object body;
        // Null sends the request without a session. DELETE on "/user_" takes its session from here
        // and not from the body: with an empty body it answers 400 without one and 404 for the
        // stranger.
        const http::SessionID* session;
        HTTP::HTTPStatus_ status;
    };
    // A missing or mistyped member gives 400; a complete request naming something unknown gives
    // 404.
    const Case cases[] = {
        {"PUT", "/event_", json::Object(), nullptr, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST},
        {"PUT", "/event_", notAnObject, nullptr, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST},
        {"POST", "/user_", json::Object(), nullptr, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST},
        {"POST", "/user_", numberSession, nullptr, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST},
        {"DELETE", "/user_", json::Object(), nullptr, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST},
        {"DELETE", "/user_", json::Object(), &stranger, HTTP::HTTP_CLIENT_ERROR_NOT_FOUND},
        {"GET", "/nextEventSubscriptionUri_", noSession, nullptr, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST},
        {"GET", "/nextEventSubscriptionUri_", noServer, nullptr, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST},
        {"GET", "/nextEventSubscriptionUri_", unknown, nullptr, HTTP::HTTP_CLIENT_ERROR_NOT_FOUND},
        // Without the monitor's resource the older path has no history to answer.
        {"GET", "/controller/0/eventhistory", json::Object(), nullptr, HTTP::HTTP_CLIENT_ERROR_NOT_FOUND},
    };
    for (const Case& c : cases) {
        eventtest::Outcome answer = eventtest::child(c.verb, c.uri, c.body, c.session);
        EXPECT_EQ(c.status, answer.status()) << c.verb << " " << c.uri;
        EXPECT_TRUE(answer.body().Empty()) << c.verb << " " << c.uri;
    }
    // The refused POST requests must not have left a registration behind.
    EXPECT_EQ(0, EventHandlerPlugin::getClientCount());
    EXPECT_EQ(0u, queued());
}
