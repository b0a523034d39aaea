#include "plugins/model/HealthSpecHelper.h"

#include "plugins/model/HealthSpec.h"

namespace plugins {

void HealthSpecHelper::formHealthJsonObject(const json::Object& spec, json::Object& issue,
                                            const std::string& key, json::Array& parameters,
                                            const std::string& uri, const std::string& type,
                                            const json::Object& operation) const
{
    const std::size_t count = health::placeholderCount(spec, key) % 256;
    const std::string description = health::fillDescription(spec, key, parameters, count);
    json::Array operations;
    operations.Insert(operation);
    issue =
        health::issueObject({{uri, type}}, description, health::recommendationText(spec, key), operations);
}

} // namespace plugins
