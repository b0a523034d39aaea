// The long poll: GET /servers/{server_id}/eventMonitoring/{event_id} answers
// the queued events newer than {event_id} once the newest of them is a
// grouping gap old, or an empty answer when nothing comes within the maximum
// response time. Every answer names the next poll in its "Location" header.
// The poll decides its answer under the event queue's lock, taking the
// records of the answer's range (shared, immutable), and builds the answer
// (copies of the documents, alert texts, JSON) after releasing it. A poll
// beyond the bounds of PollAdmission gets the empty answer at once. A poll
// of the web front waits parked (ParkedPoll.cpp), holding no thread; the
// others (a batch's, the monitor's own) wait on their thread, through the
// same steps; a batch's waits no longer than its batch's answer is due.
#include "plugins/event/AlertLocalization.h"
#include "plugins/event/EventAnswer.h"
#include "plugins/event/EventHandlerPlugin.h"
#include "plugins/event/EventQ.h"

#include "common/JsonConstants.h"
#include "http/SessionCookie.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/ThreadPool.h"
#include "json/Elements.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace plugins {

using HTTP = http::HTTPCommand;

namespace {

const char* const ALERT_LOCALE = "en-US";

// The poll's index: leading blanks, an optional sign, the leading digits
// (the rest is ignored, no digits read as 0), held to the range of an int.
int eventIndexOf(const ElementNumber& event)
{
    const std::int64_t value = leadingInteger(event.text());
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// Whole seconds from the record's time stamp to now; -1 when the stamp is
// later than now (the clock was set back), which counts as older than any gap.
long long ageOf(const VORNEvent& record)
{
    utils::DateTime now;
    utils::DateTime::get_current_time(now);
    if (record.getEventTimeStamp() > now) {
        return -1;
    }
    return static_cast<long long>(record.getEventTimeStamp().get_diff(now).get_in_seconds());
}

// A poll that finds the queue empty after its wait lost its events: an
// internal error, unless the server's stop woke it, since the stop ends every
// subscription and with the last of them empties the queue.
void logLostEvents(bool stopping, const char* line)
{
    utils::formatted_log_t(stopping ? utils::DEBUG : utils::CRITICAL, line);
}

// The event number an answer without a range names: the poll's own index
// (never above the last number handed out), so a client never moves back.
std::string indexLocation(int index)
{
    if (index >= 0) {
        const std::uint32_t last = VORNEvent::getLastEventSequenceNumber();
        return std::to_string(std::min<std::uint32_t>(static_cast<std::uint32_t>(index), last));
    }
    return std::to_string(index);
}

} // namespace

HTTP::HTTPStatus_ EventHandlerPlugin::getEvent(const RequestTarget& params, const json::Object&,
                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The row asks for the session cookie: a request without one was refused.
    const http::SessionID session = getHTTPCommand()->getSessionCookie()->getSessionId();
    // 2. An index above the last number handed out stands for that number, so
    // that the first new event is delivered, not skipped.
    int index = eventIndexOf(params.event());
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.schemaValidationError();
    }
    const std::uint32_t last = VORNEvent::getLastEventSequenceNumber();
    if (index >= 0 && static_cast<std::uint32_t>(index) > last) {
        index = static_cast<int>(std::min<std::uint32_t>(last, INT_MAX));
    }
    // A poll beyond the bounds changes nothing and gets what a poll gets
    // when no event arrives, at once.
    const bool onRequestThread = !utils::ThreadPool::jobThreadName().empty();
    PollAdmission::Ticket admitted = pollAdmission().admit(session, onRequestThread, pollLimits());
    if (!admitted) {
        utils::formatted_log_t(utils::WARNING,
                               "too many event polls wait; the poll of session '%1%' is answered at once") %
            session.to_log_string();
        Answer empty;
        empty.location = indexLocation(index);
        return sendEvents(empty, *getHTTPCommand(), response, serverId);
    }
    // 3. The index acknowledges everything up to it.
    utils::formatted_log_t(utils::DEBUG, "event-subscription with event index '%1%'") % index;
    updateClientProcessedEvents(session, index);
    // 4.-10. Decided under the queue lock; a poll of the web front waits
    // parked, the others (a batch's, the monitor's own) on their thread.
    if (getHTTPCommand()->mayPark()) {
        return parkPoll(index, serverId, std::move(admitted), response);
    }
    Answer answer;
    if (!waitForAnswer(index, *getHTTPCommand(), answer)) {
        return reply.eventPollAbandoned();
    }
    // Built without it, so that polls answered at once build side by side and
    // an addition does not wait for them.
    return sendEvents(answer, *getHTTPCommand(), response, serverId);
}

PollLimits EventHandlerPlugin::pollLimits()
{
    const std::size_t users = utils::Preferences::get_instance()->get_max_user_count();
    return {POLLS_PER_SESSION, POLLS_PER_SESSION * std::max<std::size_t>(users, 1)};
}

PollAdmission& EventHandlerPlugin::pollAdmission()
{
    static PollAdmission admission;
    return admission;
}

EventHandlerPlugin::PollProgress::PollProgress(int pollIndex, const http::HTTPCommand& command)
    : index(pollIndex), maxResponse(static_cast<int>(std::min<unsigned int>(
                            utils::Preferences::get_instance()->get_event_max_response_time(), INT_MAX)))
{
    if (const auto& due = command.answerDue()) {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(*due - HTTP::Clock::now()).count();
        maxResponse = static_cast<int>(std::max<long long>(0, std::min<long long>(maxResponse, left)));
    }
}

bool EventHandlerPlugin::waitForAnswer(int index, const http::HTTPCommand& command, Answer& answer)
{
    // 4. Held until the answer is decided; only the waits release it.
    EventQ* queue = EventQ::get_instance();
    utils::Lock lock(&queue->mutex(), false);
    PollProgress progress(index, command);
    for (PollStep step = firstLook(progress, answer);;) {
        switch (step) {
        case PollStep::Decided:
            return true;
        case PollStep::Abandoned:
            return false;
        case PollStep::WaitForEvent:
            step = afterEventWait(queue->eventCondition().timed_wait(&lock, progress.maxResponse), progress,
                                  answer);
            break;
        case PollStep::Sleep:
            step = afterSleep(queue->sleepCondition().timed_wait(&lock, static_cast<int>(progress.nap)),
                              progress, answer);
            break;
        }
    }
}

EventHandlerPlugin::PollStep EventHandlerPlugin::firstLook(PollProgress& progress, Answer& answer)
{
    EventQ* queue = EventQ::get_instance();
    // 5.
    queue->cleanup();
    const VORNEvent* newest = queue->newest();
    if (newest != nullptr) {
        utils::formatted_log_t(utils::DEBUG,
                               "event-queue latest event sequence number '%1%' with timestamp '%2%'") %
            newest->getEventSequenceNumber() % newest->getEventTimeStamp().to_string();
    } else {
        utils::formatted_log_t(utils::DEBUG, "there is no event in event-queue");
    }
    // 6.
    if (newest != nullptr && newest->getEventSequenceNumber() > static_cast<std::uint32_t>(progress.index)) {
        progress.timeInHand = progress.maxResponse;
        return startGrouping(newest, progress, answer);
    }
    // 7.
    if (m_shutdown) {
        utils::formatted_log_t(utils::DEBUG,
                               "Event Subcription is not alive hence returning back with an error");
        return PollStep::Abandoned;
    }
    // 8.
    progress.start = std::chrono::steady_clock::now();
    utils::formatted_log_t(utils::DEBUG, "start of event-subscription wait with timeout %1% sec on %2%") %
        progress.maxResponse % static_cast<const void*>(&queue->eventCondition());
    return PollStep::WaitForEvent;
}

EventHandlerPlugin::PollStep EventHandlerPlugin::afterEventWait(bool woken, PollProgress& progress,
                                                                Answer& answer)
{
    EventQ* queue = EventQ::get_instance();
    utils::formatted_log_t(utils::DEBUG,
                           "end of event-subscription wait with return value %1%. terminate=%2%") %
        woken % queue->terminating();
    // 9.
    if (!woken || queue->terminating()) {
        takeNone(progress, answer);
        return PollStep::Decided;
    }
    // 10.
    const VORNEvent* newest = queue->newest();
    if (newest == nullptr) {
        return answerLost("internal error (1) - lost event from event-queue", progress, answer);
    }
    const long long elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - progress.start)
            .count();
    progress.timeInHand =
        elapsed >= progress.maxResponse ? 0 : static_cast<int>(progress.maxResponse - elapsed);
    utils::formatted_log_t(utils::DEBUG,
                           "event-queue latest event sequence number '%1%' with timestamp '%2%'. time pased "
                           "%3% sec, time in hand %4% sec") %
        newest->getEventSequenceNumber() % newest->getEventTimeStamp().to_string() % elapsed %
        progress.timeInHand;
    return startGrouping(newest, progress, answer);
}

EventHandlerPlugin::PollStep EventHandlerPlugin::startGrouping(const VORNEvent* newest,
                                                               PollProgress& progress, Answer& answer)
{
    LOG_FUNCTION_ENTRY();
    // 1.
    progress.slept = 0;
    utils::formatted_log_t(utils::DEBUG, "current time in %1% is %2%. time in hand for response %3% sec.") %
        "plugins::EventHandlerPlugin::getEventsFromQ" % utils::DateTime::getCurrentDateTime() %
        progress.timeInHand;
    return groupingLook(newest, progress, answer);
}

EventHandlerPlugin::PollStep EventHandlerPlugin::groupingLook(const VORNEvent* newest, PollProgress& progress,
                                                              Answer& answer)
{
    EventQ* queue = EventQ::get_instance();
    const long long gap = utils::Preferences::get_instance()->get_event_grouping_time_gap();
    // 2.
    const long long age = ageOf(*newest);
    if (age < 0 || age >= gap) {
        // 9.
        const std::uint32_t first = static_cast<std::uint32_t>(progress.index) + 1;
        const std::uint32_t lastInRange = newest->getEventSequenceNumber();
        utils::formatted_log_t(utils::DEBUG, "found event grouping time - sending event from %1% to %2%") %
            first % lastInRange;
        takeRange(first, lastInRange, std::to_string(lastInRange), answer);
        return PollStep::Decided;
    }
    // 3.
    progress.nap = gap - age;
    progress.slept += progress.nap;
    utils::formatted_log_t(utils::DEBUG,
                           "trying to have some sleep for %1% sec, so far total seep time is %2% on %3%") %
        progress.nap % progress.slept % static_cast<const void*>(&queue->sleepCondition());
    // 4. The pending events stay queued for the next poll.
    if (progress.slept >= progress.timeInHand) {
        takeNone(progress, answer);
        return PollStep::Decided;
    }
    // 5. Only a shut-down of the queue signals the sleep.
    return PollStep::Sleep;
}

EventHandlerPlugin::PollStep EventHandlerPlugin::afterSleep(bool signalled, PollProgress& progress,
                                                            Answer& answer)
{
    EventQ* queue = EventQ::get_instance();
    // 6.
    if (queue->terminating()) {
        utils::formatted_log_t(utils::DEBUG, "event-queue is terminating...just return");
        takeNone(progress, answer);
        return PollStep::Decided;
    }
    // 7.
    utils::formatted_log_t(utils::DEBUG, signalled
                                             ? "something suspicious happens during sleep! - let's check "
                                               "the new event"
                                             : "end of a sound sleep");
    // 8.
    const VORNEvent* newest = queue->newest();
    if (newest == nullptr) {
        return answerLost("internal error (2) - lost event from event-queue", progress, answer);
    }
    utils::formatted_log_t(utils::DEBUG,
                           "event-queue latest event sequence number '%1%' with timestamp '%2%'") %
        newest->getEventSequenceNumber() % newest->getEventTimeStamp().to_string();
    utils::formatted_log_t(utils::DEBUG, "current time in %1% is %2%") %
        "plugins::EventHandlerPlugin::getEventsFromQ" % utils::DateTime::getCurrentDateTime();
    return groupingLook(newest, progress, answer);
}

void EventHandlerPlugin::takeNone(const PollProgress& progress, Answer& answer)
{
    takeRange(0, 0, indexLocation(progress.index), answer);
}

EventHandlerPlugin::PollStep EventHandlerPlugin::answerLost(const char* line, const PollProgress& progress,
                                                            Answer& answer)
{
    logLostEvents(m_shutdown, line);
    takeNone(progress, answer);
    answer.lost = true;
    return PollStep::Decided;
}

void EventHandlerPlugin::takeRange(std::uint32_t first, std::uint32_t last, const std::string& location,
                                   Answer& answer)
{
    // The records of the range, oldest first: shared, not copied, so that
    // the lock is held only for this walk.
    for (const EventQ::Record& record : EventQ::get_instance()->records()) {
        const std::uint32_t number = record->getEventSequenceNumber();
        utils::formatted_log_t(utils::DEBUG, "processing event %1%...") % number;
        if (number < first) {
            continue;
        }
        if (number > last) {
            break;
        }
        utils::formatted_log_t(utils::DEBUG, "adding event %1% to client response...") % number;
        answer.records.push_back(record);
    }
    answer.location = location;
}

HTTP::HTTPStatus_ EventHandlerPlugin::sendEvents(const Answer& answer, http::HTTPCommand& command,
                                                 json::Object& response, const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    utils::Preferences* preferences = utils::Preferences::get_instance();
    // 1.
    const Status status = support::Reply(response).success();
    // 2. The batch, oldest first, copies of the queued documents (taken
    // under the queue lock, copied here).
    events::Batch batch;
    batch.reserve(answer.records.size());
    for (const std::shared_ptr<const VORNEvent>& record : answer.records) {
        batch.push_back(static_cast<json::Object>(*record));
    }
    // 3.
    batch = events::filterByServer(batch, serverId);
    // 4. Every answer (an empty one has nothing to localize).
    {
        AlertLocalization localization;
        localization.localizeEvents(ALERT_LOCALE, batch);
    }
    // 5.-9.
    const int largeBatch =
        static_cast<int>(std::min<unsigned int>(preferences->get_max_events_client_handle(), INT_MAX));
    events::writeBatch(batch, largeBatch, preferences->get_uri_prefix(), serverId, response);
    // 10. The session's document names the same next poll from now on.
    command.setResponseHeader("Location", pollUri(serverId, answer.location));
    if (const http::SessionCookie* cookie = command.getSessionCookie()) {
        recordReachedPoll(cookie->getSessionId(), answer.location);
    }
    return answer.lost ? support::Reply(response).lostEvent() : status;
}

} // namespace plugins
