#pragma once

// Builds a document from the scanner's tokens. Throws
// json::Reader::ParseException at the offending token.

#include "json/Array.h"
#include "json/Object.h"
#include "json/Token.h"

#include <cstddef>
#include <sstream>

namespace json {
namespace reading {

class Parser {
public:
    explicit Parser(const Tokens& tokens);

    // Parses one object into `object`, then requires the tokens to end.
    void parseDocument(Object& object);

private:
    void parseElement(UnknownElement& element);
    void parseObject(Object& object);
    void parseArray(Array& array);
    Number parseNumber(const Token& token);

    bool atEnd() const { return m_next == m_tokens.size(); }
    const Token& peek() const;
    const Token& match(TokenType type);
    void enterNesting(const Token& opening);
    [[noreturn]] void throwUnexpected(const Token& token) const;

    const Tokens& m_tokens;
    std::size_t m_next = 0;
    std::size_t m_depth = 0;
    std::istringstream m_numberStream;
};

} // namespace reading
} // namespace json
