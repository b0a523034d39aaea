#pragma once

// The server itself: the root API document, the API versions list, the
// server's network addresses, its operations list and the cluster document
// (ServerCluster.cpp). The root API, the versions list and the addresses
// need no session, so a client finds the API and the server before it logs
// in. No resource here changes state.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/model/ServerDocumentAnswer.h"
#include "plugins/server/ClusterFields.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {

class HUBREX_EXPORT ServerPlugin : public BasePlugin {
public:
    using Status = http::HTTPCommand::HTTPStatus_;

    ServerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~ServerPlugin() override;

    // The REST table (the position is the API's index):
    //   GET /servers/{server_id}                          the server document (ServerDocument.cpp)
    //   GET /serverdetail/{server_id}                     the server detail document
    //   (ServerDetailDocument.cpp) GET /servers/{server_id}/operations               the operations list GET
    //   /                                             the root API document, no session GET
    //   /servers/{server_id}/clusters                 the cluster document GET
    //   /servers/{server_id}/clusters/{cluster_id}    the same document GET /veltrax/storage/bk/api/ the API
    //   versions, no session GET /systems_/{server_id}                         the network addresses, no
    //   session
    static const RouteTable<ServerPlugin>& routes();

    // The document of a server other than this one, from its identifier
    // alone: "status", then "value" with "self" (type "SYSTEMDETAIL" in the
    // detail form, else "SYSTEM") and "properties".
    static void formDummyServerJson(json::Object& document, std::string serverId, bool detail);

    // The one API version this server answers.
    static const char* const API_VERSION; // "1.0"

    // The server document GET /servers/{server_id} answers for `target`
    // (ServerDocument.cpp); the resources of other folders answer it through
    // server::answerServerDocument (ServerDocumentBuilder.h).
    static Status serverDocument(const model::ServerDocumentTarget& target, json::Object& response);

private:
    Status getServerInformation(const RequestTarget& params, const json::Object& request,
                                json::Object& response);
    Status getServerDetailedInformation(const RequestTarget& params, const json::Object& request,
                                        json::Object& response);
    Status getOperations(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getRootApiInfo(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getClusters(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getClusterInformation(const RequestTarget& params, const json::Object& request,
                                 json::Object& response);
    Status getApiVersions(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getNICsInformation(const RequestTarget& params, const json::Object& request,
                              json::Object& response);

    // The cluster document of both cluster resources (ServerCluster.cpp).
    Status answerCluster(const RequestTarget& params, json::Object& response);

    // The controller scan: the first Brimlok controller whose record names
    // more than one cluster node. `status` is the first failed command's.
    struct ClusterScan {
        int status = 0;
        bool found = false;
        server::ClusterFields fields;
    };
    static ClusterScan scanForCluster(const _COMMAND_HELPER_INFO& table, const std::string& serverId,
                                      const std::string& session);
    // "id", "health"."state", "topology", "clusterNodes", "controllers" of the
    // cluster; asks the cluster's health on the way (its answer is not used).
    static json::Object clusterProperties(const server::ClusterFields& cluster,
                                          const model::ServerDocumentTarget& asking);
    // The server's health: the whole answer of POST
    // /servers/{server_id}/controllers/0/health, asked for the request whose
    // URI and session `asking` holds.
    static json::Object serverHealth(const model::ServerDocumentTarget& asking, bool cluster);
    // "systemdetail", "login", "version", "versions" and "users" under `uris`.
    static void writeLinks(json::Object& uris, const std::string& serverId);
    // The link to the server's cluster document.
    static std::string clustersUri(const std::string& serverId);
    // "uris"."systems": the configured prefix + "/servers".
    static std::string systemsUri();
};

} // namespace plugins
