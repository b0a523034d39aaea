/*
 * Settles the session time-out in seconds: the overload without an argument reads the preference
 * afresh on each call and hands it to the other, which replaces 0, the one unsigned value below 1,
 * and logs a warning every time it does.
 */
#include "launcher/SessionTimeout.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"

namespace launcher {

namespace {
const unsigned int DEFAULT_SESSION_TIMEOUT = 180;
}

unsigned int effectiveSessionTimeout(unsigned int configured)
{
    if (configured < 1) {
        utils::formatted_log_t(utils::WARNING, "session_timeout %1% is below 1 second; using %2% seconds") %
            configured % DEFAULT_SESSION_TIMEOUT;
        return DEFAULT_SESSION_TIMEOUT;
    }
    return configured;
}

unsigned int effectiveSessionTimeout()
{
    return effectiveSessionTimeout(Preferences::get_instance()->get_session_timeout());
}

} // namespace launcher
