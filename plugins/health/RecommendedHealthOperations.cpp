/*
 * Routes each recommended operation of a health issue to the operations of the element kind it
 * concerns, through a table that maps kinds to operation sets. The sets are built together when
 * the routing object is constructed and are owned by it; the table only points at them. The entry
 * point at the end passes a maker function and the plugin to a wrapper instead of building the
 * sets itself.
 */
#include "plugins/health/RecommendedHealthOperationsBuilder.h"

#include "plugins/controlleroperations/RecommendedControllerOperationsBuilder.h"
#include "plugins/energypack/RecommendedEnergyPackOperationsBuilder.h"
#include "plugins/firmware/RecommendedFlashOperationsBuilder.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/OperationsByElementKind.h"
#include "plugins/support/OperationsMadeOnUse.h"

#include "common/JsonConstants.h"

namespace plugins {
namespace health {

namespace {

using JC = constants::JsonConstants;

// The controller itself: the element part of its operations' path is empty.
const char* const CONTROLLER_ITSELF = "";

// The controller's own operations: the controller-operations rows' and the
// firmware flash's, which no two rows share.
class ControllerOperations final : public support::RecommendedOperations {
public:
    explicit ControllerOperations(const BasePlugin& plugin)
        : m_operations(ctrlops::recommendedControllerOperations(plugin)),
          m_flash(firmware::recommendedFlashOperations(plugin))
    {
    }

    json::UnknownElement descriptor(const support::RecommendedOperation& operation) const override
    {
        // The flash is asked only when the rows answer null; a null from both is handed on as the
        // result.
        json::UnknownElement found = m_operations->descriptor(operation);
        return found.Is<json::Null>() ? m_flash->descriptor(operation) : found;
    }

private:
    const std::unique_ptr<support::RecommendedOperations> m_operations;
    const std::unique_ptr<support::RecommendedOperations> m_flash;
};

class RecommendedHealthOperations final : public support::RecommendedOperations {
public:
    // The table takes raw pointers to the sets held by the members before it. Physical and virtual
    // drives share one set, so both kinds map to the same pointer.
    explicit RecommendedHealthOperations(const BasePlugin& plugin)
        : m_drives(physicaldisk::recommendedGroupOperations(plugin)),
          m_energyPack(energypack::recommendedEnergyPackOperations(plugin)), m_controller(plugin),
          m_byKind({{JC::PHYSICAL_DEVICES, m_drives.get()},
                    {JC::VIRTUAL_DRIVES, m_drives.get()},
                    {JC::ENERGYPACK, m_energyPack.get()},
                    {CONTROLLER_ITSELF, &m_controller}})
    {
    }

    json::UnknownElement descriptor(const support::RecommendedOperation& operation) const override
    {
        return m_byKind.descriptor(operation);
    }

private:
    // The drives' and the virtual drives' (those of a drive group's issues).
    const std::unique_ptr<support::RecommendedOperations> m_drives;
    const std::unique_ptr<support::RecommendedOperations> m_energyPack;
    const ControllerOperations m_controller;
    // Must stay declared after the three sets: members are initialised in declaration order, and
    // the constructor takes their addresses for this table. Moved above them, it would read
    // pointers not yet set.
    const support::OperationsByElementKind m_byKind;
};

std::unique_ptr<support::RecommendedOperations> makeHealthOperations(const BasePlugin& plugin)
{
    return std::make_unique<RecommendedHealthOperations>(plugin);
}

} // namespace

std::unique_ptr<support::RecommendedOperations> recommendedHealthOperations(const BasePlugin& plugin)
{
    return std::make_unique<support::OperationsMadeOnUse>(&makeHealthOperations, plugin);
}

} // namespace health
} // namespace plugins
