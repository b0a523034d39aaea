#pragma once

// What the event history list decides before it reads: the source of a
// controller's history, and the "Link" header of an events-file page.

#include <cstddef>
#include <cstdint>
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

// A paging query value, or a controller or event number of the path:
// decimal digits alone (at most ten of them), within the signed 32-bit
// range; false for anything else.
bool pagingNumber(const std::string& text, std::int32_t& value);

// The "{controller_id}" of a path read the same way; -1, which names no
// controller, for anything else (never the leading digits of "1a").
std::int32_t pathControllerNumber(const std::string& text);

// The window of controller sequence numbers that one read of a controller's
// own event log covers: events [start, start + count), count <= 0 reads
// nothing.
struct FirmwareWindow {
    std::int64_t start = 0;
    std::int64_t count = 0;
};

// `offset` and `limit` (0 and 0 when the query carries neither), the page
// size, the newest and the clear sequence number of the controller's log and
// the most events one call may read. Without an offset the window ends at
// the newest event; with one it starts there, and is held below the newest
// event and to `maxEvents`. Neither window starts before the clear number.
FirmwareWindow firmwareWindow(std::int64_t offset, std::int64_t limit, std::int64_t pageSize,
                              std::uint32_t newest, std::uint32_t clear, std::int64_t maxEvents);

// The "Link" header of a page read from the controller: "current", "next"
// when the newest event lies before the page after this one, "prev" when the
// window starts after the clear number, "first" and "last". `start` is the
// window start before reading, `startAfter` after it. Offsets that come out
// below zero carry 0.
std::string firmwareLinks(const std::string& requestUri, const std::string& base, std::int64_t start,
                          std::int64_t startAfter, std::uint32_t newest, std::uint32_t clear,
                          std::int64_t pageSize);

} // namespace eventhistory
} // namespace plugins
