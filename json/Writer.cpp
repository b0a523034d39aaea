#include "json/Writer.h"

#include "json/Array.h"

#include <cmath>
#include <locale>

namespace json {

namespace {

// Writes in the classic locale with the default floating-point format, and
// gives the stream back its own locale and format flags afterwards (the
// precision of 20 digits stays, as callers have always seen it).
class ClassicFormat {
public:
    explicit ClassicFormat(std::ostream& output)
        : m_output(output), m_locale(output.imbue(std::locale::classic())), m_flags(output.flags())
    {
        m_output.unsetf(std::ios_base::floatfield);
    }
    ~ClassicFormat()
    {
        m_output.flags(m_flags);
        m_output.imbue(m_locale);
    }
    ClassicFormat(const ClassicFormat&) = delete;
    ClassicFormat& operator=(const ClassicFormat&) = delete;

private:
    std::ostream& m_output;
    std::locale m_locale;
    std::ios_base::fmtflags m_flags;
};

const int NUMBER_PRECISION = 20;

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
    ClassicFormat format(output);
    Writer writer(output);
    writer.Visit(object);
    output.flush();
}

Writer::Writer(std::ostream& output) : m_output(output), m_depth(0) {}

Writer::~Writer() = default;

void Writer::writeIndent()
{
    for (int i = 0; i < m_depth; ++i) {
        m_output.put('\t');
    }
}

void Writer::writeLineEnd()
{
    m_output << std::endl;
}

void Writer::Visit(const Object& value)
{
    if (value.Empty()) {
        m_output << "{}";
        return;
    }
    m_output << '{';
    writeLineEnd();
    ++m_depth;
    for (Object::const_iterator it = value.begin(); it != value.end();) {
        writeIndent();
        writeString(it->name);
        m_output << " : ";
        it->element.Accept(*this);
        if (++it != value.end()) {
            m_output << ',';
        }
        writeLineEnd();
    }
    --m_depth;
    writeIndent();
    m_output << '}';
}

void Writer::Visit(const Array& value)
{
    if (value.Empty()) {
        m_output << "[]";
        return;
    }
    m_output << '[';
    writeLineEnd();
    ++m_depth;
    for (Array::const_iterator it = value.begin(); it != value.end();) {
        writeIndent();
        it->Accept(*this);
        if (++it != value.end()) {
            m_output << ',';
        }
        writeLineEnd();
    }
    --m_depth;
    writeIndent();
    m_output << ']';
}

// JSON has no NaN or infinity: they are written as null.
void Writer::Visit(const Number& value)
{
    if (!std::isfinite(value.Value())) {
        m_output << "null";
        return;
    }
    m_output.precision(NUMBER_PRECISION);
    m_output << value.Value();
}

void Writer::Visit(const UInt64& value)
{
    m_output.precision(NUMBER_PRECISION);
    m_output << value.Value();
}

void Writer::Visit(const Boolean& value)
{
    m_output << (value.Value() ? "true" : "false");
}

void Writer::Visit(const String& value)
{
    writeString(value.Value());
}

void Writer::Visit(const Null&)
{
    m_output << "null";
}

// Runs of bytes that need no escape are written in one piece.
void Writer::writeString(const std::string& text)
{
    m_output.put('"');
    std::string::size_type runStart = 0;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const char* escape = escapeOf(static_cast<unsigned char>(text[i]));
        if (escape != nullptr) {
            m_output.write(text.data() + runStart, static_cast<std::streamsize>(i - runStart));
            m_output << escape;
            runStart = i + 1;
        }
    }
    m_output.write(text.data() + runStart, static_cast<std::streamsize>(text.size() - runStart));
    m_output.put('"');
}

} // namespace json
