/*
 * Builds a single-element issue from a condition by the same HealthSpec steps as the health
 * resource, with the caller's operation as the sole entry.
 */
#include "plugins/model/HealthSpecHelper.h"

#include "plugins/model/HealthSpec.h"

namespace plugins {

namespace model {

void HealthSpecHelper::formHealthJsonObject(const json::Object& spec, json::Object& issue,
                                            const std::string& key, json::Array& parameters,
                                            const std::string& uri, const std::string& type,
                                            const json::Object& operation) const
{
    // A "params" of 258 elements gives 2, so only {0} and {1} are filled.
    const std::size_t count = model::placeholderCount(spec, key) % 256;
    const std::string description = model::fillDescription(spec, key, parameters, count);
    json::Array operations;
    operations.Insert(operation);
    issue = model::issueObject({{uri, type}}, description, model::recommendationText(spec, key), operations);
}

} // namespace model
} // namespace plugins
