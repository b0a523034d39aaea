#pragma once

// Builds the event document of one controller event: the eighteen members
// below, in this order, from the 268-byte event notice, the caller's
// boot-time mark, the event's alert rule (the answer of
// "/alerts/event/{code}/severity/{class}") and the server id. The positional
// parameters and the affected elements come from plugins::BKJsonEvent; the
// type and message-format texts from the tables of AlertSpecification.
//
//   displayId, isUseForUpdate, controllerId, sequenceNumber, typeId, type,
//   argType, dateTime, message, messageFormat, parameters, isPersistent,
//   isDuringBoot, originator, locale, severity, actions, affectedElements
//
// The drive texts ask the controller through the command table, on the
// caller's thread: for a live event the thread that delivers it.

#include "json/Array.h"
#include "json/Object.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {

class MonitorJsonEvent {
public:
    static MonitorJsonEvent& get_instance();

    virtual ~MonitorJsonEvent();
    MonitorJsonEvent(const MonitorJsonEvent&) = delete;
    MonitorJsonEvent& operator=(const MonitorJsonEvent&) = delete;

    // `notice` holds the 268-byte event notice. `rawParameters` true: the
    // parameters as the kind gives them; false: the controller id and the
    // upper-cased display texts.
    void getMonitorJsonEvent(const void* notice, bool duringBoot, json::Object& document,
                             const _COMMAND_HELPER_INFO* commandTable, json::Object alertRule,
                             const std::string& serverId, bool rawParameters);

    // "2017-3-5T9:7:45" of a controller time stamp, or "<seconds> seconds
    // from Reboot" of a boot-relative one.
    static std::string dateTimeText(std::uint32_t timeStamp);
    // The element-type texts of a locale; "SAS" alone when it names none.
    static json::Array localeTexts(std::uint16_t locale);

private:
    MonitorJsonEvent();
};

} // namespace plugins
