#pragma once

// What the event history list decides before it reads: the source of a
// controller's history, and the "Link" header of an events-file page.

#include <cstddef>
#include <string>

namespace plugins {
namespace eventhistory {

// True when the events file is the controller's history source:
// `monitor_log_level` 255, or 1 for any controller type but "BK"; every
// other case reads the controller.
bool historyFromEventsFile(unsigned int monitorLogLevel, const std::string& controllerType);

// "current", then "prev" (older events follow) or "next", "first" and
// "last"; `base` is prefix + the history URI, `total` the stored events,
// `offset` the page's first position, `pageSize` the page size. An offset
// that comes out negative carries 0.
std::string monitorLogLinks(const std::string& requestUri, const std::string& base, std::size_t total,
                            std::size_t offset, std::size_t pageSize);

} // namespace eventhistory
} // namespace plugins
