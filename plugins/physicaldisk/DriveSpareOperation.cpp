// The SPARE operation of a drive: make it a global hot spare or a dedicated
// hot spare of chosen drive groups, and remove it as a spare.
#include "plugins/model/ConfigurationRead.h"
#include "plugins/model/ControllerKind.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/physicaldisk/DedicatedSpareRules.h"
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveGroupDocuments.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/DriveOperationReads.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/ElementUri.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

namespace {

const char* const BK_GENERATION = "BK";
const char* const FOREIGN = "FOREIGN";

// The drive-group numbers of the links: false unless every link is the URI
// of a drive group of the drive's own server and controller.
bool driveGroupNumbersOf(const json::Array& links, const DriveRequest& drive,
                         std::vector<std::uint32_t>& numbers)
{
    for (const json::UnknownElement& link : links) {
        const std::string text = link.Is<json::String>() ? link.CastTo<json::String>().Value() : "";
        std::uint32_t number = 0;
        if (!support::readOwnElementUri(text, support::UriKind::DriveGroup, drive.serverId,
                                        drive.controllerId, number)) {
            utils::formatted_log_t(utils::ERROR, "not a drive group of this controller: %1%") % text;
            return false;
        }
        numbers.push_back(number);
    }
    return true;
}

// The target id of a drive group of the array-helper document; false for a
// group without virtual drives.
bool firstTargetId(const json::Object& group, std::uint8_t& targetId)
{
    const json::Array& info = support::arrayAt(group, "logicalDriveInfo");
    if (info.Empty() || support::objectAt(info, 0).Find("targetId") == support::objectAt(info, 0).end()) {
        return false;
    }
    targetId = static_cast<std::uint8_t>(static_cast<long long>(support::numberAt(info, 0, "targetId")));
    return true;
}

// The configuration and the array-helper document of the descriptor: the
// kept ones of a list of descriptors, else read for this one.
class SpareReads {
public:
    explicit SpareReads(const DriveRequest& drive)
        : m_drive(drive),
          m_configuration(drive.reads != nullptr ? &drive.reads->records().configuration(drive.context())
                                                 : nullptr,
                          *drive.table, ids::Controller(drive.controllerId), drive.serverId, drive.session)
    {
    }

    bool configured() const { return m_configuration.status() == 0; }
    support::ConfigDataView configuration() const { return m_configuration.configuration(); }
    // Gives back a configuration read for this descriptor.
    void release() { m_configuration.release(); }

    // The scan's answer; its document is shared, never copied.
    model::ArrayHelperAnswer arrayHelper() const
    {
        const auto ask = [this] {
            return model::arrayHelperAnswer(m_drive.serverId, m_drive.controllerText, m_drive.session);
        };
        return m_drive.reads == nullptr ? ask() : m_drive.reads->arrayHelper(ask);
    }

private:
    const DriveRequest& m_drive;
    model::ConfigurationRead m_configuration;
};

// The descriptor's REMOVE: a spare that is not offered to become one.
bool offersRemoval(const drovex::ConstRecord& pd)
{
    return !pd.flag(drovex::pdinfo::kAllowMakeSpare) && pd.flag(drovex::pdinfo::kAllowRemoveSpare);
}

// The controllers whose descriptors may offer the dedicated type: Brimlok
// hardware RAID.
bool offersDedicatedType(const DriveRequest& drive)
{
    std::string generation;
    return readGeneration(drive, generation) && generation == BK_GENERATION && !softwareRaid(drive);
}

} // namespace

namespace physicaldisk {

support::Reply::Status spareDescriptor(const BasePlugin& /*plugin*/, const DriveRequest& drive,
                                       const json::Object& /*request*/, support::Reply& reply,
                                       json::Object& response)
{
    // 2-7. The controller and the drive records.
    Bytes ctrl;
    Bytes pd;
    if (!readRecords(drive, reply, ctrl, pd)) {
        return reply.status();
    }
    // 8.
    json::Object value = descriptorHead(drive);
    json::Object properties = operationProperties(
        JsonConstants::TYPE_SPARE, {JsonConstants::ACTION_CREATE, JsonConstants::ACTION_REMOVE});
    utils::formatted_log_t(utils::DEBUG, "bkPDInfo.allowedOps.makeSpare = %1%") %
        view(pd).flag(drovex::pdinfo::kAllowMakeSpare);
    std::vector<bool> allowed = {false, false};
    json::Array spareTypes;
    json::Array driveGroups;
    if (view(pd).flag(drovex::pdinfo::kAllowMakeSpare)) {
        // 9. Global always; dedicated for the native drive groups it suits.
        allowed = {drive.fullAccess, false};
        spareTypes.Insert(json::String(JsonConstants::SPARE_TYPE_GLOBAL));
        SpareReads reads(drive);
        const bool configured = reads.configured();
        const model::ArrayHelperAnswer helper = reads.arrayHelper();
        if (helper.status != http::HTTPCommand::HTTP_SUCCESS_OK) {
            return reply.childFailure(helper.status);
        }
        const json::Array& groups = support::arrayAt(*helper.document, "driveGroup");
        utils::formatted_log_t(utils::DEBUG, "iCount:%1%") % groups.Size();
        const std::string groupBase = utils::Preferences::get_instance()->get_uri_prefix() + "/" +
                                      JsonConstants::SERVERS + "/" + drive.serverId + "/" +
                                      JsonConstants::CONTROLLERS + "/" + drive.controllerText + "/" +
                                      JsonConstants::DRIVE_GROUPS + "/";
        for (std::size_t i = 0; configured && i < groups.Size(); ++i) {
            const json::Object& group = support::objectAt(groups, i);
            std::uint8_t targetId = 0;
            if (support::textAt(group, "locality") == FOREIGN || !firstTargetId(group, targetId)) {
                continue;
            }
            if (isEligibleForDedicatedSpare(drive.context(), targetId, reads.configuration(), view(ctrl),
                                            view(pd))) {
                driveGroups.Insert(json::String(groupBase + std::to_string(i)));
            }
        }
        reads.release();
        if (!driveGroups.Empty()) {
            value[JsonConstants::PARAMETERS][JsonConstants::DRIVE_GROUPS] = driveGroups;
        }
        if (offersDedicatedType(drive) && !driveGroups.Empty()) {
            spareTypes.Insert(json::String(JsonConstants::SPARE_TYPE_DEDICATED));
        }
    } else if (offersRemoval(view(pd))) {
        // 10. The type the spare has.
        allowed = {false, drive.fullAccess};
        if (view(pd).flag(drovex::pdinfo::kIsSpare)) {
            spareTypes.Insert(json::String(JsonConstants::SPARE_TYPE_DEDICATED));
        } else if (view(pd).flag(drovex::pdinfo::kIsGlobalSpare)) {
            spareTypes.Insert(json::String(JsonConstants::SPARE_TYPE_GLOBAL));
        }
    }
    if (!spareTypes.Empty()) {
        value[JsonConstants::PARAMETERS]["allowedSpareType"] = spareTypes;
    }
    // 12, 13.
    properties[JsonConstants::IS_ALLOWED] = booleans(allowed);
    properties[JsonConstants::IS_REBOOT_REQUIRED] = booleans({false, false});
    properties[JsonConstants::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    properties[JsonConstants::STATE] = json::String(JsonConstants::ACTION_NONE);
    value[JsonConstants::PROPERTIES] = json::UnknownElement(std::move(properties));
    return answerDescriptor(reply, response, value);
}

} // namespace physicaldisk

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskSpareOperation(const RequestTarget& params,
                                                                             const json::Object& request,
                                                                             json::Object& response)
{
    return answerDescriptorRequest(*this, *getHTTPCommand(), params, request, response,
                                   "plugins::PhysicalDiskPlugin::getPhysicalDiskSpareOperation",
                                   &spareDescriptor);
}

PhysicalDiskPlugin::Status PhysicalDiskPlugin::setPhysicalDiskSpareOperation(const RequestTarget& params,
                                                                             const json::Object& request,
                                                                             json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setPhysicalDiskSpareOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 2-5. The opening, the repository before the template values.
        DriveRequest drive;
        drive.neighbours = m_neighbours;
        Bytes pd;
        if (!openDriveRecord(host(), *getHTTPCommand(), params, Opening::PostRepositoryFirst, reply, drive,
                             pd)) {
            return reply.status();
        }
        // The declared body, once the drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        // 6.
        // A missing "parameters" or "spareType", or one of another kind, is
        // refused as a type the operation does not offer.
        const std::string action = actionOf(request);
        const support::StrictMember<const json::Object*> parametersMember =
            support::strictObject(support::memberOf(request, JsonConstants::PARAMETERS));
        if (!parametersMember.valid()) {
            return reply.operationNotAllowed();
        }
        const json::Object& parameters = *parametersMember.value;
        const support::StrictMember<std::string> spareTypeMember =
            support::strictText(support::memberOf(parameters, "spareType"));
        if (!spareTypeMember.valid()) {
            return reply.operationNotAllowed();
        }
        const std::string& spareType = spareTypeMember.value;
        const bool global = spareType == JsonConstants::SPARE_TYPE_GLOBAL;
        const bool dedicated = spareType == JsonConstants::SPARE_TYPE_DEDICATED;
        if (action == JsonConstants::ACTION_REMOVE && (global || dedicated)) {
            // 8. Only a spare the descriptor offers to remove.
            if (!offersRemoval(view(pd))) {
                return reply.stateDoesNotSupportOperationAt(drive.uri);
            }
            return sendDriveCommand(drive, reply, pd, drive.table->removeHotSpare);
        }
        if (action != JsonConstants::ACTION_CREATE || !(global || dedicated)) {
            // 7, 9.
            return reply.operationNotAllowed();
        }
        if (!view(pd).flag(drovex::pdinfo::kAllowMakeSpare)) {
            return reply.stateDoesNotSupportOperationAt(drive.uri);
        }
        if (global) {
            return sendDriveCommand(drive, reply, pd, drive.table->makeGlobalHotSpare);
        }
        // Each link names one drive group of this controller, or nothing
        // more is read and no command is sent.
        const support::StrictMember<const json::Array*> linksMember =
            support::strictArray(support::memberOf(parameters, JsonConstants::DRIVE_GROUPS));
        if (!linksMember.valid()) {
            return reply.operationNotAllowed();
        }
        const json::Array& links = *linksMember.value;
        std::vector<std::uint32_t> numbers;
        if (!driveGroupNumbersOf(links, drive, numbers)) {
            return reply.operationNotAllowed();
        }
        // A dedicated spare only where the descriptor offers the type.
        if (!offersDedicatedType(drive)) {
            utils::formatted_log_t(utils::ERROR, "the controller offers no dedicated hot spare");
            return reply.operationNotAllowed();
        }
        // The dedicated steps: 1. the records.
        Bytes ctrl;
        Bytes candidate;
        if (!readController(drive, reply, ctrl) || !readDrive(drive, reply, candidate)) {
            return reply.status();
        }
        // 2, 3. The named drive groups.
        if (links.Empty()) {
            return reply.emptyDriveGroupList();
        }
        const DriveGroupDocuments documents(*this, drive);
        std::vector<std::uint32_t> answered;
        for (std::uint32_t named : numbers) {
            utils::formatted_log_t(utils::DEBUG, "Make Dedicated spare requested for DGID = %1%") % named;
            if (documents.answers(named)) {
                answered.push_back(named);
            }
        }
        // 4-7. Their spans.
        const std::vector<std::uint16_t> references =
            eligibleSpanReferences(drive.context(), answered, view(ctrl), view(candidate), documents);
        if (references.empty()) {
            // None of the named drive groups is one the descriptor offers.
            utils::formatted_log_t(utils::ERROR, "no named drive group may take the drive as its spare");
            return reply.operationNotAllowed();
        }
        // 8. The count saturates: the command refuses more references than
        // a spare record holds, never a count that wrapped to a small one.
        const auto count = static_cast<std::uint8_t>(
            std::min<std::size_t>(references.size(), std::numeric_limits<std::uint8_t>::max()));
        const auto sequence = static_cast<std::uint16_t>(view(candidate).get(drovex::pdinfo::kSequence));
        return answerResult(drive, reply,
                            drive.table->makeDedicatedHotSpare(
                                drive.controllerId, drive.deviceId, sequence, count, references.data(),
                                drive.serverId.c_str(), drive.session.c_str()));
    });
}

} // namespace plugins
