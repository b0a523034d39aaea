#pragma once

// The disks that a controller's drive list (GET .../physicalDevices) shows:
// the list answers the document of each, the controller documents sum their
// records without building those documents.

#include "plugins/framework/ElementIds.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace model {

// The device id of every entry of the disk type (in the enclosure
// `enclosure` when given), in the list's order.
HUBREX_EXPORT std::vector<std::uint16_t> listedDiskIds(const PhysicalDeviceList& list,
                                                       const ids::Enclosure* enclosure = nullptr);
// The same of the list's entries.
HUBREX_EXPORT std::vector<std::uint16_t> listedDiskIds(const std::vector<PhysicalDeviceList::Entry>& entries,
                                                       const ids::Enclosure* enclosure = nullptr);

// Whether the drive list of one enclosure (GET /controller/<id>/physicaldisks/enclosure/<enclosureId>)
// shows a disk: false for enclosure 0, which names none there, and when the list cannot be read.
HUBREX_EXPORT bool enclosureHoldsDisks(const _COMMAND_HELPER_INFO& table, ids::Controller controller,
                                       const std::string& serverId, const std::string& sessionId,
                                       ids::Enclosure enclosure);
// The same of a drive list already read (its entries).
HUBREX_EXPORT bool enclosureHoldsDisks(const std::vector<PhysicalDeviceList::Entry>& entries,
                                       ids::Enclosure enclosure);

} // namespace model
} // namespace plugins
