#pragma once

// The local server's registration: its description (the server document,
// written out and compacted: every tab and space removed, also inside
// string values) is stored, registered by SLP unless the host has only a
// local address, and watched by "IPChangeMonitorThread", which reads it
// again every ip_polling_interval seconds and re-registers when the text
// changed (a new address or any other change).
//
// The stored description is process-wide: GET "/servers" appends it when no
// discovered entry is the local server.

#include "discovery/HostNotes.h"
#include "discovery/Pelorin.h"

#include "json/Object.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace discovery {

// Reads the local server's document into `document` ("value" of GET
// "/servers/{mac}"); false when the request did not answer 200.
using DocumentReader = std::function<bool(json::Object& document)>;

class LocalRegistration {
public:
    LocalRegistration(Pelorin& pelorin, DocumentReader reader);
    // Stops the monitor.
    ~LocalRegistration();
    LocalRegistration(const LocalRegistration&) = delete;
    LocalRegistration& operator=(const LocalRegistration&) = delete;

    // The start-up registration; starts the monitor. A host without an
    // address of its own is described on the loopback address and announced
    // by the monitor once an address appears.
    void registerServiceDiscovery();
    // One poll of the monitor: read, compare, re-register on a change, store.
    void pollOnce();
    void updateSLPRegistration(const std::string& description, bool isUpdate, const std::string& oldUrl);
    // Stops and joins the monitor.
    void stop();
    bool monitorRunning() const { return m_monitor.joinable(); }
    std::string registrationUrl() const;
    bool isOnlyLocalReg() const;

    // "service:x-mgmt.orlune:orvik://" + the host's address + ":" +
    // listening_port; empty when the host has no address.
    static std::string getSlpRegistrationUrl();
    // The writer's text of the object without any tab or space.
    static std::string compactText(const json::Object& document);
    // The description registered last; empty before the first.
    static std::string storedDescription();

private:
    // The compact text of the local document; false when the read failed.
    bool readDescription(std::string& text, bool addNics, bool& noNics);
    void runMonitor();

    Pelorin& m_pelorin;
    DocumentReader m_reader;
    mutable std::mutex m_mutex; // URL and flag
    std::string m_registrationUrl;
    bool m_onlyLocal = false;
    HostNotes m_notes;

    std::thread m_monitor;
    std::mutex m_stopMutex;
    std::condition_variable m_stopCondition;
    bool m_stopping = false;
};

} // namespace discovery
