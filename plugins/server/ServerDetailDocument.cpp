// The server detail document (GET /serverdetail/{server_id}): for this
// server its display address, hardware, operating system, addresses and
// agent; for another server the detail form of its short document; links to
// the server's cluster, controllers, alert configuration and batch resources.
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
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

const char* const DETAIL_TYPE = "SYSTEMDETAIL";
const char* const DETAIL_AGENT_NAME = "Orvik Server";
const char* const MEMORY_UNIT = "GB";
constexpr double DETAIL_AGENT_ID = 0;

// The display address: the NAT list's first entry when the list is set and
// that entry is an address, else the host's own address.
std::string displayAddress(const std::string& nat, const model::HostFacts& facts)
{
    if (!nat.empty()) {
        const std::vector<std::string> first = server::natAddresses(nat.substr(0, nat.find(',')));
        if (!first.empty()) {
            return first.front();
        }
    }
    return facts.serverIp;
}

} // namespace

ServerPlugin::Status ServerPlugin::getServerDetailedInformation(const RequestTarget& params,
                                                                const json::Object& /*request*/,
                                                                json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // A1-A3. The request URI, the server identifier and the server path.
    const std::string& uri = getHTTPCommand()->getRequestURI();
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.invalidUriParameter();
    }
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    const std::string serverUri = prefix + "/" + JC::SERVERS + "/" + serverId;
    // A4-A5. The repository, before anything of the document.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // A6. The success status and "self".
    reply.success();
    json::Object& value = response[JC::VALUE];
    value[JC::SELF][JC::URI] = json::String(uri);
    value[JC::SELF][JC::TYPE] = json::String(DETAIL_TYPE);
    // A7. This server, or another one.
    const model::HostFacts facts = model::hostFacts();
    if (model::isLocalServer(serverId, facts)) {
        // E1-E8.
        const utils::Preferences* preferences = utils::Preferences::get_instance();
        const std::string nat = preferences->getNATDetails();
        json::Object& properties = value[JC::PROPERTIES];
        properties[JC::DISPLAY_ID] = json::String(displayAddress(nat, facts));
        properties[JC::IS_PIVOT] = json::Boolean(true);
        properties[JC::HARDWARE][JC::CPU_CORES] = json::Number(facts.cpuCount);
        properties[JC::HARDWARE][JC::HOST_MEMORY][JC::VALUE] = json::UInt64(facts.memoryGB);
        properties[JC::HARDWARE][JC::HOST_MEMORY][JC::UNIT] = json::String(MEMORY_UNIT);
        properties[JC::OS] = server::operatingSystem(
            facts, nat.empty() ? server::nicPairs(facts.ipv4, facts.ipv6) : server::natNics(nat, true));
        properties[JC::HEALTH][JC::STATE] = json::String(JC::HEALTH_OPTIMAL);
        properties[JC::AGENTS] =
            server::agentList(DETAIL_AGENT_ID, DETAIL_AGENT_NAME, preferences->get_listening_port());
    } else {
        // B1-B2. The detail form of another server's document.
        json::Object other;
        formDummyServerJson(other, serverId, true);
        value = other[JC::VALUE];
    }
    // C. The controller scan: a cluster member adds the cluster link.
    const ClusterScan scan = scanForCluster(*table, serverId, support::sessionIdText(*getHTTPCommand()));
    if (scan.status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % scan.status;
        return support::answerCommandFailure(reply, *table, scan.status, uri);
    }
    if (scan.found) {
        value[JC::URIS][JC::CLUSTERS] = json::String(serverUri + "/" + JC::CLUSTERS);
    }
    // D. The links.
    for (const char* link : {JC::CONTROLLERS, JC::MONITOR_CONFIG, JC::BATCH}) {
        value[JC::URIS][link] = json::String(serverUri + "/" + link);
    }
    return reply.success();
}

} // namespace plugins
