#pragma once

// The gateway manager: in a gateway installation the request core hands it
// every request. A request whose "{server_id}" names another server that
// discovery lists goes over HTTP to the instance there (RemoteForwarding),
// at the address discovery heard that server at (never an address its
// description gives); every other request runs here. A "{server_id}" that
// discovery does not list, or lists at more than one address, answers 404
// and goes nowhere; one that is the local server's runs here.
//
// Its shut-down interrupts every exchange in progress.

#include "gateway/HttpClient.h"

#include "plugins/framework/GatewayEntry.h"
#include "plugins/framework/PluginHost.h"
#include "json/Object.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace launcher {

class GatewayManager : public plugins::GatewayEntry {
public:
    static GatewayManager& get_instance();

    // Keeps the host that runs the requests that stay here (the gateway
    // plugin's start-up hands its own over).
    void start(const plugins::PluginHost& host);
    // The host given at start-up, which also judges the sessions of the
    // requests that go elsewhere.
    const plugins::PluginHost& host() const { return *m_host; }

    http::HTTPCommand::HTTPStatus_ execute(http::HTTPCommand* command) override;
    std::string getVersion() const { return "1.00.00"; }
    // Interrupts every exchange in progress and every later one.
    void shutdown();

    // Where a request goes.
    enum class Destination { Local, Remote, UnknownServer };
    struct Server {
        std::string id;
        std::string address; // where discovery heard the server
        unsigned int port = 0;
        unsigned int agentId = 0;
        bool pivot = false;
    };
    Destination route(http::HTTPCommand& command, Server& server) const;

    // The server of that "displayId" in discovery's list (the in-process
    // GET "/discoveredservers_" in a clone of the command); false when none
    // is listed, when servers at several addresses claim it (unless one is
    // the local server), or when its port is none.
    bool serverInfo(http::HTTPCommand& command, const std::string& serverId, Server& server) const;

    // A client for one forward, interrupted with the others at shut-down.
    std::shared_ptr<gateway::HttpClient> makeClient();
    void releaseClient(const std::shared_ptr<gateway::HttpClient>& client);

private:
    GatewayManager() = default;

    // The template the command matched; null when no plugin serves it.
    const http::RestApi* registeredApi(const http::HTTPCommand& command) const;
    http::HTTPCommand::HTTPStatus_ executeHubrex(http::HTTPCommand* command) const;
    // A local 410 renewed with the stored login: only for a VMware host, a
    // client session that is live and a login stored for the host's address
    // (else 410 saying so).
    http::HTTPCommand::HTTPStatus_ renewLocally(http::HTTPCommand* command, const Server& server);

    const plugins::PluginHost* m_host = nullptr;
    std::mutex m_clientsMutex;
    std::set<std::shared_ptr<gateway::HttpClient>> m_clients;
    bool m_shutDown = false;
};

} // namespace launcher
