#pragma once

// The process-wide queue of event records waiting for the clients that
// long-poll for them. It takes events only while a session is registered for
// event delivery (EventHandlerPlugin's client registry), holds at most
// `event_queue_size_threshold` records (an addition to a full queue drops the
// oldest one) and loses, at each clean-up, the records that every registered
// session has processed.
//
// Lock order: the queue's recursive mutex, then the registry's mutex; the
// sequence-number mutex only inside the queue lock. The long poll holds the
// queue lock while it decides its answer and waits on the conditions with it,
// taken exactly once, so that a wait releases it (a parked poll waits on the
// parking channels woken with the conditions instead); it takes the records of its
// answer's range under the lock and builds the answer (copies of the
// documents, alert texts) after releasing it. A record never changes once
// queued: the records are shared, so one that a clean-up removes stays alive
// for an answer being built from it.

#include "plugins/event/VORNEvent.h"
#include "utils/Condition.h"
#include "utils/Mutex.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace plugins {

class HUBREX_EXPORT EventQ {
public:
    using Record = std::shared_ptr<const VORNEvent>;
    using Records = std::deque<Record>;

    // The parking channels (http/RequestParking.h) woken with the event
    // condition and with the sleep condition, for the polls that wait parked.
    static const char* const EVENT_CHANNEL;
    static const char* const SLEEP_CHANNEL;

    static EventQ* get_instance();
    virtual ~EventQ();
    EventQ(const EventQ&) = delete;
    EventQ& operator=(const EventQ&) = delete;

    // Queues a record for the document while a session is registered;
    // returns the number of registered sessions (0: nothing queued and no
    // sequence number used).
    int addEvent(const json::Object& event);
    // Removes the records that every registered session has processed (all
    // of them when none is registered).
    void cleanup();
    // Sets the terminate flag and wakes every waiter of both conditions.
    void shutdown();
    // Wakes the polls that wait parked, and only them, without an event:
    // each looks whether its session has ended (ParkedPoll.cpp) and waits
    // on otherwise.
    void wakeParkedPolls();

    // The following are used with a utils::Lock on mutex() held.
    utils::Mutex& mutex() { return m_mutex; }
    // The newest record, null when the queue is empty.
    const VORNEvent* newest() const;
    const Records& records() const { return m_queue; }
    utils::Condition& eventCondition() { return m_eventCondition; }
    // Wakes every waiter of the event condition, parked polls included, and
    // counts the signal.
    void signalEvent();
    // How many times the event condition has been signalled: a parked poll
    // woken while this stayed was woken by no event.
    std::uint64_t eventSignals() const { return m_eventSignals; }
    utils::Condition& sleepCondition() { return m_sleepCondition; }
    bool terminating() const { return m_terminate; }

private:
    EventQ();

    Records m_queue;
    bool m_terminate;
    std::uint64_t m_eventSignals = 0;
    utils::Mutex m_mutex;
    utils::Condition m_eventCondition;
    utils::Condition m_sleepCondition;
};

} // namespace plugins
