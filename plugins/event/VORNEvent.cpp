/*
 * Wraps an event document in a record with a sequence number and a time stamp. The number comes
 * from a static counter under its own mutex, so records built on different threads at once get
 * different numbers.
 */
#include "plugins/event/VORNEvent.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

std::uint32_t VORNEvent::m_lastSequenceNumber = 0;
utils::Mutex VORNEvent::m_sequenceMutex;

VORNEvent::VORNEvent(const json::Object& event) : m_sequenceNumber(getNextEventSequenceNumber())
{
    LOG_FUNCTION_ENTRY();
    utils::DateTime::get_current_time(m_timeStamp);
    m_event[constants::JsonConstants::VORN_EVENT] = event;
}

VORNEvent::~VORNEvent()
{
    LOG_FUNCTION_ENTRY();
}

VORNEvent::operator json::Object() const
{
    return m_event;
}

std::uint32_t VORNEvent::getNextEventSequenceNumber()
{
    utils::Lock lock(&m_sequenceMutex, false);
    // Incremented before it is returned: the first record gets 1.
    return ++m_lastSequenceNumber;
}

std::uint32_t VORNEvent::getLastEventSequenceNumber()
{
    utils::Lock lock(&m_sequenceMutex, false);
    return m_lastSequenceNumber;
}

} // namespace plugins
