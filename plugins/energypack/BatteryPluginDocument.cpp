// GET /servers/{server_id}/controllers/{controller_id}/energypack: the energy
// pack document. The records are read in a fixed order (controller
// information, status, FRU texts, design and mode list, VPD, health, TTY
// state, capacity, properties); any failing read answers at once and nothing
// read before it goes into the answer.
#include "plugins/energypack/BatteryPlugin.h"

#include "plugins/energypack/EnergyPackDocumentBuilder.h"
#include "plugins/energypack/RecommendedEnergyPackOperations.h"
#include "plugins/model/EnergyPackDocument.h"
#include "plugins/model/EnergyPackHealth.h"
#include "plugins/model/EnergyPackReads.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

BatteryPlugin::Status BatteryPlugin::getEnergyPackInfo(const RequestTarget& params,
                                                       const json::Object& /*request*/,
                                                       json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    const http::HTTPCommand& command = *getHTTPCommand();
    return answerDocument(*this, {params.serverId(), params.controller(), support::sessionIdText(command)},
                          command.getRequestURI(), response);
}

BatteryPlugin::Status BatteryPlugin::answerDocument(const BasePlugin& plugin,
                                                    const model::ControllerResourceQuery& query,
                                                    const std::string& uri, json::Object& response)
{
    support::Reply reply(response);
    try {
        // 1-2. Template values, then the command table.
        Target target;
        target.uri = uri;
        target.serverId = query.serverId;
        target.controllerText = query.controller.text();
        target.session = query.session;
        utils::formatted_log_t(utils::DEBUG, "controllerId = %1%") % target.controllerText;
        if (!support::serverIdNotEmpty(target.serverId, reply) ||
            !support::readControllerId(query.controller, reply, target.controllerId) ||
            !reachTable(reply, target)) {
            return reply.status();
        }
        // 3. An energy pack must be present.
        int status = 0;
        if (!energyPackPresent(target, status)) {
            return status != 0 ? commandFailure(reply, target, status) : reply.elementNotFoundAt(target.uri);
        }
        // 5-12. The records, and the health resource's answer, whatever it
        // is, computed by a call between the VPD and the TTY log state.
        model::EnergyPackRecords records;
        json::Object health;
        const RecommendedOperations operations(plugin);
        status = model::readEnergyPackRecords(*target.table, target.controllerId, target.serverId.c_str(),
                                              target.session.c_str(), records, [&]() {
                                                  health = model::energyPackHealthAnswer(
                                                      *target.table, target.serverId, target.controllerId,
                                                      target.controllerText, target.session, target.uri,
                                                      operations);
                                              });
        if (status != 0) {
            return commandFailure(reply, target, status);
        }
        // 4, 13-14. The document.
        json::Object value;
        value[JC::SELF][JC::URI] = json::String(target.uri);
        value[JC::SELF][JC::TYPE] = json::String(JC::TYPE_ENERGYPACK);
        value[JC::PROPERTIES] = model::energyPackProperties(records, health);
        value[JC::URIS][JC::OPERATIONS] = json::String(target.uri + "/operations/" + JC::TYPE_LEARN);
        value[JC::URIS][JC::CONTROLLER] =
            json::String(support::controllerUri(target.serverId, target.controllerText));
        reply.success();
        response[JC::VALUE] = value;
        return reply.status();
    } catch (...) {
        utils::formatted_log_t(utils::ERROR, "plugins::BatteryPlugin::getEnergyPackInfo failed");
        return reply.internalFailure();
    }
}

namespace energypack {

http::HTTPCommand::HTTPStatus_ answerEnergyPackDocument(const BasePlugin& plugin,
                                                        const model::ControllerResourceQuery& query,
                                                        json::Object& response)
{
    // The URI its GET would have, below the prefix of the request that asks.
    const std::string uri =
        plugin.command().getURIPrefix() + support::childPath({JC::SERVERS, query.serverId, JC::CONTROLLERS,
                                                              query.controller.text(), JC::ENERGYPACK});
    return BatteryPlugin::answerDocument(plugin, query, uri, response);
}

} // namespace energypack

} // namespace plugins
