// The diagnostic bundle of a controller (GET
// /servers/{server_id}/controllers/{controller_id}/diagnostic): the
// controller's diagnostic document, its physical-drive list, the documents
// of its virtual drives, drive groups and enclosures and its energy pack,
// gathered by in-process child requests into one report file:
//
//   {"controller": {...}, "physicalDisks": [<list>], "logicalDrives": [...],
//    "driveGroups": [...], "enclosures": [...], "energypack": {...}}
//
// The answer gives the file's size and its link in the "Location" header
// ("/report/<SAS address>-<random>.json"). Writing a file needs a session
// with full access.
#include "plugins/controller/ControllerPlugin.h"

#include "plugins/support/ChildRequest.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/ReportFiles.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

const char* const DIAG = "diag";
const char* const INTERNAL_CONTROLLER = "controller";
const char* const BUNDLE_EXTENSION = "json";
const char* const UNNAMED_CONTROLLER = "controller";
const char* const TYPE_DIAGNOSTIC = "DIAGNOSTIC";

// A sub-request: the bundle holds each resource's answer as its own route
// gives it, whatever its status, and follows the links the lists name.
json::Object childDocument(const BasePlugin& plugin, const std::string& path)
{
    json::Object answer;
    support::getChild(plugin, path, json::Object(), answer);
    return answer;
}

// Each element's "uri" (under the URI prefix) requested in turn, at most `count`.
json::Array linkedDocuments(const BasePlugin& plugin, const json::Array* links, std::size_t count)
{
    json::Array documents;
    if (links == nullptr) {
        return documents;
    }
    for (std::size_t i = 0; i < count && i < links->Size(); ++i) {
        // An element that is no object links to nothing: an empty document.
        const json::Object* link = json::find<json::Object>(*links, i);
        documents.Insert(link == nullptr ? json::Object()
                                         : childDocument(plugin, utils::Conversion::trimPrefixURI(
                                                                     support::textAt(*link, JC::URI))));
    }
    return documents;
}

// "count" when it is a number above 0 (cut toward zero); else 0.
std::size_t countMember(const json::Object& object)
{
    const json::Number* count = json::find<json::Number>(object, JC::COUNT);
    return count != nullptr && count->Value() > 0 ? static_cast<std::size_t>(count->Value()) : 0;
}

} // namespace

Status ControllerPlugin::getControllerDiagInDetail(const RequestTarget& params,
                                                   const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    std::string serverId;
    ids::Controller controllerId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId) ||
        !support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    const std::string controllerText = params.controller().text();
    const std::string controllerPath =
        support::childPath({JC::SERVERS, serverId, JC::CONTROLLERS, controllerText});

    const json::Object diagnostic = childDocument(*this, controllerPath + "/" + DIAG);
    const std::string sasAddress = support::textAt(diagnostic, JC::SAS_ADDRESS);
    json::Array physicalDisks;
    physicalDisks.Insert(childDocument(*this, controllerPath + "/" + JC::PHYSICAL_DEVICES));

    const json::Object virtualDriveList =
        childDocument(*this, support::childPath({INTERNAL_CONTROLLER, controllerText, JC::LOGICAL_DRIVES}));
    const json::Array logicalDrives = linkedDocuments(
        *this, json::find<json::Array>(virtualDriveList, JC::LOGICAL_DRIVES), countMember(virtualDriveList));

    const json::Object driveGroupList =
        childDocument(*this, support::childPath({INTERNAL_CONTROLLER, controllerText, JC::DRIVE_GROUPS}));
    const json::Array* driveGroupLinks = json::find<json::Array>(driveGroupList, JC::DRIVE_GROUPS);
    const json::Array driveGroups =
        linkedDocuments(*this, driveGroupLinks, driveGroupLinks == nullptr ? 0 : driveGroupLinks->Size());

    // The public enclosure list holds the enclosure documents themselves.
    const json::Object enclosureList = childDocument(*this, controllerPath + "/" + JC::ENCLOSURES);
    const json::Array* enclosureValues = json::find<json::Array>(enclosureList, JC::VALUE_S);
    const json::Array enclosures = enclosureValues == nullptr ? json::Array() : *enclosureValues;

    const json::Object energyPack = childDocument(*this, controllerPath + "/" + JC::ENERGYPACK);

    json::Object bundle;
    bundle[JC::CONTROLLER] = diagnostic;
    bundle[JC::PHYSICAL_DISKS] = physicalDisks;
    bundle[JC::LOGICAL_DRIVES] = logicalDrives;
    bundle[JC::DRIVE_GROUPS] = driveGroups;
    bundle[JC::ENCLOSURES] = enclosures;
    bundle[JC::ENERGYPACK] = energyPack;

    support::WrittenReport written;
    if (!support::writeReport(bundle, support::fileNameStem(sasAddress, UNNAMED_CONTROLLER), BUNDLE_EXTENSION,
                              written)) {
        return reply.internalFailure();
    }
    getHTTPCommand()->setResponseHeader("Location", std::string(support::REPORT_WEB_PATH) + written.fileName);
    reply.success();
    json::Object& document = response[JC::DIAGNOSTIC];
    document[JC::SELF][JC::URI] = json::String(getHTTPCommand()->getRequestURI());
    document[JC::SELF][JC::TYPE] = json::String(TYPE_DIAGNOSTIC);
    document[JC::PROPERTIES][JC::SIZE] = support::reportSizeObject(written.size);
    document[JC::URIS][JC::CONTROLLERS] =
        json::String(utils::Preferences::get_instance()->get_uri_prefix() + controllerPath);
    return reply.status();
}

} // namespace plugins
