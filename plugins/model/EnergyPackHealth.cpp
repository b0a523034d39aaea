/*
 * Derives the health of an energy pack from its status record and writes it into a JSON response.
 * energyPackHealthStatus does the controller reads, turns the status bytes into one finding and
 * writes that out. energyPackHealthAnswer gets the same result without an HTTP request, by
 * building the question itself and passing energyPackHealthStatus as the callback that answers it.
 */
#include "plugins/model/EnergyPackHealth.h"

#include "plugins/model/HealthFindings.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/EnergyPack.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <vector>

namespace plugins {
namespace model {

using JC = constants::JsonConstants;

namespace {

using Bytes = std::vector<std::uint8_t>;

} // namespace

support::Reply::Status energyPackHealthStatus(const HealthRequest& r, json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::HealthStatusPluginNew::getEnergyPackHealthStatus");
    utils::formatted_log_t(utils::DEBUG, "controllerId = %1%") % r.controllerId();
    support::Reply reply(response);
    if (r.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    const char* server = r.serverId.c_str();
    const char* session = r.session.c_str();
    // 1. The controller must answer.
    Bytes ctrlInfo(drovex::ctrlinfo::kSize, 0);
    // Only the returned status counts here and the bytes are not looked at: a controller that
    // fails this call ends the request before the pack is read.
    int status = r.table->getControllerInfo(r.controllerId().value(), ctrlInfo.data(), server, session);
    if (status != 0) {
        return healthCommandFailure(reply, r, status);
    }
    // 2-3. The pack's type and status word.
    Bytes pack(drovex::bbustatus::kSize, 0);
    if ((status = r.table->getBBUStatus(r.controllerId().value(), pack.data(), server, session)) != 0) {
        return healthCommandFailure(reply, r, status);
    }
    const Finding finding = energyPackStatusFinding(pack);
    // 4-7. The state, and the issue on request.
    if (finding.level == Level::None) {
        // With no level there is nothing to state, so the response gets no findings at all.
        return reply.status();
    }
    HealthFindings findings;
    if (finding.key != nullptr && r.details) {
        json::Object issue;
        if (!formIssue(r, finding.key, {{r.uri, r.type}},
                       parametersOf({std::to_string(r.controllerId().value())}), issue)) {
            return reply.internalFailure();
        }
        findings.add(finding.level, issue);
    } else if (finding.level != Level::Optimal) {
        // Without a key or without details there is no issue to attach, but a level other than
        // Optimal must still be recorded so that write() can state it.
        findings.addAll(finding.level, json::UnknownElement());
    }
    findings.write(response, r.details);
    return reply.status();
}

json::Object energyPackHealthAnswer(const _COMMAND_HELPER_INFO& table, const std::string& serverId,
                                    ids::Controller controller, const std::string& controllerText,
                                    const std::string& session, const std::string& packUri,
                                    const support::RecommendedOperations& operations)
{
    const HealthQuestion question{
        serverId, controller, controllerText, packUri, utils::Preferences::get_instance()->get_uri_prefix(),
        session,  {},         &operations};
    json::Object answer;
    // The callback captures `answer` by reference, so both sides fill the same object. The caller
    // gets only this document, not the HTTP status.
    answerElementQuestion(&table, question, JC::TYPE_ENERGYPACK, answer,
                          [&](const HealthRequest& r) { return energyPackHealthStatus(r, answer); });
    return answer;
}

} // namespace model
} // namespace plugins
