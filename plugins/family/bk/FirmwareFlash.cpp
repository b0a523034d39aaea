// POST /servers/{server_id}/bk/controllers/{controller_id}/operations/fw-flash:
// flashes an uploaded firmware image into a Brimlok controller.
#include "plugins/family/bk/ControllerPluginBK.h"

#include "plugins/family/bk/FirmwareImageScan.h"
#include "plugins/model/FirmwareFlashChecks.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/FlashLock.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"
#include "plugins/support/UploadRecords.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "utils/RegularFile.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace plugins {

namespace {

using HTTP = http::HTTPCommand;

// Larger files are refused before they are read.
constexpr std::uint64_t MAX_IMAGE_SIZE = 18874368;
constexpr std::uint8_t FLASH_MODE = 1;
constexpr std::uint8_t FLASH_FLAG = 0;

void removeUpload(const std::string& folder, const std::string& id)
{
    utils::formatted_log_t(utils::DEBUG, "Going for the removal of the file: %1%") %
        support::firmwareFilePath(folder, id);
    support::removeUpload(folder, id);
}

// The controller's APP image component carries exactly `imageVersion`; at
// most the entries of the record's table are visited.
bool sameApplicationVersion(const drovex::ConstRecord& info, const std::string& imageVersion)
{
    using namespace drovex::ctrlinfo;
    const std::uint64_t count = std::min<std::uint64_t>(info.get(kImageComponentCount), kMaxImageComponents);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kImageComponents + i * kImageComponentSize;
        std::string name = info.text(entry + kImageComponentName.offset, kImageComponentName.width);
        utils::StringHelper::trim(name);
        if (name == "APP") {
            const std::string current =
                info.text(entry + kImageComponentVersion.offset, kImageComponentVersion.width);
            utils::formatted_log_t(utils::DEBUG, " future app version= %1%, current fw app version %2%") %
                imageVersion % current;
            return current == imageVersion;
        }
    }
    return false;
}

// The uploaded image, read only as a regular file within the bound. False
// when it cannot be: the reply holds the answer.
bool readUpload(const std::string& path, std::vector<std::uint8_t>& image, support::Reply& reply)
{
    std::string error;
    const utils::RegularFileStatus read = utils::readRegularFile(path, MAX_IMAGE_SIZE, image, error);
    if (read == utils::RegularFileStatus::TooLarge) {
        reply.fileTooLarge();
        return false;
    }
    if (read != utils::RegularFileStatus::Ok) {
        utils::formatted_log_t(utils::DEBUG, "%1%") % error;
        utils::formatted_log_t(utils::DEBUG, "reading failed %1%") % path;
        reply.internalFailure();
        return false;
    }
    return true;
}

// Flashes the image: the library command locally, the pass-through sequence
// remotely; the command's status.
int flash(const _COMMAND_HELPER_INFO& table, std::uint16_t controllerId, const std::string& serverId,
          const std::string& session, const std::vector<std::uint8_t>& image, bool remote)
{
    const std::uint32_t length = static_cast<std::uint32_t>(image.size());
    const int status = remote ? table.flashFirmwareUsingDCMD(controllerId, image.data(), length, FLASH_MODE,
                                                             FLASH_FLAG, serverId.c_str(), session.c_str())
                              : table.flashFirmware(controllerId, image.data(), length, FLASH_MODE,
                                                    FLASH_FLAG, serverId.c_str(), session.c_str());
    utils::formatted_log_t(utils::DEBUG, " FLASH FIRMWARE returned = %1%") % status;
    return status;
}

// Resets the controller after a flash unless it resets itself.
void resetUnlessSelfReset(const _COMMAND_HELPER_INFO& table, std::uint16_t controllerId,
                          const std::string& serverId, const std::string& session, bool selfReset)
{
    utils::formatted_log_t(utils::DEBUG, "!supportAutoRest:%1%") % !selfReset;
    if (!selfReset) {
        utils::formatted_log_t(utils::DEBUG, " FLASH FIRMWARE Trying reset. supportAutoRest = %1%") %
            selfReset;
        const int resetStatus = table.resetController(controllerId, serverId.c_str(), session.c_str());
        if (resetStatus != 0) {
            utils::formatted_log_t(utils::DEBUG, " FLASH FIRMWARE resetController returned = %1%") %
                resetStatus;
        }
    }
}

} // namespace

bool ControllerPluginBK::isValidImageFile(const std::uint8_t* image, std::size_t length)
{
    return bk::imageHasSignature(image, length);
}

bool ControllerPluginBK::isValidImageSignature(std::uint32_t word)
{
    return support::isKnownImageSignature(word);
}

void ControllerPluginBK::getFWAPPVersion(const std::uint8_t* start, const std::uint8_t* end, bool variantFlag,
                                         std::string& version)
{
    if (start != nullptr && end > start) {
        bk::applicationVersionOf(start, static_cast<std::size_t>(end - start), variantFlag, version);
    }
}

HTTP::HTTPStatus_ ControllerPluginBK::postFirmwareFlash(const RequestTarget& params,
                                                        const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2. Access: the row's.
    // 3. The server id.
    std::string serverId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId)) {
        return reply.status();
    }
    return firmwareFlash(*this, model::familyTarget(*getHTTPCommand(), serverId, params.controller()),
                         request, response);
}

HTTP::HTTPStatus_ ControllerPluginBK::firmwareFlash(const BasePlugin& /*plugin*/,
                                                    const model::FamilyTarget& target,
                                                    const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 4-6. The body (model/FirmwareFlashChecks.h), the upload id and the controller id.
    const std::string& requestUri = target.requestUri;
    const std::string& session = target.session;
    const std::string& serverId = target.serverId;
    model::FlashBody body;
    if (!model::readFlashBody(request, model::FlashLine::BK, reply, body)) {
        return reply.status();
    }
    const std::string& id = body.id;
    // A controller id beyond 16 bits names no controller.
    if (!target.controller.inRange()) {
        return reply.schemaValidationErrorNotFound();
    }
    const auto controllerId = static_cast<std::uint16_t>(target.controller.value());
    if (!support::isUploadId(id)) {
        return reply.schemaValidationErrorNotFound();
    }
    // 10. Command table; the controller's family (the family route's
    // contract has refused one of the other line).
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    std::string family;
    const int familyStatus = support::readGenerationName(*table, controllerId, serverId, session, family);
    if (familyStatus != 0) {
        return support::answerCommandFailure(reply, *table, familyStatus, requestUri);
    }
    // 7-9. The uploaded file, measured before it is read.
    const std::string folder = support::firmwareFolder();
    utils::formatted_log_t(utils::DEBUG, " FLASH FIRMWARE DIR  = %1%") % folder;
    if (!model::uploadPresent(folder, id, reply)) {
        return reply.status();
    }
    const std::string path = support::firmwareFilePath(folder, id);
    std::vector<std::uint8_t> image;
    if (!readUpload(path, image, reply)) {
        return reply.status();
    }
    // The image its upload wrote, whole: a cut or changed image, one no
    // upload recorded and one past its time are removed, never flashed.
    // 13. An image of this controller's family; another is kept.
    if (!model::uploadIsWhole(folder, id, image.data(), image.size(), reply) ||
        !model::imageFitsController(id, image.data(), image.size(), family, reply)) {
        return reply.status();
    }
    const std::size_t size = image.size();
    // 11. One flash of a controller at a time, until the answer.
    support::FlashLock lock(serverId, controllerId);
    if (!lock.held()) {
        return reply.operationInProgress();
    }
    bk::Bytes ctrlInfo(drovex::ctrlinfo::kSize, 0);
    const int infoStatus =
        table->getControllerInfo(controllerId, ctrlInfo.data(), serverId.c_str(), session.c_str());
    const drovex::ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
    // 12. The image's APP version for this controller's variant.
    const bool variantFlag = !info.flag(drovex::ctrlinfo::kHwPresentMemory);
    std::string imageVersion;
    bk::applicationVersionOf(image.data(), image.size(), variantFlag, imageVersion);
    utils::formatted_log_t(utils::DEBUG, " FLASH FIRMWARE file image size = %1%") % size;
    utils::formatted_log_t(utils::DEBUG, " FLASH FIRMWARE file fstream read = %1%") % size;
    // 14-15. Same version; the controller read.
    const bool sameVersion = sameApplicationVersion(info, imageVersion);
    if (infoStatus != 0) {
        return support::answerCommandFailure(reply, *table, infoStatus, requestUri);
    }
    // 16-17. Self-reset; the manufacturing defaults must read.
    const bool selfReset = info.flag(drovex::ctrlinfo::kAdapterOperations2SupportResetNow);
    bk::Bytes defaults(drovex::mfcdefaults::kSize, 0);
    const int defaultsStatus =
        table->getMfcDefaults(controllerId, defaults.data(), serverId.c_str(), session.c_str());
    if (defaultsStatus != 0) {
        return support::answerCommandFailure(reply, *table, defaultsStatus, requestUri);
    }
    // 18. Flash: the library command locally, the pass-through sequence remotely.
    const bool remote = support::namesRemoteServer(serverId);
    const int status = flash(*table, controllerId, serverId, session, image, remote);
    utils::formatted_log_t(utils::DEBUG,
                           "Starting the timer now to verify after fw flash how long Orvik is going "
                           "to take to retrun");
    const auto started = std::chrono::steady_clock::now();
    // 20. A refused flash keeps the upload, as the other family's does:
    // nothing is removed that the answer does not name.
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "the controller refused the flash of the upload %1% (status "
                                             "%2%); the upload is kept") %
            id % status;
        return reply.flashRefused(status, support::errorText(*table, status));
    }
    // 21. Reset unless the controller resets itself.
    resetUnlessSelfReset(*table, controllerId, serverId, session, selfReset);
    // 22-23. The answer; the upload is removed.
    utils::formatted_log_t(utils::DEBUG, "bSameFwVersion:%1%") % sameVersion;
    utils::formatted_log_t(utils::DEBUG, "Going to close the file stream");
    removeUpload(folder, id);
    utils::formatted_log_t(utils::DEBUG, "#### Time taken for FW Flash return is :  = %1% ms") %
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    if (sameVersion) {
        return reply.sameFirmwareVersion();
    }
    return remote ? reply.successAskingRelogin() : reply.success();
}

} // namespace plugins
