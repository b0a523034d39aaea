/*
 * Sends a recommended operation to the builder for its element's kind, physical devices or virtual
 * drives. Callers get an OperationsMadeOnUse that is given the factory makeGroupOperations and the
 * plugin, not a finished RecommendedGroupOperations.
 */
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"

#include "plugins/physicaldisk/RecommendedDriveOperations.h"
#include "plugins/support/OperationsByElementKind.h"
#include "plugins/support/OperationsMadeOnUse.h"
#include "plugins/virtualdriveoperations/RecommendedVirtualDriveOperationsBuilder.h"

#include "common/JsonConstants.h"

namespace plugins {
namespace physicaldisk {

namespace {

using JC = constants::JsonConstants;

class RecommendedGroupOperations final : public support::RecommendedOperations {
public:
    explicit RecommendedGroupOperations(const BasePlugin& plugin)
        : m_drives(plugin), m_virtualDrives(vdops::recommendedVirtualDriveOperations(plugin)),
          m_byKind({{JC::PHYSICAL_DEVICES, &m_drives}, {JC::VIRTUAL_DRIVES, m_virtualDrives.get()}})
    {
    }

    json::UnknownElement descriptor(const support::RecommendedOperation& operation) const override
    {
        return m_byKind.descriptor(operation);
    }

private:
    const RecommendedDriveOperations m_drives;
    const std::unique_ptr<support::RecommendedOperations> m_virtualDrives;
    // Holds raw pointers to the two members above, so it must stay declared after them: members
    // are built in declaration order and destroyed in reverse.
    const support::OperationsByElementKind m_byKind;
};

std::unique_ptr<support::RecommendedOperations> makeGroupOperations(const BasePlugin& plugin)
{
    return std::make_unique<RecommendedGroupOperations>(plugin);
}

} // namespace

// The drive builder keeps a reference to `plugin`, so the plugin must outlive the returned object.
std::unique_ptr<support::RecommendedOperations> recommendedGroupOperations(const BasePlugin& plugin)
{
    return std::make_unique<support::OperationsMadeOnUse>(&makeGroupOperations, plugin);
}

} // namespace physicaldisk
} // namespace plugins
