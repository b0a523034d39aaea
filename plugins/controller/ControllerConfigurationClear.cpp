// Clearing a controller's configuration (DELETE
// /servers/{server_id}/controllers/{controller_id}/configuration) and the
// controller predicates around it.
//
// Unless the request forces it ("?force=1"), every logical drive is checked
// first and the clear is refused when one holds the operating system or
// cannot be checked; the controller command then always runs forced.
#include "plugins/controller/ControllerPlugin.h"

#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/RequestTarget.h"
#include "plugins/model/ConfigurationClear.h"
#include "plugins/model/OperatingSystemDriveCheck.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "common/OrvikStatusCode.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoProductNames.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"

#include <optional>
#include <vector>

namespace plugins {

using Status = http::HTTPCommand::HTTPStatus_;

namespace {

const char* const FORCE = "force";

} // namespace

// Any check result other than NOT_OPERATING_SYSTEM counts as true, so a caller that gets true must
// not take it as proof that the system was found on the drive. The table is tested first because
// the check is built from the dereferenced pointer.
bool ControllerPlugin::isOSVirtualDrive(std::uint32_t controllerId, std::uint8_t targetId,
                                        const std::string& serverId, const std::string& sessionId) const
{
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    return table != nullptr &&
           model::OperatingSystemDriveCheck(*table, ids::Controller(controllerId), serverId, sessionId)
                   .virtualDrive(ids::Target(targetId)) !=
               model::OperatingSystemDriveCheck::NOT_OPERATING_SYSTEM;
}

// Same rule as isOSVirtualDrive, but the drive is named by its 16-bit device id rather than by an
// 8-bit target id, so the two kinds of id must not be swapped.
bool ControllerPlugin::isOSPhysicalDrive(std::uint32_t controllerId, std::uint16_t deviceId,
                                         const std::string& serverId, const std::string& sessionId) const
{
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    return table != nullptr &&
           model::OperatingSystemDriveCheck(*table, ids::Controller(controllerId), serverId, sessionId)
                   .physicalDrive(ids::Device(deviceId)) !=
               model::OperatingSystemDriveCheck::NOT_OPERATING_SYSTEM;
}

// Decides by the product name in the controller's information record. False also stands for a
// missing command table or a failed read, so a caller cannot tell "no" from "could not be read".
bool ControllerPlugin::isYGVController(std::uint32_t controllerId, const std::string& serverId,
                                       const std::string& sessionId) const
{
    LOG_FUNCTION_ENTRY();
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return false;
    }
    // The command writes into this buffer through a bare pointer with no length, so it has to be
    // kSize bytes before the call. Its contents are interpreted only after a status of 0.
    std::vector<std::uint8_t> ctrlInfo(drovex::ctrlinfo::kSize, 0);
    if (table->getControllerInfo(controllerId, ctrlInfo.data(), serverId.c_str(), sessionId.c_str()) != 0) {
        return false;
    }
    const drovex::ConstRecord record(ctrlInfo.data(), ctrlInfo.size());
    return drovex::ctrlinfo::isSoftwareRaidProductName(record.text(drovex::ctrlinfo::kProductName));
}

// Reads the path values, then the force option, then the command table, and leaves the drive
// checks and the clear itself to the model function, which also fills the reply.
Status ControllerPlugin::clearConfiguration(const RequestTarget& params, const json::Object& /*request*/,
                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    std::string serverId;
    ids::Controller controllerId;
    // The controller id is read only once the server id has been accepted. A failed read has
    // already put its answer into the reply, so the status is simply passed on.
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId) ||
        !support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    // Stays 0, meaning not forced, when the query has no such parameter. Otherwise the cast keeps
    // the low eight bits of the parsed number: 1 stays 1, while 256 would become 0.
    std::uint8_t force = 0;
    const std::optional<std::string> forceText = getHTTPCommand()->findQueryValue(FORCE);
    if (forceText) {
        force = static_cast<std::uint8_t>(leadingInteger(*forceText));
    } else {
        utils::formatted_log_t(utils::DEBUG, "There is no query parameter for force option");
    }
    const std::string& uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    return model::clearConfiguration({*table, controllerId, serverId, session}, uri, force, reply);
}

} // namespace plugins
