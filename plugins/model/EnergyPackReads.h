#pragma once

// The controller reads behind the energy pack document, shared by the
// document handler and by whatever needs to know whether that document can be
// read without building it (the controller's health).

#include "plugins/framework/ElementIds.h"
#include "plugins/model/EnergyPackDocument.h"

#include "controllerlib/CommandHelperInfo.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>

namespace plugins {
namespace model {

// Reads the records of the document into `records` in the document's order:
// status, FRU texts, design and (battery packs) the mode list, the VPD of the
// pack type's indexes, then `afterVpd` runs (the document asks for the pack's
// health there), TTY log state, capacity (battery packs) and learn settings.
// The mode list is released before the function returns, on every path.
// Returns 0, or the status of the first failed read (the design's before the
// mode list's); nothing after a failed read is read.
HUBREX_EXPORT int readEnergyPackRecords(const _COMMAND_HELPER_INFO& table, ids::Controller controller,
                                        const char* server, const char* session, EnergyPackRecords& records,
                                        const std::function<void()>& afterVpd = {});

} // namespace model
} // namespace plugins
