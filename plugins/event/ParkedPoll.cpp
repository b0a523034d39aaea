// The long poll of a request that may park (http/RequestParking.h): the
// steps of EventLongPoll.cpp, decided under the queue lock as there, with
// its waits parked instead of waited on its thread. The wait for an event is
// woken where the event condition is signalled (an addition, the handler's
// shut-down mark, the queue's shut-down), the grouping sleep where the sleep
// condition is (the queue's shut-down); each ends at its time as the timed
// wait does, and the server's stop counts as a signal. A parked poll keeps
// its admission and keeps its session busy until it is answered. The end of
// its session (a logout, an expiry: the session leaves the client registry)
// wakes it too, and answers it at once as a poll that no event came for; a
// poll woken by another session's end, with no event signalled meanwhile,
// waits on to its own time.
#include "plugins/event/EventHandlerPlugin.h"
#include "plugins/event/EventQ.h"

#include "http/RequestParking.h"
#include "http/SessionCookie.h"
#include "plugins/framework/SessionStore.h"
#include "plugins/framework/SessionUpdate.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace plugins {

using Parking = http::RequestParking;

class ParkedPoll {
public:
    using Step = EventHandlerPlugin::PollStep;

    // Under the queue lock.
    ParkedPoll(http::HTTPCommand& command, std::string serverId, EventHandlerPlugin::PollProgress progress,
               Step step, PollAdmission::Ticket ticket, std::unique_ptr<SessionUpdate> busy)
        : m_command(command), m_serverId(std::move(serverId)), m_progress(progress), m_step(step),
          m_ticket(std::move(ticket)), m_busy(std::move(busy)),
          m_session(command.getSessionCookie()->getSessionId()), m_registered(registered())
    {
    }

    // Under the queue lock: how the poll parks for its step.
    Parking::Resumed parking()
    {
        m_signals = EventQ::get_instance()->eventSignals();
        if (m_step == Step::WaitForEvent) {
            return Parking::Resumed::parkAgain(
                EventQ::EVENT_CHANNEL, Parking::channelWakes(EventQ::EVENT_CHANNEL),
                m_progress.start + std::chrono::seconds(m_progress.maxResponse));
        }
        return Parking::Resumed::parkAgain(EventQ::SLEEP_CHANNEL,
                                           Parking::channelWakes(EventQ::SLEEP_CHANNEL),
                                           Parking::Clock::now() + std::chrono::seconds(m_progress.nap));
    }

    Parking::Resumed resume(Parking::Wake why)
    {
        EventHandlerPlugin::Answer answer;
        {
            EventQ* queue = EventQ::get_instance();
            utils::Lock lock(&queue->mutex(), false);
            // The stop wakes a waiting poll as a signal would.
            const bool signalled = why != Parking::Wake::Deadline;
            Step step = Step::Decided;
            if (why == Parking::Wake::Signal && m_registered && !registered()) {
                utils::formatted_log_t(utils::DEBUG, "the session '%1%' of a parked event poll has ended") %
                    m_session.to_log_string();
                EventHandlerPlugin::takeNone(m_progress, answer);
            } else if (why == Parking::Wake::Signal && m_step == Step::WaitForEvent &&
                       queue->eventSignals() == m_signals) {
                return parking();
            } else {
                step = m_step == Step::WaitForEvent
                           ? EventHandlerPlugin::afterEventWait(signalled, m_progress, answer)
                           : EventHandlerPlugin::afterSleep(signalled, m_progress, answer);
            }
            if (step == Step::WaitForEvent || step == Step::Sleep) {
                m_step = step;
                return parking();
            }
        }
        answerWith(answer);
        return Parking::Resumed::answered();
    }

    // Builds the decided answer into the command, and its status as the
    // plugin sets a handler's; the poll's place and the session's call end.
    void answerWith(const EventHandlerPlugin::Answer& answer)
    {
        // A resumed poll is answered outside the request core's guard: what building its answer throws is
        // answered here, and the session's call still ends.
        try {
            const http::HTTPCommand::HTTPStatus_ status =
                EventHandlerPlugin::sendEvents(answer, m_command, m_command.getResponseBody(), m_serverId);
            m_command.setResponseStatus(status);
        } catch (const std::exception& error) {
            utils::formatted_log_t(utils::ERROR, "a parked event poll could not build its answer: %1%") %
                error.what();
            m_command.sendFailureAnswer();
        }
        m_ticket = PollAdmission::Ticket();
        m_busy.reset();
    }

private:
    // Under the queue lock: whether the poll's session is registered for events.
    bool registered() const
    {
        std::uint32_t mark = 0;
        return EventHandlerPlugin::processedMark(m_session, mark);
    }

    http::HTTPCommand& m_command;
    const std::string m_serverId;
    EventHandlerPlugin::PollProgress m_progress;
    Step m_step;
    PollAdmission::Ticket m_ticket;
    std::unique_ptr<SessionUpdate> m_busy;
    const http::SessionID m_session;
    const bool m_registered;
    std::uint64_t m_signals = 0;
};

EventHandlerPlugin::Status EventHandlerPlugin::parkPoll(int index, const std::string& serverId,
                                                        PollAdmission::Ticket ticket, json::Object& response)
{
    Answer answer;
    PollProgress progress(index, *getHTTPCommand());
    std::shared_ptr<ParkedPoll> poll;
    Parking::Resumed parked;
    // Taken outside the queue lock: the session's mutex comes first.
    auto busy = std::make_unique<SessionUpdate>(sessionStore(), getHTTPCommand());
    {
        EventQ* queue = EventQ::get_instance();
        utils::Lock lock(&queue->mutex(), false);
        const PollStep step = firstLook(progress, answer);
        if (step == PollStep::Abandoned) {
            return support::Reply(response).eventPollAbandoned();
        }
        if (step == PollStep::WaitForEvent || step == PollStep::Sleep) {
            poll = std::make_shared<ParkedPoll>(*getHTTPCommand(), serverId, progress, step,
                                                std::move(ticket), std::move(busy));
            parked = poll->parking();
        }
    }
    if (!poll) {
        return sendEvents(answer, *getHTTPCommand(), response, serverId);
    }
    Parking::Parked parking;
    parking.channel = parked.channel;
    parking.wakes = parked.wakes;
    parking.deadline = parked.deadline;
    parking.resume = [poll](Parking::Wake why) { return poll->resume(why); };
    getHTTPCommand()->park(std::move(parking));
    // Nothing of the answer is set: the resume builds it.
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace plugins
