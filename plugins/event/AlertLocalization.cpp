#include "plugins/event/AlertLocalization.h"

#include "utils/Logger.h"

namespace plugins {

AlertLocalization::AlertLocalization()
{
    utils::formatted_log_t(FUNCTION_ENTRY, "plugins::AlertLocalization::AlertLocalization");
}

AlertLocalization::~AlertLocalization()
{
    utils::formatted_log_t(FUNCTION_ENTRY, "plugins::AlertLocalization::~AlertLocalization");
}

void AlertLocalization::localizeEvents(const std::string&, std::vector<json::Object>&)
{
    // The alert specification and parameter texts are not read yet: the
    // events keep the message and parameters they were queued with.
    utils::formatted_log_t(FUNCTION_ENTRY, "plugins::AlertLocalization::localizeEvents");
}

} // namespace plugins
