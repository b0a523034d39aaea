/*
 * Builds the input of a test as raw bytes and turns the JSON that comes back into text that can be
 * compared exactly. A test chains setters on a zeroed Detail, passes its bytes to the code under
 * test and hands the resulting object or array to written(). Where two setters touch the same
 * bytes, the later one wins. White space is dropped only outside strings, so spaces inside values
 * still count.
 */
#pragma once

// Hand-built event details and notices for the event-document tests, written
// at the documented offsets.

#include "controllerlib/RecordAccess.h"

#include "json/Elements.h"
#include "json/Writer.h"

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

namespace eventdoctest {

// A 256-byte event detail; the argument union starts at 32.
struct Detail {
    std::array<std::uint8_t, 256> bytes{};

    drovex::MutableRecord record() { return drovex::MutableRecord(bytes.data(), bytes.size()); }
    Detail& kind(std::uint8_t k) { return record().setU8(16, k), *this; }
    Detail& code(std::uint32_t c) { return record().setU32(8, c), *this; }
    Detail& locale(std::uint16_t l) { return record().setU16(12, l), *this; }
    // Union fields (offsets from the union's start).
    Detail& u8(std::size_t at, std::uint8_t v) { return record().setU8(32 + at, v), *this; }
    Detail& u16(std::size_t at, std::uint16_t v) { return record().setU16(32 + at, v), *this; }
    Detail& u32(std::size_t at, std::uint32_t v) { return record().setU32(32 + at, v), *this; }
    Detail& u64(std::size_t at, std::uint64_t v) { return record().set(32 + at, 8, v), *this; }
    // Writes no terminating zero; the bytes after the text are zero unless another setter filled
    // them. Text that would run past the array is cut.
    Detail& text(std::size_t at, const std::string& t)
    {
        for (std::size_t n = 0; n < t.size() && 32 + at + n < bytes.size(); ++n) {
            bytes[32 + at + n] = static_cast<std::uint8_t>(t[n]);
        }
        return *this;
    }
    // A physical-drive argument.
    Detail& drive(std::size_t at, std::uint16_t device, std::uint8_t enclosure, std::uint8_t slot)
    {
        return u16(at, device).u8(at + 2, enclosure).u8(at + 3, slot);
    }
};

// JSON text without the writer's layout white space.
inline std::string compact(const std::string& text)
{
    std::string out;
    bool inString = false;
    for (std::size_t n = 0; n < text.size(); ++n) {
        const char c = text[n];
        if (inString) {
            out += c;
            // The character after a backslash is copied unseen, so the quote in \" does not end
            // the string.
            if (c == '\\' && n + 1 < text.size()) {
                out += text[++n];
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            out += c;
        }
    }
    return out;
}

inline std::string written(const json::Object& object)
{
    std::ostringstream out;
    json::Writer::Write(object, out);
    return compact(out.str());
}

// The writer is given an object, so the element is wrapped in one: {"v":[5]} loses its first five
// characters and its last and leaves [5].
inline std::string written(const json::UnknownElement& element)
{
    json::Object holder;
    holder["v"] = element;
    const std::string text = written(holder);
    // {"v":...}
    return text.substr(5, text.size() - 6);
}

} // namespace eventdoctest
