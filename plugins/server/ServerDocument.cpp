// The server document (GET /servers/{server_id}): for this server the host
// (operating system, host name, addresses), its health, the answering agent
// and the cluster it belongs to; for another server a short document built
// from its identifier; links to the server's other resources in both.
#include "plugins/server/ServerPlugin.h"

#include "plugins/model/HostFacts.h"
#include "plugins/server/NicPairs.h"
#include "plugins/server/ServerDocumentParts.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

const char* const SERVER_AGENT_NAME = "Orvik server";
const char* const OTHER_AGENT_NAME = "Orvik Server";
const char* const DETAIL_TYPE = "SYSTEMDETAIL";
constexpr unsigned int GATEWAY_INSTALLATION = 0;
constexpr double OTHER_AGENT_ID = 31;

} // namespace

// The identifier is taken by value because it is lowercased here; the caller's own copy keeps its
// case. Asked for "SRV1", the document shows "srv1" in its self URI and display identifier, while
// links the callers add afterwards still carry "SRV1". Nothing is looked up about the other
// server: the agent entry is made of constants.
void ServerPlugin::formDummyServerJson(json::Object& document, std::string serverId, bool detail)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(document);
    reply.success();
    utils::StringHelper::to_lower(serverId);
    // Callers copy only this member into their own response, so anything placed outside it in the
    // document does not reach the client.
    json::Object& value = document[JC::VALUE];
    value[JC::SELF][JC::URI] = json::String(utils::Preferences::get_instance()->get_uri_prefix() + "/" +
                                            JC::SERVERS + "/" + serverId);
    value[JC::SELF][JC::TYPE] = json::String(detail ? DETAIL_TYPE : JC::TYPE_SERVER);
    value[JC::PROPERTIES][JC::DISPLAY_ID] = json::String(serverId);
    value[JC::PROPERTIES][JC::IS_PIVOT] = json::Boolean(false);
    json::Object agent;
    agent[JC::ID] = json::Number(OTHER_AGENT_ID);
    agent[JC::NAME] = json::String(OTHER_AGENT_NAME);
    json::Array list;
    list.Insert(agent);
    value[JC::PROPERTIES][JC::AGENTS] = list;
}

std::string ServerPlugin::clustersUri(const std::string& serverId)
{
    return utils::Preferences::get_instance()->get_uri_prefix() + "/" + JC::SERVERS + "/" + serverId + "/" +
           JC::CLUSTERS;
}

// Adds to the given object and does not clear it, so a clusters link written earlier stays. The
// detail link hangs directly below the prefix, while the others are built below the server's own
// path.
void ServerPlugin::writeLinks(json::Object& uris, const std::string& serverId)
{
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    const std::string server = prefix + "/" + JC::SERVERS + "/" + serverId + "/";
    uris[JC::SYSTEM_DETAIL] = json::String(prefix + "/" + JC::SERVER_DETAIL + "/" + serverId);
    for (const char* link : {JC::LOGIN, JC::VERSION, JC::VERSIONS, JC::USERS}) {
        uris[link] = json::String(server + link);
    }
}

ServerPlugin::Status ServerPlugin::getServerInformation(const RequestTarget& params,
                                                        const json::Object& /*request*/,
                                                        json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    // A1-A2. The request URI and the server identifier.
    const std::string serverId = params.serverId();
    // The empty identifier is refused only here; serverDocument does not check for it, so its
    // other callers must supply one themselves.
    if (serverId.empty()) {
        return support::Reply(response).invalidUriParameter();
    }
    return serverDocument(
        {serverId, support::sessionIdText(*getHTTPCommand()), getHTTPCommand()->getRequestURI()}, response);
}

// Runs without a plugin object: all it needs from the request is in the target, which lets other
// resources build the same document. The order is self, host or short document, controller scan,
// links. The scan comes after the body has been started, so a failure there is answered on a
// response that already holds a partly filled value.
ServerPlugin::Status ServerPlugin::serverDocument(const model::ServerDocumentTarget& target,
                                                  json::Object& response)
{
    support::Reply reply(response);
    const std::string& uri = target.uri;
    const std::string& serverId = target.serverId;
    // A3. The success status and "self".
    reply.success();
    // A reference into the response, so each write below, including the assignment that replaces
    // the whole value for another server, lands in the answer directly.
    json::Object& value = response[JC::VALUE];
    value[JC::SELF][JC::URI] = json::String(uri);
    value[JC::SELF][JC::TYPE] = json::String(JC::TYPE_SERVER);
    // A4. This server, or another one.
    const model::HostFacts facts = model::hostFacts();
    // Kept for the second test after the scan, where only the local server gets the cluster's
    // properties.
    const bool local = model::isLocalServer(serverId, facts);
    if (local) {
        // C1-C7. The host, its health and the agent.
        json::Object& properties = value[JC::PROPERTIES];
        properties[JC::DISPLAY_ID] = json::String(serverId);
        properties[JC::IS_PIVOT] = json::Boolean(true);
        const utils::Preferences* preferences = utils::Preferences::get_instance();
        const std::string nat = preferences->getNATDetails();
        // A configured NAT list replaces the host's own addresses entirely; the two are not
        // merged. Without one, the host's IPv4 and IPv6 lists are paired.
        properties[JC::OS] = server::operatingSystem(
            facts, nat.empty() ? server::nicPairs(facts.ipv4, facts.ipv6) : server::natNics(nat, false));
        properties[JC::HEALTH] = serverHealth(target, false);
        // The agent's identifier follows from the installation type: 0 for a gateway installation,
        // 1 for any other. The port is the client port here, whereas the detail document gives the
        // listening port.
        properties[JC::AGENTS] =
            server::agentList(preferences->getInstallationType() == GATEWAY_INSTALLATION ? 0 : 1,
                              SERVER_AGENT_NAME, preferences->get_client_port());
    } else {
        // B1. The document of another server.
        json::Object other;
        formDummyServerJson(other, serverId, false);
        // Replaces the whole value, including the self entry written above. For another server the
        // self URI is therefore the one rebuilt from the lowercased identifier, not the request
        // URI.
        value = other[JC::VALUE];
    }
    // F. The controller scan.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    // scanForCluster takes the table by reference, so a null one has to be turned away before the
    // call.
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    const ClusterScan scan = scanForCluster(*table, serverId, target.session);
    // Another server is scanned as well, so a failed controller command ends the request even when
    // the short document was already complete.
    if (scan.status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % scan.status;
        return support::answerCommandFailure(reply, *table, scan.status, uri);
    }
    // C8 / B2. The cluster: its properties for this server, the link for both.
    if (scan.found) {
        if (local) {
            // Written into the properties filled above, so it has to follow them; the short
            // document of another server gets the link alone.
            value[JC::PROPERTIES][JC::CLUSTER] = clusterProperties(scan.fields, target);
        }
        value[JC::URIS][JC::CLUSTERS] = json::String(clustersUri(serverId));
    }
    // G. The links.
    writeLinks(value[JC::URIS], serverId);
    return reply.success();
}

} // namespace plugins
