/*
 * Answers two questions about a drive's controller, each by one command through the context's
 * table with the controller, server and session ids the context carries. Nothing is kept between
 * calls, so each call asks the controller anew. The two show a failure differently: the generation
 * read logs the error text and returns false, while the software-RAID check returns a bare false
 * that a caller cannot tell from a controller of another product.
 */
#include "plugins/model/ControllerKind.h"

#include "plugins/support/CommandTable.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/CtrlInfoProductNames.h"
#include "utils/Logger.h"

#include <vector>

namespace plugins {
namespace model {

namespace {
constexpr std::size_t kGenerationBufferSize = 5;
} // namespace

bool controllerGeneration(const DriveContext& context, std::string& name)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::PhysicalDiskPlugin::getControllerTypeStr");
    // One byte beyond the command's buffer ends a text it did not end.
    char buffer[kGenerationBufferSize + 1] = {};
    const int status =
        context.table.getControllerGenName(static_cast<std::uint16_t>(context.controllerId.value()), buffer,
                                           context.serverId.c_str(), context.sessionId.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "%1%") % support::errorText(context.table, status);
        return false;
    }
    name = buffer;
    utils::formatted_log_t(utils::DEBUG, "controller type = %1%") % name;
    return true;
}

bool isSoftwareRaidController(const DriveContext& context)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::PhysicalDiskPlugin::isYGVController");
    // The command gets a bare pointer and no length, so the vector must already have the full
    // record size.
    std::vector<std::uint8_t> record(drovex::ctrlinfo::kSize, 0);
    if (context.table.getControllerInfo(context.controllerId.value(), record.data(), context.serverId.c_str(),
                                        context.sessionId.c_str()) != 0) {
        return false;
    }
    return drovex::ctrlinfo::isSoftwareRaidProductName(
        drovex::ConstRecord(record.data(), record.size()).text(drovex::ctrlinfo::kProductName));
}

} // namespace model
} // namespace plugins
