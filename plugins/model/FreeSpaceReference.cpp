#include "plugins/model/FreeSpaceReference.h"

#include "plugins/support/ChildRequest.h"
#include "plugins/support/PathValues.h"

#include "utils/StringHelper.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace plugins {
namespace freeholes {

namespace {

// The segments after the prefix; false when the URI does not start with it
// (a query or an empty segment is no part of these forms); names compare
// without regard to case.
bool segmentsOf(std::string uri, std::string prefix, std::vector<std::string>& segments)
{
    utils::StringHelper::to_lower(uri);
    utils::StringHelper::to_lower(prefix);
    if (uri.compare(0, prefix.size(), prefix) != 0 || uri.size() <= prefix.size() ||
        uri[prefix.size()] != '/') {
        return false;
    }
    std::istringstream rest(uri.substr(prefix.size() + 1));
    for (std::string segment; std::getline(rest, segment, '/');) {
        if (segment.empty()) {
            return false;
        }
        segments.push_back(segment);
    }
    return true;
}

bool decimal(const std::string& text, std::uint64_t maximum, std::uint64_t& value)
{
    std::uint32_t parsed = 0;
    if (!plugins::parseDecimalId(
            text, static_cast<std::uint32_t>(std::min<std::uint64_t>(maximum, 0xFFFFFFFFu)), parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

// servers/<id>/controllers/<id> at the front, a local server.
bool controllerPart(const std::vector<std::string>& s, std::string& serverId, std::uint32_t& controllerId)
{
    std::uint64_t controller = 0;
    if (s.size() < 4 || s[0] != "servers" || s[2] != "controllers" || support::namesRemoteServer(s[1]) ||
        !decimal(s[3], 0xFFFF, controller)) {
        return false;
    }
    serverId = s[1];
    controllerId = static_cast<std::uint32_t>(controller);
    return true;
}

} // namespace

std::string FreeSpaceReference::path() const
{
    const std::string controller = std::to_string(controllerId);
    if (ofDriveGroup) {
        return support::childPath({"servers", serverId, "controllers", controller, "drivegroups",
                                   std::to_string(driveGroupId), "freespaces", std::to_string(freeSpaceId)});
    }
    return support::childPath(
        {"servers", serverId, "controllers", controller, "freespaces", std::to_string(freeSpaceId)});
}

bool parseFreeSpaceUri(const std::string& uri, const std::string& uriPrefix, FreeSpaceReference& out)
{
    std::vector<std::string> s;
    if (!segmentsOf(uri, uriPrefix, s) || !controllerPart(s, out.serverId, out.controllerId)) {
        return false;
    }
    std::uint64_t group = 0;
    if (s.size() == 8 && s[4] == "drivegroups" && s[6] == "freespaces" && decimal(s[5], 0xFFFF, group) &&
        decimal(s[7], 0xFFFFFFFFu, out.freeSpaceId)) {
        out.ofDriveGroup = true;
        out.driveGroupId = static_cast<std::uint32_t>(group);
        return true;
    }
    if (s.size() == 6 && s[4] == "freespaces" && decimal(s[5], 0xFFFFFFFFu, out.freeSpaceId)) {
        out.ofDriveGroup = false;
        return true;
    }
    return false;
}

bool parseDriveGroupUri(const std::string& uri, const std::string& uriPrefix, std::string& serverId,
                        std::uint32_t& controllerId, std::uint32_t& driveGroupId)
{
    std::vector<std::string> s;
    std::uint64_t group = 0;
    if (!segmentsOf(uri, uriPrefix, s) || !controllerPart(s, serverId, controllerId) || s.size() != 6 ||
        s[4] != "drivegroups" || !decimal(s[5], 0xFFFF, group)) {
        return false;
    }
    driveGroupId = static_cast<std::uint32_t>(group);
    return true;
}

} // namespace freeholes
} // namespace plugins
