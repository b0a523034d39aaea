/*
 * Decides which report locations of a managed server may be fetched, splitting them into folder
 * and file name, and which extension the local copy gets.
 */
#include "gateway/ReportLocation.h"

#include <algorithm>
#include <cctype>

namespace gateway {

bool readReportLocation(const std::string& location, ReportLocation& report)
{
    for (const char* folder : {"/logs/", "/report/"}) {
        const std::string prefix = folder;
        if (location.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string name = location.substr(prefix.size());
        // A slash is not among the allowed characters, so the name cannot lead into another
        // folder: "/logs/../a" is refused.
        const bool plain = !name.empty() && name != "." && name != ".." &&
                           std::all_of(name.begin(), name.end(), [](unsigned char c) {
                               return std::isalnum(c) != 0 || c == '.' || c == '_' || c == '-';
                           });
        if (!plain) {
            return false;
        }
        report.folder = prefix;
        report.name = name;
        return true;
    }
    return false;
}

std::string reportExtension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    // Only the part after the last dot counts: "a.txt.json" gives "json", while "a.html" and a
    // name without a dot give "log".
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (const char* kept : {"json", "log", "txt"}) {
        if (extension == kept) {
            return extension;
        }
    }
    return "log";
}

} // namespace gateway
