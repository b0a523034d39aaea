// GET /servers/{server_id}/controllers/{controller_id}/operations/fw-flash:
// the FW-FLASH operation of a controller with every uploaded image file,
// newest first, and for a controller of the GX3 line the range of the image
// type its flash needs.
#include "plugins/firmware/FirmwarePlugin.h"

#include "plugins/firmware/UploadedFiles.h"
#include "plugins/model/FirmwareFlashChecks.h"
#include "plugins/model/OperationProperties.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/FirmwareImage.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <exception>
#include <vector>

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

const char* const IMAGE_TYPE = "imageType";

} // namespace

FirmwarePlugin::Status FirmwarePlugin::getFirmwareFlashInfo(const RequestTarget& params,
                                                            const json::Object& /*request*/,
                                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. and 2. The server and the controller (a 16-bit controller index).
    std::string serverId;
    ids::Controller controllerId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId) ||
        !support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    const std::string controllerText = params.controller().text();
    // 3. The firmware folder.
    const std::string folder = support::firmwareFolder();
    // 4. The operation; the reboot flag follows in 8.
    model::OperationProperties operation;
    operation.type = JC::FW_FLASH;
    operation.subType = JC::NONE;
    operation.actions = {JC::ACTION_START};
    operation.allowed = {true};
    operation.state = JC::NONE;
    // 5. The command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 6. and 7. The controller's information; without it the file list
    // still answers.
    std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
    const int status = table->getControllerInfo(controllerId.value(), info.data(), serverId.c_str(),
                                                support::sessionIdText(*getHTTPCommand()).c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::WARNING, "controller information failed: %1%") %
            support::errorText(*table, status);
    }
    // 8. A controller of the chip that needs a reboot after a flash.
    operation.rebootRequired =
        status == 0 && drovex::ConstRecord(info.data(), info.size()).get(drovex::ctrlinfo::kImageCheckWord) ==
                           drovex::fwimage::kRebootChipCode;
    // 9. Where the operation is addressed, and what it works upon.
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    const std::string upon =
        prefix + "/" + JC::SERVERS + "/" + serverId + "/" + JC::CONTROLLERS + "/" + controllerText;
    const std::string self = upon + "/" + JC::OPERATIONS + "/" + JC::FW_FLASH;
    // 10. The uploaded files, newest first.
    const json::Array files = firmware::availableFiles(folder);
    // 11. to 13.
    json::Object properties;
    model::buildOperationProperties(operation, properties);
    json::Object value;
    value[JC::SELF][JC::URI] = json::String(self);
    value[JC::SELF][JC::TYPE] = json::String(JC::TYPE_OPERATION);
    value[JC::UPON][JC::URI] = json::String(upon);
    value[JC::UPON][JC::TYPE] = json::String(JC::TYPE_CONTROLLER);
    value[JC::PROPERTIES] = properties;
    value[JC::PARAMETERS][JC::AVAILABLE_FILES] = files;
    // 14. The image type the flash of the GX3 line needs.
    std::string family;
    if (support::readGenerationName(*table, controllerId.value(), serverId,
                                    support::sessionIdText(*getHTTPCommand()), family) == 0 &&
        model::flashLineOf(family) == model::FlashLine::GX3) {
        json::Object imageType;
        imageType[JC::MIN] = json::Number(0);
        imageType[JC::MAX] = json::Number(static_cast<double>(model::MAX_FLASH_IMAGE_TYPE));
        value[JC::PARAMETERS][IMAGE_TYPE] = imageType;
    }
    reply.success();
    response[JC::VALUE] = value;
    return reply.status();
}

} // namespace plugins
