/*
 * Checks that an element's URI names the expected server and controller, and cuts out the part
 * that follows them. The query is removed first, then the path is split into segments, and
 * positions are counted from the first "servers" segment, so any prefix before it is accepted.
 * Segments are offsets into the path, not copies, and have to be used with the very text they were
 * made from.
 */
#include "plugins/model/HealthUri.h"

#include "common/JsonConstants.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <strings.h>
#include <vector>

namespace plugins {
namespace model {

namespace {

// Without a '?' the search gives npos, and substr then returns the whole text.
std::string withoutQuery(const std::string& text)
{
    return text.substr(0, text.find('?'));
}

// A segment of a path by its place in the path's text.
struct Segment {
    std::size_t start;
    std::size_t size;
};

// Empty segments are kept: "/servers/1" gives "", "servers" and "1", a trailing slash adds an
// empty last one, and an empty path gives one empty segment.
std::vector<Segment> segmentsOf(const std::string& path)
{
    std::vector<Segment> segments;
    segments.reserve(static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')) + 1);
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        segments.push_back({start, (end == std::string::npos ? path.size() : end) - start});
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return segments;
}

bool sameText(const std::string& path, const Segment& segment, const char* text, std::size_t size)
{
    // The sizes are compared first, so a mere prefix does not match, and the comparison stays
    // inside the segment, which has no terminator of its own. Letter case is ignored.
    return segment.size == size && ::strncasecmp(path.data() + segment.start, text, size) == 0;
}

bool sameText(const std::string& path, const Segment& segment, const std::string& text)
{
    return sameText(path, segment, text.c_str(), text.size());
}

bool sameText(const std::string& path, const Segment& segment, const char* text)
{
    return sameText(path, segment, text, std::strlen(text));
}

// The position of the first segment "servers"; segments.size() when none.
std::size_t serversSegment(const std::string& path, const std::vector<Segment>& segments)
{
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (sameText(path, segments[i], "servers")) {
            return i;
        }
    }
    return segments.size();
}

// "/" and each segment from `first` on, or "" when there is none.
std::string joinFrom(const std::string& path, const std::vector<Segment>& segments, std::size_t first)
{
    // The rest of the path is copied as written, keeping its letter case and any trailing slash.
    return first < segments.size() ? "/" + path.substr(segments[first].start) : std::string();
}

} // namespace

// The text to check and the server and controller ids it must name: of different forms.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool checkElementUri(const std::string& text, const std::string& serverId, const std::string& controllerId,
                     ElementUri& element)
{
    // Set before the checks, so `uri` is filled even when the result is false; `tail` is written
    // only on success.
    element.uri = withoutQuery(text);
    const std::string& path = element.uri;
    const std::vector<Segment> segments = segmentsOf(path);
    const std::size_t servers = serversSegment(path, segments);
    // Without a "servers" segment the position equals the segment count, so the bounds test also
    // covers that case.
    if (servers + 1 >= segments.size() || !sameText(path, segments[servers + 1], serverId)) {
        return false;
    }
    std::size_t next = servers + 2;
    // With controller "0", "/a/servers/1/controllers/0/b" has "servers" at position 2, `next`
    // moves from 4 to 6, and the tail is "/b".
    if (!controllerId.empty()) {
        if (next + 1 >= segments.size() || !sameText(path, segments[next], "controllers") ||
            !sameText(path, segments[next + 1], controllerId)) {
            return false;
        }
        next += 2;
    }
    element.tail = joinFrom(path, segments, next);
    return true;
}

std::string controllerElementTail(const std::string& uri)
{
    const std::string path = withoutQuery(uri);
    const std::vector<Segment> segments = segmentsOf(path);
    const std::size_t servers = serversSegment(path, segments);
    // A segment for the controller id must be present, but its value is not compared. A URI ending
    // at the controller gives an empty tail, the same result as one that names no controller.
    if (servers + 3 >= segments.size() || !sameText(path, segments[servers + 2], "controllers")) {
        return std::string();
    }
    return joinFrom(path, segments, servers + 4);
}

bool isServerType(const std::string& type)
{
    // Types are compared exactly, with letter case, unlike the URI segments.
    return type == constants::JsonConstants::TYPE_SERVER ||
           type == constants::JsonConstants::TYPE_SERVERDETAIL;
}

} // namespace model
} // namespace plugins
