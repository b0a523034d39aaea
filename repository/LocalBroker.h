#pragma once

// The broker of server key 0: loads the controller access library editions,
// indexes the controllers of this host and runs the broker operation codes
// on the right edition with the edition's own controller id.

#include "repository/Broker.h"
#include "repository/ControllerIndexTable.h"
#include "repository/EditionSet.h"

#include "controllerlib/EventRecords.h"
#include "controllerlib/LibCommand.h"

#include <memory>
#include <string>
#include <vector>

namespace repository {

class LocalBroker : public Broker {
public:
    LocalBroker() = default;
    ~LocalBroker() override;

    // startupQDLibrary: fills the local server identifier when it is empty,
    // loads the editions and builds the controller index table. 0, 1026 or 1027.
    int startup();

    int process(void* arg, int serverKey, const char* token, int opcode) override;

    // Uninitialises and unloads every edition; their event delivery stops
    // before this returns. Must not be called with the repository lock held.
    void unloadAllLibrary();

    const ControllerIndexTable& table() const { return m_table; }

    // The identifier of this host ("XX:XX:XX:XX:XX:XX"), passed with every
    // local event; empty when the host has no usable adapter.
    static std::string localServerId();
    static void setLocalServerId(const std::string& id);

    // The event function handed to every edition.
    static int qdbAENCallBack(const drovex::EventNotice* notice);

private:
    int runCommand(drovex::LibCommandParam* param);
    int registerForEvents(RepositoryEventEntry entry);
    void buildControllerIndexTable();
    uint8_t softRaidLibraryType(uint32_t ctrlId);
    bool readPciLocation(uint32_t ctrlId, uint32_t& bus, uint8_t& device, uint8_t& function);
    int initialiseEdition(uint8_t libraryType, drovex::ControllerIdList& ids);

    EditionSet m_editions;
    ControllerIndexTable m_table;
    // Registrations handed to the editions stay alive as long as the broker.
    std::vector<std::unique_ptr<drovex::AenRegistration>> m_registrations;
};

// Product names of software-RAID controllers that the main edition serves
// (library type 16).
bool isSoftRaidProductName(const std::string& name);

} // namespace repository
