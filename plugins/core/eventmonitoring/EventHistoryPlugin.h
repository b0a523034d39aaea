#pragma once

// The per-controller event history of the monitor: one page of a
// controller's events, read from the controller's events file (EventsFile)
// or from the controller itself, chosen by `monitor_log_level` and the
// controller's type; the download file helpers of the history's download and
// report resources.
//
// The choice of source and the "Link" header are in EventHistoryPaging.h.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/support/Reply.h"

#include <string>

namespace plugins {

class EventHistoryPlugin : public BasePlugin {
public:
    EventHistoryPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~EventHistoryPlugin() override;

    // P = /servers/{server_id}/controllers/{controller_id}:
    //   GET P/eventhistory, DELETE P/eventhistory, GET P/downloadevtlogs,
    //   GET P/events/{event_id}, GET and POST P/event/operations/REPORT
    static const RouteTable<EventHistoryPlugin>& routes();

    using Status = http::HTTPCommand::HTTPStatus_;

    // One page of the controller's events file (download: a larger page and
    // no "Link" header).
    Status readEventsFromMonitorLog(const ParameterMap& params, const json::Object& request,
                                    json::Object& response, bool download);

    // Selects and empties the download file `name` in the web server's logs
    // folder; 0, or -1 when it cannot be made.
    int setLogFileName(const std::string& name);
    // Writes the document (which must carry "events") into the download
    // file and gives its size (-1 when it cannot be read back).
    void writeEvent(const json::Object& document, const std::string& unused, long long& fileSize);
    const std::string& downloadPath() const { return m_downloadPath; }

private:
    Status getEventHistory(const ParameterMap& params, const json::Object& request, json::Object& response);

    // The controller's entry of GET /servers/{id}/sasAddresses; false when
    // the list cannot be read or does not hold the controller.
    bool controllerEntry(const std::string& serverId, int controllerId, json::Object& entry) const;

    std::string m_downloadPath;
};

} // namespace plugins
