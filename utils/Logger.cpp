#include "utils/Logger.h"

#include "utils/LogText.h"
#include "utils/ProcessLog.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Appends the UTF-8 form of one code point; '?' for values that are no
// Unicode scalar value.
void appendUtf8(std::string& out, unsigned long code)
{
    if (code >= 0xD800 && code <= 0xDFFF) {
        code = '?';
    }
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += '?';
    }
}

// The wide text as UTF-8, cut before the character that would pass the
// longest message.
std::string narrow(const wchar_t* text)
{
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        std::string character;
        appendUtf8(character, static_cast<unsigned long>(*p));
        if (out.size() + character.size() > utils::logtext::MAX_MESSAGE_BYTES) {
            break;
        }
        out += character;
    }
    return out;
}

} // namespace

extern "C" int logMsg(int level, const char* format, ...)
{
    utils::ProcessLog& log = utils::ProcessLog::instance();
    if (log.filtersOut(level)) {
        return 1;
    }
    char buffer[utils::logtext::MAX_MESSAGE_BYTES + 1];
    buffer[0] = '\0';
    if (format != nullptr) {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(buffer, sizeof buffer, format, arguments);
        va_end(arguments);
    }
    return log.log(level, buffer);
}

extern "C" unsigned char getLogLevel()
{
    return utils::ProcessLog::instance().level();
}

namespace utils {

std::atomic<int> formatted_log_t::m_log_level{255};

formatted_log_t::formatted_log_t(log_level_t level, const char* text) : m_level(level)
{
    if (ProcessLog::instance().filtersOut(level)) {
        return;
    }
    try {
        m_format.emplace();
        // Wrong placeholders or argument counts must not throw from a log line.
        m_format->exceptions(boost::io::no_error_bits);
        m_format->parse(text != nullptr ? text : "");
    } catch (...) {
        m_format.reset();
    }
}

formatted_log_t::formatted_log_t(log_level_t level, const wchar_t* text) : m_level(level)
{
    if (ProcessLog::instance().filtersOut(level)) {
        return;
    }
    try {
        m_format.emplace();
        m_format->exceptions(boost::io::no_error_bits);
        m_format->parse("%1%");
        *m_format % narrow(text);
    } catch (...) {
        m_format.reset();
    }
}

formatted_log_t::~formatted_log_t()
{
    if (!m_format) {
        return;
    }
    try {
        ProcessLog::instance().log(m_level, m_format->str() + "\n");
    } catch (...) {
        // Nothing in the log may end the caller.
    }
}

void formatted_log_t::set_log_level(int level)
{
    m_log_level.store(level);
}

int formatted_log_t::get_log_level()
{
    return m_log_level.load();
}

void formatted_log_t::uninitializeLogger()
{
    ProcessLog::instance().flush();
}

} // namespace utils
