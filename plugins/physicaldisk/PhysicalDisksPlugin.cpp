/*
 * Answers four read-only drive lists of a controller: two legacy ones for the local server and two
 * below a named server, each pair with a form for one enclosure. A handler checks the path ids,
 * then readDisks turns the controller's drive list into device ids. The legacy handlers write a
 * short entry with a URI for each id; the others have addDriveDocuments build the whole document
 * of each drive. When a step fails, the reply already holds the answer and the handler just
 * returns its status. Nothing is kept on the object between requests.
 */
#include "plugins/physicaldisk/PhysicalDisksPlugin.h"

#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/DriveResource.h"
#include "plugins/model/ListedDisks.h"
#include "plugins/physicaldisk/RecommendedDriveOperations.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/ListEntries.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/PhysicalDeviceList.h"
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
using http::RestApi;
using HTTP = http::HTTPCommand;

namespace {

// The disks of the controller's list (of one enclosure when `enclosure`
// is given); false when the list cannot be read, answered through the reply.
bool readDisks(support::Reply& reply, const std::string& uri, std::uint32_t controllerId,
               const std::string& serverId, const std::string& session, const ids::Enclosure* enclosure,
               std::vector<std::uint16_t>& disks)
{
    // This null check also covers addDriveDocuments, which dereferences the command table without
    // a check of its own.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        reply.repositoryNotInitialized();
        return false;
    }
    // The constructor reads the list, so its status must be checked before the entries are used;
    // any status other than 0 is answered as a command failure for this URI.
    PhysicalDeviceList list(*table, controllerId, serverId, session);
    if (list.status() != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % list.status();
        support::answerCommandFailure(reply, *table, list.status(), uri);
        return false;
    }
    // A null enclosure means no enclosure filter. The ids are appended, so the caller passes an
    // empty vector; on the failure paths above it is left untouched.
    const std::vector<std::uint16_t> listed = model::listedDiskIds(list, enclosure);
    disks.insert(disks.end(), listed.begin(), listed.end());
    return true;
}

// The controller part is the text from the request path, not a number formatted anew. With
// controller text "0" and device id 12 the URI ends in "/0/physicalDisk/12".
std::string legacyDiskUri(const std::string& controllerText, std::uint16_t deviceId)
{
    return utils::Preferences::get_instance()->get_uri_prefix() + "/" + JsonConstants::CONTROLLER + "/" +
           controllerText + "/physicalDisk/" + std::to_string(deviceId);
}

} // namespace

// The proxy and command go to the base; the table is the same static one for every instance, and
// bindRoutes ties its handlers to this object.
PhysicalDisksPlugin::PhysicalDisksPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

PhysicalDisksPlugin::~PhysicalDisksPlugin()
{
    LOG_FUNCTION_ENTRY();
}

// Built once, on the first call. The first two rows are the legacy paths without a server part,
// the last two sit below a server. No row carries a body contract, and the handlers ignore the
// request object.
const RouteTable<PhysicalDisksPlugin>& PhysicalDisksPlugin::routes()
{
    static const std::string controller = "/servers/{server_id}/controllers/{controller_id}";
    static const RouteTable<PhysicalDisksPlugin> table = {
        {RestApi::GET, "/controller/{controller_id}/physicaldisks", Access::Session,
         &PhysicalDisksPlugin::getPhysicalDisksInfo},
        {RestApi::GET, "/controller/{controller_id}/physicaldisks/enclosure/{enclosure_id}", Access::Session,
         &PhysicalDisksPlugin::getPhysicalDisksInEnclosure},
        {RestApi::GET, controller + "/physicaldevices1", Access::Session,
         &PhysicalDisksPlugin::getPhysicalDeviceList},
        {RestApi::GET, controller + "/enclosures/{enclosure_id}/physicalDevices", Access::Session,
         &PhysicalDisksPlugin::getPhysicalDeviceinEnclosure},
    };
    return table;
}

// Calls `add` exactly once for each id, in the order of `disks`, so the result has as many
// elements as there are ids. Call it only after readDisks has succeeded, because the command table
// is dereferenced unchecked. `add` must run the builder it receives before it returns: the builder
// refers to locals of the current loop pass, such as the drive's URI.
void PhysicalDisksPlugin::addDriveDocuments(const std::function<void(const json::BuildObject&)>& add,
                                            const std::vector<std::uint16_t>& disks,
                                            const std::string& serverId, const std::string& controllerText,
                                            std::uint32_t controllerId, const std::string& session) const
{
    const _COMMAND_HELPER_INFO& table = *support::commandTable();
    // The memo lives for this one call and is reached through the context, so buildDriveResource
    // can use the record that the loop has already asked for. It is declared before the context
    // because the context holds its address.
    model::DriveRecordMemo memo;
    const model::DriveContext context{table, ids::Controller(controllerId), serverId, session, &memo};
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    for (const std::uint16_t deviceId : disks) {
        // The drive's record, kept in the memo for its document.
        const model::DriveRecordMemo::Record& drive = memo.deviceInfo(context, ids::Device(deviceId));
        // A drive without a document still gets an element, with its three members present but
        // empty. Skipping it would make the list shorter than the count taken from `disks`.
        if (!model::hasDriveDocument(drive)) {
            // No document of the drive: its members stay empty.
            add([](json::ObjectBuilder& element) {
                for (const char* name : {JsonConstants::SELF, "properties", "uris"}) {
                    element.Add(name, json::UnknownElement());
                }
            });
            continue;
        }
        // The path uses the server id and controller text of the request, while the commands use
        // the numeric controller id from the context.
        const std::string driveUri =
            prefix + support::childPath({"servers", serverId, "controllers", controllerText,
                                         "physicaldevices", std::to_string(deviceId)});
        // The operations object is made from this plugin for each drive and serves only this one
        // build.
        add([&](json::ObjectBuilder& element) {
            model::buildDriveResource(physicaldisk::RecommendedDriveOperations(*this), element, prefix,
                                      driveUri, context, ids::Device(deviceId));
        });
    }
}

// The legacy list of all disks of a controller: each entry has the device id and a URI, and the
// answer adds the count and links to itself and to the summary. No drive record is read, only the
// list.
http::HTTPCommand::HTTPStatus_ PhysicalDisksPlugin::getPhysicalDisksInfo(const RequestTarget& params,
                                                                         const json::Object& /*request*/,
                                                                         json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    const std::string controllerText = params.controller().text();
    // readId fills the id only for the steps below; when it returns false, it has answered through
    // the given refusal and nothing further may be written.
    ids::Controller controllerId;
    if (!support::readId(params.controller(), reply, &support::Reply::schemaValidationErrorNotFound,
                         controllerId)) {
        return reply.status();
    }
    std::vector<std::uint16_t> disks;
    // The legacy lists name no server: theirs is the local one.
    if (!readDisks(reply, uri, controllerId.value(), utils::LOCAL_SERVER_ID, session, nullptr, disks)) {
        return reply.status();
    }
    json::Array list;
    for (std::uint16_t deviceId : disks) {
        json::Object disk;
        disk[JsonConstants::DEVICE_ID] = json::UInt64(deviceId);
        disk[JsonConstants::URI] = json::String(legacyDiskUri(controllerText, deviceId));
        list.Insert(disk);
    }
    // A controller without disks gives an empty list and a count of 0, not a failure.
    response[JsonConstants::PHYSICAL_DISKS] = list;
    response["count"] = json::UInt64(disks.size());
    // The reference points into the response, so both links land in the answer without a further
    // assignment.
    json::Object& uris = response[JsonConstants::URI];
    uris[JsonConstants::SELF] = json::String(uri);
    uris[JsonConstants::ROOT] =
        json::String(utils::Preferences::get_instance()->get_uri_prefix() + "/" + JsonConstants::SUMMARY);
    return reply.status();
}

// The legacy list for one enclosure. It is leaner than the list of the whole controller: the
// entries hold only a URI, and there is no count and no links.
http::HTTPCommand::HTTPStatus_
PhysicalDisksPlugin::getPhysicalDisksInEnclosure(const RequestTarget& params, const json::Object& /*request*/,
                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    const std::string controllerText = params.controller().text();
    const EnclosureId& enclosure = params.enclosure();
    // Both ids are taken out before they are checked; they must not be used until the inRange
    // tests below have passed.
    const std::uint32_t controllerId = params.controller().value();
    const ids::Enclosure enclosureId = enclosure.id();
    // An enclosure id of 0 names no enclosure here; controller 0 is the usual one.
    if (!params.controller().inRange() || !enclosure.inRange() || enclosureId.value() == 0) {
        return reply.pathIdNotANumber();
    }
    std::vector<std::uint16_t> disks;
    // The address of the enclosure id selects the filter; passing nullptr here would list the
    // whole controller.
    if (!readDisks(reply, uri, controllerId, utils::LOCAL_SERVER_ID, session, &enclosureId, disks)) {
        return reply.status();
    }
    json::Array list;
    for (std::uint16_t deviceId : disks) {
        json::Object disk;
        disk[JsonConstants::URI] = json::String(legacyDiskUri(controllerText, deviceId));
        list.Insert(disk);
    }
    response[JsonConstants::PHYSICAL_DISKS] = list;
    return reply.status();
}

// The drives of a controller on the named server, each as a full document. The list is built in a
// local array and joins the response only at the end.
http::HTTPCommand::HTTPStatus_ PhysicalDisksPlugin::getPhysicalDeviceList(const RequestTarget& params,
                                                                          const json::Object& /*request*/,
                                                                          json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    const std::string controllerText = params.controller().text();
    std::string serverId;
    // The server id is settled before the controller id is looked at, so a request with both wrong
    // is answered for its server.
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId)) {
        return reply.status();
    }
    const std::uint32_t controllerId = params.controller().value();
    // Only the range is tested, so controller 0 is accepted.
    if (!params.controller().inRange()) {
        return reply.pathIdNotANumber();
    }
    std::vector<std::uint16_t> disks;
    if (!readDisks(reply, uri, controllerId, serverId, session, nullptr, disks)) {
        return reply.status();
    }
    json::Array list;
    addDriveDocuments(
        [&list](const json::BuildObject& build) {
            // Indexing at the current size appends a new element, and the builder fills it in
            // place. With three elements present, index 3 becomes the fourth.
            json::ObjectBuilder element(list[list.Size()]);
            build(element);
        },
        disks, serverId, controllerText, controllerId, session);
    reply.success();
    // The number of ids equals the length of the list, because addDriveDocuments adds an element
    // even for a drive without a document.
    response["count"] = json::UInt64(disks.size());
    response["physicalDevices"] = std::move(list);
    return reply.status();
}

// The drives of one enclosure on the named server, as full documents under "values". The entries
// go through ListEntries, which is given the command and the response, instead of a local array.
http::HTTPCommand::HTTPStatus_
PhysicalDisksPlugin::getPhysicalDeviceinEnclosure(const RequestTarget& params,
                                                  const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    const std::string controllerText = params.controller().text();
    std::string serverId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId)) {
        return reply.status();
    }
    const EnclosureId& enclosure = params.enclosure();
    const std::uint32_t controllerId = params.controller().value();
    const ids::Enclosure enclosureId = enclosure.id();
    // Unlike the legacy enclosure list, this one lets an enclosure id of 0 through; only ids out
    // of range are refused.
    if (!params.controller().inRange() || !enclosure.inRange()) {
        utils::formatted_log_t(utils::DEBUG, "returning from !nCtrlId || !nEnclId");
        return reply.pathIdNotANumber();
    }
    utils::formatted_log_t(utils::DEBUG, "nCtrlId:%1%") % controllerId;
    utils::formatted_log_t(utils::DEBUG, "nEnclId:%1%") % enclosureId;
    std::vector<std::uint16_t> disks;
    if (!readDisks(reply, uri, controllerId, serverId, session, &enclosureId, disks)) {
        return reply.status();
    }
    // Created only after the disks have been read, so a failed read is answered before any list is
    // begun.
    support::ListEntries values(*getHTTPCommand(), response, "values");
    addDriveDocuments([&values](const json::BuildObject& build) { values.addObject(build); }, disks, serverId,
                      controllerText, controllerId, session);
    // The list is finished before its size is read and the success is set. The count comes from
    // the list itself, not from the number of ids.
    values.finish();
    const std::size_t count = values.size();
    reply.success();
    response["count"] = json::UInt64(count);
    return reply.status();
}

} // namespace plugins
