#pragma once

// The process-wide log. Every function logs its qualified name at entry,
// which the compiler derives from the function it stands in:
//
//     LOG_FUNCTION_ENTRY(); // "launcher::Preferences::getPluginPath"
//
// and messages use "%1%" placeholders fed with operator %:
//
//     utils::formatted_log_t(ERROR, "cannot open %1%: %2%") % path % reason;
//
// The message is written when the (temporary) object is destroyed. A message
// whose level the started log filters out keeps nothing and renders nothing;
// an argument that costs work to build is guarded with writes():
//
//     if (utils::formatted_log_t::writes(DEBUG)) {
//         utils::formatted_log_t(DEBUG, "%1%") % command->to_string();
//     }

#include "utility_export.h"
#include "utils/FunctionName.h"
#include "utils/LogArgument.h"
#include "utils/LogLevel.h"

#include <atomic>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

extern "C" {
// The C logger: filters by the configured level, prefixes the line header and
// writes the file. Returns 1 when the level filters the message out, else 2.
// Adds no line end: callers end their formats with "\n".
UTILITY_EXPORT int logMsg(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The configured level; 0 until the first message initialised the logger.
UTILITY_EXPORT unsigned char getLogLevel();
}

namespace utils {

// Writes a fixed text at the level and never throws: for what follows a
// catch, for destructors and thread bodies, where a failure to log (memory
// exhausted) must not become a second failure. The line is dropped then.
UTILITY_EXPORT void logQuietly(log_level_t level, const char* text) noexcept;

class UTILITY_EXPORT formatted_log_t {
public:
    // A filtered line costs the level test: nothing else is built.
    formatted_log_t(log_level_t level, const char* text) : m_level(level)
    {
        if (writes(level)) {
            activate(text);
        }
    }
    formatted_log_t(log_level_t level, const wchar_t* text);
    formatted_log_t(const formatted_log_t&) = default;
    formatted_log_t& operator=(const formatted_log_t&) = default;
    ~formatted_log_t()
    {
        if (m_active) {
            write();
        }
    }

    // Feeds the next "%N%" argument; arguments chain.
    template <class T> formatted_log_t& operator%(const T& value)
    {
        if (m_active) {
            feed(value);
        }
        return *this;
    }

    // The threshold in force, which the log-level resource reads and sets:
    // the configured `log_level` until it is set, and kept until the process
    // ends. Levels above 255 are not thresholds.
    static void set_log_level(int level);
    static int get_log_level();
    // True when a line of this level is written: false only once the log
    // has started with a threshold below it.
    static bool writes(int level) { return level <= s_writtenUpTo.load(std::memory_order_acquire); }
    // Flushes a buffered log file; the program calls it last before it ends.
    static void uninitializeLogger();

private:
    friend class ProcessLog;

    void activate(const char* text);
    void write() noexcept;

    template <class T> void feed(const T& value)
    {
        if constexpr (std::is_arithmetic_v<T>) {
            add(value);
        } else if constexpr (std::is_enum_v<T>) {
            add(+value);
        } else if constexpr (std::is_pointer_v<std::decay_t<const T>>) {
            feedPointer(static_cast<std::decay_t<const T>>(value));
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            addText(std::string_view(value));
        } else {
            addStreamed(&streamLogValue<T>, &value);
        }
    }

    template <class P> void feedPointer(P pointer)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<P>>;
        if constexpr (std::is_same_v<Pointee, char> || std::is_same_v<Pointee, signed char> ||
                      std::is_same_v<Pointee, unsigned char>) {
            addCharacters(reinterpret_cast<const char*>(pointer));
        } else {
            add(static_cast<const void*>(pointer));
        }
    }

    void add(bool value);
    void add(char value);
    void add(signed char value);
    void add(unsigned char value);
    void add(short value);
    void add(unsigned short value);
    void add(int value);
    void add(unsigned int value);
    void add(long value);
    void add(unsigned long value);
    void add(long long value);
    void add(unsigned long long value);
    void add(float value);
    void add(double value);
    void add(long double value);
    void add(const void* value);
    // A C string; null prints nothing.
    void addCharacters(const char* text);
    void addText(std::string_view text);
    void addStreamed(LogStreamer streamer, const void* value);
    LogArgument& next(LogArgument::Kind kind);

    log_level_t m_level;
    // False when the started log filters the message out: it then keeps no
    // argument and is neither rendered nor written.
    bool m_active = false;
    std::string m_text;
    std::vector<LogArgument> m_arguments;
    // The highest level written: every level until the log has started,
    // then its configured threshold. The process log keeps it.
    static std::atomic<int> s_writtenUpTo;
};

// The same use as formatted_log_t, writing nothing.
class UTILITY_EXPORT no_log_t {
public:
    no_log_t() = default;
    template <class T> no_log_t& operator%(const T&) { return *this; }
};

} // namespace utils

// Logs the qualified name of the enclosing function (utils/FunctionName.h) at
// the function-entry level. The name is a constant made by the compiler: a
// filtered line costs the level test alone.
#define LOG_FUNCTION_ENTRY()                                                                                 \
    do {                                                                                                     \
        static constexpr auto functionEntryName_ = ::utils::functionName(__PRETTY_FUNCTION__);               \
        if (::utils::formatted_log_t::writes(::utils::FUNCTION_ENTRY)) {                                     \
            ::utils::formatted_log_t(::utils::FUNCTION_ENTRY, "%1%") % functionEntryName_.view();            \
        }                                                                                                    \
    } while (false)
