#pragma once

// The controller's audible alarm: whether the controller has one and whether
// it is enabled (modern and legacy form), the STATE-CHANGE operation that
// enables, disables, silences or tests it, and the operation's descriptor,
// singly and as a collection (AlarmOperationDescriptors.cpp).
//
// Every handler reads the alarm's state from the controller information
// record (plugins/model/ControllerAlarm.h).

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/model/ControllerAlarm.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {

class HUBREX_EXPORT AlarmPlugin : public BasePlugin {
public:
    AlarmPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~AlarmPlugin() override;

    // The REST table, P = /servers/{server_id}/controllers/{controller_id}:
    //   GET P/alarm                          the alarm
    //   GET /controller/{controller_id}/alarm the alarm, legacy form (server "0")
    //   GET P/alarm/operations/STATE-CHANGE   the operation's descriptor
    //   POST P/alarm/operations/STATE-CHANGE  ENABLE, DISABLE, SILENCE or TEST
    //   GET P/alarm/operations                the operations collection
    static const RouteTable<AlarmPlugin>& routes();

    // What the controller information record says of the alarm.
    using AlarmState = model::AlarmState;

    // The STATE-CHANGE actions in the order of the descriptor's "action", and
    // which of them the alarm's state allows (the POST refuses the others).
    static const char* const ACTIONS[4];
    static bool actionAllowed(const AlarmState& state, std::size_t action);

    // The STATE-CHANGE descriptor: `self` its own URI, `upon` the alarm's.
    static json::Object descriptor(const std::string& self, const std::string& upon, const AlarmState& state);

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getAlarmStatus(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getAlarmState(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getAlarmOperations(const RequestTarget& params, const json::Object& request,
                              json::Object& response);
    Status setAlarmState(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getAlarmOperationCollection(const RequestTarget& params, const json::Object& request,
                                       json::Object& response);

    // One request's target: the template texts, the request URI, the session
    // and, once reached, the command table and the alarm's state.
    struct Target {
        std::string serverId;
        std::string controllerText;
        ids::Controller controllerId;
        std::string uri;
        std::string session;
        const _COMMAND_HELPER_INFO* table = nullptr;
        AlarmState state;
    };
    // The command table (500/5057 without it); false once answered.
    bool reachTable(support::Reply& reply, Target& target) const;
    // Slot 2 and the alarm fields of its record; false once answered.
    bool readAlarm(support::Reply& reply, Target& target) const;
    // The GET head of the two descriptors: server, table, controller, record.
    bool readDescriptorTarget(const RequestTarget& params, support::Reply& reply, Target& target) const;
    // The alarm's own URI: prefix/servers/S/controllers/C/alarm.
    static std::string alarmUri(const Target& target);
    static std::string controllerUri(const Target& target);
    // Runs the action's slot; 0 or its status.
    static int runAction(const Target& target, const std::string& action);
};

} // namespace plugins
