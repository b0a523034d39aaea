// GET and POST /bk/controller/{controller_id}/cacheableLogicalDrives: the
// logical drives of the local server's controller that may be cached on its
// SSD cache, and the choice of the drives to cache.
#include "plugins/family/bk/ControllerPluginBK.h"

#include "plugins/family/bk/SSCDLdList.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/LegacyDriveReads.h"
#include "plugins/model/LogicalDriveTargets.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "common/PyrrhexJsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/ServerIdentity.h"
#include "json/Elements.h"

#include <algorithm>
#include <string>
#include <vector>

namespace plugins {

namespace {

using HTTP = http::HTTPCommand;
using JC = constants::JsonConstants;
using PJC = pyrrhexConstants::JsonConstants;

// "uri": {"self": the request URI, "root": prefix + "/summary"}.
// The request URI and the prefix: both of the one request.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void writeUri(json::Object& response, const std::string& requestUri, const std::string& prefix)
{
    json::Object& uri = response[JC::URI];
    uri[JC::SELF] = json::String(requestUri);
    uri[JC::ROOT] = json::String(prefix + "/" + JC::SUMMARY);
}

} // namespace

HTTP::HTTPStatus_ ControllerPluginBK::getManageCacheInfo(const RequestTarget& params,
                                                         const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // A failed read of the list or of a drive is answered 500 with its status.
    return listCacheableDrives(params, request, response, reply);
}

HTTP::HTTPStatus_ ControllerPluginBK::listCacheableDrives(const RequestTarget& params,
                                                          const json::Object& /*request*/,
                                                          json::Object& response, support::Reply& reply)
{
    // 2-3. Request URI, prefix and controller id.
    const std::string requestUri = getHTTPCommand()->getRequestURI();
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    const std::string controllerText = params.controller().text();
    if (!params.controller().inRange()) {
        return reply.pathIdNotANumber();
    }
    // 4. The controller's logical drives, as the older logical-drive list of
    // the local server reads them.
    const std::uint32_t controllerId = params.controller().value();
    const std::string serverId = model::localServerId();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    std::vector<std::uint8_t> targets;
    if (serverId.empty() || table == nullptr ||
        model::readLogicalDriveTargets(*table, ids::Controller(controllerId), serverId, session, targets) !=
            0) {
        return reply.readFailed(support::Reply::FailedRead::DriveGroupVirtualDrives);
    }
    // 5. Each drive's allowed operations, as its older document states them,
    // over records read once for the list; a read the document fails on
    // fails the list.
    model::LegacyDriveReads records(*table, ids::Controller(controllerId), serverId, session);
    const bool fullAccess = params.access().full;
    json::Array drives;
    for (const std::uint8_t targetId : targets) {
        if (records.documentStatus(ids::Target(targetId)) != 0) {
            return reply.readFailed(support::Reply::FailedRead::VirtualDrive);
        }
        const model::KeptRecord& info = records.driveInfo(ids::Target(targetId));
        if (model::legacySscCacheable(drovex::ConstRecord(info.bytes.data(), info.bytes.size()),
                                      fullAccess)) {
            json::Object entry;
            entry[JC::URI] =
                json::String(prefix + support::childPath({"controller", controllerText, "logicalDrive",
                                                          std::to_string(targetId)}));
            drives.Insert(entry);
        }
    }
    // 6. The document.
    writeUri(response, requestUri, prefix);
    reply.success();
    response[PJC::CACHABLE_LOGICAL_DRIVES] = drives;
    return reply.status();
}

HTTP::HTTPStatus_ ControllerPluginBK::enableCaching(const RequestTarget& params, const json::Object& request,
                                                    json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2. Access: the row's.
    // 3-5. The local server's controller.
    const std::string requestUri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    ids::Controller controllerId;
    if (!support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    // 6-7. The list: numbers of 0-255 (cut toward zero), at most 261 of them.
    const json::Array* ldList = json::find<json::Array>(request, PJC::LD_LIST);
    if (ldList == nullptr) {
        // No "ldList", or one that is not an array.
        utils::formatted_log_t(utils::ERROR, "cacheable drives request: no ldList array");
        return reply.invalidInput();
    }
    bk::Bytes record;
    if (!bk::buildSSCDLdList(*ldList, record)) {
        return reply.schemaValidationError();
    }
    // 8. Command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // Every id names a virtual drive the controller has: the controller
    // would otherwise be told to cache a drive no one named.
    std::vector<std::uint8_t> targets;
    const int listed =
        model::readLogicalDriveTargets(*table, controllerId, utils::LOCAL_SERVER_ID, session, targets);
    if (listed != 0) {
        return support::answerCommandFailure(reply, *table, listed, requestUri);
    }
    for (const json::UnknownElement& element : *ldList) {
        const std::uint8_t target = static_cast<std::uint8_t>(support::countAt(element));
        if (std::find(targets.begin(), targets.end(), target) == targets.end()) {
            utils::formatted_log_t(utils::ERROR, "cacheable drives request: no virtual drive %1%") %
                static_cast<unsigned>(target);
            return reply.schemaValidationError();
        }
    }
    // 9-10. Send.
    void* list = record.data();
    const int status =
        table->setSSCDLDs(controllerId.value(), &list, utils::LOCAL_SERVER_ID, session.c_str());
    if (status != 0) {
        return support::answerCommandFailure(reply, *table, status, requestUri);
    }
    // 11. The document.
    writeUri(response, requestUri, utils::Preferences::get_instance()->get_uri_prefix());
    return reply.success();
}

} // namespace plugins
