/*
 * Flushes the process-wide events-file cache when the event history plugin is shut down.
 */
#include "plugins/core/eventmonitoring/EventHistoryPluginProxy.h"

#include "plugins/core/eventmonitoring/EventsFile.h"

#include "utils/Logger.h"

namespace plugins {

void EventHistoryPluginProxy::shutdown()
{
    LOG_FUNCTION_ENTRY();
    EventsFile::get_instance().flushEventCache();
}

} // namespace plugins
