/*
 * Turns event documents into numbered records, keeps them in order of arrival and wakes the polls
 * waiting for them. addEvent appends at the back, while overflow and cleanup remove from the
 * front, so the queue stays a run of rising sequence numbers. A waiter is either a thread blocked
 * on a condition or a request parked on a channel, and signalEvent and shutdown wake both forms.
 * The recursive mutex guards the records, the terminate flag and the signal count.
 */
#include "plugins/event/EventQ.h"

#include "http/RequestParking.h"
#include "plugins/event/EventHandlerPlugin.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

namespace plugins {

const char* const EventQ::EVENT_CHANNEL = "event";
const char* const EventQ::SLEEP_CHANNEL = "event sleep";

EventQ::EventQ() : m_terminate(false) {}

EventQ::~EventQ() = default;

EventQ* EventQ::get_instance()
{
    // Built once, also when the first uses come from several threads; it
    // lives until the process ends.
    static EventQ* const queue = new EventQ();
    return queue;
}

const VORNEvent* EventQ::newest() const
{
    // The raw pointer holds no share in the record, so it is good only while the caller keeps the
    // lock: a later removal may destroy the record.
    return m_queue.empty() ? nullptr : m_queue.back().get();
}

int EventQ::addEvent(const json::Object& event)
{
    LOG_FUNCTION_ENTRY();
    // 1. The registry lock is taken and released before the queue lock.
    const int clients = EventHandlerPlugin::getClientCount();
    if (clients == 0) {
        return 0;
    }
    // 2.
    utils::Lock lock(&m_mutex, false);
    // 3. At most one record is dropped per addition.
    const unsigned int threshold = utils::Preferences::get_instance()->get_event_queue_size_threshold();
    // With a threshold of 3 and records 5, 6 and 7 queued, 5 goes and the new record becomes the
    // third. The empty check keeps front() valid at a threshold of 0, where the queue still holds
    // the newest record.
    if (!m_queue.empty() && m_queue.size() >= threshold) {
        utils::formatted_log_t(utils::CRITICAL,
                               "dropping event %1% from event-queue since the event-queue is full!") %
            m_queue.front()->getEventSequenceNumber();
        m_queue.pop_front();
    }
    // 4. The record takes its number under the queue lock, so numbers grow
    // along the queue.
    Record record = std::make_shared<const VORNEvent>(event);
    // 5.
    utils::formatted_log_t(utils::DEBUG, "adding event %1% to event-queue...") %
        record->getEventSequenceNumber();
    m_queue.push_back(std::move(record));
    // Takes the mutex a second time, which its recursion allows. A woken poll gets the lock only
    // after this function returns, so it finds the record in place.
    signalEvent();
    // 6.
    return clients;
}

void EventQ::cleanup()
{
    LOG_FUNCTION_ENTRY();
    // 1. Recursive: the long poll calls this with the lock held.
    utils::Lock lock(&m_mutex, false);
    // 2.
    utils::formatted_log_t(utils::DEBUG, "event-queue size...%1%") % m_queue.size();
    if (m_queue.empty()) {
        return;
    }
    // 3.
    const bool all = EventHandlerPlugin::getClientCount() == 0;
    const std::uint32_t mark = EventHandlerPlugin::getMaxProcessedEventId();
    // 4.
    if (all) {
        utils::formatted_log_t(utils::DEBUG, "trying to clean-up the entire event-queue of size %1%") %
            m_queue.size();
    } else {
        utils::formatted_log_t(utils::DEBUG, "trying to clean-up event-queue from sequence %1% to %2%") %
            m_queue.front()->getEventSequenceNumber() % mark;
        // Numbers rise along the queue, so a front above the mark means nothing can go. With
        // records 4 to 7 and a mark of 5, the loop below removes 4 and 5 and stops at 6.
        if (m_queue.front()->getEventSequenceNumber() > mark) {
            return;
        }
    }
    // 5.
    while (!m_queue.empty() && (all || m_queue.front()->getEventSequenceNumber() <= mark)) {
        utils::formatted_log_t(utils::DEBUG, "deleting event %1% from event-queue...") %
            m_queue.front()->getEventSequenceNumber();
        m_queue.pop_front();
    }
}

void EventQ::shutdown()
{
    LOG_FUNCTION_ENTRY();
    utils::Lock lock(&m_mutex, false);
    // Set before the wake-ups and under the lock, so a waiter that wakes already sees it.
    m_terminate = true;
    utils::formatted_log_t(utils::DEBUG, "issuing notify all in event-queue wait %1%") %
        static_cast<const void*>(&m_eventCondition);
    // Raises the signal count as well: a parked poll that finds the count unchanged would take the
    // wake for no event and park again.
    signalEvent();
    m_sleepCondition.notifyAll();
    http::RequestParking::wakeChannel(SLEEP_CHANNEL);
}

void EventQ::signalEvent()
{
    utils::Lock lock(&m_mutex, false);
    ++m_eventSignals;
    m_eventCondition.notifyAll();
    http::RequestParking::wakeChannel(EVENT_CHANNEL);
}

void EventQ::wakeParkedPolls()
{
    utils::Lock lock(&m_mutex, false);
    // The signal count is left alone, which tells a poll parked for an event that none came.
    http::RequestParking::wakeChannel(EVENT_CHANNEL);
    http::RequestParking::wakeChannel(SLEEP_CHANNEL);
}

} // namespace plugins
