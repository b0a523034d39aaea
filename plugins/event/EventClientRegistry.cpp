// The registry of sessions registered for event delivery: per session the
// sequence number of the last event it has processed.
#include "plugins/event/EventHandlerPlugin.h"
#include "plugins/event/EventQ.h"
#include "utils/Logger.h"

namespace plugins {

// Guards both maps below. Where the queue lock is needed too, it is taken before this one; the
// reverse order could deadlock with registerClient.
utils::Mutex EventHandlerPlugin::m_clientMutex;
std::map<http::SessionID, std::uint32_t> EventHandlerPlugin::m_clientProcessedEvents;
// Holds a session only while it is registered: recordReachedPoll checks for that, and
// unregisterClient erases both entries under one lock.
std::map<http::SessionID, std::string> EventHandlerPlugin::m_clientReachedPolls;

int EventHandlerPlugin::getClientCount()
{
    utils::Lock lock(&m_clientMutex, false);
    return static_cast<int>(m_clientProcessedEvents.size());
}

// Gives the smallest mark, not the largest: marks 7, 12 and 9 give 7, the point every registered
// session has reached. Without the first flag the starting 0 would win each time. With no session
// registered the result is 0.
std::uint32_t EventHandlerPlugin::getMaxProcessedEventId()
{
    utils::Lock lock(&m_clientMutex, false);
    bool first = true;
    std::uint32_t result = 0;
    for (const auto& client : m_clientProcessedEvents) {
        if (first || client.second < result) {
            result = client.second;
        }
        first = false;
    }
    return result;
}

void EventHandlerPlugin::updateClientProcessedEvents(const http::SessionID& session, int index)
{
    utils::Lock lock(&m_clientMutex, false);
    auto client = m_clientProcessedEvents.find(session);
    // An unknown session is only logged, since adding it here would register it. For a known one
    // the mark takes the value given, even one lower than before.
    if (client == m_clientProcessedEvents.end()) {
        utils::formatted_log_t(
            utils::CRITICAL,
            "internal error while updating client processed event to '%1%' with invalid session "
            "'%2%'") %
            index % session.to_log_string();
        return;
    }
    const std::uint32_t mark = static_cast<std::uint32_t>(index);
    if (client->second != mark) {
        client->second = mark;
        utils::formatted_log_t(utils::DEBUG, "last successfully processed event for client '%1% is '%2%'") %
            session.to_log_string() % mark;
    }
}

void EventHandlerPlugin::registerClient(const http::SessionID& session)
{
    // Queue lock first, then the registry lock.
    EventQ* queue = EventQ::get_instance();
    utils::Lock queueLock(&queue->mutex(), false);
    const VORNEvent* newest = queue->newest();
    utils::Lock lock(&m_clientMutex, false);
    // emplace leaves an existing mark alone: a session registered when the newest event was 120,
    // and again at 130, stays at 120. An empty queue starts the mark at 0. The event belongs to
    // the queue, so its number is read while the queue lock is still held.
    m_clientProcessedEvents.emplace(session, newest == nullptr ? 0 : newest->getEventSequenceNumber());
    utils::formatted_log_t(utils::DEBUG, "new session '%1%' has been registered for event management") %
        session.to_log_string();
}

bool EventHandlerPlugin::unregisterClient(const http::SessionID& session)
{
    // The clean-up runs before the entry goes, with the queue lock taken
    // first inside it.
    EventQ::get_instance()->cleanup();
    {
        // The block frees the registry lock before the polls are woken. By then the entry is gone,
        // so a woken poll that asks processedMark gets false. A session that had no entry returns
        // early and wakes none.
        utils::Lock lock(&m_clientMutex, false);
        m_clientReachedPolls.erase(session);
        if (m_clientProcessedEvents.erase(session) == 0) {
            return false;
        }
        utils::formatted_log_t(utils::DEBUG, "session '%1%' has been removed for event management") %
            session.to_log_string();
    }
    // The session's polls that wait parked answer now (ParkedPoll.cpp).
    EventQ::get_instance()->wakeParkedPolls();
    return true;
}

bool EventHandlerPlugin::processedMark(const http::SessionID& session, std::uint32_t& mark)
{
    utils::Lock lock(&m_clientMutex, false);
    auto client = m_clientProcessedEvents.find(session);
    if (client == m_clientProcessedEvents.end()) {
        return false;
    }
    mark = client->second;
    return true;
}

void EventHandlerPlugin::recordReachedPoll(const http::SessionID& session, const std::string& location)
{
    utils::Lock lock(&m_clientMutex, false);
    if (m_clientProcessedEvents.count(session) != 0) {
        m_clientReachedPolls[session] = location;
    }
}

bool EventHandlerPlugin::nextPollPosition(const http::SessionID& session, std::string& position)
{
    utils::Lock lock(&m_clientMutex, false);
    auto client = m_clientProcessedEvents.find(session);
    if (client == m_clientProcessedEvents.end()) {
        return false;
    }
    auto reached = m_clientReachedPolls.find(session);
    // A recorded location wins even if the mark has moved on since; without one, a mark of 42
    // gives "42".
    position = reached != m_clientReachedPolls.end() ? reached->second : std::to_string(client->second);
    return true;
}

} // namespace plugins
