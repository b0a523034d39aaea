/*
 * Reads the records of a virtual drive and its controller and answers yes-or-no and naming
 * questions about them for the operations. The record readers have two sources: the records kept
 * in request.reads when a list of descriptors shares them, or else a command run through the
 * table. They return a status, 0 for success, which callers check before using the bytes. The
 * predicates return a bare bool, so a failed read is folded into the answer, and which way it
 * falls differs from one to the next.
 */
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"

#include "plugins/model/MaintenancePredicates.h"
#include "plugins/model/OperatingSystemDriveCheck.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/virtualdriveoperations/KeptReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/CtrlInfoProductNames.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {
namespace vdops {

namespace {

// `kept` as a read into `record` would leave it: its status.
int copied(const model::KeptRecord& kept, std::vector<std::uint8_t>& record)
{
    // The caller gets its own copy and may change it without touching the kept record. The bytes
    // are copied for a failed status too.
    record = kept.bytes;
    return kept.status;
}

model::MaintenancePredicates predicatesOf(const VirtualDriveRequest& request)
{
    // The kept records are not handed over, so a question asked through this object does not use
    // request.reads.
    return model::MaintenancePredicates(request.table(), request.controllerId, request.target.serverId,
                                        request.target.session);
}

} // namespace

int readLdInfo(const VirtualDriveRequest& request, std::vector<std::uint8_t>& ldInfo)
{
    if (request.reads != nullptr) {
        return copied(request.reads->ldInfo(request), ldInfo);
    }
    // Replaces whatever the caller's vector held, so bytes of an earlier record cannot be mistaken
    // for this drive's.
    ldInfo.assign(drovex::ldinfo::kSize, 0);
    return request.table().getLogicalDriveInfo(request.controllerId.value(), request.targetId.value(),
                                               ldInfo.data(), request.server(), request.session());
}

int readCtrlInfo(const VirtualDriveRequest& request, std::vector<std::uint8_t>& ctrlInfo)
{
    if (request.reads != nullptr) {
        return copied(request.reads->ctrlInfo(request), ctrlInfo);
    }
    // The command receives a pointer without a length, so the full record size must be in place
    // before the call.
    ctrlInfo.assign(drovex::ctrlinfo::kSize, 0);
    return request.table().getControllerInfo(request.controllerId.value(), ctrlInfo.data(), request.server(),
                                             request.session());
}

int readPointInTime(const VirtualDriveRequest& request, bool& pointInTime)
{
    std::vector<std::uint8_t> ctrlInfo;
    const int status = readCtrlInfo(request, ctrlInfo);
    // The status is tested first, so the flag is not taken from a failed read. On failure
    // `pointInTime` is false, and the returned status is what tells this from a controller without
    // the support.
    pointInTime =
        status == 0 && drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size())
                               .get(drovex::ctrlinfo::kAdapterOperations2SupportPointInTimeProgress) != 0;
    return status;
}

bool holdsOperatingSystem(const VirtualDriveRequest& request)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::VirtualDriveOperationsPlugin::isOSDrive");
    const model::OperatingSystemDriveCheck check(request.table(), request.controllerId,
                                                 request.target.serverId, request.target.session);
    // UNCHECKED leaves the switch for the error line below, as would an enumerator added later
    // without a case of its own.
    switch (check.virtualDrive(request.targetId)) {
    case model::OperatingSystemDriveCheck::NOT_OPERATING_SYSTEM:
        return false;
    case model::OperatingSystemDriveCheck::OPERATING_SYSTEM:
        return true;
    case model::OperatingSystemDriveCheck::UNCHECKED:
        break;
    }
    utils::formatted_log_t(utils::ERROR,
                           "Virtual drive %1% of controller %2%: whether it holds the operating system could "
                           "not be checked; it is taken to hold it") %
        static_cast<unsigned>(request.targetId.value()) % request.controllerId.value();
    // A false here would make a failed check look like a drive known not to hold the system.
    return true;
}

std::string controllerGeneration(const VirtualDriveRequest& request)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::VirtualDriveOperationsPlugin::getControllerTypeStr");
    // Asks with the request's own session; generationName takes the session apart from the request
    // so that another can be given.
    std::string name = generationName(request, request.target.session);
    utils::formatted_log_t(utils::DEBUG, "controller type = %1%") % name;
    return name;
}

bool associatedToCache(const VirtualDriveRequest& request)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::VirtualDriveOperationsPlugin::isVdAssociatedToCache");
    // Goes through predicatesOf even when request.reads is set.
    return predicatesOf(request).cachedBySsd(request.targetId);
}

bool softwareRaidController(const VirtualDriveRequest& request)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::VirtualDriveOperationsPlugin::isYGVController");
    // Without kept records the shared predicate decides. With them the product name in the kept
    // controller record does, and a kept read that failed answers false.
    if (request.reads == nullptr) {
        return predicatesOf(request).softwareRaid();
    }
    const model::KeptRecord& info = request.reads->ctrlInfo(request);
    return info.status == 0 && drovex::ctrlinfo::isSoftwareRaidProductName(
                                   drovex::ConstRecord(info.bytes.data(), info.bytes.size())
                                       .text(drovex::ctrlinfo::kProductName));
}

std::string generationName(const VirtualDriveRequest& request, const std::string& session)
{
    if (request.reads != nullptr) {
        return request.reads->generation(request, session);
    }
    // The cast to 16 bits loses nothing for a request the frame has opened, as the frame refuses
    // controller ids above 65535.
    return support::generationName(request.table(), static_cast<std::uint16_t>(request.controllerId.value()),
                                   request.target.serverId, session);
}

ControllerFacts controllerFacts(const VirtualDriveRequest& request)
{
    // Both lambdas hold `request` by reference and read nothing until they are called, so the
    // result must not be used after the request is gone.
    return {[&request]() { return controllerGeneration(request); },
            [&request]() { return softwareRaidController(request); }};
}

std::uint16_t sequenceOf(const std::vector<std::uint8_t>& ldInfo)
{
    // Give this a record that readLdInfo filled with status 0: the result is a bare 16-bit number,
    // with no way to report a failed read.
    return static_cast<std::uint16_t>(
        drovex::ConstRecord(ldInfo.data(), ldInfo.size()).get(drovex::ldinfo::kSequence));
}

} // namespace vdops
} // namespace plugins
