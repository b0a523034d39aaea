#pragma once

// An alert action: what the monitor does with one event besides storing it.
// Actions register a creator under their type name with a static
// registration object; the registry is a function-local static, built on
// first use, so the order in which static objects are initialised does not
// matter:
//
//     static plugins::EventLoggerRegistration<plugins::SystemLogger> s_systemLog;
//     std::unique_ptr<plugins::AlertLogger> action = plugins::AlertLogger::create("systemlog");
//     if (action) action->EventLog(message, event, configuration);

#include "json/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace plugins {

class AlertLogger {
public:
    using Creator = std::function<AlertLogger*()>;

    AlertLogger();
    virtual ~AlertLogger();
    AlertLogger(const AlertLogger&) = delete;
    AlertLogger& operator=(const AlertLogger&) = delete;

    // Runs the action for one event; the configuration is the action's entry
    // of the alert configuration (absent members read as empty values).
    virtual int EventLog(std::string message, const json::Object& event, json::Object& configuration) = 0;

    // A later registration under the same name replaces the earlier one.
    static void registerCreateMethod(const std::string& type, Creator creator);
    // The action registered under exactly that name; null when none.
    static std::unique_ptr<AlertLogger> create(const std::string& type);
};

template <class Action> class EventLoggerRegistration {
public:
    EventLoggerRegistration() { AlertLogger::registerCreateMethod(Action::Type(), &Action::create); }
    virtual ~EventLoggerRegistration() = default;
};

} // namespace plugins
