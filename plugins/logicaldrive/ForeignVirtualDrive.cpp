// One virtual drive of a foreign configuration, named "f" + its target id:
// GET /servers/{server_id}/controllers/{controller_id}/virtualdrives/f{n}, the
// URI the virtual drives of a foreign drive group hand out for it.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/logicaldrive/VirtualDriveArithmetic.h"
#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/ForeignConfiguration.h"
#include "plugins/model/ForeignIdentifier.h"
#include "plugins/support/RepositoryBlock.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

namespace {

using JC = constants::JsonConstants;

const char* const LOGICAL_DRIVE = "Logical Drive";

} // namespace

LogicalDrivePlugin::Status LogicalDrivePlugin::answerForeignVirtualDrive(
    const BasePlugin& plugin, support::RecommendedOperationsMaker recommendedOperations,
    const model::HandlerTarget& target, ids::Target named, support::Reply& reply, json::Object& response)
{
    const _COMMAND_HELPER_INFO& table = *target.table;

    // The configuration as it would be after the import, read as the
    // foreign drive group's list of virtual drives reads it.
    const ids::Controller controller = target.controllerId;
    const model::VirtualDriveReads reads(table, controller, target.serverId, target.session);
    const std::string generation = reads.generationName();
    support::RepositoryBlock config(table.freeConfigurationData);
    const int status = model::readForeignConfiguration(table, controller, generation, target.serverId,
                                                       target.session, config);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetVal:  %1% ") % status;
        return model::commandFailureBadRequest(reply, target, status);
    }

    // The drive must stand in a foreign drive group: with nothing foreign the
    // read gives the controller's own configuration, whose drives are no
    // foreign ones.
    const support::ConfigDataView view = config.configuration();
    std::size_t index = 0;
    if (!model::findLogicalDriveRecord(view, named, index)) {
        return reply.elementNotFoundWithOk(LOGICAL_DRIVE);
    }
    const std::shared_ptr<const json::Object> scan =
        model::currentArrayHelper(target.serverId, target.controllerText, target.session);
    const model::DriveGroupNumbering groups(*scan);
    const model::DriveGroupNumbering::Group* group =
        groups.holding(ids::Array(view.logicalDrive(index).span(0).arrayRef));
    if (group == nullptr || !group->foreign) {
        return reply.elementNotFoundWithOk(LOGICAL_DRIVE);
    }

    // Drawn as the foreign drive group's list draws it: no information
    // record of its own, the foreign flag for its health.
    const std::vector<std::uint8_t> ldInfo(drovex::ldinfo::kSize, 0);
    const vdrive::DriveRecords drive{drovex::ConstRecord(ldInfo.data(), ldInfo.size()),
                                     view.logicalDrive(index), view, true, named.value()};
    json::Object value;
    const vdrive::BuiltDocument built =
        virtualDriveValue(plugin, recommendedOperations, target.uri, reads, drive, generation, groups, value);
    config.reset();
    if (built.stop) {
        return reply.readFailed(built.stop->code, built.stop->text);
    }
    const Status answer = reply.success();
    response[JC::VALUE] = value;
    return answer;
}

} // namespace plugins
