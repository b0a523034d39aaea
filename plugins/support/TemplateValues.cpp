/*
 * Checks the values a REST template binds and refuses the request's set at the first bad one. The
 * overload for two paths only extracts the values and leaves the decision to the map overload.
 */
#include "plugins/support/TemplateValues.h"

#include "utils/Logger.h"
#include "utils/StringHelper.h"

namespace plugins {
namespace support {

bool isSafeTemplateValue(const std::string& value)
{
    // find_first_of looks for either character, not the pair: "a?b" fails, and so does "50%".
    return value.find_first_of("?%") == std::string::npos && !utils::StringHelper::hasControlCharacter(value);
}

bool templateValuesAreSafe(const http::RestApi& registered, const http::RestApi& request)
{
    http::RestApi::ParameterMap values;
    registered.get_parameter_values(request, values);
    return templateValuesAreSafe(values);
}

bool templateValuesAreSafe(const http::RestApi::ParameterMap& values)
{
    for (const auto& value : values) {
        if (!isSafeTemplateValue(value.second)) {
            // "%%" prints one percent sign in this format. Only the parameter's name is logged,
            // not the refused value.
            utils::formatted_log_t(utils::ERROR,
                                   "refused: the value of %1% holds '?', '%%' or a control character") %
                value.first;
            return false;
        }
    }
    return true;
}

} // namespace support
} // namespace plugins
