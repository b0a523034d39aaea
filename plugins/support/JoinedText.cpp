#include "plugins/support/JoinedText.h"

namespace plugins {
namespace support {

std::string joinedText(std::initializer_list<std::string_view> parts)
{
    std::size_t size = 0;
    for (const std::string_view part : parts) {
        size += part.size();
    }
    std::string text;
    text.reserve(size);
    for (const std::string_view part : parts) {
        text.append(part.data(), part.size());
    }
    return text;
}

} // namespace support
} // namespace plugins
