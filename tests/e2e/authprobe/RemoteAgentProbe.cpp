// A plugin library that stands in for what a gateway installation brings to
// logins on managed servers, for the end-to-end tests of remote-agent
// logins:
//   - library identifier 100 with a command table whose loadServer and
//     unLoadServer write one line each to the file ORVIK_TEST_REMOTE_EVENTS
//     names ("load <server> <address> <user> <port> <token>",
//     "unload <server> <token>");
//   - GET /servers: a discovery answer naming "esx-7" (agent 31, reached at
//     its name) and "peer-2" (agent 2);
//   - a remote authenticator for HOST logins to agents of kind 31 that
//     accepts "remote-user" with "remote-pw".

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/framework/RemoteAuthenticator.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace remoteprobe {

namespace {

const char* const SERVERS = R"({"values": [
  {"properties": {"displayId": "esx-7", "os": {"network": {"nics": [{"ipv4": "192.0.2.7"}]}},
                  "agents": [{"name": "cim", "id": 31}]}},
  {"properties": {"displayId": "peer-2", "os": {"network": {"nics": [{"ipv4": "192.0.2.2"}]}},
                  "agents": [{"name": "peer", "id": 2}]}}]})";

void record(const std::string& line)
{
    const char* file = std::getenv("ORVIK_TEST_REMOTE_EVENTS");
    if (file != nullptr && *file != '\0') {
        std::ofstream(file, std::ios::app) << line << "\n";
    }
}

int loadServer(drovex::RemoteServerRecord* server)
{
    record(std::string("load ") + server->serverId + " " + server->ipAddress + " " + server->userName + " " +
           std::to_string(server->port) + " " + server->sessionToken);
    return 0;
}

int unLoadServer(drovex::RemoteServerRecord* server)
{
    record(std::string("unload ") + server->serverId + " " + server->sessionToken);
    return 0;
}

const _COMMAND_HELPER_INFO* table()
{
    static const _COMMAND_HELPER_INFO instance = []() {
        _COMMAND_HELPER_INFO made{};
        made.loadServer = &loadServer;
        made.unLoadServer = &unLoadServer;
        return made;
    }();
    return &instance;
}

} // namespace

class DiscoveryProbePlugin : public plugins::BasePlugin {
public:
    DiscoveryProbePlugin(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<DiscoveryProbePlugin>& routes()
    {
        static const plugins::RouteTable<DiscoveryProbePlugin> table = {
            {http::RestApi::GET, "/servers", plugins::Access::None, &DiscoveryProbePlugin::servers},
        };
        return table;
    }

private:
    http::HTTPCommand::HTTPStatus_ servers(const plugins::RequestTarget&, const json::Object&,
                                           json::Object& response)
    {
        std::istringstream input(SERVERS);
        json::Reader::Read(response, input);
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
};

class DiscoveryProbePluginProxy : public plugins::RoutedPluginProxy<DiscoveryProbePlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;
};

class ProbeRemoteAuthenticator : public plugins::RemoteAuthenticator {
public:
    static plugins::RemoteAuthenticator* create() { return new ProbeRemoteAuthenticator(); }
    static std::string Type()
    {
        registerRemoteLoginMethod(31, {{"HOST", "PROBE"}});
        return "PROBE";
    }

    http::HTTPCommand::HTTPStatus_ authenticate(const json::Object& request, std::string& userId,
                                                utils::System::AccessLevel_& level, int& errorCode,
                                                std::string& errorText, std::string) override
    {
        const std::string& user = static_cast<const json::String&>(request["username"]).Value();
        const std::string& password = static_cast<const json::String&>(request["password"]).Value();
        userId.clear();
        if (user != "remote-user" || password != "remote-pw") {
            errorCode = 7;
            errorText = "refused by the remote agent";
            return http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED;
        }
        level = utils::System::FULLACCESS;
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    void authenticationInfo(json::Object& entry, json::Object& status) override
    {
        entry["type"] = json::String("HOST");
        status["code"] = json::UInt64(0);
        status["description"] = json::String("success");
    }
};

namespace {
const plugins::PluginRegistration<DiscoveryProbePluginProxy> registration;
const plugins::RemoteAuthenticatorRegistration<ProbeRemoteAuthenticator> remoteRegistration;
} // namespace

} // namespace remoteprobe

ORVIK_PLUGIN_LIBRARY_EXPORTS(plugins::LOAD_ORDER_REPOSITORY)

extern "C" __attribute__((visibility("default"))) const _COMMAND_HELPER_INFO* getHelperInstance()
{
    return remoteprobe::table();
}
