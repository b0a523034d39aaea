#pragma once

// Where a remote report's "Location" points: "/logs/" or "/report/" followed
// by one file name of letters, digits, ".", "_" and "-" (not "." or "..").
// Only such a report is fetched, and its copy here gets a name this server
// makes (plugins/support/ReportFiles), never the remote's.

#include <string>

namespace gateway {

struct ReportLocation {
    std::string folder; // "/report/" or "/logs/", the web path of the published folder
    std::string name;   // the file's name on the managed server
};

// False when the location is not one a report is fetched from.
bool readReportLocation(const std::string& location, ReportLocation& report);

// The extension the copy keeps: the name's own when reports here are written
// with it ("json", "log", "txt"), otherwise "log".
std::string reportExtension(const std::string& name);

} // namespace gateway
