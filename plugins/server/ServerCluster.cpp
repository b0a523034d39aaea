// The cluster document (GET /servers/{server_id}/clusters and
// .../clusters/{cluster_id}) and the controller scan the server documents
// share: the first controller of the Brimlok family whose information record
// names more than one cluster node describes the cluster the server belongs to.
#include "plugins/server/ServerPlugin.h"

#include "plugins/model/ServerHealth.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

constexpr std::size_t MAX_CONTROLLERS = 64;
constexpr std::size_t GENERATION_BUFFER_SIZE = 5;
const char* const BK_GENERATION = "BK";

} // namespace

ServerPlugin::Status ServerPlugin::getClusters(const RequestTarget& params, const json::Object& /*request*/,
                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerCluster(params, response);
}

ServerPlugin::Status ServerPlugin::getClusterInformation(const RequestTarget& params,
                                                         const json::Object& /*request*/,
                                                         json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerCluster(params, response);
}

// Passes the asking request's identifier, session and URI on to the health answer. The cluster
// flag selects which health is asked for: serverDocument passes false and clusterProperties passes
// true.
json::Object ServerPlugin::serverHealth(const model::ServerDocumentTarget& asking, bool cluster)
{
    return model::serverHealthAnswer(support::commandTable(), asking.serverId, asking.session, asking.uri,
                                     cluster);
}

// There are three outcomes. A non-zero status means a command failed, and the fields may then
// still hold those of an earlier non-member controller, so callers must test status before found.
// Status 0 with found set means the fields describe the cluster. Status 0 without it means no
// controller is a member, and the fields are reset. For example, with controllers that are not BK,
// BK without membership and BK with membership, the first is skipped, the second is read and
// passed over, and the third ends the scan.
ServerPlugin::ClusterScan ServerPlugin::scanForCluster(const _COMMAND_HELPER_INFO& table,
                                                       const std::string& serverId,
                                                       const std::string& session)
{
    ClusterScan scan;
    // The controllers of the server (the first 64).
    std::uint16_t indexes[MAX_CONTROLLERS] = {};
    std::uint8_t count = 0;
    scan.status = table.getControllersList(indexes, &count, serverId.c_str(), session.c_str());
    if (scan.status != 0) {
        return scan;
    }
    // The count is a byte and can say up to 255, while the array has 64 entries, so the loop bound
    // is clamped: 3 stays 3, 80 becomes 64. A count of 0 skips the loop and ends as "no cluster",
    // not as an error.
    const std::size_t listed = std::min<std::size_t>(count, MAX_CONTROLLERS);
    for (std::size_t i = 0; i < listed; ++i) {
        // Brimlok controllers only; a failed name read skips the controller.
        char generation[GENERATION_BUFFER_SIZE] = {};
        // The status is dropped on purpose. The buffer is zeroed anew for each controller, so a
        // read that writes nothing leaves an empty name, which fails the comparison below instead
        // of repeating the previous controller's name.
        table.getControllerGenName(indexes[i], generation, serverId.c_str(), session.c_str());
        // strnlen keeps the read inside the buffer even when the name fills it without a
        // terminator. The whole name must equal BK; a longer name that merely starts with it is
        // skipped.
        if (std::string(generation, strnlen(generation, sizeof generation)) != BK_GENERATION) {
            continue;
        }
        // A fresh zeroed record for each controller, so bytes left from an earlier one cannot be
        // taken for this one's cluster fields.
        std::vector<std::uint8_t> ctrlInfo(drovex::ctrlinfo::kSize, 0);
        scan.status = table.getControllerInfo(indexes[i], ctrlInfo.data(), serverId.c_str(), session.c_str());
        // Unlike a failed name read, a failed information read ends the scan, even if a later
        // controller could have named a cluster.
        if (scan.status != 0) {
            return scan;
        }
        scan.fields = server::clusterFieldsOf(ctrlInfo.data(), ctrlInfo.size());
        if (scan.fields.member()) {
            scan.found = true;
            return scan;
        }
    }
    // The loop stores the fields before testing membership, so the last non-member's values are
    // cleared here.
    scan.fields = server::ClusterFields();
    return scan;
}

// Used by the cluster document and, for the local server only, by the server document, so a change
// here shows in both answers.
json::Object ServerPlugin::clusterProperties(const server::ClusterFields& cluster,
                                             const model::ServerDocumentTarget& asking)
{
    json::Object properties;
    properties[JC::ID] = json::String(cluster.identifier);
    serverHealth(asking, true);
    properties[JC::HEALTH][JC::STATE] = json::String("");
    properties[JC::TOPOLOGY] = json::String(server::clusterTopology(cluster.modeWord));
    properties[JC::CLUSTER_NODES] = json::Number(cluster.nodes);
    properties[JC::CONTROLLERS] = json::Array();
    return properties;
}

// Both cluster routes end here. The cluster_id of the path is not read, so the answer depends on
// the server alone.
ServerPlugin::Status ServerPlugin::answerCluster(const RequestTarget& params, json::Object& response)
{
    // 1. The request URI and the success status.
    const std::string& uri = getHTTPCommand()->getRequestURI();
    support::Reply reply(response);
    reply.success();
    // 2. The server identifier.
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.invalidUriParameter();
    }
    // 3. The command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 4. to 6. The controller scan; the first failed command ends the request.
    const model::ServerDocumentTarget asking{serverId, support::sessionIdText(*getHTTPCommand()), uri};
    const ClusterScan scan = scanForCluster(*table, serverId, asking.session);
    if (scan.status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % scan.status;
        return support::answerCommandFailure(reply, *table, scan.status, uri);
    }
    // 7. The cluster's properties.
    if (scan.found) {
        // A server outside any cluster is still answered with success; it just has no properties,
        // only the link below.
        response[JC::VALUE][JC::PROPERTIES] = clusterProperties(scan.fields, asking);
    }
    // 8. The servers list.
    response[JC::VALUE][JC::URIS][JC::SYSTEMS] = json::String(systemsUri());
    return reply.success();
}

} // namespace plugins
