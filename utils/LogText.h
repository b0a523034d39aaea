#pragma once

// The pieces of a log line: the date part, the thread identifier, the level
// text, and the message made safe to write.

#include "utility_export.h"

#include <ctime>
#include <string>

namespace utils {
namespace logtext {

// The longest message text, in bytes, a line carries.
constexpr std::size_t MAX_MESSAGE_BYTES = 511;

// " | Critical: ", " | Error: ", ... for the single-bit levels, " | Notice: "
// for level 0 (lines written at every threshold); "" otherwise.
UTILITY_EXPORT const char* levelText(int level);

// "%02d/%02d %02d:%02d:%02d " from the local day, month, hour, minute, second.
UTILITY_EXPORT std::string datePart(const std::tm& local);

// The calling thread's Linux thread id in lower-case hexadecimal.
UTILITY_EXPORT const std::string& threadId();

// Cuts the text to MAX_MESSAGE_BYTES and replaces control characters by
// visible escapes ("\n", "\r", "\xNN"; the Unicode line ends, C1 controls and
// bidirectional controls "\u0085", "\u009b", "\u2028", "\u202e", ...), so that
// a message cannot start a line of its own, send a terminal a command nor
// show the rest of its line reordered. A line end that closes the text is
// kept, after a cut too (it counts among the MAX_MESSAGE_BYTES).
UTILITY_EXPORT std::string prepareMessage(const std::string& text);

// A text that a client chose (a user name), for a log line: between single
// quotes, "'" and "\" escaped ("\'", "\\") and control characters as
// prepareMessage escapes them, cut to `maxBytes` of escaped text (then "..."
// follows the closing quote). So the text can neither close its quote and
// write the rest of the line itself, nor push the rest of the line past the
// cut of a message.
UTILITY_EXPORT std::string quoted(const std::string& text, std::size_t maxBytes = 64);

// The local time of a moment, thread-safe.
UTILITY_EXPORT std::tm localTime(std::time_t moment);

} // namespace logtext
} // namespace utils
