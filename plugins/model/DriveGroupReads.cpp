#include "plugins/model/DriveGroupReads.h"

#include "plugins/model/ArrayHelperCache.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"

#include "controllerlib/CommandHelperInfo.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace plugins {
namespace drivegroup {

json::Object readArrayHelper(const BasePlugin& plugin, const std::string& serverId,
                             const std::string& controllerText, bool foreign)
{
    std::string path = support::childPath({"servers", serverId, "controller", controllerText, "arrayhelper"});
    if (foreign) {
        path += "?foreign=1";
    }
    // The form of the child that keeps the query of its path.
    const http::RestApi child(http::RestApi::GET, path, true);
    json::Object scan;
    plugin.executePlugin(&child, scan);
    return scan;
}

std::shared_ptr<const json::Object> currentArrayHelper(const BasePlugin& plugin, const std::string& serverId,
                                                       const std::string& controllerText,
                                                       const std::string& sessionId)
{
    // Where the scan would answer from its store, the store answers; every
    // other case (a path value the scan refuses, no repository or one
    // without update counters, a changed configuration) is the scan's own
    // to answer.
    std::uint32_t controllerId = 0;
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (!serverId.empty() && plugins::parseDecimalId(controllerText, MAX_CONTROLLER_INDEX, controllerId) &&
        table != nullptr && table->getOpCodeUpdateCounter != nullptr) {
        if (ArrayHelperCache::Document stored = ArrayHelperCache::instance().findCurrent(
                *table, static_cast<std::uint16_t>(controllerId), serverId, sessionId)) {
            return stored;
        }
    }
    return std::make_shared<const json::Object>(readArrayHelper(plugin, serverId, controllerText, false));
}

json::Array driveGroupsOf(const json::Object& scan)
{
    return support::arrayAt(scan, "driveGroup");
}

bool findByName(const json::Array& groups, std::uint64_t name, unsigned bits, json::Object& entry)
{
    const std::uint64_t mask = bits >= 64 ? std::numeric_limits<std::uint64_t>::max() : (1ull << bits) - 1;
    if (name > mask) {
        return false;
    }
    for (const json::UnknownElement& group : groups) {
        const double number = support::numberAt(group, "name");
        if (!std::isfinite(number) || number < 0 || number >= 18446744073709551616.0) {
            continue;
        }
        if (static_cast<std::uint64_t>(number) == name && group.Is<json::Object>()) {
            entry = group.CastTo<json::Object>();
            return true;
        }
    }
    return false;
}

http::HTTPCommand::HTTPStatus_ readDriveGroupDocument(const BasePlugin& plugin, const std::string& serverId,
                                                      const std::string& controllerText,
                                                      const std::string& segment,
                                                      const std::string& driveGroupText, json::Object& answer)
{
    const std::string path =
        support::childPath({"servers", serverId, "controllers", controllerText, segment, driveGroupText});
    return support::getChild(plugin, path, json::Object(), answer);
}

std::uint64_t leadingNumber(const std::string& text)
{
    std::uint64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            break;
        }
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::numeric_limits<std::uint64_t>::max();
        }
        value = value * 10 + digit;
    }
    return value;
}

} // namespace drivegroup
} // namespace plugins
