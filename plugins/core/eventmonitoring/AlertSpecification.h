#pragma once

// The process-wide holder of the four read-only data files that turn event
// codes and label keys into texts: the alert-spec document
// (alertspec.json, its member "alertSpec" holds one entry per event code)
// and three key=value tables, the event messages (message formats by
// event code), the event codes (type texts by event code) and the alert
// parameters (display texts by label key).
//
// The event producer loads all four before it registers for controller
// events and releases the tables when it unregisters; readers only read
// them afterwards. A load never reports a
// failure: a missing table file gives an empty table (every lookup gives
// its key back), a missing, empty or broken document leaves the document
// as it was (a critical log line for a broken one).

#include "json/Object.h"

#include <memory>
#include <mutex>

namespace utils {
class KeyValueParser;
}

namespace plugins {

class AlertSpecification {
public:
    static AlertSpecification& get_instance();

    virtual ~AlertSpecification();
    AlertSpecification(const AlertSpecification&) = delete;
    AlertSpecification& operator=(const AlertSpecification&) = delete;

    void loadAlertSpecification();
    void loadEventSpecification();
    void loadEventCode();
    void loadAlertParamLoc();

    // A copy of the document's "alertSpec"; empty when there is none (the
    // member is then added to the held document as an empty object).
    void getAlertSpecification(json::Object& alertSpec);

    // The held tables; null before their load and after unloadKeyValueData.
    // A reader keeps the table it took alive until it lets it go, also when
    // the tables are released meanwhile (the producer's stop runs while the
    // consumer and request threads may still compose texts).
    using Table = std::shared_ptr<const utils::KeyValueParser>;
    Table getEventSpecData() const;
    Table getEventCodeData() const;
    Table getAlertParamsLocaData() const;

    // Deletes the three tables; the document stays.
    void unloadKeyValueData();

    // Forgets the document too, as at process start (for tests).
    void resetForTest();

private:
    AlertSpecification();

    json::Object m_document;
    // Guards the three pointers (not the tables, which are only read).
    mutable std::mutex m_tablesMutex;
    Table m_eventSpec;
    Table m_eventCode;
    Table m_alertParams;
};

} // namespace plugins
