#pragma once

// The energy pack of a controller (a battery pack or a capacitor module) and
// its learn cycles:
//   GET  P/energypack                    the document (BatteryPluginDocument.cpp)
//   GET  P/energypack/Operations         the LEARN descriptor as a collection
//   POST P/energypack/Operations         START, STOP, SCHEDULE from a flat body
//   GET  P/energypack/operations/LEARN   the LEARN descriptor
//   POST P/energypack/operations/LEARN   START or SCHEDULE
// with P = /servers/{server_id}/controllers/{controller_id}. The handlers
// differ in their status codes on purpose; each file says which it answers.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/model/ControllerResourceQuery.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {

class HUBREX_EXPORT BatteryPlugin : public BasePlugin {
public:
    BatteryPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~BatteryPlugin() override;

    static const RouteTable<BatteryPlugin>& routes();

    // The operations the energy pack's health issue recommends
    // (RecommendedEnergyPackOperations.h; other families take them through
    // RecommendedEnergyPackOperationsBuilder.h).
    class RecommendedOperations;

    // GET P/energypack for `query` (EnergyPackDocumentBuilder.h for other
    // families), its failures and its "self" naming `uri`; the health issue's
    // descriptors are built for the request `plugin` answers.
    static http::HTTPCommand::HTTPStatus_ answerDocument(const BasePlugin& plugin,
                                                         const model::ControllerResourceQuery& query,
                                                         const std::string& uri, json::Object& response);

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getEnergyPackInfo(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
    Status getEnergyPackOperations(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    Status setEnergyPackOperations(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    Status getEnergyPackOperationLearn(const RequestTarget& params, const json::Object& request,
                                       json::Object& response);
    Status setEnergyPackOperationLearn(const RequestTarget& params, const json::Object& request,
                                       json::Object& response);

    // One request's target: template texts, request URI, session, table.
    struct Target {
        std::string serverId;
        std::string controllerText;
        ids::Controller controllerId;
        std::string uri;
        std::string session;
        const _COMMAND_HELPER_INFO* table = nullptr;
    };
    // For the request `command` with request URI `uri`.
    static void readRequest(const http::HTTPCommand& command, const RequestTarget& params,
                            const std::string& uri, Target& target);
    void readRequest(const RequestTarget& params, Target& target) const;
    // The command table; 500/5057 without it. False once answered.
    static bool reachTable(support::Reply& reply, Target& target);
    // The controller information record; true when it holds an energy pack,
    // `read` the command's status.
    static bool energyPackPresent(const Target& target, int& read);
    // A failed command of `target`: the status's code and description, 500.
    static Status commandFailure(support::Reply& reply, const Target& target, int status);

    // The shared head of the two POSTs (steps 2 to 8 of the LEARN
    // operation): access, server, table, controller, controller information
    // and the energy pack. False once answered.
    bool readLearnTarget(const RequestTarget& params, support::Reply& reply, Target& target) const;
    // The learn requests: the collection form (Operations) or the LEARN form.
    Status answerLearnRequest(const RequestTarget& params, const json::Object& request,
                              json::Object& response, bool collection) const;
    // The LEARN descriptors: the collection form or the single form, for
    // the request `command` with request URI `uri`.
    static Status answerLearnDescriptor(const http::HTTPCommand& command, const RequestTarget& params,
                                        const std::string& uri, json::Object& response, bool collection);
};

} // namespace plugins
