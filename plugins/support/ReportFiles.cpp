/*
 * Writes JSON or text reports into a folder under the web root, each with random digits in its
 * name, and prunes old reports after a successful write. The write functions all end in
 * writeTextReportIn, which makes the folder, creates the file, replaces its contents and then
 * prunes. It builds the name format that isReportName recognises, so the two must change together
 * or pruning misses reports. No list of reports is held in memory: each pruning reads the folder
 * again.
 */
#include "plugins/support/ReportFiles.h"

#include "plugins/support/DocumentValues.h"

#include "utils/AtomicFile.h"
#include "utils/Conversion.h"
#include "utils/Folders.h"
#include "utils/Logger.h"
#include "utils/System.h"
#include "json/Writer.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plugins {
namespace support {

namespace fs = boost::filesystem;

const char* const REPORT_WEB_PATH = "/report/";
const char* const DOWNLOAD_WEB_PATH = "/logs/";

namespace {

const char* const REPORT_SUBFOLDER = "report/";
const char* const DOWNLOAD_SUBFOLDER = "logs/";
const char* const HTML_FOLDER = "/server/html/";
const char* const DEFAULT_HTML_FOLDER = "../server/html/";
// 16 bytes give 32 hexadecimal digits. isReportName derives its length from this too, so after a
// change pruning no longer recognises reports already named with the old length.
constexpr std::size_t RANDOM_BYTES = 16;
constexpr mode_t FILE_MODE = 0640;
constexpr mode_t FOLDER_MODE = 02750;
constexpr mode_t PARENT_MODE = 0755;

std::string randomHex()
{
    unsigned char bytes[RANDOM_BYTES] = {};
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    // A short read counts as a failure, and the loop then overwrites all 16 bytes, including those
    // already read.
    if (!urandom.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        std::random_device device;
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(device());
        }
    }
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        // High half first, two digits for each byte even when it is small: 0xA7 gives "a7" and
        // 0x05 gives "05".
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

// A report name: "<stem>-<32 hexadecimal digits>.<extension>".
bool isReportName(const std::string& name)
{
    // The last dot counts, so an extension must not hold a dot itself: in "x-<digits>.tar.gz" the
    // 32 characters before ".gz" are not all digits, and pruning would pass the file over.
    const std::size_t dot = name.rfind('.');
    // At least 33 characters must precede the dot, the "-" and 32 digits. This also keeps start -
    // 1 from wrapping below zero: a dot at 33 gives start 1 and looks at name[0].
    if (dot == std::string::npos || dot < 2 * RANDOM_BYTES + 1) {
        return false;
    }
    const std::size_t start = dot - 2 * RANDOM_BYTES;
    if (name[start - 1] != '-') {
        return false;
    }
    // Lower case only, as randomHex writes it.
    return std::all_of(name.begin() + static_cast<long>(start), name.begin() + static_cast<long>(dot),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The report folder and the web folder above it (the folder path ends in "/").
bool makeFolder(const std::string& folder)
{
    // The first parent_path() only drops the trailing "/", the second drops the last folder:
    // "/h/server/html/report/" gives "/h/server/html". Without the trailing "/" the result would
    // be one level too high.
    const std::string parent = fs::path(folder).parent_path().parent_path().string();
    std::string error;
    // The parent goes first so that it is requested with its own mode and not the stricter one of
    // the report folder. A failure there skips the second call.
    if (!utils::makeFoldersOrLinks(parent, PARENT_MODE, error) ||
        !utils::makeFoldersOrLinks(folder, FOLDER_MODE, error)) {
        utils::formatted_log_t(utils::ERROR, "cannot create %1%") % error;
        return false;
    }
    return true;
}

// "<home>/server/html/<subfolder>", or "../server/html/<subfolder>" without a home.
std::string htmlFolder(const std::string& subfolder)
{
    std::string home;
    if (utils::System::get_instance()->getOrvikHomePath(home) != 0) {
        utils::formatted_log_t(utils::ERROR, "Invalid ORVIK Home Path");
    }
    // Only an empty home selects the relative default; the return value above decides no more than
    // the error line.
    if (home.empty()) {
        utils::formatted_log_t(utils::DEBUG, "using defalut location %1%") %
            (DEFAULT_HTML_FOLDER + subfolder);
        return DEFAULT_HTML_FOLDER + subfolder;
    }
    utils::formatted_log_t(utils::DEBUG, "using standared location %1%") % home;
    // HTML_FOLDER brings the "/" after the home, and the subfolder ends in the "/" that makeFolder
    // and writeTextReportIn rely on.
    return home + HTML_FOLDER + subfolder;
}

} // namespace

std::string reportFolder()
{
    return htmlFolder(REPORT_SUBFOLDER);
}

std::string downloadFolder()
{
    return htmlFolder(DOWNLOAD_SUBFOLDER);
}

bool writeReportIn(const std::string& folder, const json::Object& document, const std::string& stem,
                   const std::string& extension, WrittenReport& written)
{
    std::ostringstream text;
    json::Writer::Write(document, text);
    return writeTextReportIn(folder, text.str(), stem, extension, written);
}

bool writeReport(const json::Object& document, const std::string& stem, const std::string& extension,
                 WrittenReport& written)
{
    LOG_FUNCTION_ENTRY();
    return writeReportIn(reportFolder(), document, stem, extension, written);
}

// The text and its fallback, a constant at the call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string fileNameStem(const std::string& text, const std::string& fallback)
{
    std::string stem;
    for (char c : text) {
        // The cast matters because isalnum is undefined for a negative char, which a byte above
        // 0x7F can be. "Slot 1/A" becomes "Slot1A"; the fallback is returned unfiltered.
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            stem += c;
        }
    }
    return stem.empty() ? fallback : stem;
}

bool writeTextReport(const std::string& content, const std::string& stem, const std::string& extension,
                     WrittenReport& written)
{
    return writeTextReportIn(reportFolder(), content, stem, extension, written);
}

// Folder, content, stem and extension of one report.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool writeTextReportIn(const std::string& folder, const std::string& content, const std::string& stem,
                       const std::string& extension, WrittenReport& written)
{
    if (!makeFolder(folder)) {
        return false;
    }

    // Stem and extension go in as given, and the folder is joined without a separator, so it must
    // end in "/". Name and path are already set when a later step fails; a caller must go by the
    // return value.
    written.fileName = stem + "-" + randomHex() + "." + extension;
    written.path = folder + written.fileName;
    // The file exists with its final permission bits before the report goes
    // in; the atomic replacement keeps them.
    const int fd = ::open(written.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FILE_MODE);
    // O_EXCL makes an existing name an error instead of overwriting that file; no second name is
    // tried.
    if (fd < 0) {
        utils::formatted_log_t(utils::ERROR, "cannot create %1%: %2%") % written.path % std::strerror(errno);
        return false;
    }
    // The umask can clear bits of the mode given to open (077 would turn 0640 into 0600); fchmod
    // sets them exactly.
    const bool modeSet = ::fchmod(fd, FILE_MODE) == 0;
    ::close(fd);
    std::string error;
    // Without the right mode the content is not written at all. Either failure removes the file,
    // so that no empty report stays in the folder.
    if (!modeSet || !utils::replaceFileContents(written.path, content, error)) {
        utils::formatted_log_t(utils::ERROR, "cannot write %1%: %2%") % written.path % error;
        ::unlink(written.path.c_str());
        return false;
    }
    written.size = static_cast<std::int64_t>(content.size());
    // Pruning comes last so that the new report counts among those kept: with 16 recent reports
    // present this write makes 17, and the oldest goes.
    pruneReports(folder, REPORTS_KEPT, REPORT_MAX_AGE_SECONDS);
    return true;
}

// How many to keep and their greatest age: the two settings of the folder.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void pruneReports(const std::string& folder, std::size_t kept, long maxAgeSeconds)
{
    struct Report {
        std::string path;
        std::time_t modified;
    };
    std::vector<Report> reports;
    boost::system::error_code error;
    // A folder that cannot be opened sets the error, so the loop does not run and nothing is
    // removed.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (isReportName(name) && fs::is_regular_file(it->status())) {
            reports.push_back({it->path().string(), fs::last_write_time(it->path(), error)});
        }
    }
    // Newest first, so that the index below is the report's rank by age.
    std::sort(reports.begin(), reports.end(),
              [](const Report& a, const Report& b) { return a.modified > b.modified; });
    const std::time_t oldest = std::time(nullptr) - maxAgeSeconds;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        // Either limit is enough. With 16 kept and 24 hours, a two-hour-old report at index 16
        // goes, and so does a 25-hour-old one at index 0. A kept of 0 removes them all.
        if (i >= kept || reports[i].modified < oldest) {
            utils::formatted_log_t(utils::DEBUG, "removing the old report %1%") % reports[i].path;
            // The error_code form does not throw when a removal fails, so the remaining reports
            // still get their turn.
            fs::remove(reports[i].path, error);
        }
    }
}

json::Object reportSizeObject(std::int64_t bytes)
{
    std::uint16_t value = 0;
    std::string unit;
    // The conversion is given 32 bits, so the size is clamped first: the -1 of an unwritten report
    // becomes 0, and 5000000000 becomes 4294967295 instead of wrapping to 705032704.
    const std::uint32_t clamped =
        static_cast<std::uint32_t>(std::min<std::int64_t>(std::max<std::int64_t>(bytes, 0), 0xFFFFFFFF));
    utils::Conversion::convertSizeFromBytes(clamped, value, unit);
    return sizeObject(value, unit);
}

} // namespace support
} // namespace plugins
