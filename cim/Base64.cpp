#include "cim/Base64.h"

#include "utils/Conversion.h"

#include <cctype>

namespace ostrel {

std::string encodeBase64(const std::vector<std::uint8_t>& bytes)
{
    return utils::Conversion::encodeStringtoBase64(std::string(bytes.begin(), bytes.end()));
}

std::vector<std::uint8_t> decodeBase64(const std::string& text)
{
    // The shared decoder ends at the first character outside the alphabet;
    // here such characters are skipped up to the padding.
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/') {
            kept += c;
        }
    }
    const std::string decoded = utils::Conversion::decodeStringtoBase64(kept);
    return std::vector<std::uint8_t>(decoded.begin(), decoded.end());
}

} // namespace ostrel
