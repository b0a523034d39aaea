// The CONFIGURATION descriptor of a drive group: whether a virtual drive may
// be added in its free space now (CLEAR and PURGE are listed, never allowed).
#include "plugins/drivegroupoperations/DriveGroupOperationPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "plugins/drivegroupoperations/ScanEntry.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

// Bit 0 of the four option bytes read as one little-endian number: bytes 05 00 00 00 load as 5,
// and 5 & 1 gives 1, so adding is allowed; 04 00 00 00 gives 0.
constexpr std::uint32_t kAddConfigurationAllowed = 1;
// Tested as a mask on the drive's kProgActive field, so other activities recorded in the same
// field do not count as a rebuild.
constexpr std::uint32_t kRebuildRunning = 1;

} // namespace

// A direct GET describes itself: its own request URI becomes the self URI, and the null scan makes
// describeConfiguration read the array scan.
DriveGroupOperationPlugin::Status DriveGroupOperationPlugin::getDriveGroupConfigurationOperation(
    const RequestTarget& params, const json::Object& /*request*/, json::Object& response)
{
    return describeConfiguration(params, {getHTTPCommand()->getRequestURI(), nullptr}, response);
}

// Collects the answer for ADD in `add`, which starts from the controller's option bit and is
// afterwards only narrowed with &&, so a later test cannot turn a refusal back into a permission.
// Refusals return through `reply` before the descriptor is handed over.
DriveGroupOperationPlugin::Status
DriveGroupOperationPlugin::describeConfiguration(const RequestTarget& params,
                                                 const model::DescriptorCall& call, json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2.
    // The drive-group identifier is not checked.
    static const model::OpeningPolicy policy = model::driveGroupOpening(
        {model::OpeningStep::Server, model::OpeningStep::Table, model::OpeningStep::Controller},
        &support::Reply::schemaValidationError, &support::Reply::schemaValidationErrorNotFound);
    // Fills `t` with the ids, session, access level and command table that the later steps use;
    // when it fails, the reply already holds the answer.
    model::OperationTarget t;
    if (!model::readTarget(*getHTTPCommand(), params, policy, reply, t)) {
        return reply.status();
    }
    // 5.
    // The operation is the Brimlok line's: another family's drive group has none.
    if (!model::isBkOrUnknown(t)) {
        return reply.operationNotAllowedNotFound();
    }
    // 6.
    std::uint8_t options[4] = {};
    // The status is not looked at. `options` starts zeroed, so a call that leaves it untouched
    // ends with ADD not allowed rather than with an error.
    t.table->getConfigurationAllowedOptions(t.controllerId, options, t.serverId.c_str(), t.session.c_str());
    // 7-8.
    const json::Object scan = call.scan != nullptr ? *call.scan : model::readScan(t);
    json::Object found;
    // The sign is tested before the cast because -1 would become 18446744073709551615 as an
    // unsigned 64-bit number. The name is compared in 64 bits here, not in the low 8 as for HIDE.
    if (t.driveGroupId < 0 || !model::findByName(model::driveGroupsOf(scan),
                                                 static_cast<std::uint64_t>(t.driveGroupId), 64, found)) {
        return reply.operationNotAllowed();
    }
    // 9.
    const std::string upon = model::cutAt(call.selfUri, "/operations/CONFIGURATION");
    // The head takes both URIs: the operation's own and, with the operation's suffix cut off, that
    // of the drive group it acts upon.
    json::Object descriptor = model::descriptorHead(call.selfUri, upon, JC::TYPE_DRIVE_GROUP);
    json::Object properties;
    properties[JC::TYPE] = json::String(JC::TYPE_CONFIGURATION);
    properties[JC::SUB_TYPE] = json::String(JC::NONE);
    // 10-12.
    bool add = (drovex::loadLE(options, sizeof options) & kAddConfigurationAllowed) != 0;
    const dgops::ScanEntry entry = dgops::readScanEntry(found);
    // A drive group of this type takes no further virtual drive, whatever the option bit says.
    add = add && entry.type != JC::TYPE_CONFIGURATION_TORVANE;
    // 13-14. Empty members (65535) have nothing to read; a first span
    // that is no object, or drives that are none, are not checked.
    const std::vector<std::uint16_t> deviceIds = dgops::firstSpanDeviceIds(entry);
    // 15.
    bool rebuilding = false;
    // One buffer serves all the drives; each successful read is evaluated before the next one
    // overwrites it.
    std::vector<std::uint8_t> pdInfo(drovex::pdinfo::kSize, 0);
    // One rebuilding drive settles the question, so the walk stops there and later drives are not
    // read. With no device ids the loop does not run and `rebuilding` stays false.
    for (std::uint16_t deviceId : deviceIds) {
        const int status = t.table->getPhysicalDeviceInfo(t.controllerId, deviceId, pdInfo.data(),
                                                          t.serverId.c_str(), t.session.c_str());
        // Unlike the options and the controller record, a drive that cannot be read ends the whole
        // request, since its rebuild state would be unknown.
        if (status != 0) {
            utils::formatted_log_t(utils::DEBUG, "getPhysicalDeviceInfo failed for PD-Id = %1%") % deviceId;
            return reply.physicalDeviceReadFailed();
        }
        if ((drovex::ConstRecord(pdInfo.data(), pdInfo.size()).get(drovex::pdinfo::kProgActive) &
             kRebuildRunning) != 0) {
            rebuilding = true;
            break;
        }
    }
    // 16-17.
    const json::Array actions = model::texts({JC::ACTION_ADD, JC::ACTION_CLEAR, JC::ACTION_PURGE});
    // The order ADD, CLEAR, PURGE matters: the flags of IS_ALLOWED below are matched to the
    // actions by position.
    properties[JC::ACTION] = actions;
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    add = add && entry.freeValue != 0 && !rebuilding;
    // 18.
    std::vector<std::uint8_t> ctrlInfo(drovex::ctrlinfo::kSize, 0);
    // The record is zeroed beforehand and the status is not tested: if nothing is written, the
    // limit is 0 and the comparison below refuses ADD.
    t.table->getControllerInfo(t.controllerId, ctrlInfo.data(), t.serverId.c_str(), t.session.c_str());
    const auto limit =
        drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size()).get(drovex::ctrlinfo::kMaxLdsPerArray);
    // Strictly less, because the new virtual drive needs a place of its own: with a limit of 16, a
    // group holding 15 passes and one holding 16 does not.
    add = add && entry.targetIds.size() < limit;
    // 19-20.
    properties[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);
    properties[JC::STATE] = json::String(JC::NONE);
    // Access is applied last, so a session without full access still gets the complete descriptor,
    // with ADD shown as false.
    properties[JC::IS_ALLOWED] = model::flags({add && t.fullAccess, false, false});
    // 21.
    descriptor[JC::PROPERTIES] = properties;
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace plugins
