// The event history read from a controller's own event log: one page of
// events with its "Link" header, or the events of a report.
#include "plugins/core/eventmonitoring/EventHistoryPlugin.h"

#include "plugins/core/eventmonitoring/EventHistoryPaging.h"
#include "plugins/core/eventmonitoring/FirmwareEventItem.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RepositoryBlock.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EventLog.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>

namespace plugins {

using HTTP = http::HTTPCommand;

namespace {

// Every locale, class -1: the filter bytes FF FF 00 FF.
const std::uint32_t ALL_EVENTS = 0xFF00FFFFU;
// The most events one controller request asks for.
const std::int64_t BATCH = 30;

} // namespace

// Offset and limit out-parameters: both read from the one query.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
EventHistoryPlugin::QueryResult EventHistoryPlugin::pagingQuery(std::int32_t& offset,
                                                                std::int32_t& limit) const
{
    // Both results are cleared before any return, so Defaults and Invalid alike leave 0 and 0;
    // firmwareWindow takes that pair as a request for one page ending at the newest event.
    offset = 0;
    limit = 0;
    utils::formatted_log_t(utils::DEBUG, "Query String from url request = %1%") %
        getHTTPCommand()->getQuery();
    const std::optional<std::string> offsetText = getHTTPCommand()->findQueryValue("offset");
    const std::optional<std::string> limitText = getHTTPCommand()->findQueryValue("limit");
    if (!offsetText || !limitText) {
        utils::formatted_log_t(utils::DEBUG, "There is no query parameter retrieve default number of events");
        return QueryResult::Defaults;
    }
    // The numbers go to locals first, so that offset=120 with limit=abc ends as Invalid without
    // leaving 120 behind in the result. An offset without a limit never gets here.
    std::int32_t o = 0;
    std::int32_t l = 0;
    if (!eventhistory::pagingNumber(*offsetText, o) || !eventhistory::pagingNumber(*limitText, l)) {
        return QueryResult::Invalid;
    }
    offset = o;
    limit = l;
    return QueryResult::Given;
}

// Turns the query into a window of sequence numbers, reads that window from the controller in
// batches and answers with the items built. Events that cannot be read are skipped: once the
// checks before the loop have passed, the answer is a success, even with an empty list.
HTTP::HTTPStatus_ EventHistoryPlugin::readEventsFromFirmware(const RequestTarget& params, const json::Object&,
                                                             json::Object& response, bool download)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The controller and the server.
    const std::string controllerText = params.controller().text();
    const auto controllerId = static_cast<std::uint32_t>(eventhistory::pathControllerNumber(controllerText));
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.schemaValidationError();
    }
    // 2. The session, the request URI and the page size.
    const std::string sessionId = support::sessionIdText(*getHTTPCommand());
    const std::string requestUri = getHTTPCommand()->getRequestURI();
    const utils::Preferences& preferences = *utils::Preferences::get_instance();
    const std::int64_t pageSize =
        download ? preferences.get_max_events_downloadable() : preferences.get_max_events_retrievable();
    // 3. The query.
    std::int32_t offset = 0;
    std::int32_t limit = 0;
    if (pagingQuery(offset, limit) == QueryResult::Invalid) {
        return reply.invalidQueryParameter();
    }
    // 4. The command table.
    const std::string base = preferences.get_uri_prefix() + "/servers/" + serverId + "/controllers/" +
                             controllerText + "/eventhistory";
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 5. The window, from this controller's own sequence numbers.
    drovex::EventSequenceInfo info{};
    table->getEventInfo(controllerId, &info, serverId.c_str(), sessionId.c_str());
    // With a page size of 50, newest 1000 and clear 0, an absent query gives start 951 and count
    // 50. With clear 980 the start moves up to 980 and the count becomes 21. An offset of 990 with
    // limit 50 covers at most the 11 events up to 1000.
    eventhistory::FirmwareWindow window =
        eventhistory::firmwareWindow(offset, limit, pageSize, info.newest, info.clear,
                                     static_cast<std::int64_t>(preferences.get_max_events_downloadable()));
    utils::formatted_log_t(utils::WARNING, "Controller id: %1%, startSeqNum: %2%, NumofEvents: %3%") %
        controllerId % window.start % window.count;
    // The loop moves window.start forward, while firmwareLinks needs both the start before reading
    // and the one after it.
    const std::int64_t firstStart = window.start;
    // 7. The reading loop.
    json::Array items;
    while (window.count > 0) {
        const std::int64_t wanted = std::min(BATCH, window.count);
        support::RepositoryBlock list(table->freeEventList);
        if (table->getEventList(controllerId, static_cast<std::uint32_t>(window.start), ALL_EVENTS,
                                static_cast<std::uint32_t>(wanted), list.out(), serverId.c_str(),
                                sessionId.c_str()) != 0 ||
            list.get() == nullptr) {
            utils::formatted_log_t(utils::CRITICAL, "QD call failure: ctrlId: %1%, seqNum: %2%") %
                controllerId % window.start;
            // One sequence number is given up and the request repeated from the next, which keeps
            // the end of the window in place: 951 and 50 become 952 and 49. Without this step a
            // lasting failure would repeat the same request forever.
            --window.count;
            ++window.start;
            continue;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(list.get());
        const drovex::ConstRecord head(bytes, drovex::eventlist::kEntries);
        // The reported count is held to the number asked for, so a block that claims 40 entries
        // after a request for 30 is walked for 30 only.
        std::int64_t count =
            std::min<std::int64_t>(static_cast<std::int64_t>(head.get(drovex::eventlist::kCount)), wanted);
        utils::formatted_log_t(utils::DEBUG, "EventList Count: %1%") % count;
        if (count == 0) {
            utils::formatted_log_t(utils::CRITICAL, "No event avalable : ctrlId: %1%, seqNum: %2%") %
                controllerId % window.start;
            --window.count;
            ++window.start;
            continue;
        }
        const std::uint8_t* events = bytes + drovex::eventlist::kEntries;
        if (window.count > count) {
            utils::formatted_log_t(utils::CRITICAL,
                                   "Event requested count is more: nMaxEvents: %1%, bkEvtlist->count: %2%") %
                window.count % count;
            const drovex::ConstRecord first(events, drovex::kEventDetailSize);
            // More of the window is left than this batch holds, which is normal above 30 events.
            // If the batch begins at the requested number, the loop goes on behind it: 951 and 50
            // with 30 entries continue at 981 with 20. If it begins elsewhere, start plus count
            // would not be the next event, so this batch becomes the last.
            if (first.u32(drovex::eventdetail::kSequence) != static_cast<std::uint32_t>(window.start)) {
                window.count = count;
            }
        } else {
            count = window.count;
        }
        // A page lists each batch newest first, a report oldest first.
        for (std::int64_t i = 0; i < count; ++i) {
            // For 30 entries a page walks the indexes 29 down to 0. The batches themselves stay in
            // reading order, so a page of 951 to 1000 lists 980 to 951, then 1000 to 981.
            const std::int64_t index = download ? i : count - 1 - i;
            json::Object item;
            if (!eventhistory::firmwareEventItem(*table, controllerId,
                                                 events + static_cast<std::size_t>(index) *
                                                              drovex::eventlist::kEntrySize,
                                                 serverId, serverId, item)) {
                // The rest of this batch is dropped, yet the window still moves past all of it
                // below, so the next batch starts where it would after a full one.
                break;
            }
            items.Insert(item);
        }
        window.count -= count;
        window.start += count;
    }
    // 9.-11. The answer.
    reply.success();
    // Counts the items built, which can be fewer than the window held after skipped numbers or a
    // batch broken off.
    response["count"] = json::Number(static_cast<double>(items.Size()));
    response["values"] = items;
    // 13. The paging links.
    if (!download) {
        getHTTPCommand()->setResponseHeader("Link", eventhistory::firmwareLinks(requestUri, base, firstStart,
                                                                                window.start, info.newest,
                                                                                info.clear, pageSize));
    }
    return HTTP::HTTP_SUCCESS_OK;
}

} // namespace plugins
