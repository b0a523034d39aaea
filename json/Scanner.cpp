/*
 * Cuts the text into tokens in one forward pass. scan() skips white space, picks the token kind
 * from the next character and leaves strings and numbers to helpers. The index m_position and the
 * counters in m_location must advance together, through get() or, for whole runs,
 * appendPlainRun(). Neither peek() nor get() checks for the end, so a character must be known to
 * be left before they are called.
 */
#include "json/Scanner.h"

#include <cstring>

namespace json {
namespace reading {

namespace {

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isNumberCharacter(char c)
{
    // strchr() also finds the list's terminating null, so without the first test a null character
    // after a digit would join the number.
    return c != '\0' && std::strchr("0123456789.eE-+", c) != nullptr;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool isHighSurrogate(unsigned int codePoint)
{
    return codePoint >= 0xD800 && codePoint <= 0xDBFF;
}

bool isLowSurrogate(unsigned int codePoint)
{
    return codePoint >= 0xDC00 && codePoint <= 0xDFFF;
}

// The lead byte marks the length and each later byte carries six bits. U+20AC takes three: 0xE0 |
// 0x02, 0x80 | 0x02 and 0x80 | 0x2C, giving E2 82 AC.
void appendUtf8(std::string& value, unsigned int codePoint)
{
    if (codePoint < 0x80) {
        value += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        value += static_cast<char>(0xC0 | (codePoint >> 6));
        value += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        value += static_cast<char>(0xE0 | (codePoint >> 12));
        value += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        value += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        value += static_cast<char>(0xF0 | (codePoint >> 18));
        value += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        value += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        value += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Expects one of the six characters scan() sends here, so the default stands for ':'.
TokenType punctuationType(char c)
{
    switch (c) {
    case '{':
        return TokenType::ObjectBegin;
    case '}':
        return TokenType::ObjectEnd;
    case '[':
        return TokenType::ArrayBegin;
    case ']':
        return TokenType::ArrayEnd;
    case ',':
        return TokenType::NextElement;
    default:
        return TokenType::MemberAssign;
    }
}

const char* const INVALID_UNICODE_ESCAPE = "Invalid unicode escape sequence";

} // namespace

Scanner::Scanner(const std::string& text) : m_text(text) {}

// A line feed still belongs to the line it ends; the character after it is at column 0 of the
// next.
char Scanner::get()
{
    char c = m_text[m_position++];
    ++m_location.offset;
    if (c == '\n') {
        ++m_location.line;
        m_location.column = 0;
    } else {
        ++m_location.column;
    }
    return c;
}

// Consumes while comparing, so a mismatch is reported one past the wrong character: "trux" at
// offset 0 fails with offset 4. Text that ends early is reported at its end.
void Scanner::match(const std::string& expected)
{
    for (char wanted : expected) {
        if (atEnd() || get() != wanted) {
            throw Reader::ScanException("Expected string: " + expected, m_location);
        }
    }
}

void Scanner::skipWhiteSpace()
{
    while (!atEnd() && isWhiteSpace(peek())) {
        get();
    }
}

Tokens Scanner::scan()
{
    Tokens tokens;
    tokens.reserve(m_text.size() / 8);
    for (;;) {
        skipWhiteSpace();
        if (atEnd()) {
            return tokens;
        }
        Token token;
        // Taken after the white space, while end is one past the last character: true at offset 3
        // spans 3 to 7.
        token.begin = m_location;
        const char c = peek();
        switch (c) {
        case '{':
        case '}':
        case '[':
        case ']':
        case ',':
        case ':':
            token.type = punctuationType(c);
            token.value = std::string(1, get());
            break;
        case '"':
            token.type = TokenType::String;
            token.value = scanString();
            break;
        case 't':
            match("true");
            token.type = TokenType::Boolean;
            token.value = "true";
            break;
        case 'f':
            match("false");
            token.type = TokenType::Boolean;
            token.value = "false";
            break;
        case 'n':
            match("null");
            token.type = TokenType::Null;
            token.value = "null";
            break;
        default:
            // Only '-' or a digit starts a number; '+', '.' and 'e' are accepted just inside one.
            if (c != '-' && (c < '0' || c > '9')) {
                throw Reader::ScanException(std::string("Unexpected character in stream: ") + c, m_location);
            }
            token.type = TokenType::Number;
            token.value = scanNumber();
            break;
        }
        token.end = m_location;
        tokens.push_back(std::move(token));
    }
}

// Takes the longest run of number characters without checking its form, so 1.2.3 becomes one
// token.
std::string Scanner::scanNumber()
{
    const std::string::size_type start = m_position;
    while (!atEnd() && isNumberCharacter(peek())) {
        get();
    }
    return m_text.substr(start, m_position - start);
}

std::string Scanner::scanString()
{
    match("\"");
    std::string value;
    while (!atEnd() && peek() != '"') {
        appendPlainRun(value);
        if (atEnd() || peek() == '"') {
            break;
        }
        // Noted before the backslash is consumed, so that a bad unicode escape is reported there.
        const Reader::Location escapeBegin = m_location;
        const char c = get();
        if (c == '\\' && !atEnd()) {
            if (peek() == 'u') {
                get();
                appendUnicodeEscape(value, escapeBegin);
            } else {
                appendEscape(value);
            }
        } else {
            // A raw line feed is kept in the string and goes through get() to advance the line
            // count. A backslash that ends the text also lands here; the match() below then throws
            // for the absent quote.
            value += c;
        }
    }
    match("\"");
    return value;
}

// Characters up to the next quote, backslash or line feed are taken in one
// piece; none of them moves to a new line.
void Scanner::appendPlainRun(std::string& value)
{
    // The run may be empty; scanString() then consumes the stopping character itself, so its loop
    // still advances.
    std::string::size_type runEnd = m_text.find_first_of("\"\\\n", m_position);
    if (runEnd == std::string::npos) {
        runEnd = m_text.size();
    }
    const std::string::size_type length = runEnd - m_position;
    value.append(m_text, m_position, length);
    m_position = runEnd;
    m_location.offset += static_cast<unsigned int>(length);
    m_location.column += static_cast<unsigned int>(length);
}

void Scanner::appendEscape(std::string& value)
{
    const char e = get();
    switch (e) {
    case '"':
    case '/':
    case '\\':
        value += e;
        break;
    case 'b':
        value += '\b';
        break;
    case 'f':
        value += '\f';
        break;
    case 'n':
        value += '\n';
        break;
    case 'r':
        value += '\r';
        break;
    case 't':
        value += '\t';
        break;
    default:
        throw Reader::ScanException(std::string("Unrecognized escape sequence found in string: \\") + e,
                                    m_location);
    }
}

// \uXXXX, with a surrogate pair as two escapes in a row, becomes UTF-8. A
// surrogate that is not part of a pair fails at the escape that holds it.
void Scanner::appendUnicodeEscape(std::string& value, const Reader::Location& escapeBegin)
{
    unsigned int codePoint = readHexQuad(escapeBegin);
    if (isLowSurrogate(codePoint)) {
        throw Reader::ScanException(INVALID_UNICODE_ESCAPE, escapeBegin);
    }
    if (isHighSurrogate(codePoint)) {
        // compare() clips at the end of the text, so a text that stops here counts as a mismatch.
        if (m_text.compare(m_position, 2, "\\u") != 0) {
            throw Reader::ScanException(INVALID_UNICODE_ESCAPE, escapeBegin);
        }
        // A bad hex digit in the second escape is reported at that escape, but four good digits
        // that form no low surrogate at the first.
        const Reader::Location lowBegin = m_location;
        get();
        get();
        const unsigned int low = readHexQuad(lowBegin);
        if (!isLowSurrogate(low)) {
            throw Reader::ScanException(INVALID_UNICODE_ESCAPE, escapeBegin);
        }
        // Each half supplies ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(value, codePoint);
}

// Needs exactly four digits, of either case; the end of the text counts as a bad digit. 0041
// builds up as 0, 0, 4, 65.
unsigned int Scanner::readHexQuad(const Reader::Location& escapeBegin)
{
    unsigned int codePoint = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = atEnd() ? -1 : hexValue(peek());
        if (digit < 0) {
            throw Reader::ScanException(INVALID_UNICODE_ESCAPE, escapeBegin);
        }
        get();
        codePoint = codePoint * 16 + static_cast<unsigned int>(digit);
    }
    return codePoint;
}

} // namespace reading
} // namespace json
