// POST /servers/{server_id}/gx3/controllers/{controller_id}/operations/fw-flash:
// flashes an uploaded firmware image into a controller and resets it.
#include "plugins/family/gx3/GX3FirmwareFlash.h"

#include "plugins/family/gx3/ControllerPluginGX.h"
#include "plugins/model/FirmwareFlashChecks.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/FlashLock.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"
#include "plugins/support/UploadRecords.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/RegularFile.h"
#include "json/Elements.h"

#include <optional>

namespace plugins {
namespace gx3 {

namespace {

using HTTP = http::HTTPCommand;

const char* const IMAGE_TYPE = "imageType";
constexpr std::uint8_t FLASH_MODE = 1;

// The command table over the repository, for one server and session.
class CommandTableFlashAccess : public FlashAccess {
public:
    CommandTableFlashAccess(const _COMMAND_HELPER_INFO* table, std::string serverId, std::string session)
        : m_table(table), m_serverId(std::move(serverId)), m_session(std::move(session))
    {
    }
    bool repositoryReady() override { return m_table != nullptr; }
    int flashFirmware(std::uint16_t controllerId, const Bytes& image, std::uint8_t imageType) override
    {
        return m_table->flashFirmware(controllerId, image.data(), static_cast<std::uint32_t>(image.size()),
                                      FLASH_MODE, imageType, m_serverId.c_str(), m_session.c_str());
    }
    int resetController(std::uint16_t controllerId) override
    {
        return m_table->resetController(controllerId, m_serverId.c_str(), m_session.c_str());
    }
    int controllerFamily(std::uint16_t controllerId, std::string& family) override
    {
        return support::readGenerationName(*m_table, controllerId, m_serverId, m_session, family);
    }
    std::string errorText(int status) override { return support::errorText(*m_table, status); }

private:
    const _COMMAND_HELPER_INFO* m_table;
    std::string m_serverId;
    std::string m_session;
};

} // namespace

bool FlashAccess::readImage(const std::string& path, Bytes& image, std::uint64_t& length)
{
    std::string error;
    if (utils::readRegularFile(path, support::MAX_FIRMWARE_IMAGE_BYTES, image, error) !=
        utils::RegularFileStatus::Ok) {
        utils::formatted_log_t(utils::DEBUG, "%1%") % error;
        return false;
    }
    length = image.size();
    return true;
}

HTTP::HTTPStatus_ runFirmwareFlash(FlashAccess& access, const FlashRequest& request, const json::Object& body,
                                   json::Object& response)
{
    support::Reply reply(response);
    // 4. The body (model/FirmwareFlashChecks.h): the file id and the image type.
    model::FlashBody flash;
    if (!model::readFlashBody(body, model::FlashLine::GX3, reply, flash)) {
        return reply.status();
    }
    const std::string& fileId = flash.id;
    // 5, 7. Both ids all digits; a controller id beyond 16 bits names no controller.
    const std::uint32_t controllerId = request.controller.value();
    if (!request.controller.inRange() || !support::isUploadId(fileId)) {
        return reply.pathIdNotANumber();
    }
    const std::uint16_t controller = static_cast<std::uint16_t>(controllerId);
    // 12. The command table; the controller's family (the family route's
    // contract has refused one of the other line).
    if (!access.repositoryReady()) {
        return reply.repositoryNotInitialized();
    }
    std::string family;
    const int familyStatus = access.controllerFamily(controller, family);
    if (familyStatus != 0) {
        return reply.commandFailure(familyStatus, access.errorText(familyStatus), request.requestUri);
    }
    // 6, 8-10. The upload, read whole.
    utils::formatted_log_t(utils::DEBUG, " FLASH FIRMWARE DIR  = %1%") % request.folder;
    if (!model::uploadPresent(request.folder, fileId, reply)) {
        return reply.status();
    }
    const std::string path = support::firmwareFilePath(request.folder, fileId);
    Bytes image;
    std::uint64_t length = 0;
    if (!access.readImage(path, image, length)) {
        utils::formatted_log_t(utils::DEBUG, "reading failed %1%") % path;
        return reply.flashFileReadFailed();
    }
    utils::formatted_log_t(utils::DEBUG, " FLASH FIRMWARE file image size = %1%") % length;
    utils::formatted_log_t(utils::DEBUG, " FLASH FIRMWARE file fstream read = %1%") % image.size();
    if (length == 0 || image.size() != length) {
        // An empty file, or one still being written: never flashed.
        return reply.flashFileReadFailed();
    }
    // The image its upload wrote, whole: a cut or changed image, one no
    // upload recorded and one past its time are removed, never flashed. An
    // image of another family is kept.
    if (!model::uploadIsWhole(request.folder, fileId, image.data(), image.size(), reply) ||
        !model::imageFitsController(fileId, image.data(), image.size(), family, reply)) {
        return reply.status();
    }
    // 11. The image type of the body decides; the query's is logged.
    if (!request.queryImageType.empty()) {
        utils::formatted_log_t(utils::DEBUG, " POST nImageType %1% strQueryVal %2%") %
            request.queryImageType % request.queryImageType;
    }
    const std::uint8_t type = flash.imageType;
    utils::formatted_log_t(utils::DEBUG, " POST nImageType %1%") % static_cast<unsigned>(type);
    // One flash of a controller at a time, until the answer.
    support::FlashLock lock(request.serverId, controllerId);
    if (!lock.held()) {
        return reply.operationInProgress();
    }
    // 13-14. Flash, then reset.
    const int flashStatus = access.flashFirmware(controller, image, type);
    utils::formatted_log_t(utils::DEBUG, " FLASH FIRMWARE returned = %1%") % flashStatus;
    const int status = flashStatus != 0 ? flashStatus : access.resetController(controller);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return reply.commandFailure(status, access.errorText(status), request.requestUri);
    }
    // 15-17. The answer; the upload is consumed.
    support::removeUpload(request.folder, fileId);
    return request.remoteServer ? reply.successAskingRelogin() : reply.success();
}

} // namespace gx3

http::HTTPCommand::HTTPStatus_ ControllerPluginGX::firmwareFlash(const BasePlugin& /*plugin*/,
                                                                 const model::FamilyTarget& target,
                                                                 const json::Object& request,
                                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    gx3::FlashRequest flash;
    flash.serverId = target.serverId;
    flash.controller = target.controller;
    flash.requestUri = target.requestUri;
    flash.folder = support::firmwareFolder();
    flash.remoteServer = support::namesRemoteServer(target.serverId);
    flash.queryImageType = target.imageType;
    gx3::CommandTableFlashAccess access(support::commandTable(), target.serverId, target.session);
    return gx3::runFirmwareFlash(access, flash, request, response);
}

http::HTTPCommand::HTTPStatus_ ControllerPluginGX::postFirmwareFlash(const RequestTarget& params,
                                                                     const json::Object& request,
                                                                     json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1-3. The server id (its row checks it before the session's access).
    std::string serverId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId)) {
        return reply.status();
    }
    model::FamilyTarget target = model::familyTarget(*getHTTPCommand(), serverId, params.controller());
    if (!getHTTPCommand()->getQuery().empty()) {
        // A query without the image type is a request without the value it needs.
        const std::optional<std::string> imageType = getHTTPCommand()->findQueryValue(gx3::IMAGE_TYPE);
        if (!imageType) {
            return reply.refusedWithoutBody();
        }
        target.imageType = *imageType;
    }
    return firmwareFlash(*this, target, request, response);
}

} // namespace plugins
