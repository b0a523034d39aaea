/*
 * Serves the routes under one PZK controller path: a POST that switches performance collection,
 * and two GETs that report cache and flash utilization. Each handler checks the controller index
 * first. The POST and the cache handler then fetch the command table and call the controller
 * library through it, with the local server id and the caller's session; the flash handler instead
 * relays the answer of the builder in m_builders. A step that fails writes its refusal through the
 * Reply and ends the handler, so later steps rely on the earlier ones having passed.
 */
#include "plugins/family/bk/ControllerPluginPZK.h"

#include "plugins/family/bk/BKWriteBodies.h"
#include "plugins/family/bk/PZKCacheUtilization.h"
#include "plugins/family/common/BKControllerAccess.h"
#include "plugins/model/FlashUtilizationAnswer.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "common/PyrrhexJsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/ServerIdentity.h"
#include "json/Elements.h"

#include <cstdlib>

namespace plugins {

namespace {

using HTTP = http::HTTPCommand;
using JC = constants::JsonConstants;
using PJC = pyrrhexConstants::JsonConstants;
using support::Reply;

const char* const CACHE_UTILIZATION = "cacheUtilization";
const char* const GB = "GB";
// Both switch values go to the library unchanged, so they are the request's values and the
// library's at once.
constexpr std::uint16_t PERF_STOP = 0;
constexpr std::uint16_t PERF_START = 1;
// Compared with the state and media type fields of a drive's information record in
// usableFlashModuleOrNoList.
constexpr std::uint16_t PD_STATE_UNCONFIGURED_BAD = 1;
constexpr std::uint8_t PD_MEDIA_SSM_FLASH = 2;

// The controller index of "{controller_id}"; otherwise answers {12, "failure"} with 200.
bool readPZKController(const RequestTarget& params, Reply& reply, std::uint16_t& controllerId)
{
    if (!params.controller().inRange()) {
        reply.controllerNotFoundWithOk();
        return false;
    }
    // The narrowing to 16 bits relies on the range check above. On a refusal controllerId keeps
    // the caller's value and must not be used.
    controllerId = static_cast<std::uint16_t>(params.controller().value());
    return true;
}

// On null the refusal is already written to the reply, so the caller only has to return
// reply.status().
const _COMMAND_HELPER_INFO* pzkCommandTable(Reply& reply)
{
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        reply.repositoryNotInitializedWithOk();
    }
    return table;
}

// A failed command: the library status itself with the table's text for it.
HTTP::HTTPStatus_ libraryFailure(Reply& reply, const _COMMAND_HELPER_INFO& table, int status)
{
    // The log and the client get the same text, so a reported failure can be found in the log.
    const std::string text = support::errorText(table, status);
    utils::formatted_log_t(utils::ERROR, "%1%") % text;
    return reply.commandRefusedWithOk(status, text);
}

// "self" repeats the URI of the request being answered; "root" is built from the configured
// prefix, a slash and the summary name, whatever the request was.
void writeUri(json::Object& response, const std::string& requestUri)
{
    json::Object& uri = response[JC::URI];
    uri[JC::SELF] = json::String(requestUri);
    uri[JC::ROOT] = json::String(utils::Preferences::get_instance()->get_uri_prefix() + "/" + JC::SUMMARY);
}

// Walks the drive list for a flash-module drive that is not unconfigured
// bad. True when the list could not be read (the state stays) or such a
// drive was found.
bool usableFlashModuleOrNoList(const _COMMAND_HELPER_INFO& table, std::uint16_t controllerId,
                               const std::string& session)
{
    void* list = nullptr;
    const int status =
        table.getPhysicalDevicesList(controllerId, &list, utils::LOCAL_SERVER_ID, session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "getPhysicalDevicesList failed : Error %1%") %
            support::errorText(table, status);
        // The pointer is tested apart from the status, so a list handed back along with an error
        // is released too.
        if (list != nullptr) {
            table.freePhysicalDevicesList(list);
        }
        // True keeps the caller's "not configured" state: an unreadable list is no proof that
        // valid drives are missing.
        return true;
    }
    // Stays false when the call succeeds but hands back no list, which the caller reports as no
    // valid drives.
    bool usable = false;
    if (list != nullptr) {
        // The list carries its own byte size. A view just wide enough for that field reads it
        // first; only then can the whole list be viewed with its real bounds.
        const std::size_t size =
            drovex::ConstRecord(list, drovex::pdlist::kSize.width).get(drovex::pdlist::kSize);
        const drovex::ConstRecord drives(list, size);
        const std::uint64_t count = drives.get(drovex::pdlist::kCount);
        for (std::uint64_t i = 0; i < count && !usable; ++i) {
            // Entries have a fixed size and follow the header: entry 0 starts at kEntries, entry 2
            // at kEntries plus twice kEntrySize.
            const std::size_t entry =
                drovex::pdlist::kEntries + static_cast<std::size_t>(i) * drovex::pdlist::kEntrySize;
            // The count comes from the record too. If it promises more entries than the size
            // holds, the walk ends here instead of reading past the list.
            if (!drives.contains(entry, drovex::pdlist::kEntrySize)) {
                break;
            }
            const std::uint16_t deviceId = drives.u16(entry + drovex::pdlist::kDeviceId.offset);
            // An entry whose device id equals its enclosure's device id is taken for the enclosure
            // itself, so no drive information is asked for it.
            if (deviceId == drives.u16(entry + drovex::pdlist::kEnclDeviceId.offset)) {
                continue;
            }
            bk::Bytes info(drovex::pdinfo::kSize, 0);
            const int infoStatus = table.getPhysicalDeviceInfo(controllerId, deviceId, info.data(),
                                                               utils::LOCAL_SERVER_ID, session.c_str());
            if (infoStatus != 0) {
                utils::formatted_log_t(utils::ERROR, "getPhysicalDeviceInfo failed : Error %1%") %
                    support::errorText(table, infoStatus);
                // An unreadable drive ends the walk with usable still false; the drives after it
                // are not asked. Leaving by break, not return, lets the list be freed below.
                break;
            }
            const drovex::ConstRecord drive(info.data(), info.size());
            // Both tests must hold. Media type 2 in state 1 gives false and the walk goes on;
            // media type 2 in another state gives true and ends the loop through its condition.
            usable = drive.get(drovex::pdinfo::kMediaType) == PD_MEDIA_SSM_FLASH &&
                     drive.get(drovex::pdinfo::kFwState) != PD_STATE_UNCONFIGURED_BAD;
        }
        table.freePhysicalDevicesList(list);
    }
    return usable;
}

} // namespace

// Keeps its own copy of the builders and binds the route table to this instance, so the handlers
// can be reached once construction is done.
ControllerPluginPZK::ControllerPluginPZK(http::HTTPCommand* command, const BasePluginProxy* proxy,
                                         const PZKBuilders& builders)
    : BasePlugin(command, proxy), m_builders(builders)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

ControllerPluginPZK::~ControllerPluginPZK()
{
    LOG_FUNCTION_ENTRY();
}

// The table is built on the first call and shared by all instances; its rows hold member pointers,
// not objects. Only the POST changes anything, so it alone asks for full access and carries a body
// contract.
const RouteTable<ControllerPluginPZK>& ControllerPluginPZK::routes()
{
    using http::RestApi;
    using P = ControllerPluginPZK;
    static const std::string pzk = "/pzk/controller/{controller_id}";
    static const RouteTable<P> table = {
        {RestApi::POST, pzk, Access::Full, &P::enablePerfInfo, bk::performanceSwitchBody()},
        {RestApi::GET, pzk + "/cacheUtilization", Access::Session, &P::getCacheDetails},
        {RestApi::GET, pzk + "/flashUtilization", Access::Session, &P::getFlashDetails},
    };
    return table;
}

// Refuses in a fixed order: controller, switch, command table, library. A bad body is therefore
// answered before the library is touched.
HTTP::HTTPStatus_ ControllerPluginPZK::enablePerfInfo(const RequestTarget& params,
                                                      const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    Reply reply(response);
    // 1. Access: the row's.
    // 2. Controller.
    std::uint16_t controllerId = 0;
    if (!readPZKController(params, reply, controllerId)) {
        return reply.status();
    }
    // 3. The switch: 1 starts collection, 0 stops it; nothing else (a
    // fraction such as 1.5 included) is a command.
    const json::Number* value =
        json::find<json::Number>(request, PJC::MODIFIABLE_PROPERTIES, PJC::PERF_COLLECTION_ENABLED);
    if (value == nullptr) {
        // No switch, or one that is not a number (true is no number).
        utils::formatted_log_t(utils::ERROR,
                               "performance collection request: no perfCollectionEnabled number");
        return reply.invalidInput();
    }
    // The number is compared before it is cast. Cast first, 1.5 would become 1 and start
    // collection; here it equals neither 0 nor 1 and is refused, as 2 is.
    if (value->Value() != PERF_STOP && value->Value() != PERF_START) {
        return reply.schemaValidationErrorWithOk();
    }
    const std::uint16_t perfSwitch = static_cast<std::uint16_t>(value->Value());
    // 4-5. Command table; the switch with the polling duration.
    const _COMMAND_HELPER_INFO* table = pzkCommandTable(reply);
    if (table == nullptr) {
        return reply.status();
    }
    // Only the low 16 bits of the preference are sent: 300 stays 300, while 65541 would become 5.
    // The duration goes along with a stop as well.
    const std::uint16_t duration =
        static_cast<std::uint16_t>(utils::Preferences::get_instance()->get_perf_polling_duration() & 0xFFFFu);
    const std::string session = support::sessionIdText(*getHTTPCommand());
    const int status =
        table->enablePerfInfo(controllerId, perfSwitch, duration, utils::LOCAL_SERVER_ID, session.c_str());
    if (status != 0) {
        return libraryFailure(reply, *table, status);
    }
    // 6. The document.
    writeUri(response, getHTTPCommand()->getRequestURI());
    return reply.success();
}

// Reports a state, and sizes only for a configured cache. Failures up to the controller
// information end the request; after that, a failed library call only changes the state in a
// successful answer.
HTTP::HTTPStatus_ ControllerPluginPZK::getCacheDetails(const RequestTarget& params,
                                                       const json::Object& /*request*/,
                                                       json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    Reply reply(response);
    // 1. Controller and command table.
    std::uint16_t controllerId = 0;
    if (!readPZKController(params, reply, controllerId)) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO* table = pzkCommandTable(reply);
    if (table == nullptr) {
        return reply.status();
    }
    const std::string session = support::sessionIdText(*getHTTPCommand());
    // 2-3. A controller of the PZK kind.
    bk::Bytes ctrlInfo(drovex::ctrlinfo::kSize, 0);
    const int infoStatus =
        table->getControllerInfo(controllerId, ctrlInfo.data(), utils::LOCAL_SERVER_ID, session.c_str());
    if (infoStatus != 0) {
        return libraryFailure(reply, *table, infoStatus);
    }
    const drovex::ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
    // Checked before the cache details are asked for, so a controller without this support is
    // refused rather than shown as having no cache.
    if (!info.flag(drovex::ctrlinfo::kHwPresentSsmSupport)) {
        utils::formatted_log_t(utils::ERROR, "Requested operation is supported only on PZK controller");
        return reply.operationNotSupported();
    }
    // 4-5. Used part of the configured cache.
    const std::uint16_t configuredGB =
        static_cast<std::uint16_t>(info.get(drovex::ctrlinfo::kCurrentSSCsize));
    // Starts as configured and is replaced by the checks below, the later one winning. With a
    // failed details call and a configured size of 0, it first becomes "metrics not enabled" and
    // then "not configured" or "no valid drives".
    std::string state = PJC::TYPE_CONFIGURED;
    json::Object used;
    void* details = nullptr;
    const int detailsStatus =
        table->getCacheDetails(controllerId, &details, utils::LOCAL_SERVER_ID, session.c_str());
    if (detailsStatus != 0) {
        state = PJC::TYPE_METRICS_NOT_ENABLED;
    } else if (details != nullptr) {
        // When the call succeeds but hands back no details, used stays an empty object and the
        // state stays as it was.
        used = bk::usedCacheSize(drovex::ConstRecord(details, drovex::cachedetails::kSize), configuredGB);
    }
    // The details are freed only after the used size has been computed from them. std::free
    // accepts null, so this one call serves each outcome above.
    std::free(details);
    // 6-7. No cache configured: is there a usable flash module?
    if (configuredGB == 0) {
        state = PJC::TYPE_NOT_CONFIGURED;
        // The drives are walked only when no cache is configured, which spares the other requests
        // one library call per drive.
        if (!usableFlashModuleOrNoList(*table, controllerId, session)) {
            state = PJC::TYPE_NO_VALID_DRIVES;
        }
    }
    // 8. The document.
    json::Object& utilization = response[CACHE_UTILIZATION];
    utilization[JC::STATE] = json::String(state);
    // Other states carry neither "used" nor "configured", so a client must read the state first. A
    // configured size of 400 is shown as size 400 with unit "GB".
    if (state == PJC::TYPE_CONFIGURED) {
        utilization[JC::USED] = used;
        json::Object& configured = utilization[JC::CONFIGURED];
        configured[JC::SIZE] = json::Number(configuredGB);
        configured[JC::UNIT] = json::String(GB);
    }
    writeUri(response, getHTTPCommand()->getRequestURI());
    return reply.success();
}

HTTP::HTTPStatus_ ControllerPluginPZK::getFlashDetails(const RequestTarget& params,
                                                       const json::Object& /*request*/,
                                                       json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    Reply reply(response);
    // A failed flash-utilization answer is answered 500 {1, "get driveGroup plugin call failed"}.
    return relayFlashDetails(params, response, reply);
}

// Lets the flash builder fill a separate document and copies chosen members from it, so nothing
// else the builder writes reaches the client. It needs no command table of its own.
HTTP::HTTPStatus_ ControllerPluginPZK::relayFlashDetails(const RequestTarget& params, json::Object& response,
                                                         support::Reply& reply)
{
    // 1. Controller.
    std::uint16_t controllerId = 0;
    if (!readPZKController(params, reply, controllerId)) {
        return reply.status();
    }
    // 2-3. The flash-utilization resource's document.
    json::Object answer;
    if (model::flashUtilizationAnswer(*this, *getHTTPCommand(), params.controller(),
                                      m_builders.flashUtilization, answer) != HTTP::HTTP_SUCCESS_OK) {
        return reply.readFailed(Reply::FailedRead::DriveGroups);
    }
    // 4-5. State, and used and configured when configured; a member missing
    // or of another type reads as empty.
    const json::Object& flash = support::objectAt(answer, PJC::FLASH_UTILIZATION);
    // If the whole flash member is missing, it reads as an empty object and the answer still gets
    // a state member.
    const std::string state = support::textAt(flash, JC::STATE);
    json::Object& utilization = response[PJC::FLASH_UTILIZATION];
    utilization[JC::STATE] = json::String(state);
    if (state == PJC::TYPE_CONFIGURED) {
        utilization[JC::USED] = support::objectAt(flash, JC::USED);
        utilization[JC::CONFIGURED] = support::objectAt(flash, JC::CONFIGURED);
    }
    // The URI written is that of this request, not of the flash resource whose answer was relayed.
    writeUri(response, getHTTPCommand()->getRequestURI());
    return reply.success();
}

} // namespace plugins
