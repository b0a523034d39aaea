#pragma once

// The alert action "email": one delivery of the event's message to the
// recipients of the e-mail action's configuration, with the subject
// "<severity> | Event occured on: <host>". No retry.

#include "plugins/core/eventmonitoring/AlertLogger.h"

namespace plugins {

class EmailNotifier : public AlertLogger {
public:
    static AlertLogger* create();
    static std::string Type();

    // 1 when the configuration is not usable, 0 once a delivery was tried.
    int EventLog(std::string message, const json::Object& event, json::Object& configuration) override;

    // The subject of an event's e-mail.
    static std::string subject(const std::string& severity, const std::string& systemId);
};

} // namespace plugins
