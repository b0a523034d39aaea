#pragma once

// Value-returning forms of the utility string helpers, for the HTTP library's
// parsers (internal, not exported).

#include "utils/StringHelper.h"

#include <string>
#include <vector>

namespace http {
namespace text {

// Splits at every separator character; empty pieces are kept, so "a;;b"
// gives three pieces and the empty text one empty piece.
inline std::vector<std::string> split(const std::string& input, const char* separators)
{
    std::vector<std::string> pieces;
    utils::StringHelper::split(pieces, input, separators);
    return pieces;
}

inline std::string trimmed(std::string input)
{
    utils::StringHelper::trim(input);
    return input;
}

inline std::string lowered(std::string input)
{
    utils::StringHelper::to_lower(input);
    return input;
}

inline bool startsWith(const std::string& input, const std::string& prefix)
{
    return utils::StringHelper::starts_with(input, prefix);
}

} // namespace text
} // namespace http
