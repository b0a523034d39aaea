/*
 * Turns a drive's firmware state into a health document. The drive record is read first; it yields
 * both the state and the connector text that names the drive in an issue. The same text is offered
 * to the issues of other elements, so a drive is named alike everywhere. A drive document gets its
 * health by asking the same question in process, which ends in the same status function as a
 * direct request.
 */
#include "plugins/model/DriveHealth.h"

#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plugins {
namespace model {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

using Bytes = std::vector<std::uint8_t>;

const char* const BK_GENERATION = "BK";
const char* const NO_CONNECTOR = "-:-";

// "<names>:<slot>:<device id>" of a drive record; names "-:-" off BK
// controllers and whenever the connectors cannot be read.
std::string physicalDiskConnector(const HealthRequest& r, const std::uint8_t* pdInfo)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::HealthStatusPluginNew::getPhysicalDiskConnector");
    const drovex::ConstRecord drive(pdInfo, drovex::pdinfo::kSize);
    std::string names = NO_CONNECTOR;
    // The buffer is zeroed here and its last byte is set to zero after the call, so strcmp stays
    // inside it even if the name fills all eight bytes.
    char generation[8] = {0};
    const int family = r.table->getControllerGenName(r.controllerId().value(), generation, r.serverId.c_str(),
                                                     r.session.c_str());
    generation[sizeof generation - 1] = '\0';
    // A nonzero return means that no generation name was obtained; like any name other than "BK",
    // it leaves the placeholder in `names`.
    if (family != 0 || std::strcmp(generation, BK_GENERATION) != 0) {
        utils::formatted_log_t(utils::DEBUG, "Controller type GX, no connector Info exist");
    } else {
        std::vector<std::uint8_t> list(drovex::sasconnectors::kSize, 0);
        if (r.table->getSASConnectors(r.controllerId().value(), list.data(), r.serverId.c_str(),
                                      r.session.c_str()) == 0) {
            const drovex::ConstRecord connectors(list.data(), list.size());
            // The count comes from the controller's data, so it is capped at the number of entries
            // the record has room for; no index below `valid` can then point past the list.
            const std::size_t valid = std::min<std::size_t>(connectors.get(drovex::sasconnectors::kCount),
                                                            drovex::sasconnectors::kCapacity);
            // The name of a connector the list holds; the empty name otherwise.
            auto name = [&](std::size_t index) {
                // A missing connector gives an empty name, not the placeholder. With one connector
                // in the list, name(1) is empty and a pair reads "<first> & ".
                if (index >= valid) {
                    return std::string();
                }
                // Entries lie one after another from kEntries: index 2 starts two entry sizes
                // after it, and the name's own offset is added to that.
                const std::size_t entry =
                    drovex::sasconnectors::kEntries + index * drovex::sasconnectors::kEntrySize;
                return connectors.text(entry + drovex::sasconnectors::kName.offset,
                                       drovex::sasconnectors::kName.width);
            };
            // A drive with a partner enclosure is named by the first two connectors of the list,
            // whatever its own connector indexes say. Other drives are named by one connector.
            if (drive.get(drovex::pdinfo::kEnclPartnerDeviceId) != drovex::pdlist::kNoEnclosure) {
                names = name(0) + " & " + name(1);
            } else {
                std::size_t index = drive.get(drovex::pdinfo::kConnectorIndex0);
                // 0xFF in the first index means that it names no connector, so the second is
                // taken. With 0xFF and 1 and two connectors listed, the result is name(1); an
                // index outside the list ends as an empty name.
                if (index == 0xFF) {
                    index = drive.get(drovex::pdinfo::kConnectorIndex1);
                }
                names = name(index);
            }
        }
    }
    // Slot 4 and device 12 without connector names give "-:-:4:12". The placeholder holds a colon
    // itself, so the slot and device id can only be found by counting from the end.
    return names + ":" + std::to_string(drive.get(drovex::pdinfo::kSlotNumber)) + ":" +
           std::to_string(drive.get(drovex::pdinfo::kDeviceId));
}

} // namespace

// The record is read afresh on each call. r.table must not be null here, as it is used without a
// check. Device 12 with an unreadable record is named "12".
std::string driveIssueName(const HealthRequest& r, ids::Device deviceId)
{
    Bytes pd(drovex::pdinfo::kSize, 0);
    if (r.table->getPhysicalDeviceInfo(r.controllerId().value(), deviceId.value(), pd.data(),
                                       r.serverId.c_str(), r.session.c_str()) != 0) {
        return std::to_string(deviceId.value());
    }
    return physicalDiskConnector(r, pd.data());
}

support::Reply::Status physicalDeviceHealthStatus(const HealthRequest& r, ids::Device deviceId,
                                                  json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::HealthStatusPluginNew::getPhysicalDeviceHealthStatus");
    support::Reply reply(response);
    // The null check comes before the first table call; the helpers called from here rely on it.
    if (r.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    {
        // 1. The drive record.
        Bytes pd(drovex::pdinfo::kSize, 0);
        const int status = r.table->getPhysicalDeviceInfo(r.controllerId().value(), deviceId.value(),
                                                          pd.data(), r.serverId.c_str(), r.session.c_str());
        // A failed read must return here, because the buffer would otherwise be taken for a real
        // state and connector.
        if (status != 0) {
            return healthCommandFailure(reply, r, status);
        }
        // 2. Its connector text.
        const std::string connector = physicalDiskConnector(r, pd.data());
        // 3. The state, whatever "details" is.
        const auto fwState = static_cast<std::uint16_t>(
            drovex::ConstRecord(pd.data(), pd.size()).get(drovex::pdinfo::kFwState));
        // This case only writes a log line; the state goes on to driveFinding like any other.
        if (fwState == drovex::kPdUnconfiguredGood) {
            utils::formatted_log_t(utils::DEBUG, " bUnconfigDrivePresent is set to true for disk = %1%") %
                deviceId;
        }
        const Finding finding = driveFinding(fwState);
        // A finding without a level leaves the state member out, and the answer is still a
        // success.
        if (finding.level != Level::None) {
            response[JC::STATE] = json::String(levelText(finding.level));
        }
        // 4. The issue on request.
        if (r.details && finding.key != nullptr) {
            json::Object issue;
            if (!formIssue(r, finding.key, {{r.uri, r.type}},
                           parametersOf({std::to_string(r.controllerId().value()), connector}), issue)) {
                return reply.internalFailure();
            }
            json::Array issues;
            issues.Insert(issue);
            writeIssues(response, finding.level, issues);
        }
        return HTTP::HTTP_SUCCESS_OK;
    }
}

namespace {

// The answer the health resource gives to POST
// <prefix>/servers/<serverId>/controllers/<controllerText>/health with
// {"uri", "type": "PHYSICAL-DEVICE", "details": true, "deviceId": the
// drive's id as text}: `response` is its document, the return its status.
support::Reply::Status answerDriveQuestion(const _COMMAND_HELPER_INFO& table, const HealthQuestion& question,
                                           ids::Device deviceId, json::Object& response)
{
    // The document is emptied first, so nothing the caller left in it can mix with this answer.
    response = json::Object();
    return answerElementQuestion(
        &table, question, JC::TYPE_PHYSICALDEVICE, response,
        [&](const HealthRequest& r) { return physicalDeviceHealthStatus(r, deviceId, response); });
}

} // namespace

json::Object driveHealthAnswer(const _COMMAND_HELPER_INFO& table, const std::string& serverId,
                               ids::Controller controller, const std::string& controllerText,
                               const std::string& session, const std::string& driveUri, ids::Device deviceId,
                               const support::RecommendedOperations& operations)
{
    // The question keeps a pointer to `operations`, which the caller must keep alive during the
    // call.
    const HealthQuestion question{
        serverId, controller, controllerText, driveUri, utils::Preferences::get_instance()->get_uri_prefix(),
        session,  {},         &operations};
    json::Object answer;
    // The status is dropped: if the question fails, the failure's document is what the caller
    // receives as the drive's health.
    answerDriveQuestion(table, question, deviceId, answer);
    return answer;
}

} // namespace model
} // namespace plugins
