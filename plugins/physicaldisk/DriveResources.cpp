// The drive document answered as a resource: one drive of a controller, and
// every disk of a controller.
#include "plugins/model/DriveListAnswer.h"
#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/DriveResource.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/physicaldisk/RecommendedDriveOperations.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

namespace plugins {

using constants::JsonConstants;
using HTTP = http::HTTPCommand;

// Answers the drive documents of a controller, one drive or the whole list. For one drive the
// steps run in a fixed order, command table, path values, drive record, device type, and the first
// that fails answers through `reply` and ends the request. The document is then built from the
// same context that read the record, so the builder finds that record in the memo. The list method
// checks only its path values and leaves the rest to the shared list answer.
http::HTTPCommand::HTTPStatus_ PhysicalDiskPlugin::getPhysicalDiskInfo(const RequestTarget& params,
                                                                       const json::Object& /*request*/,
                                                                       json::Object& response)
{
    // 1, 2. The request URI and the session.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    // 3. The command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 4-6. The path values; a drive id is at most 65535.
    std::string serverId;
    ids::Controller controllerId;
    ids::Device deviceId;
    // The reader that fails has already written its answer into `reply`, and `||` stops there, so
    // the status is all that is left to return. A bad server id is answered as a plain schema
    // error, a bad controller or drive id as the not-found kind.
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId) ||
        !support::readId(params.controller(), reply, &support::Reply::schemaValidationErrorNotFound,
                         controllerId) ||
        !support::readId(params.physicalDevice(), reply, &support::Reply::schemaValidationErrorNotFound,
                         deviceId)) {
        return reply.status();
    }
    // 7, 8. The drive record, kept in the memo for the document.
    model::DriveRecordMemo memo;
    // The context points at `memo`, so the memo has to outlive it and the build below.
    const model::DriveContext context{*table, controllerId, serverId, session, &memo};
    const model::DriveRecordMemo::Record& drive = memo.deviceInfo(context, deviceId);
    // The bytes of the record count only when the status is 0, so this test must stay ahead of the
    // device type check.
    if (drive.status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % drive.status;
        return support::answerCommandFailure(reply, *table, drive.status, uri);
    }
    // 9. Only a disk has a drive document.
    if (drovex::ConstRecord(drive.bytes.data(), drive.bytes.size()).get(drovex::pdinfo::kScsiDevType) !=
        drovex::pdlist::kScsiTypeDisk) {
        // The record was read without error here, but a device of another SCSI type is answered as
        // if no such element existed.
        return reply.elementNotFoundAt(uri);
    }
    // 10, 11.
    json::Object resource;
    {
        // The block ends the builder's lifetime before `resource` is moved into the response.
        json::ObjectBuilder builder(resource);
        model::buildDriveResource(physicaldisk::RecommendedDriveOperations(*this), builder,
                                  utils::Preferences::get_instance()->get_uri_prefix(), uri, context,
                                  deviceId);
    }
    reply.success();
    // The value is filled in last, so no early return above leaves part of a drive document in the
    // response.
    json::Object& value = response[JsonConstants::VALUE];
    value = std::move(resource);
    return reply.status();
}

http::HTTPCommand::HTTPStatus_ PhysicalDiskPlugin::getPhysicalDeviceList(const RequestTarget& params,
                                                                         const json::Object& /*request*/,
                                                                         json::Object& response)
{
    // 1, 2. The request URI and the session.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::DriveListTarget target;
    target.uri = getHTTPCommand()->getRequestURI();
    target.session = support::sessionIdText(*getHTTPCommand());
    // 3-6. The path values, before the repository.
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, target.serverId) ||
        !support::readControllerId(params, reply, target.controllerId)) {
        return reply.status();
    }
    // 7-11. The list.
    return model::answerDriveList(getHTTPCommand(), physicaldisk::RecommendedDriveOperations(*this), target,
                                  response);
}

} // namespace plugins
