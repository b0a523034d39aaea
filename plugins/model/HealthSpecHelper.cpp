#include "plugins/model/HealthSpecHelper.h"

#include "plugins/model/HealthSpec.h"

#include "utils/Preferences.h"

namespace plugins {

bool HealthSpecHelper::getHealthSpecByLocale(const std::string& /*locale*/, json::Object& spec) const
{
    return health::readHealthSpec(utils::Preferences::get_instance()->getHealthSpecFile(), spec);
}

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
