#pragma once

// Turns the whole input into tokens, keeping the line, column and offset of
// each. Throws json::Reader::ScanException.

#include "json/Token.h"

#include <string>

namespace json {
namespace reading {

class Scanner {
public:
    explicit Scanner(const std::string& text);

    Tokens scan();

private:
    bool atEnd() const { return m_position == m_text.size(); }
    char peek() const { return m_text[m_position]; }
    char get();
    void match(const std::string& expected);
    void skipWhiteSpace();
    std::string scanString();
    std::string scanNumber();
    void appendPlainRun(std::string& value);
    void appendEscape(std::string& value);
    void appendUnicodeEscape(std::string& value, const Reader::Location& escapeBegin);
    unsigned int readHexQuad(const Reader::Location& escapeBegin);

    const std::string& m_text;
    std::string::size_type m_position = 0;
    Reader::Location m_location;
};

} // namespace reading
} // namespace json
