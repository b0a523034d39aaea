/*
 * Rolls the conditions of a controller and its parts up into one health result.
 * controllerHealthStatus gathers findings from the controller's record, the drives, the virtual
 * drives and the energy pack, in that order, and writes them out only after the last step. Drive
 * data comes through the DriveRecords it is given, so a caller can supply records it already
 * holds; TableDriveRecords takes them from shared sets and falls back to single reads. A failed
 * read of the controller, a drive or a virtual drive ends the answer with that command's failure,
 * whereas an unreadable energy pack merely adds nothing.
 */
#include "plugins/model/ControllerHealth.h"

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/EnergyPackReads.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <algorithm>
#include <utility>

namespace plugins {
namespace model {

using JC = constants::JsonConstants;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Adds the finding of r's energy pack as the pack's document states it,
// without building that document: nothing when the document could not be
// read (a refused controller id, a failed record read) or its health finds
// nothing to report.
void addEnergyPackFinding(const HealthRequest& r, HealthFindings& findings)
{
    // The document answers only for a controller id it can read and when
    // every record it reads can be read; its health then comes from the
    // pack's status record, with the issue on request (the document always
    // asks for it) about the document's own URI. The request's controller
    // was read in range when the request was made.
    model::EnergyPackRecords records;
    if (model::readEnergyPackRecords(*r.table, r.controllerId(), r.serverId.c_str(), r.session.c_str(),
                                     records) != 0) {
        return;
    }
    // Only the two levels tested below are reported, and a finding without a key has no condition
    // to look up in the health-spec file.
    const Finding finding = energyPackStatusFinding(records.status);
    if ((finding.level != Level::Critical && finding.level != Level::NeedAttention) ||
        finding.key == nullptr) {
        return;
    }
    // Tested ahead of formIssue, so an incomplete condition of the pack ends here with a log line,
    // while one of a drive turns the whole answer into an internal failure.
    if (!conditionComplete(*r.spec, finding.key)) {
        // The pack's own health request fails on it and the document carries
        // no state: the pack adds nothing.
        utils::formatted_log_t(utils::ERROR, "health-spec file incomplete: condition %1%") % finding.key;
        return;
    }
    const std::string uri = support::controllerUri(r.serverId, r.controllerText) + "/" + JC::ENERGYPACK;
    json::Object issue;
    if (formIssue(r, finding.key, {{uri, JC::TYPE_ENERGYPACK}},
                  parametersOf({std::to_string(r.controllerId().value())}), issue)) {
        findings.add(finding.level, issue);
    }
}

} // namespace

// Reads the whole record through the virtual driveRecord and picks the firmware state out of it,
// so a subclass that supplies only records gets this for free. On a failed read `state` keeps its
// old value.
int DriveRecords::driveState(ids::Device deviceId, std::uint16_t& state)
{
    Bytes pd(drovex::pdinfo::kSize, 0);
    const int status = driveRecord(deviceId, pd);
    if (status == 0) {
        state = static_cast<std::uint16_t>(
            drovex::ConstRecord(pd.data(), pd.size()).get(drovex::pdinfo::kFwState));
    }
    return status;
}

// Keeps a reference to r and not a copy, so r must outlive this object.
TableDriveRecords::TableDriveRecords(const HealthRequest& r)
    : m_request(r), m_shared(r.table, r.controllerId(), r.serverId, r.session)
{
}

int TableDriveRecords::deviceIds(std::vector<ids::Device>& ids)
{
    const PhysicalDeviceList list(*m_request.table, m_request.controllerId().value(), m_request.serverId,
                                  m_request.session);
    // Entries are appended: `ids` is not cleared first, and it may have grown even when the
    // returned status is a failure, so check the status before using it.
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        ids.emplace_back(entry.deviceId);
    }
    return list.status();
}

int TableDriveRecords::driveRecord(ids::Device deviceId, std::vector<std::uint8_t>& record)
{
    const SharedRecord* shared = m_shared.drive(deviceId);
    // The copy writes as many bytes as the shared record has, so the sizes must match: a longer
    // one would run past the caller's buffer, a shorter one would leave old bytes at its end.
    if (shared != nullptr && shared->size() == record.size()) {
        std::copy(shared->begin(), shared->end(), record.begin());
        return 0;
    }
    // The caller may pass a buffer used before; zeroing it keeps bytes of an earlier record from
    // showing where the read sets nothing.
    std::fill(record.begin(), record.end(), 0);
    return m_request.table->getPhysicalDeviceInfo(m_request.controllerId().value(), deviceId.value(),
                                                  record.data(), m_request.serverId.c_str(),
                                                  m_request.session.c_str());
}

int TableDriveRecords::virtualDriveRecord(ids::Target targetId, std::vector<std::uint8_t>& record)
{
    const SharedRecord* shared = m_shared.virtualDrive(targetId);
    // Same size rule as for the drives; a missing or differently sized shared record leads to a
    // single read of this target.
    if (shared != nullptr && shared->size() == record.size()) {
        std::copy(shared->begin(), shared->end(), record.begin());
        return 0;
    }
    std::fill(record.begin(), record.end(), 0);
    return m_request.table->getLogicalDriveInfo(m_request.controllerId().value(), targetId.value(),
                                                record.data(), m_request.serverId.c_str(),
                                                m_request.session.c_str());
}

// Takes the state straight from the shared record, without copying a full record for one field as
// the base version does.
int TableDriveRecords::driveState(ids::Device deviceId, std::uint16_t& state)
{
    const SharedRecord* shared = m_shared.drive(deviceId);
    if (shared == nullptr || shared->size() != drovex::pdinfo::kSize) {
        // The qualified name calls the base version directly; an unqualified call would come back
        // to this override and recurse without end. The base then goes through driveRecord, which
        // reads the drive on its own.
        return DriveRecords::driveState(deviceId, state);
    }
    state = static_cast<std::uint16_t>(
        drovex::ConstRecord(shared->data(), shared->size()).get(drovex::pdinfo::kFwState));
    return 0;
}

int addDriveFinding(const HealthRequest& r, DriveRecords& drives, ids::Device device,
                    const std::string& controllerUri, HealthFindings& findings)
{
    std::uint16_t state = 0;
    const int status = drives.driveState(device, state);
    if (status != 0) {
        utils::formatted_log_t(utils::DEBUG, "PD Info failed for pdId=%1% ") % device;
        return status;
    }
    // A null key means that the state has nothing to report, and the drive still counts as read.
    // For device 12 of controller 0 with a finding, the issue's URI ends in "/physicalDevices/12"
    // and its parameters are "0" and "12".
    const Finding finding = driveFinding(state);
    if (finding.key != nullptr) {
        const std::string id = std::to_string(device.value());
        json::Object issue;
        if (formIssue(r, finding.key, {{controllerUri + "/physicalDevices/" + id, JC::TYPE_PHYSICALDEVICE}},
                      parametersOf({std::to_string(r.controllerId().value()), id}), issue)) {
            findings.add(finding.level, issue);
        }
    }
    return 0;
}

int addVirtualDriveFinding(const HealthRequest& r, DriveRecords& drives, ids::Target target,
                           const std::string& controllerUri, HealthFindings& findings)
{
    Bytes ld(drovex::ldinfo::kSize, 0);
    const int status = drives.virtualDriveRecord(target, ld);
    if (status != 0) {
        utils::formatted_log_t(utils::DEBUG, "LD Info failed for ldId=%1% ") % target;
        return status;
    }
    const drovex::ConstRecord record(ld.data(), ld.size());
    // Tested after the read, so a failed read of such a drive still returns its status, and before
    // the state is judged, so no state of it can add a finding.
    if (record.flag(drovex::ldinfo::kIsEpd)) {
        return 0;
    }
    const Finding finding =
        virtualDriveFinding(static_cast<std::uint8_t>(record.get(drovex::ldinfo::kState)));
    if (finding.key != nullptr) {
        const std::string id = std::to_string(target.value());
        json::Object issue;
        if (formIssue(r, finding.key, {{controllerUri + "/virtualDrives/" + id, JC::TYPE_VIRTUALDRIVE}},
                      parametersOf({std::to_string(r.controllerId().value()), id}), issue)) {
            findings.add(finding.level, issue);
        }
    }
    return 0;
}

support::Reply::Status controllerHealthStatus(const HealthRequest& r, DriveRecords& drives,
                                              json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::HealthStatusPluginNew::getControllerHealthStatus");
    support::Reply reply(response);
    if (r.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    const _COMMAND_HELPER_INFO& table = *r.table;
    const char* server = r.serverId.c_str();
    const char* session = r.session.c_str();
    const std::string controller = std::to_string(r.controllerId().value());
    // Collected apart from `response`, so a return from any step below leaves no partial findings
    // in the answer.
    HealthFindings findings;
    // 1. The controller information.
    Bytes info(drovex::ctrlinfo::kSize, 0);
    int status = table.getControllerInfo(r.controllerId().value(), info.data(), server, session);
    if (status != 0) {
        return healthCommandFailure(reply, r, status);
    }
    // This one read serves the conditions here, the test for virtual drives and the energy pack
    // flag.
    const drovex::ConstRecord ctrlInfo(info.data(), info.size());
    // 2. The controller's own conditions.
    const std::vector<std::pair<bool, const char*>> conditions = {
        {ctrlInfo.get(drovex::ctrlinfo::kMemUncorrectableErrorCount) != 0, "11"},
        {ctrlInfo.flag(drovex::ctrlinfo::kAdapterStatusSafeModeBoot), "10"},
        {ctrlInfo.flag(drovex::ctrlinfo::kAdapterStatusCacheIsPinned), "14"},
    };
    // Conditions are added in table order, each as Critical. With safe mode boot and a pinned
    // cache both set and no memory errors, the findings are "10" and then "14". An issue that
    // cannot be formed ends the answer at once.
    for (const auto& condition : conditions) {
        json::Object issue;
        if (condition.first) {
            if (!formIssue(r, condition.second, {{r.uri, r.type}}, parametersOf({controller}), issue)) {
                return reply.internalFailure();
            }
            findings.add(Level::Critical, issue);
        }
    }
    // 3. The drives, in list order.
    std::vector<ids::Device> deviceIds;
    if ((status = drives.deviceIds(deviceIds)) != 0) {
        return healthCommandFailure(reply, r, status);
    }
    for (const ids::Device deviceId : deviceIds) {
        // One drive that cannot be read fails the health of the whole controller; the remaining
        // drives are not tried.
        if ((status = addDriveFinding(r, drives, deviceId, r.uri, findings)) != 0) {
            return healthCommandFailure(reply, r, status);
        }
        // addDriveFinding returns 0 even when the issue could not be formed, so this flag is the
        // only sign of it here and must be checked after each call.
        if (r.specIncomplete) {
            return reply.internalFailure();
        }
    }
    // 4. The virtual drives, when the controller has any.
    if (ctrlInfo.get(drovex::ctrlinfo::kMaxLds) != 0) {
        // Reached only when the controller supports virtual drives, so the list command cannot
        // fail the health of one that supports none.
        Bytes list(drovex::ldlist::kSize, 0);
        if ((status = table.getLogicalDriveList(r.controllerId().value(), list.data(), server, session)) !=
            0) {
            return healthCommandFailure(reply, r, status);
        }
        const drovex::ConstRecord lds(list.data(), list.size());
        // The count comes from the record itself; capping it at kMaxEntries keeps the offsets
        // computed below inside the list's entries.
        const std::size_t count =
            std::min<std::size_t>(lds.get(drovex::ldlist::kCount), drovex::ldlist::kMaxEntries);
        for (std::size_t i = 0; i < count; ++i) {
            // Entries lie back to back, so for i = 2 the target id is read at kEntries + 2 *
            // kEntrySize plus the field's own offset within an entry.
            const ids::Target target(static_cast<std::uint8_t>(lds.get(
                drovex::ldlist::kEntries + i * drovex::ldlist::kEntrySize + drovex::ldlist::kTargetId.offset,
                drovex::ldlist::kTargetId.width)));
            if ((status = addVirtualDriveFinding(r, drives, target, r.uri, findings)) != 0) {
                return healthCommandFailure(reply, r, status);
            }
            if (r.specIncomplete) {
                return reply.internalFailure();
            }
        }
    }
    // 5. The energy pack's own health, as its document states it.
    const bool packPresent = ctrlInfo.flag(drovex::ctrlinfo::kHwEnergyPack);
    utils::formatted_log_t(utils::DEBUG, "bkCtrlInfo.hwPresent.bbu:%1%") % packPresent;
    utils::formatted_log_t(utils::DEBUG, "requesting the energy pack for the controller id:%1%") %
        r.controllerId();
    if (packPresent) {
        // Returns no status: whatever goes wrong with the pack, the findings gathered so far are
        // still answered.
        addEnergyPackFinding(r, findings);
    }
    // 6. The result.
    findings.write(response, r.details);
    return reply.status();
}

// Runs the same computation as the health resource without a request. `drives` must supply the
// records of the controller that `question` names, since nothing here compares the two.
support::Reply::Status controllerHealthAnswer(const _COMMAND_HELPER_INFO& table,
                                              const HealthQuestion& question, DriveRecords& drives,
                                              json::Object& response)
{
    // Starts from an empty document, so members the caller left in `response` do not mix with the
    // answer.
    response = json::Object();
    return answerElementQuestion(
        &table, question, JC::TYPE_CONTROLLER, response,
        [&](const HealthRequest& r) { return controllerHealthStatus(r, drives, response); });
}

} // namespace model
} // namespace plugins
