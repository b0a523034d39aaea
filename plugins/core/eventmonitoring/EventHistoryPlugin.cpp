// The event history plugin: its REST table, the choice of the history
// source, the events-file reader and the download file helpers.
#include "plugins/core/eventmonitoring/EventHistoryPlugin.h"

#include "plugins/core/eventmonitoring/EventHistoryPaging.h"
#include "plugins/core/eventmonitoring/EventsFile.h"
#include "plugins/framework/RequestTarget.h"
#include "plugins/model/ReportBodies.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "utils/FileHelper.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/System.h"
#include "json/Elements.h"
#include "json/Writer.h"

#include <fstream>
#include <limits>
#include <optional>

namespace plugins {

using HTTP = http::HTTPCommand;

namespace {

// Builds the address without a query, because pageUri appends its own offset and limit; the
// controller part is the text of the path, not the parsed number.
std::string historyUri(const RequestTarget& params)
{
    return utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" + params.serverId() +
           "/controllers/" + params.controller().text() + "/eventhistory";
}

} // namespace

EventHistoryPlugin::EventHistoryPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

EventHistoryPlugin::~EventHistoryPlugin()
{
    LOG_FUNCTION_ENTRY();
}

// The table is built on the first call and shared by all plugin objects; the constructor binds it
// to its own object. The GET routes ask for a session, DELETE and POST for full access. The
// downloadevtlogs route is a GET that also creates a file, which its extra term declares.
const RouteTable<EventHistoryPlugin>& EventHistoryPlugin::routes()
{
    using http::RestApi;
    using P = EventHistoryPlugin;
    static const std::string controller = "/servers/{server_id}/controllers/{controller_id}";
    static const RouteTable<P> table = {
        {RestApi::GET, controller + "/eventhistory", Access::Session, &P::getEventHistory},
        {RestApi::DELETE, controller + "/eventhistory", Access::Full, &P::clearEventHistory,
         support::noBody()},
        {RestApi::GET, controller + "/downloadevtlogs", Access::Session, &P::downloadEventLogAstext,
         Terms::WritesFile},
        {RestApi::GET, controller + "/events/{event_id}", Access::Session, &P::getEvent},
        {RestApi::GET, controller + "/event/operations/REPORT", Access::Session, &P::getEventReportInfo},
        {RestApi::POST, controller + "/event/operations/REPORT", Access::Full, &P::postEventReport,
         model::reportBody()},
    };
    return table;
}

// Looks the controller up in a list object built anew on each call, so a history page read from
// the events file builds it twice. The entry is written only on success; after false it holds what
// the caller put there.
bool EventHistoryPlugin::controllerEntry(const std::string& serverId, int controllerId,
                                         model::ControllerSasAddress& entry) const
{
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (serverId.empty() || table == nullptr) {
        return false;
    }
    const model::ControllerSasAddresses listed(*table, serverId, support::sessionIdText(*getHTTPCommand()));
    // A path's controller id that is no number reads as -1: it names none of the list.
    const model::ControllerSasAddress* found =
        controllerId < 0 ? nullptr : listed.find(ids::Controller(static_cast<std::uint32_t>(controllerId)));
    if (found == nullptr) {
        return false;
    }
    // The found pointer leads into the local list, so the entry is copied out before that list
    // goes away.
    entry = *found;
    return true;
}

bool EventHistoryPlugin::controllerNamed(const RequestTarget& params, support::Reply& reply)
{
    if (!params.controller().inRange()) {
        reply.schemaValidationErrorNotFound();
        return false;
    }
    return true;
}

// Refuses in steps: an empty server id, then a controller index out of range, then a controller
// the server's list does not hold. The entry is needed here only for its generation, which helps
// choose between the two readers; the chosen one takes the path and query apart for itself.
HTTP::HTTPStatus_ EventHistoryPlugin::getEventHistory(const RequestTarget& params,
                                                      const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The server.
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.invalidUriParameter();
    }
    if (!controllerNamed(params, reply)) {
        return reply.status();
    }
    // 2.-4. The controller's type from the controllers list.
    const int controllerId = eventhistory::pathControllerNumber(params.controller().text());
    model::ControllerSasAddress entry;
    if (!controllerEntry(serverId, controllerId, entry)) {
        return reply.schemaValidationError();
    }
    // 5. The source.
    const unsigned int level = utils::Preferences::get_instance()->get_monitorlog_level();
    // Level 1 with generation BK goes on to the controller, as does a level of 3 with any
    // generation; level 255 takes the file even for BK.
    if (eventhistory::historyFromEventsFile(level, entry.generation)) {
        return readEventsFromMonitorLog(params, request, response, false);
    }
    return readEventsFromFirmware(params, request, response, false);
}

// Resolves the controller to its SAS address and that to an events file, then lets EventsFile fill
// the page. The lookup is repeated after getEventHistory because that method passes on only the
// path, not the entry it found.
HTTP::HTTPStatus_ EventHistoryPlugin::readEventsFromMonitorLog(const RequestTarget& params,
                                                               const json::Object&, json::Object& response,
                                                               bool download)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The server.
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.schemaValidationError();
    }
    // 2. The request URI and the controller.
    const std::string requestUri = getHTTPCommand()->getRequestURI();
    const int controllerId = eventhistory::pathControllerNumber(params.controller().text());
    // 3.-4. The controller's SAS address.
    model::ControllerSasAddress entry;
    if (!controllerEntry(serverId, controllerId, entry)) {
        return reply.schemaValidationError();
    }
    const std::string sasAddress = entry.addressText();
    // 5. A controller without one.
    if (sasAddress.empty()) {
        return reply.schemaValidationError();
    }
    // 6. The events file.
    utils::formatted_log_t(utils::DEBUG, "Trying to retrieve events from log file");
    const std::string fileName = eventsFileName(sasAddress, static_cast<std::uint32_t>(controllerId));
    utils::formatted_log_t(utils::DEBUG, "the standared log file name = %1%") % fileName;
    EventsFile& events = EventsFile::get_instance();
    // The file is chosen on the shared EventsFile object and readEvent below takes no name, so
    // this call has to come first.
    if (events.setLogFileName(fileName) == -1) {
        // No event of the controller has been kept yet: its history is
        // empty, which a page says (a download still reports that there is
        // nothing to download).
        if (!download) {
            response["count"] = json::Number(0);
            response["values"] = json::Array();
            return reply.success();
        }
        return reply.eventHistoryNotGenerated();
    }
    // 7. The page size.
    const std::size_t pageSize = utils::Preferences::get_instance()->get_max_events_retrievable();
    std::size_t offset = 0;
    // 8. The query.
    utils::formatted_log_t(utils::DEBUG, "Query String from url request = %1%") %
        getHTTPCommand()->getQuery();
    const std::optional<std::string> offsetText = getHTTPCommand()->findQueryValue("offset");
    const std::optional<std::string> limitText = getHTTPCommand()->findQueryValue("limit");
    if (offsetText && limitText) {
        // Decimal digits alone, read by the rule of the path values (held at
        // the largest 64-bit value); a value past the int range counts as
        // past the events.
        const PathId offsetValue(*offsetText, std::numeric_limits<std::uint64_t>::max());
        // The limit is checked for digits but not passed to readEvent. The offset rule is wider
        // than in pagingQuery: 5000000000 is accepted here and refused there, and a bad value gets
        // a different error reply than in readEventsFromFirmware.
        if (!offsetValue.decimal() || !PathId(*limitText, MAX_32_BITS).decimal()) {
            return reply.schemaValidationErrorNotFound();
        }
        offset = static_cast<std::size_t>(offsetValue.number());
    } else {
        utils::formatted_log_t(utils::DEBUG, "There is no query parameter retrieve default number of events");
    }
    // 9.-12. The page.
    std::size_t total = 0;
    json::Array page;
    if (events.readEvent(total, offset, page, download) == -1) {
        return reply.schemaValidationErrorServerError();
    }
    // The count is the size of this page; the total that readEvent reports goes only into the
    // links.
    response["count"] = json::Number(static_cast<double>(page.Size()));
    response["values"] = page;
    if (!download) {
        // With 120 stored events and a page size of 50, offset 0 gives a "prev" link to offset 50,
        // since 50 is below 120, while offset 100 gives a "next" link to offset 50. In both cases
        // "first" leads to offset 70 and "last" to 0.
        getHTTPCommand()->setResponseHeader(
            "Link", eventhistory::monitorLogLinks(requestUri, historyUri(params), total, offset, pageSize));
    }
    return reply.success();
}

} // namespace plugins
