// The diagnostic report of a controller: its descriptor (GET
// .../operations/REPORT) and the report itself (POST): the controller's
// diagnostic document and the lists of its physical devices, virtual drives
// and enclosures and its energy pack, each as its own resource answers it
// (each by a call of its family's builder), gathered into one report file:
//
//   {"energypack": {...}, "controller": {...}, "physicalDisks": [<list>],
//    "logicalDrives": [<list>], "enclosures": [<list>]}
//
// The file gets a name of its own below the report folder
// ("Json_<SAS address>_Diagnostic-<random>.log"); "Location" names it.
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/model/ReportDescriptor.h"
#include "plugins/physicaldisk/DriveListBuilder.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "plugins/support/ReportFiles.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <utility>
#include <vector>

namespace plugins {

using namespace ctrlops;
using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

const char* const VIRTUAL_DRIVES_SEGMENT = "virtualDrives";
const char* const REPORT_STEM_HEAD = "Json_";
const char* const REPORT_STEM_TAIL = "_Diagnostic";
const char* const REPORT_EXTENSION = "log";

// The virtual-drive list as its GET answers it: its entries, the success
// and their count.
json::Object listDocument(model::ListedVirtualDrives& list)
{
    json::Object document;
    json::Array& values = document[JC::VALUE_S] = json::Array();
    for (model::ListedVirtualDrive& drive : list.drives) {
        values.Insert(std::move(drive.entry));
    }
    support::Reply(document).success();
    document[JC::COUNT] = json::UInt64(list.drives.size());
    return document;
}

json::Array one(const json::Object& element)
{
    json::Array array;
    array.Insert(element);
    return array;
}

} // namespace

Status ControllerOperationsPlugin::getControllerReportInfo(const RequestTarget& params,
                                                           const json::Object& /*request*/,
                                                           json::Object& response)
{
    static const FramePolicy policy = {"plugins::ControllerOperationsPlugin::getControllerReportInfo",
                                       {FrameCheck::Server, FrameCheck::Controller, FrameCheck::Table}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
        const int status = r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                                      r.sessionId.c_str());
        if (status != 0) {
            utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
            return r.commandFailure(reply, status, r.controllerUri());
        }
        return model::answerDescriptor(
            reply, response, model::reportDescriptor(r.requestUri, r.controllerUri(), JC::TYPE_CONTROLLER));
    });
}

Status ControllerOperationsPlugin::postControllerReport(const RequestTarget& params,
                                                        const json::Object& /*request*/,
                                                        json::Object& response)
{
    static const FramePolicy policy = {"plugins::ControllerOperationsPlugin::postControllerReport",
                                       {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // 2.
        std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
        const int status = r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                                      r.sessionId.c_str());
        if (status != 0) {
            utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
            return r.commandFailure(reply, status);
        }
        const drovex::ConstRecord ctrlInfo(info.data(), info.size());
        utils::formatted_log_t(utils::DEBUG, "Test controller ID:%1%") % r.controllerId;
        // 4. The controller's path from the template values, whatever the case of the request URI.
        const std::string controller =
            support::childPath({JC::SERVERS, r.serverId, JC::CONTROLLERS, r.controllerText});
        // 5., 6. The controller family, which builds the diagnostic
        // document, reaches this one over its families and health's: its
        // builder is handed to this plugin.
        const model::ControllerResourceQuery query{r.serverId, params.controller(), r.sessionId};
        json::Object diagnostic;
        if (m_builders.diagnostic(*this, query, diagnostic) != http::HTTPCommand::HTTP_SUCCESS_OK) {
            return reply.childRequestFailed();
        }
        const std::string sasAddress = support::textAt(diagnostic, JC::SAS_ADDRESS);
        if (diagnostic.Find(JC::SAS_ADDRESS) == diagnostic.end() ||
            !diagnostic[JC::SAS_ADDRESS].Is<json::String>()) {
            diagnostic[JC::SAS_ADDRESS] = json::String(sasAddress);
        }
        // 7. - 10.
        // The drive list by its own steps, a call.
        json::Object physicalDisks;
        if (physicaldisk::driveListAt(*this, r.serverId, r.controllerText, r.sessionId, physicalDisks) !=
            http::HTTPCommand::HTTP_SUCCESS_OK) {
            return reply.childRequestFailed();
        }
        // The other parts by their families' builders, on the paths their
        // GETs would have.
        const bool logicalDrives = ctrlInfo.get(drovex::ctrlinfo::kMaxLds) != 0;
        json::Object virtualDrives;
        if (logicalDrives) {
            model::ListedVirtualDrives list = m_builders.virtualDrives(
                *this, {getHTTPCommand()->getURIPrefix() + controller + "/" + VIRTUAL_DRIVES_SEGMENT,
                        r.sessionId, params, *getHTTPCommand(), &physicaldisk::recommendedGroupOperations});
            if (!list.listed()) {
                return reply.childRequestFailed();
            }
            virtualDrives = listDocument(list);
        }
        json::Object enclosures;
        if (m_builders.enclosures(*this, query, enclosures) != http::HTTPCommand::HTTP_SUCCESS_OK) {
            return reply.childRequestFailed();
        }
        json::Object report;
        if (ctrlInfo.flag(drovex::ctrlinfo::kHwPresentEnergyPack)) {
            json::Object energyPack;
            if (m_builders.energyPack(*this, query, energyPack) != http::HTTPCommand::HTTP_SUCCESS_OK) {
                return reply.childRequestFailed();
            }
            report[JC::ENERGYPACK] = energyPack;
        }
        // 11.
        report[JC::CONTROLLER] = diagnostic;
        report[JC::PHYSICAL_DISKS] = one(physicalDisks);
        if (logicalDrives) {
            report[JC::LOGICAL_DRIVES] = one(virtualDrives);
        }
        report[JC::ENCLOSURES] = one(enclosures);
        // 12., 13. A report that cannot be written is a failure.
        support::WrittenReport written;
        const std::string stem = REPORT_STEM_HEAD + support::fileNameStem(sasAddress, "") + REPORT_STEM_TAIL;
        if (!support::writeReport(report, stem, REPORT_EXTENSION, written)) {
            return reply.internalFailure();
        }
        getHTTPCommand()->setResponseHeader("Location",
                                            std::string(support::REPORT_WEB_PATH) + written.fileName);
        // 14.
        reply.success();
        json::Object answer;
        answer[JC::SELF] = model::uriAndType(r.requestUri, JC::TYPE_CONTROLLER);
        answer[JC::PROPERTIES][JC::SIZE] = support::reportSizeObject(written.size);
        answer[JC::URIS][JC::CONTROLLERS] = json::String(r.controllerUri());
        response[JC::CONTROLLER] = answer;
        return reply.status();
    });
}

} // namespace plugins
