#pragma once

// Which severity and which actions apply to one controller event: its
// per-event rule when there is one, else the global rule of the severity
// its class code names.

#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"

#include "json/Array.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace alertconfig {

// 0 "INFO", 1 "WARNING", 2 "CRITICAL", 3 "FATAL", any other "PROGRESS".
std::string severityName(std::int64_t code);

struct Delivery {
    std::string severity;
    json::Array actions; // {"name", "type"} each
    // A global rule met on the way is no object: the configuration is unusable.
    bool unusable = false;
};

Delivery deliveryFor(const json::Object& document, const EventTable& table, std::int64_t eventCode,
                     std::int64_t severityCode);

// The alert rule of one controller event as its event documents take it:
// "severity" and "alertDelivery" written into `rule`. False, with nothing
// written, when the configuration is unusable.
bool writeAlertRule(const LoadedConfiguration& loaded, std::int64_t eventCode, std::int64_t severityCode,
                    json::Object& rule);

} // namespace alertconfig
} // namespace plugins
