/*
 * Formats one event as a line of text and hands it, with a syslog priority, to the sink the
 * reporter was built on: syslog or an appended file. The category comes from the locale mask and
 * the priority from the severity, independently of each other. The reporter holds only a
 * reference, so the sink must outlive it.
 */
#include "utils/SystemEventLog.h"

#include "utils/Logger.h"
#include "utils/RegularFile.h"

#include <syslog.h>

#include <cstdio>
#include <mutex>

namespace utils {

bool SyslogSink::write(int priority, const std::string& text)
{
    static std::once_flag opened;
    std::call_once(opened, [] { ::openlog("ORVIK_MONITOR", LOG_PID, LOG_DAEMON); });
    ::syslog(priority, "%s", text.c_str());
    return true;
}

bool FileSystemLogSink::write(int priority, const std::string& text)
{
    // Static, so all sinks share it: two of them may name the same file.
    static std::mutex writing;
    std::lock_guard<std::mutex> lock(writing);
    std::string error;
    std::FILE* out = openRegularFileForAppend(m_path, error);
    if (out == nullptr) {
        return false;
    }
    const std::string line = std::to_string(priority) + " ORVIK_MONITOR: " + text + '\n';
    const bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    // fclose flushes the buffer, so a write error may show only here. Calling it first closes the
    // file even after a short write.
    return std::fclose(out) == 0 && written;
}

// Event id, severity and locale mask: constants at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool SystemEventLog::report(const std::string& message, int eventId, int severity, int localeMask)
{
    const std::uint16_t category = convertLocaleToCategory(static_cast<std::uint16_t>(localeMask & 0xFFFF));
    const std::string text =
        "[id=" + std::to_string(eventId) + " cat=" + std::to_string(category) + "] " + message;
    return m_sink.write(priorityOfSeverity(severity), text);
}

int SystemEventLog::priorityOfSeverity(int severity)
{
    if (severity == 0) {
        return LOG_INFO;
    }
    if (severity >= 2 && severity <= 4) {
        return LOG_ERR;
    }
    return LOG_WARNING;
}

std::uint16_t SystemEventLog::convertLocaleToCategory(std::uint16_t mask)
{
    if (mask == 0xFFFF) {
        return 9;
    }
    if (mask == 0x00F0) {
        return 10;
    }
    static const struct {
        std::uint16_t bit;
        std::uint16_t category;
    } bits[] = {{0x40, 7}, {0x01, 1}, {0x02, 2}, {0x04, 3}, {0x08, 4}, {0x10, 5}, {0x20, 6}, {0x80, 8}};
    // The first match in table order wins: 0x41 gives 7, because 0x40 stands ahead of 0x01.
    for (const auto& entry : bits) {
        if (mask & entry.bit) {
            return entry.category;
        }
    }
    formatted_log_t(DEBUG, "Received unsupported locale %1%") % mask;
    return 9;
}

} // namespace utils
