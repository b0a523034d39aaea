// Clearing a controller's event history: the controller's own event log,
// and its events file when that file is the controller's history.
#include "plugins/core/eventmonitoring/EventHistoryPlugin.h"

#include "plugins/core/eventmonitoring/EventHistoryPaging.h"
#include "plugins/core/eventmonitoring/EventsFile.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"

#include "controllerlib/CommandHelperInfo.h"

namespace plugins {

using HTTP = http::HTTPCommand;

// Checks the request, clears the controller's own log through the command table, then looks up the
// controller's SAS address to find its events file. A failed lookup is therefore answered with an
// error after the controller's log has already been cleared.
HTTP::HTTPStatus_ EventHistoryPlugin::clearEventHistory(const RequestTarget& params, const json::Object&,
                                                        json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. Full access (the row's access).
    // 2.-5. The controller and the server.
    const std::string requestUri = getHTTPCommand()->getRequestURI();
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.schemaValidationError();
    }
    if (!controllerNamed(params, reply)) {
        return reply.status();
    }
    std::int32_t controllerId = 0;
    // The command table wants a number, while the path holds text. Text that does not convert is
    // answered as not found, before anything is cleared.
    if (!eventhistory::pagingNumber(params.controller().text(), controllerId)) {
        return reply.schemaValidationErrorNotFound();
    }
    // 6. The command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 7. The controller's own log.
    const std::string sessionId = support::sessionIdText(*getHTTPCommand());
    const int result =
        table->ctrlEventClear(static_cast<std::uint32_t>(controllerId), serverId.c_str(), sessionId.c_str());
    // Zero means success. Another value ends the request here, so the events file stays as it was
    // when the controller refused the clear.
    if (result != 0) {
        utils::formatted_log_t(utils::DEBUG, "ctrlEventClear failed! retVal = %1%") % result;
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % result;
        return support::answerCommandFailure(reply, *table, result, requestUri);
    }
    // 8.-10. The controller's type and SAS address.
    model::ControllerSasAddress entry;
    // Fills in the two things needed below: the address that names the events file and the
    // generation that decides whether this file is the history.
    if (!controllerEntry(serverId, controllerId, entry)) {
        return reply.schemaValidationError();
    }
    const std::string sasAddress = entry.addressText();
    if (sasAddress.empty()) {
        return reply.invalidUriParameter();
    }
    // 11. The events file, when it is the controller's history.
    utils::formatted_log_t(utils::DEBUG, "Trying to retrieve events from log file");
    const std::string fileName = eventsFileName(sasAddress, static_cast<std::uint32_t>(controllerId));
    utils::formatted_log_t(utils::DEBUG, "the standared log file name = %1%") % fileName;
    EventsFile& events = EventsFile::get_instance();
    // The name must be set first, because clearEvents takes no argument and works on the file
    // chosen here. If setting the name fails, the second test is not made and nothing is cleared;
    // if the history does not come from the file, the file keeps its events.
    if (events.setLogFileName(fileName) == 0 &&
        eventhistory::historyFromEventsFile(utils::Preferences::get_instance()->get_monitorlog_level(),
                                            entry.generation)) {
        events.clearEvents();
    }
    // 12.
    json::Object self;
    self["self"] = json::String(requestUri);
    response["uri"] = self;
    return reply.success();
}

} // namespace plugins
