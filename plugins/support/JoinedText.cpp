/*
 * Adds up the sizes first and then copies each part into place, so the text never has to grow.
 */
#include "plugins/support/JoinedText.h"

#include <cstring>

namespace plugins {
namespace support {

std::string joinedText(std::initializer_list<std::string_view> parts)
{
    std::size_t size = 0;
    for (const std::string_view part : parts) {
        size += part.size();
    }
    std::string text(size, '\0');
    char* out = text.data();
    for (const std::string_view part : parts) {
        // An empty view may carry a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!part.empty()) {
            std::memcpy(out, part.data(), part.size());
            out += part.size();
        }
    }
    return text;
}

} // namespace support
} // namespace plugins
