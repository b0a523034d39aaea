/*
 * Turns the event log held in the model into record bytes: one record of its sequence numbers and
 * one list of event details. The list builder walks the entries in stored order, tests each
 * against the start number and eventPassesFilter, and sizes its buffer only once the picks are
 * known.
 */
#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/EventLog.h"

#include <cstring>

namespace drovexsim {

using namespace drovex;

Bytes buildEventSequenceInfo(const Controller& c)
{
    Bytes b(sizeof(EventSequenceInfo), 0);
    MutableRecord r(b.data(), b.size());
    r.setU32(offsetof(EventSequenceInfo, newest), c.events.newest);
    r.setU32(offsetof(EventSequenceInfo, oldest), c.events.oldest);
    r.setU32(offsetof(EventSequenceInfo, clear), c.events.clear);
    r.setU32(offsetof(EventSequenceInfo, shutdown), c.events.shutdown);
    r.setU32(offsetof(EventSequenceInfo, boot), c.events.boot);
    return b;
}

bool eventPassesFilter(const EventDetail& d, const EventFilter& filter)
{
    // One shared bit is enough: a filter of 0x0006 accepts locale 0x0004. An event without locale
    // bits passes only under kLocaleAll.
    bool localeOk = filter.locale == kLocaleAll || (filter.locale & d.locale) != 0;
    return localeOk && d.eventClass >= filter.eventClass;
}

Bytes buildEventList(const Controller& c, std::uint32_t start, const EventFilter& filter,
                     std::uint32_t maxCount)
{
    std::vector<const EventDetail*> picked;
    for (const auto& d : c.events.entries) {
        // The limit counts picked events, not examined ones; with maxCount 0 the result is the
        // bare header and a zero count.
        if (picked.size() >= maxCount) {
            break;
        }
        if (d.sequence >= start && eventPassesFilter(d, filter)) {
            picked.push_back(&d);
        }
    }
    Bytes b(eventlist::kEntries + picked.size() * eventlist::kEntrySize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(eventlist::kCount, picked.size());
    for (std::size_t i = 0; i < picked.size(); ++i) {
        // Copies the detail's memory as it lies, so EventDetail must keep the layout of a list
        // entry.
        std::memcpy(b.data() + eventlist::kEntries + i * eventlist::kEntrySize, picked[i],
                    eventlist::kEntrySize);
    }
    return b;
}

} // namespace drovexsim
