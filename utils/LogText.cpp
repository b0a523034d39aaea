#include "utils/LogText.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace utils {
namespace logtext {

const char* levelText(int level)
{
    switch (level) {
    case 1:
        return " | Critical: ";
    case 2:
        return " | Error: ";
    case 4:
        return " | Warning: ";
    case 8:
        return " | Info: ";
    case 16:
        return " | Debug: ";
    case 32:
        return " | Fn Entry: ";
    default:
        return "";
    }
}

std::string datePart(const std::tm& local)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d:%02d ", local.tm_mday, local.tm_mon + 1,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

const std::string& threadId()
{
    thread_local const std::string id = [] {
        char text[32];
        std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(::gettid()));
        return std::string(text);
    }();
    return id;
}

namespace {

// The escape of the UTF-8 line end that starts at `at`; null for any other byte.
const char* unicodeLineEnd(const std::string& text, std::size_t at)
{
    const auto byteAt = [&text](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    };
    if (byteAt(at) == 0xc2 && byteAt(at + 1) == 0x85) {
        return "\\u0085";
    }
    if (byteAt(at) == 0xe2 && byteAt(at + 1) == 0x80 && byteAt(at + 2) == 0xa8) {
        return "\\u2028";
    }
    if (byteAt(at) == 0xe2 && byteAt(at + 1) == 0x80 && byteAt(at + 2) == 0xa9) {
        return "\\u2029";
    }
    return nullptr;
}

} // namespace

std::string prepareMessage(const std::string& text)
{
    // The line end is set aside before the cut, so that a long message still
    // closes its line and the next entry starts a line of its own.
    const bool endsLine = !text.empty() && text.back() == '\n';
    const std::size_t textBytes = endsLine ? text.size() - 1 : text.size();
    const std::size_t room = endsLine ? MAX_MESSAGE_BYTES - 1 : MAX_MESSAGE_BYTES;
    const std::string cut = text.substr(0, std::min(textBytes, room));
    std::string safe;
    safe.reserve(cut.size() + 1);
    for (std::size_t i = 0; i < cut.size(); ++i) {
        const char c = cut[i];
        auto byte = static_cast<unsigned char>(c);
        // Readers that take Unicode's own line ends (next line, line and
        // paragraph separator) would see a new entry start there.
        if (const char* ends = unicodeLineEnd(cut, i)) {
            safe += ends;
            i += byte == 0xc2 ? 1 : 2;
        } else if (byte == '\n') {
            safe += "\\n";
        } else if (byte == '\r') {
            safe += "\\r";
        } else if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            safe += escape;
        } else {
            safe += c;
        }
    }
    if (endsLine) {
        safe += '\n';
    }
    return safe;
}

std::tm localTime(std::time_t moment)
{
    std::tm local{};
    ::localtime_r(&moment, &local);
    return local;
}

} // namespace logtext
} // namespace utils
