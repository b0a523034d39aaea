// The server report (POST /servers/{server_id}/server/operations/REPORT):
// the server's document, every controller's document with its physical
// drives, virtual drives, drive groups, enclosures and energy pack, and the
// alert configuration, gathered into one report file whose link the answer
// gives in "Location" ("/report/ServerReport-<random>.log"). The server's
// document and the controllers list are built in process; every other part
// is an in-process child request of the resource that answers it:
//
//   {"system": {...}, "controllers": [{"controller", "physicalDisks", "logicalDrives",
//    "driveGroups", "enclosures", "energypack"}, ...], "alerts": {...}}
//
// GET on the same path describes the operation; GET /diagnostic/server names
// no server and answers 400.
#include "plugins/controller/ControllersPlugin.h"

#include "plugins/framework/BasePluginProxy.h"
#include "plugins/model/ServerOperations.h"
#include "plugins/server/ServerDocumentBuilder.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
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

const char* const REPORT_STEM = "ServerReport";
const char* const REPORT_EXTENSION = "log";
const char* const TYPE_SERVER_REPORT = "SERVER-REPORT";

// A controller's part: the resource behind each link of its document.
struct Part {
    const char* link;    // member of "uris"
    const char* member;  // member of the report entry
    const char* logText; // the debug line that shows the link
    bool required;       // a failure ends the report
};

const Part PARTS[] = {
    {JC::PHYSICAL_DEVICES, JC::PHYSICAL_DISKS, "strPDs:%1%", true},
    {JC::VIRTUAL_DRIVES, JC::LOGICAL_DRIVES, "strLDs:%1%", true},
    {JC::DRIVE_GROUPS, JC::DRIVE_GROUPS, "strDGs:%1%", true},
    {JC::ENCLOSURES, JC::ENCLOSURES, "strEncl:%1%", true},
    {JC::ENERGYPACK, JC::ENERGYPACK, "strEPack:%1%", false},
};

} // namespace

Status ControllersPlugin::getServerDiagReport(const RequestTarget& params, const json::Object& /*request*/,
                                              json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // The path names no server: the report of one server is the POST of
    // /servers/{server_id}/server/operations/REPORT.
    std::string serverId;
    support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId);
    return reply.failed() ? reply.status() : reply.schemaValidationError();
}

Status ControllersPlugin::getServerReportInfo(const RequestTarget& /*params*/,
                                              const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return model::answerServerReportOperation(getHTTPCommand()->getRequestURI(), response);
}

Status ControllersPlugin::postServerReport(const RequestTarget& params, const json::Object& /*request*/,
                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string& uri = getHTTPCommand()->getRequestURI();
    std::string serverId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId)) {
        return reply.status();
    }
    if (support::commandTable() == nullptr) {
        return reply.repositoryNotInitialized();
    }
    const json::Object none;
    const std::string server = support::childPath({JC::SERVERS, serverId});
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    // The server's document as its GET answers it, whatever its status.
    json::Object system;
    server::answerServerDocument(
        {serverId, support::sessionIdText(*getHTTPCommand()), getHTTPCommand()->getURIPrefix() + server},
        system);

    // The controllers list is this plugin's own: built in process as its GET
    // answers it.
    const std::string listPath = server + "/" + JC::CONTROLLERS;
    json::Object list;
    Status status = controllerList(*this, {prefix + listPath, params, *getHTTPCommand()}, list, m_families);
    if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return reply.childFailure(status);
    }
    json::Array controllers;
    auto values = list.Find(JC::VALUE_S);
    const json::Array empty;
    const json::Array& elements =
        values == list.end() ? empty : static_cast<const json::Array&>(values->element);
    for (std::size_t i = 0; i < elements.Size(); ++i) {
        const json::Object& controller = elements[i];
        json::Object entry;
        entry[JC::CONTROLLER] = controller;
        auto uris = controller.Find(JC::URIS);
        const json::Object noLinks;
        const json::Object& links =
            uris == controller.end() ? noLinks : static_cast<const json::Object&>(uris->element);
        for (const Part& part : PARTS) {
            utils::formatted_log_t(utils::DEBUG, part.logText) % support::textAt(links, part.link);
        }
        utils::formatted_log_t(utils::DEBUG, "strCtrlOps:%1%") % support::textAt(links, JC::OPERATIONS);
        for (const Part& part : PARTS) {
            const std::string link = support::textAt(links, part.link);
            if (link.empty()) {
                continue;
            }
            // A sub-request: the resource is the one the controller document
            // links to, held as its route answers it; its status decides.
            json::Object document;
            status = support::getChild(*this, utils::Conversion::trimPrefixURI(link), none, document);
            if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
                utils::formatted_log_t(utils::INFO, "Error Processing URI %1%") % link;
                if (part.required) {
                    return reply.childFailure(status);
                }
            }
            entry[part.member] = document;
        }
        controllers.Insert(entry);
    }
    const std::string alertPath = server + "/" + JC::MONITOR_CONFIG;
    // A sub-request: the alert configuration is the event monitor's, held as
    // its route answers it; its status decides.
    json::Object alerts;
    status = support::getChild(*this, alertPath, none, alerts);
    if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
        utils::formatted_log_t(utils::INFO, "Error Processing URI %1%") % alertPath;
        return reply.childFailure(status);
    }
    json::Object report;
    report[JC::SYSTEM] = system;
    report[JC::CONTROLLERS] = controllers;
    report[JC::ALERTS] = alerts;

    support::WrittenReport written;
    if (!support::writeReport(report, REPORT_STEM, REPORT_EXTENSION, written)) {
        return reply.internalFailure();
    }
    getHTTPCommand()->setResponseHeader("Location", std::string(support::REPORT_WEB_PATH) + written.fileName);
    reply.success();
    json::Object& document = response[JC::SERVER_REPORT];
    document[JC::SELF][JC::URI] = json::String(uri);
    document[JC::SELF][JC::TYPE] = json::String(TYPE_SERVER_REPORT);
    document[JC::PROPERTIES][JC::SIZE] = support::reportSizeObject(written.size);
    // The link names the server of the request.
    document[JC::URIS][JC::SYSTEM_DETAIL] = json::String(prefix + server + "/");
    return reply.status();
}

} // namespace plugins
