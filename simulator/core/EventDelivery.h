#pragma once

// Delivers controller events to the registered event functions from a thread
// of its own, never from inside an entry-point call: the caller of an entry
// point may hold a lock that its event function takes too.

#include "simulator/core/Model.h"

#include "controllerlib/EventRecords.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace drovexsim {

class EventDelivery {
public:
    EventDelivery() = default;
    ~EventDelivery();
    EventDelivery(const EventDelivery&) = delete;
    EventDelivery& operator=(const EventDelivery&) = delete;

    void start();
    // Stops the thread after the callback that may be running has returned;
    // queued events are dropped and a hold ends.
    void stop();

    // One registration per controller (edition controller id).
    void registerController(Edition edition, std::uint32_t ctrlId, const drovex::AenRegistrationEntry& entry,
                            drovex::AenEventFunction callback);
    // Drops the edition's registrations and waits (bounded) for its running callback.
    void unregisterEdition(Edition edition);
    void clearRegistrations();
    bool isRegistered(std::uint32_t ctrlId) const;

    void enqueue(std::uint32_t ctrlId, const drovex::EventDetail& detail);
    // An event of a controller that may have no registration (an id the
    // hardware does not have): it goes to the controller's registration when
    // there is one, else to the event function of the edition's first
    // registration, whatever its sequence number.
    void enqueueForEdition(Edition edition, std::uint32_t ctrlId, const drovex::EventDetail& detail);

    // Waits until the queue is empty and no callback runs; false on time-out.
    bool waitIdle(unsigned timeoutMs);

    // While held, events queue up and none is delivered (the controller has
    // changed, its events are late); letting go delivers them in order.
    void holdEvents(bool held);

    std::uint64_t delivered() const;

private:
    struct Registration {
        Edition edition;
        drovex::AenRegistrationEntry entry;
        drovex::AenEventFunction callback;
    };
    struct Queued {
        std::uint32_t ctrlId;
        drovex::EventDetail detail;
        bool anyOfEdition;
        Edition edition;
    };

    // The registration an event goes to, or null.
    const Registration* registrationFor(const Queued& item) const;

    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Queued> m_queue;
    std::map<std::uint32_t, Registration> m_registrations;
    bool m_running = false;
    bool m_stop = false;
    bool m_held = false;
    bool m_inCallback = false;
    Edition m_callbackEdition = Edition::Main;
    std::uint64_t m_delivered = 0;
    std::thread m_thread;
};

} // namespace drovexsim
