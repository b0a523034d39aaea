#pragma once

// The repository's one command table, and its initialisation.

#include "controllerlib/CommandHelperInfo.h"

#include <cstdint>

namespace repository::commands {

// The table (always the same object; its entries answer 1025 until the
// repository is initialised).
const _COMMAND_HELPER_INFO& commandTable();

// Builds the status-code map and initialises the repository (editions,
// controller tables, local cache, event registration). The table, or null
// when the repository could not be initialised. A later call finds it
// initialised and answers the table.
const _COMMAND_HELPER_INFO* initRepositoryHelper();
// Stored before the initialisation: type 0 also starts the CIM broker.
void setInstallationTypeInRepository(uint8_t installationType);

// The table the plugin start-up published (the export getHelperInstance), or
// null before a successful start-up.
const _COMMAND_HELPER_INFO* publishedCommandTable();
void publishCommandTable(const _COMMAND_HELPER_INFO* table);

} // namespace repository::commands
