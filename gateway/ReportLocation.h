#pragma once

// Where a remote report may be fetched to: its "Location" must be "/logs/"
// or "/report/" followed by one file name of letters, digits, ".", "_" and
// "-" (not "." or ".."), so the file lands in that folder of the gateway's
// web root and nowhere else.

#include <string>

namespace gateway {

// The path under `webRoot` ("<home>/server/html") for the location, or ""
// when the location is not one a report is fetched to.
std::string reportPath(const std::string& webRoot, const std::string& location);

} // namespace gateway
