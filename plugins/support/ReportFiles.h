#pragma once

// Report files: JSON documents that the front web server publishes under
// "/report/" from the report folder <home>/server/html/report/. The front
// web server checks the caller's session before it serves one (see
// packaging/nginx), and the files are written so that nothing else can
// find or read them:
//   - each file has a name of its own that nobody can guess: the stem, "-",
//     32 random hexadecimal digits and the extension;
//   - files are 0640 and the folder 0750 with its group inherited by new
//     files (set-group-id), so that the deployment gives the folder the
//     front web server's group and nobody else reads the reports;
//   - a file is written under a temporary name and renamed, so a download
//     never sees half a report;
//   - the folder keeps the newest REPORTS_KEPT reports and none older than
//     REPORT_MAX_AGE_SECONDS.

#include "json/Object.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plugins {
namespace support {

constexpr std::size_t REPORTS_KEPT = 16;
constexpr long REPORT_MAX_AGE_SECONDS = 24L * 60 * 60;
// The web path under which the front web server serves the report folder.
extern HUBREX_EXPORT const char* const REPORT_WEB_PATH; // "/report/"
// The web path of the download folder <home>/server/html/logs/, published
// the same way.
extern HUBREX_EXPORT const char* const DOWNLOAD_WEB_PATH; // "/logs/"

struct WrittenReport {
    std::string fileName; // the name in the folder, also the last segment of its link
    std::string path;     // the whole path
    std::int64_t size = -1;
};

// "<home>/server/html/report/", or "../server/html/report/" without a home.
HUBREX_EXPORT std::string reportFolder();

// "<home>/server/html/logs/", or "../server/html/logs/" without a home.
HUBREX_EXPORT std::string downloadFolder();

// Writes the document as a new report "<stem>-<random>.<extension>"; false
// (with the reason logged) when the folder or the file cannot be written.
HUBREX_EXPORT bool writeReport(const json::Object& document, const std::string& stem,
                               const std::string& extension, WrittenReport& written);

// The same for a text report.
HUBREX_EXPORT bool writeTextReport(const std::string& content, const std::string& stem,
                                   const std::string& extension, WrittenReport& written);

// The same into another published folder (downloadFolder()).
HUBREX_EXPORT bool writeReportIn(const std::string& folder, const json::Object& document,
                                 const std::string& stem, const std::string& extension,
                                 WrittenReport& written);
HUBREX_EXPORT bool writeTextReportIn(const std::string& folder, const std::string& content,
                                     const std::string& stem, const std::string& extension,
                                     WrittenReport& written);

// A text as a file-name stem: its letters and digits only; `fallback` when none.
HUBREX_EXPORT std::string fileNameStem(const std::string& text, const std::string& fallback);

// Removes reports beyond the newest `kept` and those older than `maxAge`
// seconds from the folder; other files are left alone.
HUBREX_EXPORT void pruneReports(const std::string& folder, std::size_t kept, long maxAgeSeconds);

// {"value": n, "unit": "B" / "KB" / ...} of a report's size in bytes.
HUBREX_EXPORT json::Object reportSizeObject(std::int64_t bytes);

} // namespace support
} // namespace plugins
