// The older resource of one logical drive, acting on the local server:
// GET, POST and DELETE /controller/{controller_id}/logicaldrive/{logicaldrive_id}.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/logicaldrive/LegacyDriveDetail.h"
#include "plugins/logicaldrive/VirtualDriveArithmetic.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/LegacyDriveReads.h"
#include "plugins/model/OperatingSystemDriveCheck.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <string>
#include <vector>

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t MAX_NAME_LENGTH = 15;

// {"self": the request URI, "root": the URI prefix + "/summary"}
// The request URI and the prefix: both of the one request.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object legacyUris(const std::string& requestUri, const std::string& uriPrefix)
{
    json::Object uri;
    uri["self"] = json::String(requestUri);
    uri["root"] = json::String(uriPrefix + "/summary");
    return uri;
}

// The identifiers and the command table of a legacy request, with the
// refusals the handler gives.
// The two refusals of a legacy request: each handler names its pair once.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
model::OpeningPolicy legacyOpening(support::Reply::Answer badIdentifier, support::Reply::Answer noTable)
{
    model::OpeningPolicy policy = model::elementOpening(PathValue::LogicalDrive);
    policy.steps = {model::OpeningStep::Controller, model::OpeningStep::Element, model::OpeningStep::Table};
    policy.badController = badIdentifier;
    policy.badElement = badIdentifier;
    policy.noTable = noTable;
    return policy;
}

// The first steps of a legacy request: the local server, then `policy`'s.
bool legacyTarget(const RequestTarget& params, model::HandlerTarget& target, support::Reply& reply,
                  const model::OpeningPolicy& policy, ids::Controller& controllerId, std::uint32_t& driveId)
{
    target.serverId = model::localServerId();
    if (!support::serverIdNotEmpty(target.serverId, reply) ||
        !model::checkTarget(params, policy, reply, target)) {
        return false;
    }
    controllerId = target.controllerId;
    driveId = target.element.number();
    return true;
}

// The first steps of the changing handlers (their rows grant full access
// only): the identifiers (404), the command table (500).
bool legacyChangeTarget(const RequestTarget& params, model::HandlerTarget& target, support::Reply& reply,
                        ids::Controller& controllerId, std::uint32_t& driveId)
{
    static const model::OpeningPolicy change = legacyOpening(&support::Reply::schemaValidationErrorNotFound,
                                                             &support::Reply::repositoryNotInitialized);
    return legacyTarget(params, target, reply, change, controllerId, driveId);
}

// Slot 101 into a zero-filled record; a failure answers as step 9 does, and
// so does an id above 255, which names no virtual drive.
bool readDriveInfo(const model::HandlerTarget& target, ids::Controller controllerId, std::uint32_t driveId,
                   Bytes& ldInfo, support::Reply& reply)
{
    ldInfo.assign(drovex::ldinfo::kSize, 0);
    ids::Target named;
    const int status =
        model::targetIdOf(driveId, named)
            ? target.table->getLogicalDriveInfo(controllerId.value(), named.value(), ldInfo.data(),
                                                target.serverId.c_str(), target.session.c_str())
            : model::ELEMENT_NOT_FOUND_STATUS;
    if (status != 0) {
        // The virtual drive the path names: one the controller does not have is not there.
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        model::pathElementReadFailure(reply, target, status);
        return false;
    }
    return true;
}

// "associatedVirtualDrives" of an SSD-cache drive: the controller's SSD-cache
// drives with their size and state, from the records documentStatus read.
json::Array cacheDrives(model::LegacyDriveReads& records)
{
    std::vector<std::uint8_t> targetIds;
    records.controller().sscdTargetIds(targetIds);
    json::Array drives;
    for (const std::uint8_t targetId : targetIds) {
        const model::KeptRecord& kept = records.driveInfo(ids::Target(targetId));
        const drovex::ConstRecord info(kept.bytes.data(), kept.bytes.size());
        double value = 0;
        std::string unit;
        utils::Conversion::convertSizeInBlocksToSuitableUnits(info.get(drovex::ldinfo::kSizeBlocks), value,
                                                              unit);
        json::Object drive;
        drive["index"] =
            json::String(std::to_string(targetId) + ", " + info.text(drovex::configdata::kLdName) + ", " +
                         std::to_string(static_cast<long long>(value)) + " " + unit);
        drive["state"] = json::Number(static_cast<double>(info.get(drovex::configdata::kLdState)));
        drives.Insert(drive);
    }
    return drives;
}

} // namespace

LogicalDrivePlugin::Status LogicalDrivePlugin::getLogicalDriveInfoInDetail(const RequestTarget& params,
                                                                           const json::Object& /*request*/,
                                                                           json::Object& response)
{
    // 1-4.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::HandlerTarget target = model::start(*getHTTPCommand());
    ids::Controller controllerId;
    std::uint32_t driveId = 0;
    // 5. The command table too: every refusal answers 200.
    static const model::OpeningPolicy read = legacyOpening(&support::Reply::schemaValidationErrorWithOk,
                                                           &support::Reply::repositoryNotInitializedWithOk);
    if (!legacyTarget(params, target, reply, read, controllerId, driveId)) {
        return reply.status();
    }

    // 6-7. An id above 255 names no virtual drive.
    ids::Target named;
    model::LegacyDriveReads records(*target.table, controllerId, target.serverId, target.session);
    support::ConfigDataView config(nullptr, 0);
    int status =
        model::targetIdOf(driveId, named) ? records.driveInfo(named).status : model::ELEMENT_NOT_FOUND_STATUS;
    if (status != 0) {
        // The virtual drive the path names: one the controller does not have is not there.
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::pathElementReadFailure(reply, target, status);
    }
    status = records.configuration(config);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    const model::KeptRecord& kept = records.driveInfo(named);
    const drovex::ConstRecord info(kept.bytes.data(), kept.bytes.size());

    // 8-9. The block size of the member drives gives the size its unit.
    const model::VirtualDriveReads& reads = records.controller();
    const vdrive::PertainingDrives members = vdrive::pertainingDrives(
        config, named.value(), [&reads](std::uint16_t deviceId, std::uint32_t& blockSize, bool& foreign) {
            reads.memberDrive(ids::Device(deviceId), blockSize, foreign);
        });
    vdrive::fillLegacyDriveDetail(response,
                                  {info, named.value(), members.userDataBlockSize, params.access().full});

    // 10. A failure answers after what the document holds so far.
    status = records.cacheMemberStatus(named);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    int controllerStatus = 0;
    const Bytes& ctrlInfo = reads.keptControllerInfo(controllerStatus);
    const drovex::ConstRecord controller(ctrlInfo.data(), ctrlInfo.size());
    if (info.get(drovex::configdata::kLdIsSscd) == 0) {
        json::Object additional;
        const bool cacheEnabled = reads.isCacheEnabled(named);
        additional["isCacheEnabled"] = json::Number(cacheEnabled ? 1 : 0);
        if (cacheEnabled) {
            const bool cached = controller.get(drovex::ctrlinfo::kCachedCount) != 0;
            additional["isCached"] = json::Number(cached ? 1 : 0);
            if (cached) {
                additional["cacheType"] =
                    json::Number(controller.flag(drovex::ctrlinfo::kAdapterStatusSSCPolicyWB) ? 1 : 0);
            }
        }
        response["additionalProp"] = additional;
    } else {
        response["associatedVirtualDrives"] = cacheDrives(records);
    }

    // 11-13.
    const std::string uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();
    response["uri"] = legacyUris(target.uri, uriPrefix);
    json::Object links;
    links["operations"] =
        json::String(uriPrefix + "/operations" + utils::Conversion::trimPrefixURI(target.uri));
    response["links"] = links;
    response["physicalDisks"] = json::Array();

    // 14-15.
    if (controllerStatus != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % controllerStatus;
        return model::commandFailure(reply, target, controllerStatus);
    }
    const char* type = controller.flag(drovex::ctrlinfo::kFeatureFlagsHvnLine) ? JC::NORMAL
                       : info.get(drovex::configdata::kLdIsSscd) == 0          ? "TYPE_NORMAL"
                                                                               : "TYPE_TORVANE";
    response["ldType"] = json::String(type);
    return reply.success();
}

LogicalDrivePlugin::Status LogicalDrivePlugin::setPyrrhexDriveProperties(const RequestTarget& params,
                                                                         const json::Object& request,
                                                                         json::Object& response)
{
    // 1-6.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::HandlerTarget target = model::start(*getHTTPCommand());
    ids::Controller controllerId;
    std::uint32_t driveId = 0;
    if (!legacyChangeTarget(params, target, reply, controllerId, driveId)) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO& table = *target.table;

    // 8, checked before anything is read: the declared body
    // (VirtualDriveBodies.h), then a name of at most 15 characters.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    const std::string name = support::textAt(request, "name");
    if (name.size() > MAX_NAME_LENGTH) {
        return reply.nameTooLong();
    }
    // One of the codes the body takes.
    const auto writeCode = static_cast<std::uint8_t>(std::stoul(support::textAt(request, "writePolicy")));

    // 7.
    Bytes ldInfo;
    if (!readDriveInfo(target, controllerId, driveId, ldInfo, reply)) {
        return reply.status();
    }

    // 8-9. The read-ahead and cached-I/O bits stay; the write bits are the code.
    const drovex::MutableRecord info(ldInfo.data(), ldInfo.size());
    info.setText(drovex::configdata::kLdName, name);
    const auto old = static_cast<std::uint16_t>(info.get(drovex::configdata::kLdDefaultCachePolicy));
    info.set(drovex::configdata::kLdDefaultCachePolicy,
             (getReadPolicy(old) | getIOPolicy(old) | writeCode) & 0xFFU);

    // 10-11.
    const int status = table.setLogicalDriveProperties(controllerId.value(), ldInfo.data(),
                                                       target.serverId.c_str(), target.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    response["uri"] = legacyUris(target.uri, utils::Preferences::get_instance()->get_uri_prefix());
    return reply.success();
}

LogicalDrivePlugin::Status LogicalDrivePlugin::deleteLogicalDrive(const RequestTarget& params,
                                                                  const json::Object& /*request*/,
                                                                  json::Object& response)
{
    // 1-4.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::HandlerTarget target = model::start(*getHTTPCommand());
    ids::Controller controllerId;
    std::uint32_t driveId = 0;
    if (!legacyChangeTarget(params, target, reply, controllerId, driveId)) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO& table = *target.table;
    const auto targetId = static_cast<std::uint8_t>(driveId);

    // 5. The drive answers for itself, then the body: none.
    Bytes ldInfo;
    if (!readDriveInfo(target, controllerId, driveId, ldInfo, reply) ||
        !support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }

    // 6. A drive that could not be checked counts as the operating system's.
    const model::OperatingSystemDriveCheck check(table, controllerId, target.serverId, target.session);
    const model::OperatingSystemDriveCheck::Result os = check.virtualDrive(ids::Target(targetId));
    if (os != model::OperatingSystemDriveCheck::NOT_OPERATING_SYSTEM) {
        utils::formatted_log_t(utils::ERROR, "logical drive %1% not deleted: %2%") % driveId %
            (os == model::OperatingSystemDriveCheck::UNCHECKED
                 ? "its operating-system partitions could not be read"
                 : "it holds the operating system");
        return reply.operationRefusedForElementWithOk("DELETE");
    }

    // 7-8.
    const int status = table.deleteLogicalDrive(controllerId.value(), targetId, 0, target.serverId.c_str(),
                                                target.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    return reply.success();
}

} // namespace plugins
