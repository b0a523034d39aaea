#include "plugins/model/HealthIssue.h"

#include "plugins/model/HealthUri.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"

namespace plugins {
namespace health {

using JC = constants::JsonConstants;

json::Array parametersOf(std::initializer_list<std::string> texts)
{
    json::Array parameters;
    for (const std::string& text : texts) {
        parameters.Insert(json::String(text));
    }
    return parameters;
}

json::Object formIssue(const HealthRequest& r, const std::string& key,
                       const std::vector<AffectedElement>& affected, json::Array parameters)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::HealthStatusPluginNew::formHealthJsonObject");
    const json::Object& spec = *r.spec;
    const std::string description = fillDescription(spec, key, parameters, placeholderCount(spec, key));
    // The operations of the recommendation, each read from the controller
    // being examined and the element's own part of its URI.
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::HealthStatusPluginNew::getHealthSpecRecommendation");
    const std::string message = recommendationText(spec, key);
    json::Array operations;
    const std::string element = affected.empty() ? std::string() : controllerElementTail(affected[0].first);
    for (const std::string& name : actionNames(spec, key)) {
        std::string path = support::childPath({"servers", r.serverId, "controllers", r.controllerText});
        path.append(element).append("/").append(JC::OPERATIONS).append("/").append(name);
        utils::formatted_log_t(utils::DEBUG, " Operations URI:  %1%") % path;
        json::Object answer;
        support::getChild(*r.plugin, path, json::Object(), answer);
        const auto value = answer.Find(JC::VALUE);
        operations.Insert(value == answer.end() ? json::UnknownElement(json::Null()) : value->element);
    }
    return issueObject(affected, description, message, operations);
}

support::Reply::Status commandFailure(support::Reply& reply, const HealthRequest& r, int status)
{
    utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
    return support::answerCommandFailure(reply, *r.table, status, r.requestUri);
}

} // namespace health
} // namespace plugins
