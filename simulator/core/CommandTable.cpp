/*
 * Indexes the handler lists by opcode and by legacy key, so that one command can be found in
 * either form. The shared table is filled on first use and is constant afterwards, which keeps the
 * pointers returned by the lookups valid.
 */
#include "simulator/core/CommandTable.h"

#include <stdexcept>
#include <string>

namespace drovexsim {

void CommandTable::add(const std::vector<Command>& commands)
{
    for (const Command& c : commands) {
        // Opcode 0 means no such form and is skipped, so many commands may have it. emplace leaves
        // an existing entry alone and reports false, which turns a duplicate into an exception
        // instead of a silently ignored handler.
        if (c.opcode != 0 && !m_dcmd.emplace(c.opcode, c).second) {
            throw std::logic_error(std::string("DCMD listed twice: ") + c.name);
        }
        if (c.legacy != kNoLegacy && !m_legacy.emplace(static_cast<std::uint16_t>(c.legacy), c).second) {
            throw std::logic_error(std::string("legacy command listed twice: ") + c.name);
        }
    }
}

const Command* CommandTable::findDcmd(std::uint32_t opcode) const
{
    auto it = m_dcmd.find(opcode);
    return it == m_dcmd.end() ? nullptr : &it->second;
}

const Command* CommandTable::findLegacy(std::uint16_t key) const
{
    auto it = m_legacy.find(key);
    return it == m_legacy.end() ? nullptr : &it->second;
}

bool CommandTable::hasLegacyForm(std::uint32_t opcode) const
{
    const Command* c = findDcmd(opcode);
    return c != nullptr && c->legacy != kNoLegacy;
}

const CommandTable& commandTable()
{
    // A duplicate in any list throws out of this initialiser, so the first caller gets the
    // exception and no partly filled table is ever returned.
    static const CommandTable table = [] {
        CommandTable t;
        t.add(controllerCommands());
        t.add(driveCommands());
        t.add(logicalDriveCommands());
        t.add(driveGroupOperationCommands());
        t.add(configurationCommands());
        t.add(enclosureCommands());
        t.add(energyPackCommands());
        t.add(eventLogCommands());
        t.add(recordReadCommands());
        t.add(operatingSystemDiskCommands());
        t.add(maintenanceCommands());
        t.add(controllerOperationCommands());
        t.add(sasTopologyCommands());
        t.add(performanceCommands());
        t.add(securityCommands());
        t.add(ttyLogCommands());
        t.add(modeCommands());
        return t;
    }();
    return table;
}

} // namespace drovexsim
