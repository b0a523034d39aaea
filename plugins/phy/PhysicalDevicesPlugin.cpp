/*
 * Answers the GET that lists a controller's devices by kind. The constructor binds the static
 * route table to the instance, and the table's single row leads to getPhysicalDevicesInfo. That
 * handler checks the controller id and the command table, has model::summariseDevices sort the
 * devices, and then passes each kind to addKind. The response gets its members after the summary
 * has succeeded, so a failed one leaves no partial lists behind.
 */
#include "plugins/phy/PhysicalDevicesPlugin.h"

#include "plugins/model/DeviceSummary.h"
#include "plugins/model/ListedDisks.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/ServerIdentity.h"
#include "json/Elements.h"

namespace plugins {

using constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

// Count and list come from the same vector, so they agree; an empty vector gives 0 and an empty
// array. `base` must end in a slash, since none is put before `word`: id 12 becomes base + word +
// "/12".
void addKind(json::Object& response, const char* countName, const char* listName, const std::string& base,
             const char* word, const std::vector<std::uint16_t>& deviceIds)
{
    json::Array uris;
    for (std::uint16_t id : deviceIds) {
        json::Object device;
        device[JsonConstants::URI] = json::String(base + word + "/" + std::to_string(id));
        uris.Insert(device);
    }
    response[countName] = json::UInt64(deviceIds.size());
    response[listName] = uris;
}

} // namespace

PhysicalDevicesPlugin::PhysicalDevicesPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

PhysicalDevicesPlugin::~PhysicalDevicesPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<PhysicalDevicesPlugin>& PhysicalDevicesPlugin::routes()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid for callers.
    static const RouteTable<PhysicalDevicesPlugin> table = {
        {http::RestApi::GET, "/controller/{controller_id}/physicaldevices", Access::Session,
         &PhysicalDevicesPlugin::getPhysicalDevicesInfo},
    };
    return table;
}

Status PhysicalDevicesPlugin::getPhysicalDevicesInfo(const RequestTarget& params,
                                                     const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    const std::string controllerText = params.controller().text();
    // The range is tested before id() is taken, so an out-of-range controller never reaches the
    // command table.
    if (!params.controller().inRange()) {
        return reply.schemaValidationErrorNotFound();
    }
    const ids::Controller controller = params.controller().id();
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    // The table is dereferenced below, both directly and inside the lambda, so a null one has to
    // end the request here.
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }

    model::DeviceSummary summary;
    // A backplane counts when its own drive list (GET
    // /controller/{controller_id}/physicaldisks/enclosure/{enclosure_id}) shows a disk.
    // The template binds no server: the summary is the local server's.
    const int status = model::summariseDevices(
        *table, controller, utils::LOCAL_SERVER_ID, session,
        [&](ids::Enclosure backplane) {
            // Table, controller and session are captured by reference, which holds as long as the
            // lambda is not kept beyond this handler.
            return model::enclosureHoldsDisks(*table, controller, utils::LOCAL_SERVER_ID, session, backplane);
        },
        summary);
    if (status != 0) {
        return support::answerCommandFailure(reply, *table, status, uri);
    }
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    // The URIs repeat the controller's text from the request, not a number formatted anew, and the
    // trailing slash is the one addKind relies on.
    const std::string base = prefix + "/" + JsonConstants::CONTROLLER + "/" + controllerText + "/";
    addKind(response, JsonConstants::PHYSICAL_DISK_COUNT, JsonConstants::PHYSICAL_DISKS, base,
            JsonConstants::PHYSICAL_DISK, summary.disks);
    addKind(response, JsonConstants::ENCLOSURE_COUNT, JsonConstants::ENCLOSURES, base,
            JsonConstants::ENCLOSURE, summary.enclosures);
    // Backplanes have a count and list of their own, but their URIs use the enclosure word, so
    // they point into the same path as the enclosures.
    addKind(response, JsonConstants::BACKPLANE_COUNT, JsonConstants::BACKPLANE, base,
            JsonConstants::ENCLOSURE, summary.backplanes);
    addKind(response, JsonConstants::TAPE_DRIVE_COUNT, JsonConstants::TAPE_DRIVES, base,
            JsonConstants::TAPE_DRIVE, summary.tapeDrives);
    addKind(response, JsonConstants::CD_ROM_COUNT, JsonConstants::CD_ROMS, base, JsonConstants::CD_ROM,
            summary.cdRoms);
    response[JsonConstants::SELF][JsonConstants::URI] = json::String(uri);
    response[JsonConstants::ROOT][JsonConstants::URI] = json::String(prefix + "/" + JsonConstants::SUMMARY);
    return reply.success();
}

} // namespace plugins
