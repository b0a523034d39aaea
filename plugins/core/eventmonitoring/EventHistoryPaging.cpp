#include "plugins/core/eventmonitoring/EventHistoryPaging.h"

namespace plugins {
namespace eventhistory {

namespace {

const unsigned int LEVEL_CONTROLLER_KEEPS_OWN = 1;
const unsigned int LEVEL_ALL = 255;

std::string link(const std::string& uri, const char* relation)
{
    return uri + ";rel=\"" + relation + "\"";
}

std::string pageUri(const std::string& base, long long offset, std::size_t pageSize)
{
    return base + "?offset=" + std::to_string(offset < 0 ? 0 : offset) + "&limit=" + std::to_string(pageSize);
}

} // namespace

bool historyFromEventsFile(unsigned int monitorLogLevel, const std::string& controllerType)
{
    if (monitorLogLevel == LEVEL_ALL) {
        return true;
    }
    return monitorLogLevel == LEVEL_CONTROLLER_KEEPS_OWN && controllerType != "BK";
}

std::string monitorLogLinks(const std::string& requestUri, const std::string& base, std::size_t total,
                            std::size_t offset, std::size_t pageSize)
{
    const long long t = static_cast<long long>(total);
    const long long o = static_cast<long long>(offset);
    const long long m = static_cast<long long>(pageSize);
    std::string links = link(requestUri, "current") + ",";
    if (o + m < t) {
        links += link(pageUri(base, o + m, pageSize), "prev");
    } else {
        links += link(pageUri(base, o - m, pageSize), "next");
    }
    links += "," + link(pageUri(base, t - m, pageSize), "first");
    links += "," + link(pageUri(base, 0, pageSize), "last");
    return links;
}

} // namespace eventhistory
} // namespace plugins
