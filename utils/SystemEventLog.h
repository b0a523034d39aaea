#pragma once

// Entries in the operating system's log for the monitor's system-log action:
// syslog with the ident "ORVIK_MONITOR", the message always passed as "%s",
// the event identifier and category in front of the text.

#include "utility_export.h"

#include <cstdint>
#include <string>
#include <utility>

namespace utils {

// Where the entries go; tests capture them.
class UTILITY_EXPORT SystemLogSink {
public:
    virtual ~SystemLogSink() = default;
    // priority is a syslog priority (LOG_INFO, LOG_WARNING, LOG_ERR).
    virtual bool write(int priority, const std::string& text) = 0;
};

class UTILITY_EXPORT SyslogSink : public SystemLogSink {
public:
    bool write(int priority, const std::string& text) override;
};

// Appends "<priority> ORVIK_MONITOR: <text>" lines to a file: the system log
// where no syslog daemon runs (ORVIK_SYSTEM_LOG_FILE names the file).
class UTILITY_EXPORT FileSystemLogSink : public SystemLogSink {
public:
    explicit FileSystemLogSink(std::string path) : m_path(std::move(path)) {}
    bool write(int priority, const std::string& text) override;

private:
    std::string m_path;
};

class UTILITY_EXPORT SystemEventLog {
public:
    explicit SystemEventLog(SystemLogSink& sink) : m_sink(sink) {}

    // One entry: "[id=<eventId> cat=<category>] <message>" at the priority of
    // the severity.
    bool report(const std::string& message, int eventId, int severity, int localeMask);

    // 0 information, 1 warning, 2 to 4 error, any other warning.
    static int priorityOfSeverity(int severity);
    // The category of a locale mask (low 16 bits used).
    static std::uint16_t convertLocaleToCategory(std::uint16_t mask);

private:
    SystemLogSink& m_sink;
};

} // namespace utils
