#pragma once

// The per-controller event history of the monitor: one page of a
// controller's events, read from the controller's events file (EventsFile)
// or from the controller itself, chosen by `monitor_log_level` and the
// controller's type; the download file helpers of the history's download and
// report resources.
//
// Source of the history list:
//   monitor_log_level 1 and a "BK" controller, 0, or any value but 1 and 255: the controller
//   monitor_log_level 1 and any other controller type, or 255:                the events file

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

    // True when the events file is the controller's history source.
    static bool historyFromEventsFile(unsigned int monitorLogLevel, const std::string& controllerType);

    // The "Link" header of an events-file page: total events, the page's
    // offset and the page size; `base` is prefix + the history URI.
    static std::string monitorLogLinks(const std::string& requestUri, const std::string& base, std::size_t total,
                                       std::size_t offset, std::size_t pageSize);

    using Status = http::HTTPCommand::HTTPStatus_;

    // One page of the controller's events file (download: a larger page and
    // no "Link" header).
    Status readEventsFromMonitorLog(const ParameterMap& params, const json::Object& request, json::Object& response,
                                    bool download);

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
