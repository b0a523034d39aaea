#include "utils/LogText.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace utils {
namespace logtext {

const char* levelText(int level)
{
    switch (level) {
    case 0:
        // Lines written at every threshold, such as the login attempts.
        return " | Notice: ";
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

unsigned char byteAt(const std::string& text, std::size_t at)
{
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

// The UTF-8 characters a reader may take for a line end or a terminal for
// a command, or that turn the text that follows them around on a screen
// (so that a name can make the rest of its line read otherwise): the C1
// controls U+0080 to U+009F (next line U+0085, the command introducer
// U+009B), the line and paragraph separators, and the bidirectional
// controls (the Arabic letter mark U+061C, the marks U+200E and U+200F,
// the embeddings and overrides U+202A to U+202E, the isolates U+2066 to
// U+2069). The code point of the one that starts at `at`, with its length
// in `taken`; 0 for any other.
unsigned int unicodeControlAt(const std::string& text, std::size_t at, std::size_t& taken)
{
    const unsigned char first = byteAt(text, at);
    const unsigned char second = byteAt(text, at + 1);
    const unsigned char third = byteAt(text, at + 2);
    if (first == 0xc2 && second >= 0x80 && second <= 0x9f) {
        taken = 2;
        return second;
    }
    if (first == 0xd8 && second == 0x9c) {
        taken = 2;
        return 0x61cu;
    }
    if (first != 0xe2 || (second != 0x80 && second != 0x81) || (third & 0xc0) != 0x80) {
        return 0;
    }
    const unsigned int code = 0x2000u | ((second & 0x3fu) << 6) | (third & 0x3fu);
    const bool control = code == 0x200e || code == 0x200f || code == 0x2028 || code == 0x2029 ||
                         (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
    if (!control) {
        return 0;
    }
    taken = 3;
    return code;
}

// The character that starts at `at`, made safe to write, onto `out`; the
// bytes it took. A UTF-8 sequence is taken whole (as far as it goes), so
// that a cut never falls inside one.
std::size_t appendSafe(const std::string& text, std::size_t at, std::string& out)
{
    std::size_t taken = 1;
    const unsigned char byte = byteAt(text, at);
    char escape[16];
    if (const unsigned int code = unicodeControlAt(text, at, taken)) {
        std::snprintf(escape, sizeof escape, "\\u%04x", code);
        out += escape;
    } else if (byte == '\n') {
        out += "\\n";
    } else if (byte == '\r') {
        out += "\\r";
    } else if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
        std::snprintf(escape, sizeof escape, "\\x%02x", byte);
        out += escape;
    } else {
        const std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
        while (taken < length && (byteAt(text, at + taken) & 0xc0) == 0x80) {
            ++taken;
        }
        out.append(text, at, taken);
    }
    return taken;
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
    for (std::size_t i = 0; i < cut.size();) {
        i += appendSafe(cut, i, safe);
    }
    if (endsLine) {
        safe += '\n';
    }
    return safe;
}

std::string quoted(const std::string& text, std::size_t maxBytes)
{
    std::string inside;
    for (std::size_t i = 0; i < text.size();) {
        std::string piece;
        if (text[i] == '\'' || text[i] == '\\') {
            piece = std::string("\\") + text[i];
            ++i;
        } else {
            i += appendSafe(text, i, piece);
        }
        if (inside.size() + piece.size() > maxBytes) {
            return "'" + inside + "'...";
        }
        inside += piece;
    }
    return "'" + inside + "'";
}

std::tm localTime(std::time_t moment)
{
    std::tm local{};
    ::localtime_r(&moment, &local);
    return local;
}

} // namespace logtext
} // namespace utils
