// The free holes of a drive group:
// GET /controller/{controller_id}/drivegroup/{drivegroup_id}/freeholes, each
// hole as the capacity a new virtual drive of the group's level has there.
#include "plugins/logicaldrive/LogicalDrivesPlugin.h"

#include "plugins/model/ControllerReads.h"
#include "plugins/model/FreeHoleTarget.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/RaidUtility.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

// Combines three sources: the configuration block says where the holes lie, the scanned drive
// group names the arrays and gives the RAID level text, and the controller reads give the block
// size. RaidUtility turns the first two into hole sizes, and the loop at the end scales them to
// the whole group. Each failed step returns at once, so the list is begun only after the reads it
// depends on have succeeded.
LogicalDrivesPlugin::Status LogicalDrivesPlugin::getFreeHoles(const RequestTarget& params,
                                                              const json::Object&, json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::HandlerTarget target = model::start(*getHTTPCommand());
    // 2. Decimal digits within a controller index and 32 bits; anything
    // else names no drive group, answered before anything is read as one
    // the scan does not have.
    const DriveGroupId& driveGroup = params.driveGroup();
    // This test has to come before the cast to 16 bits below, which would otherwise cut a larger
    // controller number down to that of a different controller.
    if (!params.controller().inRange() || !driveGroup.inRange()) {
        return reply.driveGroupNotScanned();
    }
    const auto controllerId = static_cast<std::uint16_t>(params.controller().value());
    const std::uint32_t driveGroupId = driveGroup.value();
    target.serverId = model::localServerId();
    // 3.
    target.table = model::commandTable(reply);
    // The reply was handed to commandTable, so only its status is passed on here.
    if (target.table == nullptr) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO& table = *target.table;
    // 4.
    support::RepositoryBlock config(table.freeConfigurationData);
    const int status = table.getConfigurationData(controllerId, config.out(), target.serverId.c_str(),
                                                  target.session.c_str());
    if (status != 0) {
        return reply.configurationReadFailed(status);
    }
    // 5-7.
    model::ScannedDriveGroup group;
    // The scan takes the controller as the path's text, while the command table calls take the
    // number. A false return has already put its answer in the reply.
    if (!model::scannedDriveGroup(target.serverId, params.controller().text(), target.session,
                                  ids::DriveGroup(driveGroupId), group, reply)) {
        return reply.status();
    }
    // 8. The holes of the group's last array.
    model::RaidUtility holes;
    for (const ids::Array array : group.arrays) {
        holes.setExistingArrayInfo(array, config.configuration());
    }
    utils::formatted_log_t(utils::ERROR, "After Calling Ex ArayInfo");
    // 9.
    const model::ControllerReads reads(table, ids::Controller(controllerId), target.serverId, target.session);
    std::vector<std::uint8_t> ctrlInfo;
    if (reads.controllerInfo(ctrlInfo) != 0) {
        utils::formatted_log_t(utils::ERROR, "Error. Fetching Controller Details");
        return reply.controllerDetailsUnreadable();
    }
    // 10-11.
    const model::ArrayExtents* extents = holes.getExistingArrayInfo();
    // Taking the reference before the test creates the member, so a group without extents answers
    // with an empty array instead of lacking "driveGroup".
    json::Array& list = response["driveGroup"];
    if (extents != nullptr) {
        // The first device's block size stands for the whole group and is used only to express the
        // sizes in units.
        const std::uint32_t blockSize = reads.blockSize(ids::Device(extents->firstDeviceId));
        for (std::uint16_t h = 0; h < holes.getHoleCount(); ++h) {
            // The hole size is counted on one drive, so it is multiplied by the arrays and by the
            // drives in each. A hole of 1000 blocks in a group of 2 arrays with 3 drives each
            // gives 1000 * 2 * 3 = 6000 raw blocks.
            const std::uint64_t raw = holes.getFreeHoleSize(ids::Hole(h)) * group.arrays.size() *
                                      std::uint64_t{extents->driveCount};
            // The raw count still includes the space that redundancy takes; the level and the
            // drives per array decide how much of it is left for data.
            const std::uint64_t usable = model::RaidUtility::getRaidSpecificFreeSpaceInBlocks(
                raw, extents->raidLevel(), extents->driveCount);
            double value = 0;
            std::string unit;
            utils::Conversion::convertSizeInBlocksToSuitableUnitsUsingBlocks(usable, value, unit, blockSize);
            json::Object hole;
            // The level shown is the scan's text, while the calculation above used the level held
            // in the extents.
            hole["raidLevel"] = json::String(group.raidLevel);
            hole["size"] = json::Number(value);
            hole["unit"] = json::String(unit);
            list.Insert(hole);
        }
    }
    // 12-13.
    json::Object uri;
    uri["self"] = json::String(target.uri);
    uri["root"] = json::String(utils::Preferences::get_instance()->get_uri_prefix() + "/summary");
    response["uri"] = uri;
    return reply.success();
}

} // namespace plugins
