#pragma once

// The table of command handlers. Each entry serves one command in both of its
// forms: a DCMD opcode and, where the command has one, the older type/command
// pair. Adding a command is adding one entry to a handler file's list.

#include "simulator/core/EventFactory.h"
#include "simulator/core/Model.h"
#include "simulator/core/Request.h"

#include <cstdint>
#include <map>
#include <vector>

namespace drovexsim {

// Where a handler sends the events of the state changes it makes.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void raise(Controller& c, const EventSpec& spec) = 0;
};

struct Context {
    Controller& ctrl;
    EventSink& events;
    const Hardware& hw;

    void raise(const EventSpec& spec) { events.raise(ctrl, spec); }
};

using Handler = std::uint16_t (*)(Context& ctx, const Request& req);

constexpr int kNoLegacy = -1;

struct Command {
    const char* name;
    std::uint32_t opcode; // 0: no DCMD form
    int legacy;           // drovex::legacyKey(type, cmd), or kNoLegacy
    Handler handler;
};

class CommandTable {
public:
    void add(const std::vector<Command>& commands);

    const Command* findDcmd(std::uint32_t opcode) const;
    const Command* findLegacy(std::uint16_t key) const;
    // True when the command also has a type/command form (the editions other
    // than the main one receive that form, not the DCMD).
    bool hasLegacyForm(std::uint32_t opcode) const;

private:
    std::map<std::uint32_t, Command> m_dcmd;
    std::map<std::uint16_t, Command> m_legacy;
};

// The handler lists, one per file under handlers/.
const std::vector<Command>& controllerCommands();
const std::vector<Command>& driveCommands();
const std::vector<Command>& logicalDriveCommands();
const std::vector<Command>& driveGroupOperationCommands();
const std::vector<Command>& configurationCommands();
const std::vector<Command>& enclosureCommands();
const std::vector<Command>& energyPackCommands();
const std::vector<Command>& eventLogCommands();
const std::vector<Command>& recordReadCommands();
const std::vector<Command>& operatingSystemDiskCommands();
const std::vector<Command>& maintenanceCommands();
const std::vector<Command>& controllerOperationCommands();
const std::vector<Command>& sasTopologyCommands();
const std::vector<Command>& performanceCommands();
const std::vector<Command>& securityCommands();
const std::vector<Command>& ttyLogCommands();
const std::vector<Command>& modeCommands();

// The table with every list above.
const CommandTable& commandTable();

} // namespace drovexsim
