// The configuration summary of a controller (GET
// /servers/{server_id}/controllers/{controller_id}/configuration):
//
//   {"status": [...], "value": {"self": {"uri", "type": "CONFIGURATION"},
//     "properties": {"lockedPhysicalDeviceCount", "lockedForeignPhysicalDeviceCount",
//                    "virtualDrives", "driveGroups", "spares"},
//     "uris": {"controller": "<prefix>/servers/<sid>/controllers/<cid>"}}}
//
// The counts come from each drive's information (security locked, and
// locked with a foreign key); the lists are the "values" of the drive-group,
// virtual-drive and spares resources, copied as they answer, each list built
// in process by its builder.
#include "plugins/controller/ControllerPlugin.h"

#include "plugins/framework/BasePluginProxy.h"
#include "plugins/model/DriveGroupListAnswer.h"
#include "plugins/model/SpareList.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/PhysicalDeviceList.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <memory>
#include <utility>
#include <vector>

namespace plugins {

using constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

const char* const DRIVE_GROUP_LIST = "drivegroups";
const char* const VIRTUAL_DRIVE_LIST = "virtualdrives";

// The entries of the virtual-drive list, or what its failed answer holds.
json::UnknownElement entriesOf(model::ListedVirtualDrives list)
{
    // A failed list is turned into what its own answer would hold, from its status and failure
    // object, so the summary shows the failure in place of the entries.
    if (!list.listed()) {
        return model::listedValues(list.status, list.failure).values;
    }
    json::Array entries;
    // The list was taken by value, so each entry can be moved out instead of copied; the drives
    // are not used again afterwards.
    for (model::ListedVirtualDrive& drive : list.drives) {
        entries.Insert(std::move(drive.entry));
    }
    return json::UnknownElement(std::move(entries));
}

} // namespace

// Works in two stages. The drive counts come first, and a failed command there ends the request
// with that failure. The three lists follow, and a failure in one of them only shows in its own
// property. The summary is built in a local object and reaches the response at the end, so an
// early return leaves no partial value behind.
Status ControllerPlugin::getConfiguration(const RequestTarget& params, const json::Object& /*request*/,
                                          json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string& uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    std::string serverId;
    ids::Controller controllerId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId) ||
        !support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    // The paths below reuse the controller's text as the request gave it, while the controller
    // commands take the parsed number.
    const std::string controllerText = params.controller().text();
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    json::Object summary;
    summary[JsonConstants::SELF][JsonConstants::URI] = json::String(uri);
    summary[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_CONFIGURATION);

    // The foreign count is raised only inside the locked branch, so it can never exceed the locked
    // count. With three drives, one unlocked, one locked and one locked with a foreign key, the
    // result is 2 locked and 1 foreign.
    std::uint16_t locked = 0;
    std::uint16_t lockedForeign = 0;
    {
        // The block ends the life of the device list before the three list builders run, which do
        // not need it.
        const PhysicalDeviceList list(*table, controllerId.value(), serverId, session);
        if (list.status() != 0) {
            return support::answerCommandFailure(reply, *table, list.status(), uri);
        }
        for (const PhysicalDeviceList::Entry& entry : list.entries()) {
            // A fresh zeroed record for each drive keeps bytes of the previous drive from being
            // read as flags of this one.
            std::vector<std::uint8_t> info(drovex::pdinfo::kSize, 0);
            const int status = table->getPhysicalDeviceInfo(controllerId.value(), entry.deviceId, info.data(),
                                                            serverId.c_str(), session.c_str());
            // One unreadable drive fails the whole summary, since counts that leave a drive out
            // would look complete.
            if (status != 0) {
                return support::answerCommandFailure(reply, *table, status, uri);
            }
            const drovex::ConstRecord record(info.data(), info.size());
            if (record.flag(drovex::pdinfo::kSecurityLocked)) {
                ++locked;
                if (record.flag(drovex::pdinfo::kSecurityForeign)) {
                    ++lockedForeign;
                }
            }
        }
    }
    // This reference points into the summary. It is last used for the spares, before the link
    // member is added to the same object.
    json::Object& properties = summary[JsonConstants::PROPERTIES];
    properties[JsonConstants::LOCKED_PHYSICAL_DEVICE_COUNT] = json::Number(locked);
    properties[JsonConstants::LOCKED_FOREIGN_PHYSICAL_DEVICE_COUNT] = json::Number(lockedForeign);
    // The outcome is settled here. The reply is not handed to the list builders below, so a list
    // that fails does not change the status of the summary.
    reply.success();

    // Each list's entries, or what its own GET's failed answer holds under
    // "values".
    const std::string controllerPath =
        support::childPath({JsonConstants::SERVERS, serverId, JsonConstants::CONTROLLERS, controllerText});
    // The controller path is kept without the prefix, and the prefix is put in front wherever a
    // full address is needed. For server 1 and controller 2 the virtual-drive list is addressed as
    // the prefix followed by /servers/1/controllers/2/virtualdrives.
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    // Owns the operations object until the method returns. The drive-group and spares lists both
    // use it by reference, whereas the virtual-drive builder receives the factory function
    // instead.
    const std::unique_ptr<support::RecommendedOperations> recommended =
        physicaldisk::recommendedGroupOperations(*this);
    const support::RecommendedOperations& operations = *recommended;
    const std::string driveGroupPath = controllerPath + "/" + DRIVE_GROUP_LIST;
    model::ListedValues driveGroups =
        model::listDriveGroups(*getHTTPCommand(), params, {prefix + driveGroupPath, session},
                               model::DriveGroupLocality::Own, operations);
    // This builder comes from the plugin's builder table rather than from a direct call, so the
    // table's entry decides which code makes the list.
    model::ListedVirtualDrives virtualDrives =
        m_builders.virtualDrives(*this, {prefix + controllerPath + "/" + VIRTUAL_DRIVE_LIST, session, params,
                                         *getHTTPCommand(), &physicaldisk::recommendedGroupOperations});
    const std::string sparePath = controllerPath + "/" + JsonConstants::SPARES;
    model::ListedValues spares = model::listSpares(operations, params, prefix + sparePath, session);
    // The lists are moved into the properties, so none of the three locals may be read after these
    // lines.
    properties[JsonConstants::VIRTUAL_DRIVES] = entriesOf(std::move(virtualDrives));
    properties[JsonConstants::DRIVE_GROUPS] = std::move(driveGroups.values);
    properties[JsonConstants::SPARES] = std::move(spares.values);
    summary[JsonConstants::URIS][JsonConstants::CONTROLLER] = json::String(prefix + controllerPath);
    response[JsonConstants::VALUE] = summary;
    return reply.status();
}

} // namespace plugins
