// The scan document of a controller's foreign configurations: the counts of
// locked drives and, when no drive is locked with a foreign key, the
// foreign drive groups, virtual drives and spares as their own resources
// answer them.
#include "plugins/foreignconfig/ForeignConfigPlugin.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/MemberReads.h"

#include "plugins/logicaldrive/ForeignVirtualDriveBuilder.h"
#include "plugins/model/ControllerReads.h"
#include "plugins/model/DriveGroupListAnswer.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/SpareDocument.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace plugins {

using HTTP = http::HTTPCommand;

namespace {

const char* const FOREIGN = "FOREIGN";

// The whole part of a number read from the scan, 0 for one that is not
// above 0.
std::uint32_t wholeNumber(double number)
{
    return static_cast<std::uint32_t>(std::trunc(number > 0 ? number : 0));
}

// Appends the "value" of an answer of 200; null for one of 200 that holds
// none (a virtual drive that stands in no foreign drive group).
void appendValue(HTTP::HTTPStatus_ status, const json::Object& answer, json::Array& list)
{
    if (status == HTTP::HTTP_SUCCESS_OK) {
        list.Insert(support::copyAt(answer, "value"));
    }
}

} // namespace

ForeignConfigPlugin::Status ForeignConfigPlugin::scanForeignConfiguration(const RequestTarget& params,
                                                                          const json::Object&,
                                                                          json::Object& response)
{
    // S1. Frame.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Frame f;
    if (!openFrame(params, reply, f)) {
        return reply.status();
    }
    return scanDocument(params, f, response);
}

ForeignConfigPlugin::Status ForeignConfigPlugin::scanDocument(const RequestTarget& params, const Frame& f,
                                                              json::Object& response) const
{
    support::Reply reply(response);
    const model::ControllerReads reads(*f.table, f.controllerId, f.serverId, f.sessionId);
    // S2. The controller's limit of logical drives.
    std::vector<std::uint8_t> ctrlInfo;
    const int infoStatus = reads.controllerInfo(ctrlInfo);
    if (infoStatus != 0) {
        return commandFailure(reply, f, infoStatus);
    }
    const unsigned maxLds = static_cast<unsigned>(
        drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size()).get(drovex::ctrlinfo::kMaxLds));
    // S3.
    json::Object document;
    json::Object self;
    self["uri"] = json::String(f.requestUri);
    self["type"] = json::String("FOREIGN-CONFIGURATION");
    document["self"] = self;
    // S4.-S6. The locked drives of the controller.
    std::uint16_t locked = 0;
    std::uint16_t lockedForeign = 0;
    {
        const PhysicalDeviceList list(*f.table, f.controllerId.value(), f.serverId, f.sessionId);
        if (list.status() != 0) {
            return commandFailure(reply, f, list.status());
        }
        std::vector<std::uint8_t> pdInfo;
        for (const PhysicalDeviceList::Entry& entry : list.entries()) {
            reads.physicalDrive(ids::Device(entry.deviceId), pdInfo); // a failed read leaves zeros
            const drovex::ConstRecord pd(pdInfo.data(), pdInfo.size());
            if (pd.get(drovex::pdinfo::kSecurityLocked) != 0) {
                ++locked;
                if (pd.get(drovex::pdinfo::kSecurityForeign) != 0) {
                    ++lockedForeign;
                }
            }
        }
    }
    // S7. The foreign elements as their resources answer them.
    json::Array virtualDrives;
    json::Array spares;
    json::UnknownElement driveGroups = json::Array();
    if (lockedForeign == 0) {
        const json::Object helper = model::readArrayHelper(f.serverId, f.controllerText, f.sessionId);
        const std::unique_ptr<support::RecommendedOperations> operations =
            physicaldisk::recommendedGroupOperations(*this);
        // The foreign drive groups as their list answers them
        // (drivegroups?foreign=1): its entries, or what a failed list held
        // under "values".
        const std::string controller =
            support::childPath({"servers", f.serverId, "controllers", f.controllerText});
        model::ListedValues groups = model::listDriveGroups(
            *getHTTPCommand(), params,
            {utils::Preferences::get_instance()->get_uri_prefix() + controller + "/drivegroups", f.sessionId},
            model::DriveGroupLocality::Foreign, *operations);
        for (const json::UnknownElement& groupElement : support::arrayAt(helper, "driveGroup")) {
            const json::Object& group = support::objectAt(groupElement);
            if (support::textAt(group, "locality") != FOREIGN) {
                continue;
            }
            // Each foreign virtual drive within the controller's limit (a
            // byte, so each is a target id) as its resource, named "f" + its
            // target id, answers it.
            for (const json::UnknownElement& ldElement : support::arrayAt(group, "logicalDriveInfo")) {
                const double targetId = support::numberAt(ldElement, "targetId");
                ids::Target drive;
                if (targetId > maxLds || !model::targetIdOf(wholeNumber(targetId), drive)) {
                    continue;
                }
                utils::formatted_log_t(utils::DEBUG, "nLDId :  %1% ") % drive;
                json::Object answer;
                appendValue(logicaldrive::answerForeignVirtualDrive(
                                *this,
                                {*f.table, f.serverId, f.controllerText, f.controllerId, drive, f.sessionId,
                                 &physicaldisk::recommendedGroupOperations},
                                answer),
                            answer, virtualDrives);
            }
        }
        // Each foreign spare as its own resource answers it, over the spare
        // records read once for the scan, its drive's recommended operations
        // built by the calls their own GETs run; one that the resource would
        // not answer (a drive id past its range, a spare the records lack) is
        // left out.
        model::ControllerSpares controllerSpares(*operations, *f.table, f.controllerId, f.serverId,
                                                 f.controllerText, f.sessionId);
        for (const json::UnknownElement& spareElement : support::arrayAt(helper, "spares")) {
            const json::Object& spare = support::objectAt(spareElement);
            if (support::textAt(spare, "locality") != FOREIGN) {
                continue;
            }
            const double number = support::numberAt(spare, "deviceId");
            const double deviceId = std::trunc(number > 0 ? number : 0);
            json::Object value;
            if (deviceId <= MAX_DEVICE_ID &&
                controllerSpares.document(ids::Device(static_cast<std::uint16_t>(deviceId)), value)) {
                spares.Insert(std::move(value));
            }
        }
        driveGroups = std::move(groups.values);
    }
    // S8.-S12.
    json::Object properties;
    properties["lockedPhysicalDeviceCount"] = json::Number(locked);
    properties["lockedForeignPhysicalDeviceCount"] = json::Number(lockedForeign);
    properties["virtualDrives"] = virtualDrives;
    properties["driveGroups"] = driveGroups;
    properties["spares"] = spares;
    document["properties"] = properties;
    json::Object uris;
    uris["controller"] = json::String(support::controllerUri(f.serverId, f.controllerText));
    document["uris"] = uris;
    const Status status = reply.success();
    response["value"] = document;
    return status;
}

std::uint16_t ForeignConfigPlugin::getForeignConfigCount(const RequestTarget& params, const Frame& frame,
                                                         json::Object& document) const
{
    LOG_FUNCTION_ENTRY();
    const Status status = scanDocument(params, frame, document);
    return status == HTTP::HTTP_SUCCESS_OK ? 0 : static_cast<std::uint16_t>(status);
}

} // namespace plugins
