/*
 * Turns the program's log calls into finished text and hands it to the one ProcessLog. There are
 * two ways in: logMsg() formats in printf style at once, while formatted_log_t collects its
 * arguments with their types and renders them through boost::format when it is destroyed. Both
 * test the level before they do any work on the text. Rendering happens in write(), which lets no
 * exception out because the destructor calls it.
 */
#include "utils/Logger.h"

#include "utils/LogText.h"
#include "utils/ProcessLog.h"

#include <boost/format.hpp>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace {

// Appends the UTF-8 form of one code point; '?' for values that are no
// Unicode scalar value.
void appendUtf8(std::string& out, unsigned long code)
{
    // Surrogates have no UTF-8 form. The '?' put in their place is below 0x80 and so leaves
    // through the one-byte branch.
    if (code >= 0xD800 && code <= 0xDFFF) {
        code = '?';
    }
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // U+20AC, for example, becomes the three bytes e2 82 ac: the top four bits, then two
        // groups of six.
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
        // The whole character is tested before it is added, so the cut never leaves half a
        // sequence. After 510 bytes a one-byte character still fits, a three-byte one does not.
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
    // Tested before the arguments are formatted, so a filtered message costs no rendering.
    if (log.filtersOut(level)) {
        return 1;
    }
    // One byte more than the longest message, for the terminating null; vsnprintf cuts whatever
    // does not fit.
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

namespace {

// The format library narrows characters through the ctype facet of the
// global locale, which caches each character's answer on its first use:
// threads rendering their first lines at once would fill the cache together.
// Filled once here, the cache is only read afterwards.
void fillNarrowCache()
{
    // The initialiser of a local static runs once, and other threads that arrive meanwhile wait
    // for it. No thread gets past this point before the cache is filled.
    static const bool filled = [] {
        const std::ctype<char>& facet = std::use_facet<std::ctype<char>>(std::locale());
        for (int c = 1; c < 256; ++c) {
            facet.narrow(static_cast<char>(c), 0);
        }
        return true;
    }();
    static_cast<void>(filled);
}

// Hands the argument to the format with the type it was fed with.
void feedArgument(boost::format& format, const LogArgument& argument)
{
    using Kind = LogArgument::Kind;
    // The casts matter because the format chooses its output by type: a char 'A' is held as 65 and
    // must print as "A", while an int 65 prints as "65".
    switch (argument.kind) {
    case Kind::Bool:
        format % static_cast<bool>(argument.signedValue);
        break;
    case Kind::Char:
        format % static_cast<char>(argument.signedValue);
        break;
    case Kind::SignedChar:
        format % static_cast<signed char>(argument.signedValue);
        break;
    case Kind::UnsignedChar:
        format % static_cast<unsigned char>(argument.unsignedValue);
        break;
    case Kind::Short:
        format % static_cast<short>(argument.signedValue);
        break;
    case Kind::UnsignedShort:
        format % static_cast<unsigned short>(argument.unsignedValue);
        break;
    case Kind::Int:
        format % static_cast<int>(argument.signedValue);
        break;
    case Kind::UnsignedInt:
        format % static_cast<unsigned int>(argument.unsignedValue);
        break;
    case Kind::Long:
        format % static_cast<long>(argument.signedValue);
        break;
    case Kind::UnsignedLong:
        format % static_cast<unsigned long>(argument.unsignedValue);
        break;
    case Kind::LongLong:
        format % argument.signedValue;
        break;
    case Kind::UnsignedLongLong:
        format % argument.unsignedValue;
        break;
    case Kind::Float:
        format % static_cast<float>(argument.floatValue);
        break;
    case Kind::Double:
        format % static_cast<double>(argument.floatValue);
        break;
    case Kind::LongDouble:
        format % argument.floatValue;
        break;
    case Kind::Pointer:
        format % argument.pointer;
        break;
    case Kind::Text:
        format % argument.text;
        break;
    }
}

} // namespace

// Initialised at compile time, so lines logged from the constructors of other static objects
// already find the value in place.
std::atomic<int> formatted_log_t::s_writtenUpTo{std::numeric_limits<int>::max()};

void formatted_log_t::activate(const char* text)
{
    m_active = true;
    m_text = text != nullptr ? text : "";
}

// The wide text goes in as an argument of "%1%" and not as the format itself, so percent signs in
// it are printed as they are. With the char constructor the text is the format.
formatted_log_t::formatted_log_t(log_level_t level, const wchar_t* text) : m_level(level)
{
    if (!writes(level)) {
        return;
    }
    m_active = true;
    m_text = "%1%";
    next(LogArgument::Kind::Text).text = narrow(text);
}

void formatted_log_t::write() noexcept
{
    try {
        // Must come before the first use of the format in this thread, or two threads could fill
        // the cache at the same time.
        fillNarrowCache();
        boost::format format;
        // Wrong placeholders or argument counts must not throw from a log line.
        format.exceptions(boost::io::no_error_bits);
        // Parsed only after the exceptions are switched off, since a malformed format string would
        // already throw here.
        format.parse(m_text);
        for (const LogArgument& argument : m_arguments) {
            feedArgument(format, argument);
        }
        // The line end is added here, so texts given to formatted_log_t carry none, unlike the
        // formats of logMsg().
        ProcessLog::instance().log(m_level, format.str() + "\n");
    } catch (...) {
        // Nothing in the log may end the caller.
    }
}

// The reference is good only until the next argument is added, as the vector may then move its
// elements. The callers fill it at once and do not keep it.
LogArgument& formatted_log_t::next(LogArgument::Kind kind)
{
    m_arguments.emplace_back();
    m_arguments.back().kind = kind;
    return m_arguments.back();
}

void formatted_log_t::add(bool value)
{
    // The add() overloads for numbers share three fields, for signed, unsigned and floating
    // values. The kind stored with the value is what lets feedArgument() go back to the exact
    // type.
    next(LogArgument::Kind::Bool).signedValue = value;
}

void formatted_log_t::add(char value)
{
    next(LogArgument::Kind::Char).signedValue = value; // NOLINT(bugprone-signed-char-misuse): kept as given
}

void formatted_log_t::add(signed char value)
{
    next(LogArgument::Kind::SignedChar).signedValue =
        value; // NOLINT(bugprone-signed-char-misuse): kept as given
}

void formatted_log_t::add(unsigned char value)
{
    next(LogArgument::Kind::UnsignedChar).unsignedValue = value;
}

void formatted_log_t::add(short value)
{
    next(LogArgument::Kind::Short).signedValue = value;
}

void formatted_log_t::add(unsigned short value)
{
    next(LogArgument::Kind::UnsignedShort).unsignedValue = value;
}

void formatted_log_t::add(int value)
{
    // Unscoped enums that promote to int arrive here too, through the unary plus in feed(): ERROR
    // is logged as 2.
    next(LogArgument::Kind::Int).signedValue = value;
}

void formatted_log_t::add(unsigned int value)
{
    next(LogArgument::Kind::UnsignedInt).unsignedValue = value;
}

void formatted_log_t::add(long value)
{
    next(LogArgument::Kind::Long).signedValue = value;
}

void formatted_log_t::add(unsigned long value)
{
    next(LogArgument::Kind::UnsignedLong).unsignedValue = value;
}

void formatted_log_t::add(long long value)
{
    next(LogArgument::Kind::LongLong).signedValue = value;
}

void formatted_log_t::add(unsigned long long value)
{
    next(LogArgument::Kind::UnsignedLongLong).unsignedValue = value;
}

void formatted_log_t::add(float value)
{
    next(LogArgument::Kind::Float).floatValue = value;
}

void formatted_log_t::add(double value)
{
    next(LogArgument::Kind::Double).floatValue = value;
}

void formatted_log_t::add(long double value)
{
    next(LogArgument::Kind::LongDouble).floatValue = value;
}

void formatted_log_t::add(const void* value)
{
    // Only the address is kept and printed; what it points to is not read.
    next(LogArgument::Kind::Pointer).pointer = value;
}

void formatted_log_t::addCharacters(const char* text)
{
    // The argument is added even for a null pointer, so that the arguments after it keep their
    // placeholder numbers.
    LogArgument& argument = next(LogArgument::Kind::Text);
    if (text != nullptr) {
        argument.text = text;
    }
}

void formatted_log_t::addText(std::string_view text)
{
    // Copied by length, because a view need not end in a null and its characters may be gone by
    // the time the line is rendered.
    next(LogArgument::Kind::Text).text.assign(text.data(), text.size());
}

void formatted_log_t::addStreamed(LogStreamer streamer, const void* value)
{
    // Rendered now rather than in write(): only the address of the value is at hand, and the
    // object may not live as long as this one.
    std::ostringstream stream;
    streamer(stream, value);
    next(LogArgument::Kind::Text).text = stream.str();
}

void formatted_log_t::set_log_level(int level)
{
    // The threshold is held in one byte, so callers pass 0 to 255.
    ProcessLog::instance().setLevel(static_cast<unsigned char>(level));
}

int formatted_log_t::get_log_level()
{
    return ProcessLog::instance().levelInForce();
}

void formatted_log_t::uninitializeLogger()
{
    ProcessLog::instance().flush();
}

void logQuietly(log_level_t level, const char* text) noexcept
{
    try {
        // The text is fed as an argument, so percent signs in it are harmless. The try block
        // covers building the object and copying the text; the write itself happens in the
        // destructor at the end of this statement.
        formatted_log_t(level, "%1%") % text;
    } catch (...) {
    }
}

} // namespace utils
