// The alert actions of the Monitor library, registered by type name when
// the library is loaded.
#include "plugins/core/eventmonitoring/EmailNotifier.h"
#include "plugins/core/eventmonitoring/SystemLogger.h"

namespace {

plugins::EventLoggerRegistration<plugins::EmailNotifier> s_emailNotifier;
plugins::EventLoggerRegistration<plugins::SystemLogger> s_systemLogger;

} // namespace
