/*
 * Keeps one process-wide table from type name to creator function and builds alert loggers from
 * it, giving null for a type without a usable creator.
 */
#include "plugins/core/eventmonitoring/AlertLogger.h"

#include "utils/Logger.h"

#include <map>

namespace plugins {

namespace {

std::map<std::string, AlertLogger::Creator>& creators()
{
    // Built on first use, so registrations made during static initialisation find it ready.
    static std::map<std::string, AlertLogger::Creator> registry;
    return registry;
}

} // namespace

AlertLogger::AlertLogger()
{
    LOG_FUNCTION_ENTRY();
}

AlertLogger::~AlertLogger()
{
    LOG_FUNCTION_ENTRY();
}

void AlertLogger::registerCreateMethod(const std::string& type, Creator creator)
{
    creators()[type] = std::move(creator);
}

std::unique_ptr<AlertLogger> AlertLogger::create(const std::string& type)
{
    const auto found = creators().find(type);
    if (found == creators().end() || !found->second) {
        return nullptr;
    }
    return std::unique_ptr<AlertLogger>(found->second());
}

} // namespace plugins
