/*
 * Writes an alert event to the system log through utils::System. EventLog() takes the type id,
 * severity, server id and locale from the event's properties, turns severity and locale into
 * numbers with the two lookup functions, and puts the server id before the message when the event
 * comes from another server. It returns 1 when the entry was written and 0 otherwise, exceptions
 * included.
 */
#include "plugins/core/eventmonitoring/SystemLogger.h"

#include "plugins/core/eventmonitoring/LocalServer.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "utils/System.h"
#include "json/Array.h"
#include "json/Elements.h"

#include <exception>

namespace plugins {

using constants::JsonConstants;

AlertLogger* SystemLogger::create()
{
    return new SystemLogger();
}

std::string SystemLogger::Type()
{
    utils::formatted_log_t(utils::DEBUG, "log type '%1%'") % JsonConstants::PERFORM_SYSLOG;
    return JsonConstants::PERFORM_SYSLOG;
}

// The position in the table is the result, so the order of the names matters: "WARNING" gives 1.
// The match is case-sensitive, and an unknown name gives -1, which EventLog() passes on unchanged.
int SystemLogger::severityNumber(const std::string& severity)
{
    static const char* const names[] = {"INFO", "WARNING", "CRITICAL", "FATAL"};
    for (int number = 0; number < 4; ++number) {
        if (severity == names[number]) {
            return number;
        }
    }
    return -1;
}

// Each known name has a bit of its own; an unknown one gives 65535, all sixteen bits set, the same
// value EventLog() uses for an empty locale list.
int SystemLogger::localeBits(const std::string& locale)
{
    static const struct {
        const char* name;
        int bits;
    } table[] = {{"VIRTUALDRIVE", 1}, {"PHYSICALDEVICE", 2}, {"ENCLOSURE", 4},      {"ENERGYPACK", 8},
                 {"SAS", 16},         {"CONTROLLER", 32},    {"CONFIGURATION", 64}, {"CLUSTER", 128}};
    for (const auto& entry : table) {
        if (locale == entry.name) {
            return entry.bits;
        }
    }
    return 65535;
}

int SystemLogger::EventLog(std::string message, const json::Object& event, json::Object& /*configuration*/)
{
    LOG_FUNCTION_ENTRY();
    // 1.
    utils::formatted_log_t(utils::DEBUG, "Inside performSystemLog");
    // An event member of another kind throws json::Exception: this event is not logged, the next one is.
    try {
        // 2.
        const json::Object& properties = event[JsonConstants::PROPERTIES];
        const int eventId =
            static_cast<int>(static_cast<const json::Number&>(properties[JsonConstants::TYPE_ID]).Value());
        const std::string severity =
            static_cast<const json::String&>(properties[JsonConstants::SEVERITY]).Value();
        const std::string systemId =
            static_cast<const json::String&>(properties[JsonConstants::SERVER_ID]).Value();
        const json::Array& locale = properties[JsonConstants::LOCALE];
        // 3, 4.
        if (!isLocalServer(systemId)) {
            // The message is a by-value parameter, so the prefix does not reach the caller's
            // string.
            message = systemId + " - " + message;
        }
        // 5, 6.
        const int severityCode = severityNumber(severity);
        // Only the first locale counts, and the size test keeps an empty array from being indexed.
        const int bits =
            locale.Size() == 0 ? 65535 : localeBits(static_cast<const json::String&>(locale[0]).Value());
        // 7.
        utils::System* system = utils::System::get_instance();
        const bool logged = system != nullptr && system->doSystemLog(message, eventId, severityCode, bits);
        utils::formatted_log_t(utils::DEBUG, "system log written: %1%") % logged;
        // 9.
        return logged ? 1 : 0;
    } catch (const std::exception&) {
        // 8.
        utils::formatted_log_t(utils::CRITICAL, "Exception during syslog the event");
        // The exception stops here, so the caller sees the same 0 as when the system log refuses
        // the entry.
        return 0;
    }
}

} // namespace plugins
