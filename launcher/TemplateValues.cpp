/*
 * Checks the values a request supplies for the parameters of a registered API. The first bad value
 * ends the check with a log line that gives the parameter's name but not the value; a request with
 * no values passes.
 */
#include "launcher/TemplateValues.h"

#include "utils/Logger.h"

#include <algorithm>

namespace launcher {

bool isSafeTemplateValue(const std::string& value)
{
    return std::none_of(value.begin(), value.end(), [](char c) {
        // Where char is signed, a byte from 0x80 up is negative and would count as below 0x20; the
        // cast lets such bytes, as in UTF-8 text, pass.
        const auto byte = static_cast<unsigned char>(c);
        return c == '?' || c == '%' || byte < 0x20 || byte == 0x7F;
    });
}

bool templateValuesAreSafe(const http::RestApi& registered, const http::RestApi& request)
{
    http::RestApi::ParameterMap values;
    registered.get_parameter_values(request, values);
    for (const auto& value : values) {
        if (!isSafeTemplateValue(value.second)) {
            utils::formatted_log_t(ERROR,
                                   "refused: the value of %1% holds '?', '%%' or a control character") %
                value.first;
            return false;
        }
    }
    return true;
}

} // namespace launcher
