// The health of a controller's energy pack and of its connectors.
#include "plugins/health/HealthStatusPluginNew.h"

#include "plugins/model/HealthFindings.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/EnergyPack.h"
#include "utils/Logger.h"

#include <vector>

namespace plugins {

using HTTP = http::HTTPCommand;
using model::Finding;
using model::Level;

using Bytes = std::vector<std::uint8_t>;

// Without a command table nothing is asked of the controller. Each call that fails ends the
// request there, its status turned into the answer by commandFailure, so no health is written
// after a failure.
HealthStatusPluginNew::Status HealthStatusPluginNew::getEnergyPackHealthStatus(const Request& r,
                                                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "controllerId = %1%") % r.controllerId;
    support::Reply reply(response);
    if (r.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    const char* server = r.serverId.c_str();
    const char* session = r.session.c_str();
    // 1. The controller must answer.
    Bytes ctrlInfo(drovex::ctrlinfo::kSize, 0);
    // Only the returned status counts: the filled record is not read again, so this call serves
    // purely as a check before the pack is asked.
    int status = r.table->getControllerInfo(r.controllerId, ctrlInfo.data(), server, session);
    if (status != 0) {
        return commandFailure(reply, r, status);
    }
    // 2-3. The pack's type and status word.
    Bytes pack(drovex::bbustatus::kSize, 0);
    if ((status = r.table->getBBUStatus(r.controllerId, pack.data(), server, session)) != 0) {
        return commandFailure(reply, r, status);
    }
    const Finding finding = model::energyPackStatusFinding(pack);
    // 4-7. The state, and the issue on request.
    if (finding.level == Level::None) {
        // Level::None leaves before findings.write, so this path puts no health state into the
        // response.
        return reply.status();
    }
    model::HealthFindings findings;
    // The issue needs both a key and r.details. Failing either, a level other than Optimal is
    // still added, with an empty element in place of the issue, while an Optimal one adds nothing
    // and leaves findings empty for write.
    if (finding.key != nullptr && r.details) {
        findings.add(finding.level, model::formIssue(r, finding.key, {{r.uri, r.type}},
                                                     model::parametersOf({std::to_string(r.controllerId)})));
    } else if (finding.level != Level::Optimal) {
        findings.addAll(finding.level, json::UnknownElement());
    }
    findings.write(response, r.details);
    return reply.status();
}

// Answers 200 without reading the request or touching the response.
HealthStatusPluginNew::Status HealthStatusPluginNew::getConnectorHealthStatus(const Request& /*r*/,
                                                                              json::Object& /*response*/)
{
    LOG_FUNCTION_ENTRY();
    return HTTP::HTTP_SUCCESS_OK;
}

} // namespace plugins
