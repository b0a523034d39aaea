#pragma once

// The alert action "systemlog": one entry in the operating system's log per
// event, with the event's typeId as its identifier, a priority from its
// severity and a category from its first locale.

#include "plugins/core/eventmonitoring/AlertLogger.h"

namespace plugins {

class SystemLogger : public AlertLogger {
public:
    static AlertLogger* create();
    static std::string Type();

    int EventLog(std::string message, const json::Object& event, json::Object& configuration) override;

    // "INFO" 0, "WARNING" 1, "CRITICAL" 2, "FATAL" 3, else -1.
    static int severityNumber(const std::string& severity);
    // The locale bits of a locale name; 65535 for any other.
    static int localeBits(const std::string& locale);
};

} // namespace plugins
