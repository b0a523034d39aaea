/*
 * Decides for each request whether it runs on this server or goes to a managed one, and carries it
 * out. execute() looks up the server named in the path through an internal GET of the server list,
 * then dispatches through the plugin host or hands over to RemoteForwarding. A local run that
 * answers 410 may be repeated once after a login with stored credentials. Clients are kept in a
 * set under a mutex so that shutdown() can interrupt them. start() must come before execute(),
 * which works through the host it sets.
 */
#include "gateway/GatewayManager.h"

#include "gateway/ListOwner.h"
#include "gateway/RemoteForwarding.h"
#include "gateway/StoredLogin.h"

#include "http/FCGIHTTPCommand.h"
#include "http/SessionCookie.h"
#include "plugins/framework/RequestTarget.h"
#include "plugins/framework/SessionStore.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "utils/ServerIdentity.h"
#include "json/Array.h"
#include "json/Elements.h"

#include <memory>
#include <vector>

namespace launcher {

namespace {

using Status = http::HTTPCommand::HTTPStatus_;

const unsigned int CIM_AGENT_ID = 31;

// Sets the failure on the command as well as returning it, so that both ways of reading the status
// agree.
Status fail(http::HTTPCommand* command)
{
    const Status status = plugins::support::Reply(command->getResponseBody()).internalFailure();
    command->setResponseStatus(status);
    return status;
}

} // namespace

GatewayManager& GatewayManager::get_instance()
{
    static GatewayManager manager;
    return manager;
}

void GatewayManager::start(const plugins::PluginHost& host)
{
    // Only the address is kept, so the host must outlive its use here.
    m_host = &host;
}

Status GatewayManager::execute(http::HTTPCommand* command)
{
    LOG_FUNCTION_ENTRY();
    Server server;
    Destination destination = Destination::Local;
    try {
        destination = route(*command, server);
    } catch (const std::exception& e) {
        // A request meant for another server must not act on this one.
        utils::formatted_log_t(utils::ERROR, "Exception generated in isRemote: %1%") % e.what();
        return fail(command);
    }
    try {
        if (destination == Destination::UnknownServer) {
            const Status status = plugins::support::Reply(command->getResponseBody()).serverNotFound();
            command->setResponseStatus(status);
            return status;
        }
        if (destination == Destination::Remote) {
            // route() answers Remote only after registeredApi() found a template, so the pointer
            // dereferenced here is not null.
            gateway::RemoteForwarding(*this, *command, server, *registeredApi(*command)).processRemoteHost();
            return command->getResponseStatus();
        }
        Status status = executeHubrex(command);
        utils::formatted_log_t(utils::DEBUG, "httpStatus in GatewayManager::execute:%1%") % status;
        // server is filled in only when the path named a server other than the local one and the
        // list had it; renewLocally() relies on its id, address and agent kind.
        if (status == http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE) {
            status = renewLocally(command, server);
        }
        command->setResponseStatus(status);
        return status;
    } catch (const std::exception& e) {
        utils::formatted_log_t(utils::ERROR, "Exception generated in execute of gateway manager: %1%") %
            e.what();
        return fail(command);
    }
}

// Returns the map's own key, the registered template, rather than the request's: route() needs the
// template to tell which part of the path is the server id. Null when no plugin registered a
// match.
const http::RestApi* GatewayManager::registeredApi(const http::HTTPCommand& command) const
{
    const plugins::PluginHost::RestApiMap& apis = m_host->getApiList();
    const auto found = apis.find(*command.getRestApi());
    return found != apis.end() ? &found->first : nullptr;
}

GatewayManager::Destination GatewayManager::route(http::HTTPCommand& command, Server& server) const
{
    const http::RestApi* restApi = command.getRestApi();
    utils::formatted_log_t(utils::DEBUG, "processing REST command='%1%'") % restApi->to_string();
    const http::RestApi* registered = registeredApi(command);
    if (registered == nullptr) {
        utils::formatted_log_t(utils::DEBUG, "couldn't find any plugin which supports %1%") %
            restApi->to_string();
        return Destination::Local;
    }
    http::RestApi::ParameterMap values;
    registered->get_parameter_values(*restApi, values);
    const std::string* const named = plugins::RequestTarget::serverIdIn(values);
    const std::string serverId = named != nullptr ? *named : std::string();
    if (serverId.empty() || serverId == utils::LOCAL_SERVER_ID) {
        return Destination::Local;
    }
    if (!serverInfo(command, serverId, server)) {
        return Destination::UnknownServer;
    }
    // Requests for this server itself and for hosts of kind 31 are handled by the plugins here;
    // the rest are forwarded.
    return server.pivot || server.agentId == CIM_AGENT_ID ? Destination::Local : Destination::Remote;
}

bool GatewayManager::serverInfo(http::HTTPCommand& command, const std::string& serverId, Server& server) const
{
    // The list is fetched by a child command, so its answer lands in the child's body and not in
    // the client's.
    std::unique_ptr<http::HTTPCommand> child(
        command.clone(http::RestApi(http::RestApi::GET, "/discoveredservers_", false)));
    const Status status = executeHubrex(child.get());
    utils::formatted_log_t(utils::DEBUG, "httpStatus in GatewayManager::execute 333333:%1%") % status;
    const json::Object& answer = child->getResponseBody();
    const json::Object::const_iterator values = answer.Find("values");
    if (status != http::HTTPCommand::HTTP_SUCCESS_OK || values == answer.end() ||
        !values->element.Is<json::Array>()) {
        return false;
    }
    // Claims are gathered to the end of the list, because a later entry may be the pivot, which
    // wins at once, or a second claim to the same id. Two entries with one displayId and no pivot
    // give false, since choosing either could send the request to the wrong machine.
    std::vector<Server> claims;
    for (const json::UnknownElement& entry : values->element.CastTo<json::Array>()) {
        // Read leniently: a missing member or one of another kind reads as
        // "", 0 or false; the numbers are the floating ones of the list.
        if (plugins::support::textAt(entry, "properties", "displayId") != serverId) {
            continue;
        }
        Server claim;
        claim.id = serverId;
        claim.address = plugins::support::textAt(entry, "address");
        claim.pivot = plugins::support::booleanAt(entry, "properties", "isPivot");
        const json::Number* agentId = json::find<json::Number>(entry, "properties", "agents", 0, "id");
        const double agent = agentId == nullptr ? 0 : agentId->Value();
        // The range is tested before the cast because converting a double that does not fit is
        // undefined. Only the low 8 bits count: 287 is 256 + 31 and reads as 31.
        claim.agentId = agent >= 0 && agent < 4294967296.0 ? static_cast<unsigned int>(agent) & 0xFF : 0;
        const json::Number* portNumber =
            json::find<json::Number>(entry, "properties", "agents", 0, "listen", 0, "port");
        const double port = portNumber == nullptr ? 0 : portNumber->Value();
        claim.port = port >= 1 && port <= 65535 ? static_cast<unsigned int>(port) : 0;
        // The local server's own "displayId" always means this server.
        if (claim.pivot) {
            server = claim;
            return true;
        }
        claims.push_back(claim);
    }
    if (claims.size() != 1) {
        if (claims.size() > 1) {
            utils::formatted_log_t(utils::ERROR, "Server %1% is claimed from %2% addresses: not forwarded") %
                serverId % claims.size();
        }
        return false;
    }
    server = claims.front();
    // A host of kind 31 may lack a port, as route() keeps its requests here; without one, another
    // server cannot be forwarded to and counts as unknown.
    return server.agentId == CIM_AGENT_ID || server.port != 0;
}

Status GatewayManager::executeHubrex(http::HTTPCommand* command) const
{
    // The dispatcher answers 200 once a handler ran and leaves the handler's
    // status in the command: keep that one (a refused login stays 401).
    const Status status = m_host->execute(command);
    if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
        command->setResponseStatus(status);
    }
    return command->getResponseStatus();
}

// Reads the login stored for the session's owner, runs it locally, puts the new session into the
// command and executes the command again. An unmet condition hands the 410 back, except a login
// stored for another address, which gets its own reply. The second answer is returned as it is, so
// a repeated 410 starts no loop.
Status GatewayManager::renewLocally(http::HTTPCommand* command, const Server& server)
{
    const Status gone = http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE;
    // Only a live session of this server, for a VMware host that has its own login.
    const http::SessionCookie* cookie = command->getSessionCookie();
    if (cookie == nullptr || server.agentId != CIM_AGENT_ID ||
        plugins::sessionStore().verifySession(cookie->getSessionId(), std::string()) !=
            http::HTTPCommand::HTTP_SUCCESS_OK) {
        return gone;
    }
    gateway::StoredLogin login;
    if (!gateway::readStoredLogin(gateway::listOwnerOf(cookie->getSessionId()), server.id, login)) {
        return gone;
    }
    // The host's CIM server checks the login: only the one it was stored for.
    if (login.address != server.address) {
        utils::formatted_log_t(utils::ERROR, "The stored login for %1% is not for %2%: not used") %
            server.id % server.address;
        // Empties what the first run left in the body before the reply is written.
        command->setResponseBody(json::Object());
        return plugins::support::Reply(command->getResponseBody())
            .storedLoginForAnotherAddress(server.id, server.address, login.address);
    }
    std::unique_ptr<http::HTTPCommand> loginCommand(command->clone(
        http::RestApi(http::RestApi::POST, "/servers/" + server.id + "/login", true), login.request));
    executeHubrex(loginCommand.get());
    // Success is judged by the session cookie the login produced, not by its status.
    const http::SessionCookie* renewed = loginCommand->getResponseSessionCookie();
    auto* fcgi = dynamic_cast<http::FCGIHTTPCommand*>(command);
    if (renewed == nullptr || fcgi == nullptr) {
        return gone;
    }
    fcgi->setSessionCookie("SESSIONID=" + renewed->getSessionId().to_string());
    return executeHubrex(command);
}

// The flag is read under the same lock shutdown() sets it under, so a new client is either in the
// set when shutdown() walks it or interrupted here. The set shares ownership: a client stays alive
// until releaseClient() removes it.
std::shared_ptr<gateway::HttpClient> GatewayManager::makeClient()
{
    auto client = std::make_shared<gateway::HttpClient>(false);
    std::lock_guard<std::mutex> lock(m_clientsMutex);
    if (m_shutDown) {
        client->interrupt();
    }
    m_clients.insert(client);
    return client;
}

void GatewayManager::releaseClient(const std::shared_ptr<gateway::HttpClient>& client)
{
    std::lock_guard<std::mutex> lock(m_clientsMutex);
    m_clients.erase(client);
}

void GatewayManager::shutdown()
{
    std::lock_guard<std::mutex> lock(m_clientsMutex);
    // Stays set, so clients made later start out interrupted. The set is not emptied here;
    // releaseClient() still does that.
    m_shutDown = true;
    for (const std::shared_ptr<gateway::HttpClient>& client : m_clients) {
        client->interrupt();
    }
}

} // namespace launcher
