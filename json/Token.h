#pragma once

// The tokens that the reader's scanner hands to its parser.

#include "json/Reader.h"

#include <string>
#include <vector>

namespace json {
namespace reading {

enum class TokenType {
    ObjectBegin,
    ObjectEnd,
    ArrayBegin,
    ArrayEnd,
    NextElement,
    MemberAssign,
    String,
    Number,
    Boolean,
    Null,
};

struct Token {
    TokenType type;
    // The decoded text of a string, the characters of a number as written,
    // otherwise the token's own characters.
    std::string value;
    Reader::Location begin;
    Reader::Location end;
};

using Tokens = std::vector<Token>;

} // namespace reading
} // namespace json
