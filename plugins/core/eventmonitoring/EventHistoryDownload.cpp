// The event-log download and the event report: a controller's events
// written as report entries into a new file of the download folder, which
// the front web server serves under "/logs/" to logged-in sessions.
#include "plugins/core/eventmonitoring/EventHistoryPlugin.h"

#include "plugins/core/eventmonitoring/BKJsonEvent.h"
#include "plugins/core/eventmonitoring/EventHistoryPaging.h"
#include "plugins/core/eventmonitoring/EventLogDownloadWalk.h"
#include "plugins/core/eventmonitoring/FirmwareEventItem.h"
#include "plugins/model/ReportDescriptor.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/ReportFiles.h"
#include "plugins/support/RepositoryBlock.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EventLog.h"

#include <exception>

namespace plugins {

using HTTP = http::HTTPCommand;
using constants::JsonConstants;

namespace {

const std::uint32_t ALL_EVENTS = 0xFF00FFFFU;
// getEventReportInfo cuts the request URI at this text to get the address of the controller.
const char* const REPORT_PATH = "/event/operations/REPORT";

// Both reports build their entries here, so a downloaded log and an event report have the same
// four members, whatever the source of the values.
json::Object reportEntry(const json::UnknownElement& code, const json::UnknownElement& sequence,
                         const json::UnknownElement& time, const json::UnknownElement& description)
{
    json::Object entry;
    entry["code"] = code;
    entry["sequenceNumber"] = sequence;
    entry["time"] = time;
    entry["description"] = description;
    return entry;
}

// The event document of a history item.
const json::Object& eventProperties(const json::UnknownElement& value)
{
    return value.CastTo<json::Object>()["properties"].CastTo<json::Object>();
}

} // namespace

// The common end of the download and the event report: writes the entries into a new file and
// describes that file in the answer. The entries are written in the order given, so the callers
// must have sorted them.
HTTP::HTTPStatus_ EventHistoryPlugin::answerDownload(const RequestTarget& params, const json::Array& entries,
                                                     const std::string& stem, json::Object& response)
{
    support::Reply reply(response);
    json::Object document;
    document["events"] = entries;
    support::WrittenReport written;
    // On failure neither the Location header nor the history object is set, so no answer points to
    // a file that was not written.
    if (!support::writeReportIn(support::downloadFolder(), document, stem, "log", written)) {
        return reply.internalFailure();
    }
    // The name comes from the written report and not from the stem, which is just an input to the
    // naming.
    getHTTPCommand()->setResponseHeader("Location", support::DOWNLOAD_WEB_PATH + written.fileName);
    reply.success();
    json::Object self;
    self["uri"] = json::String(getHTTPCommand()->getRequestURI());
    self["type"] = json::String("EVENT-HISTORY");
    json::Object properties;
    properties["size"] = support::reportSizeObject(written.size);
    json::Object uris;
    // Links back to the controller: server 1 and controller 0 give the configured prefix followed
    // by "/servers/1/controllers/0".
    uris["controllers"] = json::String(utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" +
                                       params.serverId() + "/controllers/" + params.controller().text());
    json::Object history;
    history["self"] = self;
    history["properties"] = properties;
    history["uris"] = uris;
    response["eventhistory"] = history;
    return HTTP::HTTP_SUCCESS_OK;
}

// Reads the controller's log block by block through the command table and writes what it collected
// as one file. An error in a later block drops the entries gathered so far, since the file is
// written after the last block.
HTTP::HTTPStatus_ EventHistoryPlugin::downloadEventLogAstext(const RequestTarget& params, const json::Object&,
                                                             json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2. The command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 3.-5. The request, the server and the controller.
    const std::string requestUri = getHTTPCommand()->getRequestURI();
    const std::string sessionId = support::sessionIdText(*getHTTPCommand());
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.schemaValidationError();
    }
    if (!controllerNamed(params, reply)) {
        return reply.status();
    }
    std::int32_t controllerNumber = 0;
    if (!eventhistory::pagingNumber(params.controller().text(), controllerNumber)) {
        return reply.schemaValidationErrorNotFound();
    }
    const auto controllerId = static_cast<std::uint32_t>(controllerNumber);
    // 6. The window.
    drovex::EventSequenceInfo info{};
    table->getEventInfo(controllerId, &info, serverId.c_str(), sessionId.c_str());
    // The walk gets the newest and the clear sequence numbers and the configured maximum. The loop
    // below leaves to it where each block starts, which events count and when to stop.
    eventhistory::DownloadWalk walk(
        info.newest, info.clear,
        static_cast<std::int64_t>(utils::Preferences::get_instance()->get_max_events_downloadable()));
    // 7. The blocks, newest first, each newest first.
    json::Array entries;
    while (walk.more()) {
        // Made anew in each round and given the table's own free function, so one block's memory
        // is not carried into the next.
        support::RepositoryBlock list(table->freeEventList);
        const int result = table->getEventList(controllerId, static_cast<std::uint32_t>(walk.start()),
                                               ALL_EVENTS, eventhistory::DownloadWalk::BLOCK, list.out(),
                                               serverId.c_str(), sessionId.c_str());
        if (result != 0) {
            // Gives the block back before the failure is answered.
            list.reset();
            return support::answerCommandFailure(reply, *table, result, requestUri);
        }
        const auto* bytes = static_cast<const std::uint8_t*>(list.get());
        // The entry count stands in the header before the entries. No block counts as 0, and a
        // count above BLOCK is cut to BLOCK, so the loop does not read past the number of entries
        // asked for.
        const std::int64_t count =
            bytes == nullptr
                ? 0
                : std::min<std::int64_t>(
                      static_cast<std::int64_t>(drovex::ConstRecord(bytes, drovex::eventlist::kEntries)
                                                    .get(drovex::eventlist::kCount)),
                      eventhistory::DownloadWalk::BLOCK);
        // Runs backwards to put the newest event first: with a count of 3 it reads the entries 2,
        // 1 and 0. The index is signed so that it can reach -1 and end the loop; a count of 0
        // starts at -1 and reads nothing.
        for (std::int64_t index = count - 1; index >= 0; --index) {
            // Entries lie one after another behind the header, so entry 2 starts two entry sizes
            // after kEntries.
            const std::uint8_t* detail = bytes + drovex::eventlist::kEntries +
                                         static_cast<std::size_t>(index) * drovex::eventlist::kEntrySize;
            const drovex::ConstRecord event(detail, drovex::kEventDetailSize);
            const std::uint32_t sequence = event.u32(drovex::eventdetail::kSequence);
            // An event the walk does not take is passed over before its document is built; the
            // rest of the block is still looked at.
            if (!walk.takes(sequence)) {
                continue;
            }
            json::Object document;
            if (!eventhistory::firmwareEventDocument(*table, controllerId, detail, serverId, false,
                                                     document)) {
                break;
            }
            // Code, sequence number and time come straight from the record. The document is built
            // for its message text alone.
            entries.Insert(
                reportEntry(json::Number(event.u32(drovex::eventdetail::kCode)), json::Number(sequence),
                            json::String(BKJsonEvent::toDateText(event.u32(drovex::eventdetail::kTimeStamp))),
                            json::String(support::textAt(document, JsonConstants::MESSAGE))));
        }
        // Moves on by the block's whole count, including the events that were passed over, and not
        // by the number of entries added.
        walk.advance(count);
    }
    // 8.-11. The file and the answer.
    return answerDownload(params, entries,
                          "ORVIK_EVENT_LOG_" + support::fileNameStem(params.controller().text(), "0"),
                          response);
}

// Describes the event report without reading events or writing a file; the one check is that the
// path names a controller.
HTTP::HTTPStatus_ EventHistoryPlugin::getEventReportInfo(const RequestTarget& params, const json::Object&,
                                                         json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    if (!controllerNamed(params, reply)) {
        return reply.status();
    }
    const std::string requestUri = getHTTPCommand()->getRequestURI();
    // A URI ending in "/controllers/0/event/operations/REPORT" is cut to end in "/controllers/0".
    // When the text is not found, find returns npos and substr keeps the whole URI.
    const std::string upon = requestUri.substr(0, requestUri.find(REPORT_PATH));
    reply.success();
    response["value"] = model::reportDescriptor(requestUri, upon, "EVENT");
    return HTTP::HTTP_SUCCESS_OK;
}

// Writes the controller's history as a report file. The events come from the same readers as the
// history list, so the reply they build is taken apart again here instead of being sent.
HTTP::HTTPStatus_ EventHistoryPlugin::postEventReport(const RequestTarget& params,
                                                      const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1.-5. Full access (the row's), the server, the command table, the controller.
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.schemaValidationError();
    }
    // The table is not used in this method itself; the test ends the request early when there is
    // none.
    if (support::commandTable() == nullptr) {
        return reply.repositoryNotInitialized();
    }
    if (!controllerNamed(params, reply)) {
        return reply.status();
    }
    std::int32_t controllerId = 0;
    if (!eventhistory::pagingNumber(params.controller().text(), controllerId)) {
        return reply.schemaValidationErrorNotFound();
    }
    // 6.-7. The controller's type and SAS address.
    model::ControllerSasAddress entry;
    if (!controllerEntry(serverId, controllerId, entry)) {
        return reply.schemaValidationError();
    }
    // 8. The history, from the source the history list reads.
    json::Object history;
    // Log level and controller generation together choose the source, by the same test that
    // clearEventHistory uses before it empties the events file.
    if (eventhistory::historyFromEventsFile(utils::Preferences::get_instance()->get_monitorlog_level(),
                                            entry.generation)) {
        readEventsFromMonitorLog(params, request, history, true);
    } else {
        readEventsFromFirmware(params, request, history, true);
    }
    // 9.-10. The entries, the reply's values in reverse order.
    json::Array entries;
    // The pointer is null when the reply has no "values" array; the count is then 0 and the report
    // is written with an empty event list.
    const json::Array* values = json::find<json::Array>(history, "values");
    // The smaller of the array's size and the reply's own "count" is used: 5 values with a count
    // of 3 give 3. A negative count is raised to 0 before the cast, because converting a negative
    // double to an unsigned type is undefined.
    const std::size_t count =
        values == nullptr
            ? 0
            : std::min<std::size_t>(values->Size(), static_cast<std::size_t>(
                                                        std::max(0.0, support::numberAt(history, "count"))));
    for (std::size_t i = 0; i < count; ++i) {
        // Counts down from the last value used: with a count of 3 the elements 2, 1 and 0 are
        // written in that order.
        const json::Object& properties = eventProperties((*values)[count - 1 - i]);
        entries.Insert(reportEntry(properties[JsonConstants::TYPE_ID], properties[JsonConstants::SEQ_NUM],
                                   properties[JsonConstants::DATE_TIME], properties[JsonConstants::MESSAGE]));
    }
    // 11.-13. The file and the answer.
    return answerDownload(params, entries,
                          "Json_" + support::fileNameStem(entry.addressText(), "0") + "_Event", response);
}

} // namespace plugins
