#pragma once

// The map from a low-level status (of the repository or of a controller) to
// the text of a program status code, e.g. 12 -> "0x11002" (not found). The
// map exists between the repository's initialisation and its clean-up.

#include <cstdint>

namespace repository::commands {

// Builds the map when it does not exist.
void buildStatusCodeMap();
// Frees the map.
void freeStatusCodeMap();
bool hasStatusCodeMap();
// The text of a status, or "Error" when the map is missing or the status has
// no row (also for 0). The text lives for the whole process.
const char* statusCodeText(uint32_t status);

} // namespace repository::commands
