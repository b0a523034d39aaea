/*
 * Runs the virtual-drive list handlers in process and gives their answers back as values instead
 * of an HTTP reply. Each list function lets a static LogicalDrivePlugin method fill a local
 * response and a vector of target ids, then `listed` pairs the two. A failure travels inside the
 * result, as its status and the whole response. `firstVirtualDrive` builds on the group list and
 * keeps one id of it.
 */
#include "plugins/logicaldrive/VirtualDriveListBuilder.h"

#include "plugins/logicaldrive/LogicalDrivePlugin.h"
#include "plugins/model/InProcessTarget.h"
#include "plugins/support/ChildRequest.h"

#include "common/JsonConstants.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <utility>
#include <vector>

namespace plugins {
namespace logicaldrive {

namespace {

using JC = constants::JsonConstants;

// The list answered into `response` with `status`, whose first entries are
// the whole ones listed with `targetIds`, in order.
model::ListedVirtualDrives listed(http::HTTPCommand::HTTPStatus_ status, json::Object& response,
                                  const std::vector<std::uint8_t>& targetIds)
{
    model::ListedVirtualDrives list;
    list.status = status;
    const auto found = response.Find(JC::VALUE_S);
    // Without an array under this member, `drives` stays empty.
    if (found != response.end() && found->element.Is<json::Array>()) {
        json::Array& values = found->element;
        list.drives.reserve(targetIds.size());
        // Bounded by both sizes, since a stopped document leaves an entry without an id: ids {0,
        // 2} against three entries give two pairs, and the unfinished third is left out.
        for (std::size_t i = 0; i < targetIds.size() && i < values.Size(); ++i) {
            json::Object& entry = values[i];
            // Entries are moved out of a good list, but copied from a failed one, because the
            // response is then handed over whole as `failure` below.
            list.drives.push_back({targetIds[i], list.listed() ? std::move(entry) : entry});
        }
    }
    if (!list.listed()) {
        list.failure = std::move(response);
    }
    return list;
}

} // namespace

model::ListedVirtualDrives listControllerVirtualDrives(const BasePlugin& plugin,
                                                       model::ControllerListTarget target)
{
    json::Object response;
    std::vector<std::uint8_t> targetIds;
    const auto status =
        LogicalDrivePlugin::controllerVirtualDrives(plugin, std::move(target), response, &targetIds);
    return listed(status, response, targetIds);
}

model::ListedVirtualDrives listGroupVirtualDrives(const BasePlugin& plugin, const model::GroupQuery& query)
{
    const std::string uri =
        utils::Preferences::get_instance()->get_uri_prefix() +
        support::childPath({"servers", query.serverId, "controllers", query.controller.text(), "drivegroups",
                            query.groupText, "virtualdrives"});
    json::Object response;
    std::vector<std::uint8_t> targetIds;
    const auto status = LogicalDrivePlugin::driveGroupVirtualDrives(
        plugin,
        {uri, query.session, query.serverId, query.controller, query.groupText, query.recommendedOperations},
        response, &targetIds);
    return listed(status, response, targetIds);
}

bool firstVirtualDrive(const BasePlugin& plugin, support::RecommendedOperationsMaker recommendedOperations,
                       const model::OperationTarget& target, std::uint8_t& targetId)
{
    const ControllerId controller =
        model::inProcessController(target.serverId, target.controller.text(), target.session);
    // The whole group list is built to learn one id, so a failure in a later drive also makes this
    // answer false.
    const model::ListedVirtualDrives list = listGroupVirtualDrives(
        plugin, {target.serverId, controller, target.driveGroupText, target.session, recommendedOperations});
    // Both tests are needed: a failed list can still hold drives, and `front()` on an empty one is
    // undefined. `targetId` is left unchanged on false.
    if (!list.listed() || list.drives.empty()) {
        return false;
    }
    targetId = list.drives.front().targetId;
    return true;
}

} // namespace logicaldrive
} // namespace plugins
