#include "json/Writer.h"

#include "json/Array.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace json {

namespace {

const int NUMBER_PRECISION = 20;
// Room for the text of a typical document, so that it is not moved as it grows.
const std::string::size_type INITIAL_CAPACITY = std::string::size_type{16} * 1024;
// A thread keeps a buffer up to this size between documents.
const std::string::size_type KEPT_CAPACITY = std::string::size_type{256} * 1024;
// Indents up to this depth are copied in one piece.
const char TABS[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
const int TABS_LENGTH = static_cast<int>(sizeof TABS - 1);

// The escape of a byte, or nullptr when it is written as it is.
const char* escapeOf(unsigned char byte)
{
    static const char* const controlEscapes[32] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b",     "\\t",     "\\n",     "\\u000B", "\\f",     "\\r",     "\\u000E", "\\u000F",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001A", "\\u001B", "\\u001C", "\\u001D", "\\u001E", "\\u001F"};
    if (byte < 32) {
        return controlEscapes[byte];
    }
    if (byte == '"') {
        return "\\\"";
    }
    if (byte == '\\') {
        return "\\\\";
    }
    return nullptr;
}

bool plain(unsigned char byte)
{
    return byte >= 32 && byte != '"' && byte != '\\';
}

// The length of the leading run of bytes that need no escape, taken eight
// bytes at a time: a word is plain when none of its bytes is below 0x20, a
// quote or a backslash (the bit tricks of "a zero byte in a word").
std::size_t plainPrefix(const char* bytes, std::size_t length)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, 8);
        const std::uint64_t quotes = word ^ (ones * '"');
        const std::uint64_t backslashes = word ^ (ones * '\\');
        // A byte of 0x80 or more is plain: only the low seven bits are tested.
        const std::uint64_t low = word & ~highs;
        const std::uint64_t control = (low - ones * 0x20) & ~word & highs;
        const std::uint64_t special =
            ((quotes - ones) & ~quotes & highs) | ((backslashes - ones) & ~backslashes & highs);
        if ((control | special) != 0) {
            break;
        }
    }
    while (at < length && plain(static_cast<unsigned char>(bytes[at]))) {
        ++at;
    }
    return at;
}

} // namespace

void Writer::Write(const Object& object, std::ostream& output)
{
    // The thread's own buffer: a large allocation per document costs more
    // than the writing (the allocator sorts its free lists first).
    thread_local std::string text;
    text.clear();
    bool wroteNumber = false;
    {
        Writer writer(text);
        writer.Visit(object);
        wroteNumber = writer.m_wroteNumber;
    }
    output.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (wroteNumber) {
        output.precision(NUMBER_PRECISION);
    }
    if (text.capacity() > KEPT_CAPACITY) {
        std::string().swap(text);
    }
    output.flush();
}

void Writer::Write(const Object& object, std::string& text)
{
    Writer writer(text);
    writer.Visit(object);
}

Writer::Writer(std::string& text)
    : m_text(text), m_cursor(nullptr), m_end(nullptr), m_depth(0), m_wroteNumber(false)
{
    const std::size_t used = m_text.size();
    m_text.resize(std::max(m_text.capacity(), used + INITIAL_CAPACITY));
    m_cursor = &m_text[0] + used;
    m_end = &m_text[0] + m_text.size();
}

Writer::~Writer()
{
    m_text.resize(static_cast<std::size_t>(m_cursor - m_text.data()));
}

// The text at least doubles when it grows, so that growing costs little per byte.
char* Writer::grow(std::size_t length)
{
    const std::size_t used = static_cast<std::size_t>(m_cursor - m_text.data());
    m_text.resize(std::max(m_text.size() * 2, used + length));
    m_cursor = &m_text[0] + used;
    m_end = &m_text[0] + m_text.size();
    return m_cursor;
}

// Room for `length` more bytes after the written ones.
inline char* Writer::room(std::size_t length)
{
    return static_cast<std::size_t>(m_end - m_cursor) < length ? grow(length) : m_cursor;
}

inline void Writer::put(char byte)
{
    *room(1) = byte;
    ++m_cursor;
}

inline void Writer::put(const char* bytes, std::size_t length)
{
    std::memcpy(room(length), bytes, length);
    m_cursor += length;
}

void Writer::writeIndent()
{
    int depth = m_depth;
    for (; depth > TABS_LENGTH; depth -= TABS_LENGTH) {
        put(TABS, static_cast<std::size_t>(TABS_LENGTH));
    }
    put(TABS, static_cast<std::size_t>(depth));
}

void Writer::writeLineEnd()
{
    put('\n');
}

void Writer::Visit(const Object& value)
{
    if (value.Empty()) {
        put("{}");
        return;
    }
    put('{');
    writeLineEnd();
    ++m_depth;
    for (Object::const_iterator it = value.begin(); it != value.end();) {
        writeIndent();
        writeString(it->name);
        put(" : ");
        it->element.Accept(*this);
        if (++it != value.end()) {
            put(',');
        }
        writeLineEnd();
    }
    --m_depth;
    writeIndent();
    put('}');
}

void Writer::Visit(const Array& value)
{
    if (value.Empty()) {
        put("[]");
        return;
    }
    put('[');
    writeLineEnd();
    ++m_depth;
    for (Array::const_iterator it = value.begin(); it != value.end();) {
        writeIndent();
        it->Accept(*this);
        if (++it != value.end()) {
            put(',');
        }
        writeLineEnd();
    }
    --m_depth;
    writeIndent();
    put(']');
}

// As printf's %.20g in the classic locale.
void Writer::writeNumber(double value)
{
    char digits[64];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), value,
                                                   std::chars_format::general, NUMBER_PRECISION);
    put(digits, static_cast<std::size_t>(end.ptr - digits));
    m_wroteNumber = true;
}

void Writer::writeNumber(unsigned long long value)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), value);
    put(digits, static_cast<std::size_t>(end.ptr - digits));
    m_wroteNumber = true;
}

// JSON has no NaN or infinity: they are written as null.
void Writer::Visit(const Number& value)
{
    if (!std::isfinite(value.Value())) {
        put("null");
        return;
    }
    writeNumber(value.Value());
}

void Writer::Visit(const UInt64& value)
{
    writeNumber(static_cast<unsigned long long>(value.Value()));
}

void Writer::Visit(const Boolean& value)
{
    if (value.Value()) {
        put("true");
    } else {
        put("false");
    }
}

void Writer::Visit(const String& value)
{
    writeString(value.Value());
}

void Writer::Visit(const Null&)
{
    put("null");
}

// A text with nothing to escape (the usual case) is copied in one piece.
void Writer::writeString(const std::string& text)
{
    const char* bytes = text.data();
    const std::size_t length = text.size();
    const std::size_t plainLength = plainPrefix(bytes, length);
    char* out = room(length + 2);
    out[0] = '"';
    std::memcpy(out + 1, bytes, plainLength);
    m_cursor += plainLength + 1;
    if (plainLength < length) {
        writeEscaped(bytes + plainLength, length - plainLength);
    }
    put('"');
}

// Runs of bytes that need no escape are written in one piece.
void Writer::writeEscaped(const char* text, std::size_t length)
{
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char* escape = escapeOf(static_cast<unsigned char>(text[i]));
        if (escape != nullptr) {
            put(text + runStart, i - runStart);
            put(escape, std::strlen(escape));
            runStart = i + 1;
        }
    }
    put(text + runStart, length - runStart);
}

} // namespace json
