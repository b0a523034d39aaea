#pragma once

// The per-controller event history of the monitor: one page of a
// controller's events, read from the controller's events file (EventsFile)
// or from the controller itself, chosen by `monitor_log_level` and the
// controller's type; one event; clearing the history; the event-log
// download and the event report, written as files of the download folder
// (plugins/support/ReportFiles.h).
//
// The choice of source and the "Link" header are in EventHistoryPaging.h.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/model/ControllerSasAddresses.h"
#include "plugins/support/Reply.h"

#include <cstdint>
#include <exception>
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
    Status readEventsFromMonitorLog(const RequestTarget& params, const json::Object& request,
                                    json::Object& response, bool download);

    // The controller's own event log: a page (with its "Link" header) or,
    // for a report, the download's worth of events oldest first.
    Status readEventsFromFirmware(const RequestTarget& params, const json::Object& request,
                                  json::Object& response, bool download);

private:
    Status getEventHistory(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status clearEventHistory(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
    Status getEvent(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status downloadEventLogAstext(const RequestTarget& params, const json::Object& request,
                                  json::Object& response);
    Status getEventReportInfo(const RequestTarget& params, const json::Object& request,
                              json::Object& response);
    Status postEventReport(const RequestTarget& params, const json::Object& request, json::Object& response);

    // Writes {"events": entries} as a new file "<stem>-<random>.log" of the
    // download folder and answers its "Location" and size; 500 {1,
    // "failure"} when the file cannot be written.
    Status answerDownload(const RequestTarget& params, const json::Array& entries, const std::string& stem,
                          json::Object& response);

    // "offset" and "limit" of the query: both given as numbers, either
    // absent (both 0), or not a number of the signed 32-bit range.
    enum class QueryResult { Given, Defaults, Invalid };
    QueryResult pagingQuery(std::int32_t& offset, std::int32_t& limit) const;

    // The controller's entry of the server's SAS-address list (its
    // generation and address); false when the list cannot be read or does
    // not hold the controller.
    bool controllerEntry(const std::string& serverId, int controllerId,
                         model::ControllerSasAddress& entry) const;
    // False, after answering 404 {69633} as every resource answers it, for a
    // controller index of the path that is no decimal index of the range or
    // names no controller of this server; nothing has been sent then.
    static bool controllerNamed(const RequestTarget& params, support::Reply& reply);
};

} // namespace plugins
