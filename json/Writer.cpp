#include "json/Writer.h"

#include "json/Array.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace json {

namespace {

const int NUMBER_PRECISION = 20;
// Room for the text of a typical document, so that it is not moved as it grows.
const std::string::size_type INITIAL_CAPACITY = std::string::size_type{16} * 1024;
// A thread keeps a buffer up to this size between documents.
const std::string::size_type KEPT_CAPACITY = std::string::size_type{256} * 1024;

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

} // namespace

void Writer::Write(const Object& object, std::ostream& output)
{
    // The thread's own buffer: a large allocation per document costs more
    // than the writing (the allocator sorts its free lists first).
    thread_local std::string text;
    text.clear();
    Writer writer(text);
    writer.Visit(object);
    output.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (writer.m_wroteNumber) {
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

Writer::Writer(std::string& text) : m_text(text), m_depth(0), m_wroteNumber(false)
{
    if (m_text.capacity() - m_text.size() < INITIAL_CAPACITY) {
        m_text.reserve(m_text.size() + INITIAL_CAPACITY);
    }
}

Writer::~Writer() = default;

void Writer::writeIndent()
{
    m_text.append(static_cast<std::string::size_type>(m_depth), '\t');
}

void Writer::writeLineEnd()
{
    m_text += '\n';
}

void Writer::Visit(const Object& value)
{
    if (value.Empty()) {
        m_text += "{}";
        return;
    }
    m_text += '{';
    writeLineEnd();
    ++m_depth;
    for (Object::const_iterator it = value.begin(); it != value.end();) {
        writeIndent();
        writeString(it->name);
        m_text += " : ";
        it->element.Accept(*this);
        if (++it != value.end()) {
            m_text += ',';
        }
        writeLineEnd();
    }
    --m_depth;
    writeIndent();
    m_text += '}';
}

void Writer::Visit(const Array& value)
{
    if (value.Empty()) {
        m_text += "[]";
        return;
    }
    m_text += '[';
    writeLineEnd();
    ++m_depth;
    for (Array::const_iterator it = value.begin(); it != value.end();) {
        writeIndent();
        it->Accept(*this);
        if (++it != value.end()) {
            m_text += ',';
        }
        writeLineEnd();
    }
    --m_depth;
    writeIndent();
    m_text += ']';
}

// As printf's %.20g in the classic locale.
void Writer::writeNumber(double value)
{
    char digits[64];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), value,
                                                   std::chars_format::general, NUMBER_PRECISION);
    m_text.append(digits, end.ptr);
    m_wroteNumber = true;
}

void Writer::writeNumber(unsigned long long value)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), value);
    m_text.append(digits, end.ptr);
    m_wroteNumber = true;
}

// JSON has no NaN or infinity: they are written as null.
void Writer::Visit(const Number& value)
{
    if (!std::isfinite(value.Value())) {
        m_text += "null";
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
    m_text += value.Value() ? "true" : "false";
}

void Writer::Visit(const String& value)
{
    writeString(value.Value());
}

void Writer::Visit(const Null&)
{
    m_text += "null";
}

// Runs of bytes that need no escape are written in one piece.
void Writer::writeString(const std::string& text)
{
    m_text += '"';
    std::string::size_type runStart = 0;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const char* escape = escapeOf(static_cast<unsigned char>(text[i]));
        if (escape != nullptr) {
            m_text.append(text, runStart, i - runStart);
            m_text += escape;
            runStart = i + 1;
        }
    }
    m_text.append(text, runStart, std::string::npos);
    m_text += '"';
}

} // namespace json
