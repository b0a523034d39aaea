#pragma once

// The alert configuration resources: the current or factory configuration
// (passwords never shown), one action's configuration (its password, as the
// base64 of the clear text, only to the monitor's special session), the
// severity and actions of one controller event, the older severity list, the
// updates and the rollback (both need full access). Each plugin object takes
// the current file's document and per-event table when it is made.

#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

namespace plugins {

class AlertConfigurationPlugin : public BasePlugin {
public:
    AlertConfigurationPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~AlertConfigurationPlugin() override;

    //   GET  /servers/{server_id}/alertConfiguration[?alertconfig=default]
    //   GET  /servers/{server_id}/alerts/actionConfig/{action_name}
    //   GET  /alerts/event/{event_code}/severity/{severity_code}
    //   PUT  /servers/{server_id}/alertConfiguration
    //   POST /rollback
    //   GET  /servers/{server_id}/alertConfiguration/operations/test
    //   GET  /loadSeverityList
    //   POST /servers/{server_id}/alertConfiguration/operations/test
    static const RouteTable<AlertConfigurationPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getAlertConfiguration(const RequestTarget& params, const json::Object& request,
                                 json::Object& response);
    Status getActionsConfig(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getAlertConfigurationByEventId(const RequestTarget& params, const json::Object& request,
                                          json::Object& response);
    Status updateAlertConfiguration(const RequestTarget& params, const json::Object& request,
                                    json::Object& response);
    Status rollbackAlertConfiguration(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
    Status loadAlertSeverityFromFileToJson(const RequestTarget& params, const json::Object& request,
                                           json::Object& response);

    // The test e-mail operation: its descriptor, and one test e-mail with
    // the e-mail action of the request body (nothing is stored).
    Status getAllowedOperations(const RequestTarget& params, const json::Object& request,
                                json::Object& response);
    Status executeAllowedOperations(const RequestTarget& params, const json::Object& request,
                                    json::Object& response);
    // True when the SMTP server accepted the message; otherwise `failure`
    // names the member of the action at fault and why.
    static bool performTestEmail(const std::string& message, const json::Object& action,
                                 const std::string& serverId, std::string& failure);

    std::shared_ptr<const alertconfig::LoadedConfiguration> m_loaded;
};

} // namespace plugins
