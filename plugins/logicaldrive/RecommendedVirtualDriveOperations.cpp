/*
 * Joins two sources of recommended operations into one and lets the element's kind choose between
 * them. The lookup holds plain pointers to both sources, so they must stay declared before it:
 * built first, destroyed last.
 */
#include "plugins/logicaldrive/RecommendedVirtualDriveOperations.h"

#include "plugins/virtualdriveoperations/RecommendedVirtualDriveOperationsBuilder.h"

#include "common/JsonConstants.h"

namespace plugins {
namespace vdrive {

using JC = constants::JsonConstants;

RecommendedVirtualDriveOperations::RecommendedVirtualDriveOperations(const BasePlugin& plugin)
    : m_virtualDrives(vdops::recommendedVirtualDriveOperations(plugin)), m_drives(plugin),
      m_byKind({{JC::VIRTUAL_DRIVES, m_virtualDrives.get()}, {JC::PHYSICAL_DEVICES, &m_drives}})
{
}

json::UnknownElement
RecommendedVirtualDriveOperations::descriptor(const support::RecommendedOperation& operation) const
{
    return m_byKind.descriptor(operation);
}

} // namespace vdrive
} // namespace plugins
