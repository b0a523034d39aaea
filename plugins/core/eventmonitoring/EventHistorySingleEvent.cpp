// One event of a controller's own event log, by its sequence number.
#include "plugins/core/eventmonitoring/EventHistoryPlugin.h"

#include "plugins/core/eventmonitoring/EventHistoryPaging.h"
#include "plugins/core/eventmonitoring/FirmwareEventItem.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RepositoryBlock.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EventLog.h"

#include <exception>

namespace plugins {

using HTTP = http::HTTPCommand;

namespace {

// Packed filter for getEventList: the low half 0xFFFF is every locale, the next byte is 0 and the
// top byte 0xFF is class -1 when read as signed. The boot catch-up's kAllEvents is the same word.
const std::uint32_t ALL_EVENTS = 0xFF00FFFFU;

} // namespace

// The ids are checked first, then the command table, then the log's window, and the event list is
// read last. Each failing step returns its own reply, and "value" is set only once an event item
// was built.
HTTP::HTTPStatus_ EventHistoryPlugin::getEvent(const RequestTarget& params, const json::Object&,
                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1.-4. The request URI, the server, the controller and the event.
    const std::string requestUri = getHTTPCommand()->getRequestURI();
    const std::string sessionId = support::sessionIdText(*getHTTPCommand());
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.schemaValidationError();
    }
    // A failed check leaves its answer in the reply, so only the status is passed on.
    if (!controllerNamed(params, reply)) {
        return reply.status();
    }
    std::int32_t controllerId = 0;
    std::int32_t eventId = 0;
    if (!eventhistory::pagingNumber(params.controller().text(), controllerId) ||
        !eventhistory::pagingNumber(params.event().text(), eventId)) {
        return reply.schemaValidationErrorNotFound();
    }
    // The ids are parsed as signed 32-bit numbers, while the repository and the log's window use
    // unsigned ones; the comparisons below are made on the unsigned form.
    const auto controller = static_cast<std::uint32_t>(controllerId);
    const auto wanted = static_cast<std::uint32_t>(eventId);
    // 5. The command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 6. Inside the log's window.
    drovex::EventSequenceInfo info{};
    table->getEventInfo(controller, &info, serverId.c_str(), sessionId.c_str());
    // Both ends belong to the window: with clear 100 and newest 250, the numbers 100 and 250 go on
    // to the read, while 99 and 251 are answered as not found.
    if (wanted < info.clear || wanted > info.newest) {
        return reply.elementNotFoundAt(requestUri);
    }
    // 7. The event.
    support::RepositoryBlock list(table->freeEventList);
    const int result = table->getEventList(controller, wanted, ALL_EVENTS, 1, list.out(), serverId.c_str(),
                                           sessionId.c_str());
    if (result != 0) {
        // The block is given up before the failure is answered; nothing below reads it on this
        // path.
        list.reset();
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % support::errorText(*table, result);
        return support::answerCommandFailure(reply, *table, result, requestUri);
    }
    // 8.-9.
    const auto* bytes = static_cast<const std::uint8_t*>(list.get());
    // A call that succeeds without handing out a block counts as an empty list, so it ends in the
    // not-found answer below and the null pointer is never read.
    const std::uint64_t count =
        bytes == nullptr
            ? 0
            : drovex::ConstRecord(bytes, drovex::eventlist::kEntries).get(drovex::eventlist::kCount);
    utils::formatted_log_t(utils::DEBUG, "EventList Count: %1%") % count;
    if (count == 0) {
        utils::formatted_log_t(utils::CRITICAL, "No event available : ctrlId: %1%, seqNum: %2%") %
            controller % wanted;
        return reply.elementNotFoundAt(requestUri);
    }
    // 10.-13. The one event asked for (the list holds room for one).
    reply.success();
    json::Object item;
    // The entry starts right after the list's head of kEntries bytes. When no item can be built,
    // the reply is still a success but carries no "value".
    if (eventhistory::firmwareEventItem(*table, controller, bytes + drovex::eventlist::kEntries, serverId, "",
                                        item)) {
        response["value"] = item;
    }
    return HTTP::HTTP_SUCCESS_OK;
}

} // namespace plugins
