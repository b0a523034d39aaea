// The first operations list of a virtual drive ("operations1"): seven
// operation descriptors read in process from the virtual-drive operations.
#include "plugins/logicaldrive/LogicalDrivesPlugin.h"
#include "plugins/model/HandlerSteps.h"

#include "plugins/model/MaintenancePredicates.h"
#include "plugins/support/ChildRequest.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <chrono>

namespace plugins {

using JC = constants::JsonConstants;

namespace {

struct Row {
    const char* operation;
    bool softwareRaidToo; // also read on a software-RAID controller
    const char* timing;
};

const Row ROWS[] = {
    {"DELETE", true, "@@@@ Time taken for VirtualDrive DELETE:  = %1%"},
    {"ERASE", false, "@@@@ Time taken for VirtualDrive ERASE:  = %1%"},
    {"LOCATE", true, "@@@@ Time taken for VirtualDrive LOCATE:  = %1%"},
    {"CONSISTENCY-CHECK", true, "@@@@ Time taken for VirtualDrive CC:  = %1%"},
    {"INITIALIZATION", true, "@@@@ Time taken for VirtualDrive INIT:  = %1%"},
    {"TORVANE", false, "@@@@ Time taken for TORVANE:  = %1%"},
    {"EXPANSION", false, "@@@@ Time taken for EXPANSION:  = %1%"},
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

LogicalDrivesPlugin::Status LogicalDrivesPlugin::getLogicalDriveOperations(const RequestTarget& params,
                                                                           const json::Object& /*request*/,
                                                                           json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::LogicalDrivesPlugin::getLogicalDriveOperations");
    support::Reply reply(response);
    steps::HandlerTarget target = steps::start(*getHTTPCommand());
    const std::string controllerText = params.controller().text();
    const std::string driveText = params.text("{virtualdrive_id}");
    target.serverId = params.serverId();
    if (!steps::checkServerId(target.serverId, reply) ||
        !steps::checkIdentifiers(params.controller(), {}, reply)) {
        return reply.status();
    }
    const std::uint32_t controllerId = params.controller().value();
    target.table = steps::commandTable(reply);
    if (target.table == nullptr) {
        return reply.status();
    }
    const ctrlops::MaintenancePredicates controller(*target.table, controllerId, target.serverId,
                                                    target.session);
    const auto start = std::chrono::steady_clock::now();
    json::Array operations;
    for (const Row& row : ROWS) {
        const auto rowStart = std::chrono::steady_clock::now();
        if (!row.softwareRaidToo && controller.softwareRaid()) {
            continue;
        }
        // The descriptor's path from the template values: nothing of the
        // request's query reaches it.
        const std::string path =
            support::childPath({"servers", target.serverId, "controllers", controllerText, "virtualdrives",
                                driveText, "operations", row.operation});
        json::Object answer;
        if (support::getChild(*this, path, json::Object(), answer) == http::HTTPCommand::HTTP_SUCCESS_OK) {
            operations.Insert(answer.Find(JC::VALUE) != answer.end() ? answer[JC::VALUE]
                                                                     : json::UnknownElement());
        }
        utils::formatted_log_t(utils::DEBUG, row.timing) % secondsSince(rowStart);
    }
    const Status answer = reply.success();
    response[JC::COUNT] = json::Number(static_cast<double>(operations.Size()));
    response[JC::OPERATIONS] = operations;
    utils::formatted_log_t(utils::DEBUG, "@@@@ Time taken for VirtualDrive Operations:  = %1%") %
        secondsSince(start);
    return answer;
}

} // namespace plugins
