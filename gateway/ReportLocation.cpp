#include "gateway/ReportLocation.h"

#include <algorithm>
#include <cctype>

namespace gateway {

std::string reportPath(const std::string& webRoot, const std::string& location)
{
    for (const char* folder : {"/logs/", "/report/"}) {
        const std::string prefix = folder;
        if (location.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string name = location.substr(prefix.size());
        const bool plain = !name.empty() && name != "." && name != ".." &&
                           std::all_of(name.begin(), name.end(), [](unsigned char c) {
                               return std::isalnum(c) != 0 || c == '.' || c == '_' || c == '-';
                           });
        return plain ? webRoot + location : std::string();
    }
    return std::string();
}

} // namespace gateway
