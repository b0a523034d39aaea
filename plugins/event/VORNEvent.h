#pragma once

// One queued event record: a sequence number that orders every event of the
// process (1, 2, 3, ... never reused), the local time at which it was queued
// and the queued document {"event": copy of the event document}.

#include "utils/DateTime.h"
#include "utils/Mutex.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {

class HUBREX_EXPORT VORNEvent {
public:
    // Takes the next sequence number and stamps the current local time.
    explicit VORNEvent(const json::Object& event);
    virtual ~VORNEvent();
    VORNEvent(const VORNEvent&) = delete;
    VORNEvent& operator=(const VORNEvent&) = delete;

    std::uint32_t getEventSequenceNumber() const { return m_sequenceNumber; }
    const utils::DateTime& getEventTimeStamp() const { return m_timeStamp; }
    // A copy of the queued document: a delivery never changes the queue.
    virtual operator json::Object() const;

    static std::uint32_t getNextEventSequenceNumber();
    // The last number handed out, 0 before the first record.
    static std::uint32_t getLastEventSequenceNumber();

private:
    std::uint32_t m_sequenceNumber;
    utils::DateTime m_timeStamp;
    json::Object m_event;

    static std::uint32_t m_lastSequenceNumber;
    static utils::Mutex m_sequenceMutex;
};

} // namespace plugins
