#pragma once

// The Monitor library's event producer: one per process, started by its
// proxy. Its thread "startEventProducer" loads the alert-spec
// files, registers the producer's callback with the repository and then
// opens the registration gate; every controller event the repository reports
// afterwards is built into its event document with the event's alert rule
// and published to the event queue (an in-process PUT of "/event_"):
//
//   {"event": {"self": {"uri": ".../servers/S/controllers/C/events/N", "type": "EVENT"},
//              "properties": <event document + "systemId">,
//              "uris": {"controller": ".../servers/S/controllers/C"}}}
//
// At stop it records each controller's newest sequence number in the
// controller's events file (kept over the events-file flush that follows),
// unregisters, releases the alert tables and ends its thread. Callbacks
// that arrive before the gate opens wait there; the gate opens on every
// path out of the registration, so none waits for ever. A stop that comes
// before the thread has registered leaves the thread nothing to do.

#include "plugins/framework/ElementIds.h"
#include "json/Object.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace http {
class HTTPCommand;
}
namespace utils {
class Thread;
}

namespace plugins {

class BasePluginProxy;
class EventProducerPlugin;
class PluginHost;

class EventProducer {
public:
    static EventProducer& instance();

    // Makes the publishing instance on the plugin manager's request-less
    // command and starts "startEventProducer".
    void start(const PluginHost* host, const BasePluginProxy* proxy);
    // Records, unregisters, releases, flushes and joins; nothing when not started.
    void stop();

    // The callback registered with the repository (its notice, the server id
    // of the event and the refresh flag); 0, or 500 without a command table.
    static int aenCallBack(void* notice, const char* serverId, int refreshFlag);

    // An event document as an item: {"self", "properties", "uris"}.
    static json::Object eventItem(const json::Object& document, const std::string& serverId,
                                  ids::Controller controllerId, std::uint32_t sequenceNumber);

    // The published form of an event document: {"event": its item}.
    static json::Object publishedEvent(const json::Object& document, const std::string& serverId,
                                       ids::Controller controllerId, std::uint32_t sequenceNumber);

private:
    EventProducer() = default;

    void registerForEvents();
    void unregisterForEvents();
    int onEvent(const void* notice, std::string serverId, int refreshFlag);
    // The published form of the event of a notice with its alert rule; false
    // (logged) when the rule cannot be had.
    bool buildPublished(const void* notice, const _COMMAND_HELPER_INFO& table, const std::string& uriServerId,
                        const std::string& systemId, bool duringBoot, json::Object& published);
    void passToEventHandler(const json::Object& published);
    // The events each controller logged since the last stop (or the
    // configured point), published as read during boot.
    void handleVORNBootEvents(const _COMMAND_HELPER_INFO& table);
    // "timesyncthread" and "volatileDataThread".
    void startBackgroundThreads();
    void stopBackgroundThreads();
    // The controllers of this server; false (logged) without the list.
    bool controllerIds(std::vector<std::uint16_t>& ids, const char* failureLine) const;
    void startTimeSync();
    void checkClock(std::uint16_t controllerId) const;
    void startVolatileDataUpdate();
    void recordLastEvents(const _COMMAND_HELPER_INFO& table);
    void openGate();
    void waitAtGate();

    std::unique_ptr<http::HTTPCommand> m_command;
    std::unique_ptr<EventProducerPlugin> m_publisher;
    std::unique_ptr<utils::Thread> m_thread;

    // Held by "startEventProducer" from the table lookup to its final wait,
    // and by the stop for all it does.
    std::mutex m_registrationMutex;
    std::condition_variable m_stopCondition;
    bool m_stopRequested = false;
    std::vector<int> m_registrations;

    // The registration gate, with a mutex of its own.
    std::mutex m_gateMutex;
    std::condition_variable m_gateCondition;
    bool m_gateOpen = false;

    // The clock check and the refresh: each its mutex, condition and stop flag.
    std::mutex m_clockMutex;
    std::condition_variable m_clockCondition;
    bool m_clockStop = false;
    std::unique_ptr<utils::Thread> m_clockThread;
    std::mutex m_refreshMutex;
    std::condition_variable m_refreshCondition;
    bool m_refreshStop = false;
    std::unique_ptr<utils::Thread> m_refreshThread;

    // The sequence numbers recorded at stop, by events file name.
    std::map<std::string, std::int64_t> m_recorded;
};

} // namespace plugins
