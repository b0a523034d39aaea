// The server plugin: its REST table, the root API document, the API versions
// list, the network addresses and the operations list.
#include "plugins/server/ServerPlugin.h"

#include "plugins/model/ServerOperations.h"
#include "plugins/server/NicPairs.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/PathValues.h"

#include "common/JsonConstants.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/System.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

const char* const ROOT_DESCRIPTION = "root api";
const double ROOT_REVISION = 1.0;
const char* const LOGIN_TYPE = "PROPRIETARY-TYPE0";
// The compile-time date of this library, e.g. "Mar 15 2017".
const char* const RELEASE_DATE = __DATE__;
const char* const UPLOAD_FILE_SEGMENT = "uploadfile";
const char* const SERVER_SEGMENT = "server";
const char* const REPORT_SEGMENT = "REPORT";

} // namespace

const char* const ServerPlugin::API_VERSION = "1.0";

ServerPlugin::ServerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

ServerPlugin::~ServerPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<ServerPlugin>& ServerPlugin::routes()
{
    using http::RestApi;
    using P = ServerPlugin;
    static const std::string server = "/servers/{server_id}";
    static const RouteTable<P> table = {
        {RestApi::GET, server, Access::Session, &P::getServerInformation},
        {RestApi::GET, "/serverdetail/{server_id}", Access::Session, &P::getServerDetailedInformation},
        {RestApi::GET, server + "/operations", Access::Session, &P::getOperations},
        {RestApi::GET, "/", Access::None, &P::getRootApiInfo},
        {RestApi::GET, server + "/clusters", Access::Session, &P::getClusters},
        {RestApi::GET, server + "/clusters/{cluster_id}", Access::Session, &P::getClusterInformation},
        {RestApi::GET, "/veltrax/storage/bk/api/", Access::None, &P::getApiVersions},
        {RestApi::GET, "/systems_/{server_id}", Access::None, &P::getNICsInformation},
    };
    return table;
}

std::string ServerPlugin::systemsUri()
{
    return utils::Preferences::get_instance()->get_uri_prefix() + "/" + JC::SERVERS;
}

ServerPlugin::Status ServerPlugin::getNICsInformation(const RequestTarget& /*params*/,
                                                      const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The success status first.
    reply.success();
    // 2. The host's addresses, private IPv4 ranges filtered out.
    std::vector<std::string> ipv4;
    std::vector<std::string> ipv6;
    int ipv4Count = 0;
    int ipv6Count = 0;
    if (utils::System::get_instance()->getServerIPSet(ipv4, ipv6, ipv4Count, ipv6Count) != 1) {
        // 3. No addresses: one pair of empty texts.
        ipv4.clear();
        ipv6.clear();
    }
    // 4. and 5. The two lists paired position by position.
    response[JC::VALUE][JC::PROPERTIES][JC::NICS] = server::nicPairs(ipv4, ipv6);
    return reply.success();
}

ServerPlugin::Status ServerPlugin::getRootApiInfo(const RequestTarget& /*params*/,
                                                  const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The request URI and the success status.
    const std::string& uri = getHTTPCommand()->getRequestURI();
    reply.success();
    // 2. "self".
    json::Object self;
    self[JC::TYPE] = json::String(JC::TYPE_API);
    self[JC::URI] = json::String(uri);
    // 3. "properties".
    json::Object properties;
    properties[JC::DESC] = json::String(ROOT_DESCRIPTION);
    properties[JC::REVISION] = json::Number(ROOT_REVISION);
    json::Array loginTypes;
    loginTypes.Insert(json::String(LOGIN_TYPE));
    properties[JC::LOGIN_TYPES] = loginTypes;
    properties[JC::RELEASE_DATE] = json::String(RELEASE_DATE);
    // 4. "uris": the servers list below the configured prefix, whatever
    // the request URI carried after the prefix.
    json::Object uris;
    uris[JC::SYSTEMS] = json::String(systemsUri());
    // 5. The document.
    json::Object& value = response[JC::VALUE];
    value[JC::SELF] = self;
    value[JC::PROPERTIES] = properties;
    value[JC::URIS] = uris;
    return reply.success();
}

ServerPlugin::Status ServerPlugin::getApiVersions(const RequestTarget& /*params*/,
                                                  const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    // The one version; this list carries no "status".
    json::Array versions;
    versions.Insert(json::String(API_VERSION));
    response[JC::VALUE] = versions;
    return HTTP::HTTP_SUCCESS_OK;
}

ServerPlugin::Status ServerPlugin::getOperations(const RequestTarget& params, const json::Object& /*request*/,
                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The server identifier.
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.invalidUriParameter();
    }
    // 2. to 6. The upload-file operation, then the server report
    // operation, each answered as its own GET answers it; the report's
    // descriptor names the URI it would be asked at (the request's prefix and
    // a path built from the bound server identifier, never from the request
    // URI, whose query would show in it).
    const std::string reportPath =
        support::childPath({JC::SERVERS, serverId, SERVER_SEGMENT, JC::OPERATIONS, REPORT_SEGMENT});
    json::Array operations;
    const auto gather = [&operations](const std::string& path, const auto& build) {
        json::Object answer;
        const Status status = build(answer);
        if (status != HTTP::HTTP_SUCCESS_OK) {
            utils::formatted_log_t(utils::ERROR, "operation request %1% answered %2%") % path % status;
            return status;
        }
        operations.Insert(answer);
        return status;
    };
    Status status =
        gather(support::childPath({JC::SERVERS, serverId, JC::OPERATIONS, UPLOAD_FILE_SEGMENT}),
               [&](json::Object& answer) { return model::answerUploadFileOperation(serverId, answer); });
    if (status == HTTP::HTTP_SUCCESS_OK) {
        status = gather(reportPath, [&](json::Object& answer) {
            return model::answerServerReportOperation(getHTTPCommand()->getURIPrefix() + reportPath, answer);
        });
    }
    if (status != HTTP::HTTP_SUCCESS_OK) {
        return reply.childFailure(status);
    }
    // 7. The list.
    reply.success();
    response[JC::COUNT] = json::Number(static_cast<double>(operations.Size()));
    response[JC::VALUE_S] = operations;
    return reply.success();
}

} // namespace plugins
