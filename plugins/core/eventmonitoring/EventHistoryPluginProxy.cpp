#include "plugins/core/eventmonitoring/EventHistoryPluginProxy.h"

#include "plugins/core/eventmonitoring/EventsFile.h"

#include "utils/Logger.h"

namespace plugins {

void EventHistoryPluginProxy::shutdown()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::EventHistoryPluginProxy::shutdown");
    EventsFile::get_instance().flushEventCache();
}

} // namespace plugins
