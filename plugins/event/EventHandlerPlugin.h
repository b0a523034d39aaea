#pragma once

// Event delivery: the long poll on which clients receive controller events
// (EventLongPoll.cpp), the internal resources through which the system feeds
// the event queue and keeps the registry of sessions registered for events
// (EventHandlerPlugin.cpp), and the registry itself (EventClientRegistry.cpp).
//
// The internal resources (paths ending in "_") answer in-process child
// requests only; any other request gets 400 with an empty body. None of the
// resources asks for an access level: none changes state for a client.

#include "http/SessionID.h"
#include "plugins/event/PollAdmission.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "utils/Mutex.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace utils {
class Lock;
}

namespace plugins {

class VORNEvent;
class ParkedPoll;

namespace support {
class Reply;
}

class HUBREX_EXPORT EventHandlerPlugin : public BasePlugin {
public:
    EventHandlerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~EventHandlerPlugin() override;

    // The REST table:
    //   GET /servers/{server_id}/eventMonitoring/{event_id}   the long poll
    //   GET /nextEventSubscriptionUri_                          a session's first poll URI
    //   PUT /event_                                             queue one event
    //   GET /controller/{controller_id}/eventhistory            always 404
    //   POST /user_                                             register a session
    //   DELETE /user_                                           unregister the cookie's session
    static const RouteTable<EventHandlerPlugin>& routes();

    // --- The client registry (each holds the registry mutex for its run) ---
    static int getClientCount();
    // The smallest processed mark over the registered sessions (the newest
    // event every one of them has processed); 0 when none is registered.
    static std::uint32_t getMaxProcessedEventId();
    // Sets a registered session's processed mark; an unknown session is
    // logged and left out.
    static void updateClientProcessedEvents(const http::SessionID& session, int index);
    // Registers a session with the newest queued number as its mark (0 for
    // an empty queue); a registered session keeps its mark.
    static void registerClient(const http::SessionID& session);
    // Removes a session; false when it was not registered.
    static bool unregisterClient(const http::SessionID& session);
    // The mark of a registered session; false when it is not registered.
    static bool processedMark(const http::SessionID& session, std::uint32_t& mark);
    // Keeps the event number that a poll answer of a registered session named
    // as its next poll ("Location"); an unknown session is left out.
    static void recordReachedPoll(const http::SessionID& session, const std::string& location);
    // Where a registered session polls next: the number its last poll answer
    // named, else its mark; false when it is not registered.
    static bool nextPollPosition(const http::SessionID& session, std::string& position);

    // Set for good, under the queue's mutex, when the web front's stop
    // begins (the proxy's wakeWaitingRequests) and again by its shut-down.
    static void markShutdown();

    // The long-poll URI of `serverId` naming `eventId`: prefix + template.
    static std::string pollUri(const std::string& serverId, const std::string& eventId);

    // --- How many polls wait at once (EventLongPoll.cpp) ---
    // A session's polls beyond this many are answered at once.
    static constexpr std::size_t POLLS_PER_SESSION = 4;
    // The bounds in effect: POLLS_PER_SESSION per session, and for the polls
    // of the web front's requests together POLLS_PER_SESSION for each of the
    // `max_user_count` users. A waiting poll of the web front is parked and
    // holds no request thread; one in a batch holds its thread, so that
    // polls take at most four of the five request threads per user the web
    // front plans.
    static PollLimits pollLimits();
    // The process-wide admission of every poll.
    static PollAdmission& pollAdmission();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getEvent(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getNextEventSubscriptionUri(const RequestTarget& params, const json::Object& request,
                                       json::Object& response);
    Status addEventInQ(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getEventHistory(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status addUser(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status deleteUser(const RequestTarget& params, const json::Object& request, json::Object& response);

    // A poll's answer as decided under the queue lock, built after the lock
    // is released: the records of its range, oldest first (shared, never
    // changed), the event number its "Location" names, and whether it is the
    // lost-event answer (404 with the body of the answer).
    struct Answer {
        std::vector<std::shared_ptr<const VORNEvent>> records;
        std::string location;
        bool lost = false;
    };

    // How far a poll has come, decided under the queue lock: its index, its
    // longest wait, when its wait for an event began, the time in hand for
    // the grouping wait, the seconds slept in it so far and the next nap.
    struct PollProgress {
        // The longest wait is max_event_response_time, and no longer than
        // the command's answer is due (HTTPCommand::answerDue).
        PollProgress(int pollIndex, const http::HTTPCommand& command);
        int index;
        int maxResponse;
        std::chrono::steady_clock::time_point start;
        int timeInHand = 0;
        long long slept = 0;
        long long nap = 0;
    };
    // What the poll does next: answer (decided), the 410 of a shut-down
    // handler, wait for an event (up to maxResponse seconds) or sleep the
    // nap of the grouping wait.
    enum class PollStep { Decided, Abandoned, WaitForEvent, Sleep };

    // Steps 4 to 10 of the poll, waiting on the request's thread, under the
    // queue lock (released on return and inside the waits); false for the
    // 410 of a shut-down handler.
    bool waitForAnswer(int index, const http::HTTPCommand& command, Answer& answer);
    // The steps, each under the queue lock: the first look (5 to 8), the
    // look after the wait for an event (9, 10; `woken`: not at its time-out),
    // and the grouping wait's looks, which decide the answer once the newest
    // record is a grouping gap old, or the empty answer when that would take
    // more than the time in hand (the first look, one after each nap).
    static PollStep firstLook(PollProgress& progress, Answer& answer);
    static PollStep afterEventWait(bool woken, PollProgress& progress, Answer& answer);
    static PollStep startGrouping(const VORNEvent* newest, PollProgress& progress, Answer& answer);
    static PollStep groupingLook(const VORNEvent* newest, PollProgress& progress, Answer& answer);
    static PollStep afterSleep(bool signalled, PollProgress& progress, Answer& answer);
    // The poll of a request that may park (ParkedPoll.cpp): the same steps,
    // its waits parked, holding no thread.
    Status parkPoll(int index, const std::string& serverId, PollAdmission::Ticket ticket,
                    json::Object& response);
    // Under the queue lock: the answer for the range first..last; `location`
    // is the event number the "Location" header names.
    static void takeRange(std::uint32_t first, std::uint32_t last, const std::string& location,
                          Answer& answer);
    // No events: the answer names the poll's own index.
    static void takeNone(const PollProgress& progress, Answer& answer);
    // The queue has lost its newest event: logged with `line`, answered as
    // lost.
    static PollStep answerLost(const char* line, const PollProgress& progress, Answer& answer);
    // Builds the answer without the queue lock: body and "Location"; the
    // status of the answer (the lost-event answer included).
    static Status sendEvents(const Answer& answer, http::HTTPCommand& command, json::Object& response,
                             const std::string& serverId);

    friend class ParkedPoll;

    static utils::Mutex m_clientMutex;
    static std::map<http::SessionID, std::uint32_t> m_clientProcessedEvents;
    // Per registered session, the next poll its last poll answer named.
    static std::map<http::SessionID, std::string> m_clientReachedPolls;
    static bool m_shutdown;
};

} // namespace plugins
