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
    for (char c : cut) {
        auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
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
