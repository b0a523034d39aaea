#include "plugins/core/eventmonitoring/EventHistoryPaging.h"

#include "plugins/framework/RequestTarget.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace plugins {
namespace eventhistory {

namespace {

const unsigned int LEVEL_CONTROLLER_KEEPS_OWN = 1;
const unsigned int LEVEL_ALL = 255;
// Longer values are refused even when their leading zeros keep them in range.
const std::size_t MAX_PAGING_DIGITS = 10;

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

// The request URI and the base of the links: both of the one request; total, offset and page size: the paging
// figures of one request, as the document orders them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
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

bool pagingNumber(const std::string& text, std::int32_t& value)
{
    std::uint32_t number = 0;
    if (text.size() > MAX_PAGING_DIGITS || !parseDecimalId(text, INT32_MAX, number)) {
        return false;
    }
    value = static_cast<std::int32_t>(number);
    return true;
}

std::int32_t pathControllerNumber(const std::string& text)
{
    std::int32_t number = -1;
    return pagingNumber(text, number) ? number : -1;
}

// Offset, limit and page size, newest and clear: one request's paging and one controller's sequence window.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
FirmwareWindow firmwareWindow(std::int64_t offset, std::int64_t limit, std::int64_t pageSize,
                              std::uint32_t newest, std::uint32_t clear, std::int64_t maxEvents)
{
    const std::int64_t n = newest;
    const std::int64_t c = clear;
    FirmwareWindow window;
    window.count = (offset == 0 && limit == 0) ? pageSize : limit;
    if (offset == 0) {
        window.start = n - window.count + 1;
        if (window.start <= c) {
            window.start = c;
            window.count = n - c + 1;
        }
        return window;
    }
    window.start = offset;
    if (window.start <= c) {
        window.start = c;
        window.count -= c - offset;
    }
    // No request past the newest event, and no more than one download's worth.
    window.count = std::min(window.count, n - window.start + 1);
    window.count = std::min(window.count, maxEvents);
    return window;
}

// The request URI and the base of the links: both of the one request; start, newest and clear: one window of
// the firmware log, made by firmwareWindow.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string firmwareLinks(const std::string& requestUri, const std::string& base, std::int64_t start,
                          std::int64_t startAfter, std::uint32_t newest, std::uint32_t clear,
                          std::int64_t pageSize)
{
    const std::int64_t n = newest;
    const std::int64_t c = clear;
    const std::size_t size = static_cast<std::size_t>(pageSize);
    std::string links = link(requestUri, "current");
    if (n < startAfter + pageSize + 1) {
        links += "," + link(pageUri(base, start + pageSize, size), "next");
    }
    if (start - c > 0) {
        links += "," + link(pageUri(base, start - pageSize, size), "prev");
    }
    links += "," + link(pageUri(base, c, size), "first");
    links += "," + link(pageUri(base, n - pageSize, size), "last");
    return links;
}

} // namespace eventhistory
} // namespace plugins
