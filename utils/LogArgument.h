#pragma once

// One argument of a log line, kept with the type it was fed with until the
// line is rendered: the renderer hands it to the format with that same type,
// so "%1%", "%2$x" and the like print it as they always did.

#include <iosfwd>
#include <string>

namespace utils {

struct LogArgument {
    enum class Kind : unsigned char {
        Bool,
        Char,
        SignedChar,
        UnsignedChar,
        Short,
        UnsignedShort,
        Int,
        UnsignedInt,
        Long,
        UnsignedLong,
        LongLong,
        UnsignedLongLong,
        Float,
        Double,
        LongDouble,
        Pointer,
        // Text, and values of other types already streamed into text.
        Text
    };

    Kind kind = Kind::Text;
    union {
        long long signedValue;
        unsigned long long unsignedValue;
        long double floatValue;
        const void* pointer;
    };
    std::string text;

    LogArgument() : signedValue(0) {}
};

// Writes the value behind `value` (a T) to the stream: how a value of a type
// the log line has no own case for is turned into text.
using LogStreamer = void (*)(std::ostream& stream, const void* value);

template <class T> void streamLogValue(std::ostream& stream, const void* value)
{
    stream << *static_cast<const T*>(value);
}

} // namespace utils
