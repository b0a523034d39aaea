#pragma once

#include "hubrex_export.h"

namespace launcher {

// The session time-out in seconds that the session manager works with: the
// configured `session_timeout`, or 180 (with a warning) when the setting is
// below 1, so that a bad setting neither spins the clean-up thread nor
// expires every session at once. The configuration itself is left alone.
HUBREX_EXPORT unsigned int effectiveSessionTimeout();
HUBREX_EXPORT unsigned int effectiveSessionTimeout(unsigned int configured);

} // namespace launcher
