#include "plugins/core/eventmonitoring/AlertDescription.h"

#include "utils/Logger.h"

namespace plugins {

std::string AlertDescription::createGenericAlertString(std::uint32_t /*controllerId*/, std::uint32_t /*code*/,
                                                       int /*kind*/, const json::Array& /*parameters*/,
                                                       json::Array& /*texts*/)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::AlertDescription::createGenericAlertString");
    return std::string();
}

} // namespace plugins
