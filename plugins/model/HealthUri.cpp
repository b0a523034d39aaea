#include "plugins/model/HealthUri.h"

#include <cstddef>
#include <strings.h>
#include <vector>

namespace plugins {
namespace health {

namespace {

std::string withoutQuery(const std::string& text)
{
    return text.substr(0, text.find('?'));
}

std::vector<std::string> segmentsOf(const std::string& path)
{
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        segments.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return segments;
}

bool sameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The position of the first segment "servers"; segments.size() when none.
std::size_t serversSegment(const std::vector<std::string>& segments)
{
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (sameText(segments[i], "servers")) {
            return i;
        }
    }
    return segments.size();
}

std::string joinFrom(const std::vector<std::string>& segments, std::size_t first)
{
    std::string tail;
    for (std::size_t i = first; i < segments.size(); ++i) {
        tail += "/" + segments[i];
    }
    return tail;
}

} // namespace

bool checkElementUri(const std::string& text, const std::string& serverId, const std::string& controllerId,
                     ElementUri& element)
{
    element.uri = withoutQuery(text);
    const std::vector<std::string> segments = segmentsOf(element.uri);
    const std::size_t servers = serversSegment(segments);
    if (servers + 1 >= segments.size() || !sameText(segments[servers + 1], serverId)) {
        return false;
    }
    std::size_t next = servers + 2;
    if (!controllerId.empty()) {
        if (next + 1 >= segments.size() || !sameText(segments[next], "controllers") ||
            !sameText(segments[next + 1], controllerId)) {
            return false;
        }
        next += 2;
    }
    element.tail = joinFrom(segments, next);
    return true;
}

std::string controllerElementTail(const std::string& uri)
{
    const std::vector<std::string> segments = segmentsOf(withoutQuery(uri));
    const std::size_t servers = serversSegment(segments);
    if (servers + 3 >= segments.size() || !sameText(segments[servers + 2], "controllers")) {
        return std::string();
    }
    return joinFrom(segments, servers + 4);
}

} // namespace health
} // namespace plugins
