#pragma once

// The process-wide log. Every function logs its qualified name at entry:
//
//     utils::formatted_log_t(FUNCTION_ENTRY, "launcher::Preferences::getPluginPath");
//
// and messages use "%1%" placeholders fed with operator %:
//
//     utils::formatted_log_t(ERROR, "cannot open %1%: %2%") % path % reason;
//
// The message is written when the (temporary) object is destroyed.

#include "utility_export.h"

#include <boost/format.hpp>

#include <atomic>
#include <optional>

// Log levels are single bits; the configuration holds a threshold.
enum log_level_t {
    NOLOG = 0,
    CRITICAL = 1,
    ERROR = 2,
    WARNING = 4,
    INFO = 8,
    DEBUG = 16,
    FUNCTION_ENTRY = 32
};

extern "C" {
// The C logger: filters by the configured level, prefixes the line header and
// writes the file. Returns 1 when the level filters the message out, else 2.
// Adds no line end: callers end their formats with "\n".
UTILITY_EXPORT int logMsg(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The configured level; 0 until the first message initialised the logger.
UTILITY_EXPORT unsigned char getLogLevel();
}

namespace utils {

class UTILITY_EXPORT formatted_log_t {
public:
    formatted_log_t(log_level_t level, const char* text);
    formatted_log_t(log_level_t level, const wchar_t* text);
    formatted_log_t(const formatted_log_t&) = default;
    formatted_log_t& operator=(const formatted_log_t&) = default;
    virtual ~formatted_log_t();

    // Feeds the next "%N%" argument; arguments chain.
    template <class T> formatted_log_t& operator%(const T& value)
    {
        if (m_format) {
            *m_format % value;
        }
        return *this;
    }

    static void set_log_level(int level);
    static int get_log_level();
    // Flushes a buffered log file; the program calls it last before it ends.
    static void uninitializeLogger();

private:
    log_level_t m_level;
    // Empty when the started logger would filter the message out: it is then
    // neither rendered nor written.
    std::optional<boost::format> m_format;
    static std::atomic<int> m_log_level;
};

// The same use as formatted_log_t, writing nothing.
class UTILITY_EXPORT no_log_t {
public:
    no_log_t() = default;
    template <class T> no_log_t& operator%(const T&) { return *this; }
};

} // namespace utils
