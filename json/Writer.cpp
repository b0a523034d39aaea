#include "json/Writer.h"

#include "json/Array.h"
#include "json/Exception.h"
#include "json/KeptText.h"
#include "json/Written.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace json {

namespace {

const int NUMBER_PRECISION = 20;
// Room for the text of a typical document, so that it is not moved as it grows.
const std::string::size_type INITIAL_CAPACITY = std::string::size_type{16} * 1024;
// Indents up to this depth are copied in one piece.
const char TABS[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
const int TABS_LENGTH = static_cast<int>(sizeof TABS - 1);

// The escape of a byte, or nullptr when it is written as it is.
const char* escapeOf(unsigned char byte)
{
    static const char* const controlEscapes[32] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b",     "\\t",     "\\n",     "\\u000B", "\\f",     "\\r",     "\\u000E", "\\u000F",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001A", "\\u001B", "\\u001C", "\\u001D", "\\u001E", "\\u001F"};
    if (byte < 32) {
        return controlEscapes[byte];
    }
    if (byte == '"') {
        return "\\\"";
    }
    if (byte == '\\') {
        return "\\\\";
    }
    return nullptr;
}

// The UTF-8 characters written as an escape although JSON lets them stand:
// a reader may take them for a line end or a terminal command (the C1
// controls U+0080 to U+009F, next line U+0085 and the command introducer
// U+009B among them; the line and paragraph separators U+2028 and U+2029) or
// for a turn of the text's direction that hides what follows (U+202A to
// U+202E, U+2066 to U+2069). The code point of the one that starts the
// `length` bytes at `bytes`, with its length in `taken`; 0 for any other.
unsigned int escapedCharacterAt(const char* bytes, std::size_t length, std::size_t& taken)
{
    const auto at = [&](std::size_t i) { return i < length ? static_cast<unsigned char>(bytes[i]) : 0u; };
    if (at(0) == 0xC2 && at(1) >= 0x80 && at(1) <= 0x9F) {
        taken = 2;
        return at(1);
    }
    if (at(0) == 0xE2 && ((at(1) == 0x80 && at(2) >= 0xA8 && at(2) <= 0xAE) ||
                          (at(1) == 0x81 && at(2) >= 0xA6 && at(2) <= 0xA9))) {
        taken = 3;
        return 0x2000u + ((at(1) & 0x3Fu) << 6) + (at(2) & 0x3Fu);
    }
    return 0;
}

constexpr std::uint64_t ONES = 0x0101010101010101ULL;
constexpr std::uint64_t HIGHS = 0x8080808080808080ULL;

// Whether a word of eight bytes may hold a byte that needs an escape (below
// 0x20, a quote or a backslash; the bit tricks of "a zero byte in a word")
// or may start one of the characters escapedCharacterAt escapes (any byte of
// 0x80 or more: the bytes of such a character are looked at one by one). A
// word said to need one may not (a borrow past a byte that does); a word
// said to be plain is.
bool mayNeedEscape(std::uint64_t word)
{
    const std::uint64_t quotes = word ^ (ONES * '"');
    const std::uint64_t backslashes = word ^ (ONES * '\\');
    const std::uint64_t low = word & ~HIGHS;
    const std::uint64_t control = (low - ONES * 0x20) & ~word & HIGHS;
    const std::uint64_t special =
        ((quotes - ONES) & ~quotes & HIGHS) | ((backslashes - ONES) & ~backslashes & HIGHS);
    return (control | special | (word & HIGHS)) != 0;
}

bool plain(unsigned char byte)
{
    return byte >= 32 && byte < 0x80 && byte != '"' && byte != '\\';
}

// The length of the leading run of bytes that need no escape, taken eight
// bytes at a time.
std::size_t plainPrefix(const char* bytes, std::size_t length)
{
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, 8);
        if (mayNeedEscape(word)) {
            break;
        }
    }
    while (at < length && plain(static_cast<unsigned char>(bytes[at]))) {
        ++at;
    }
    return at;
}

// The sizeof(Word) bytes at `bytes`, as one word.
template <typename Word> Word wordAt(const char* bytes)
{
    Word word = 0;
    std::memcpy(&word, bytes, sizeof(Word));
    return word;
}

// Whether the `length` bytes at `bytes` need no escape, read where they
// are (never the copy just written, whose bytes the machine could not yet
// hand to a wider read): a text of sixteen bytes and more by blocks of
// sixteen where the machine compares them at once (the last block read back
// from the text's end), else by words of eight; a shorter one by its first
// and last word, which may overlap.
bool plainText(const char* bytes, std::size_t length)
{
    if (length < 16) {
        if (length >= 8) {
            return !mayNeedEscape(wordAt<std::uint64_t>(bytes)) &&
                   !mayNeedEscape(wordAt<std::uint64_t>(bytes + length - 8));
        }
        if (length >= 4) {
            // The first and the last four bytes side by side in one word.
            return !mayNeedEscape(wordAt<std::uint32_t>(bytes) |
                                  (std::uint64_t{wordAt<std::uint32_t>(bytes + length - 4)} << 32));
        }
        return length == 0 || (plain(static_cast<unsigned char>(bytes[0])) &&
                               plain(static_cast<unsigned char>(bytes[length / 2])) &&
                               plain(static_cast<unsigned char>(bytes[length - 1])));
    }
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    for (std::size_t at = 0;; at += 16) {
        const std::size_t from = at + 16 <= length ? at : length - 16;
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        // A byte is at most 0x1F when taking 0x1F from it (down to 0) leaves 0.
        const __m128i control = _mm_cmpeq_epi8(_mm_subs_epu8(block, lastControl), _mm_setzero_si128());
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash));
        // The movemask of the block itself: its bytes of 0x80 or more.
        if ((_mm_movemask_epi8(_mm_or_si128(control, special)) | _mm_movemask_epi8(block)) != 0) {
            return false;
        }
        if (from + 16 >= length) {
            return true;
        }
    }
#else
    for (std::size_t at = 0;; at += 8) {
        const std::size_t from = at + 8 <= length ? at : length - 8;
        if (mayNeedEscape(wordAt<std::uint64_t>(bytes + from))) {
            return plainPrefix(bytes, length) == length;
        }
        if (from + 8 >= length) {
            return true;
        }
    }
#endif
}

// Copies a text of sizeof(Word) to 2 * sizeof(Word) bytes by two moves of a
// word that may overlap.
template <typename Word> inline void copyOverlapping(char* to, const char* from, std::size_t length)
{
    Word head = 0;
    Word tail = 0;
    std::memcpy(&head, from, sizeof(Word));
    std::memcpy(&tail, from + length - sizeof(Word), sizeof(Word));
    std::memcpy(to, &head, sizeof(Word));
    std::memcpy(to + length - sizeof(Word), &tail, sizeof(Word));
}

// Copies a text: one of up to sixteen bytes by moves of fixed size (no
// call), a longer one by memcpy.
inline void copyText(char* to, const char* from, std::size_t length)
{
    if (length > 16) {
        std::memcpy(to, from, length);
    } else if (length >= 8) {
        copyOverlapping<std::uint64_t>(to, from, length);
    } else if (length >= 4) {
        copyOverlapping<std::uint32_t>(to, from, length);
    } else if (length > 0) {
        to[0] = from[0];
        to[length / 2] = from[length / 2];
        to[length - 1] = from[length - 1];
    }
}

} // namespace

void Writer::Write(const Object& object, std::ostream& output)
{
    // The thread's kept room: a large allocation per document costs more
    // than the writing.
    std::string text = KeptText::take(KeptText::Use::Answer);
    text.reserve(INITIAL_CAPACITY);
    Writer writer(text);
    writer.Visit(object);
    writer.flush();
    output.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (writer.m_wroteNumber) {
        output.precision(NUMBER_PRECISION);
    }
    KeptText::giveBack(KeptText::Use::Answer, std::move(text));
    output.flush();
}

void Writer::Write(const Object& object, std::string& text)
{
    Writer writer(text);
    writer.Visit(object);
    writer.flush();
}

// The chunk is filled as it is used.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
Writer::Writer(std::string& text) : m_text(text), m_cursor(m_chunk), m_depth(0), m_wroteNumber(false) {}

Writer::~Writer() = default;

void Writer::flush()
{
    m_text.append(m_chunk, static_cast<std::size_t>(m_cursor - m_chunk));
    m_cursor = m_chunk;
}

inline char* Writer::room(std::size_t length)
{
    if (static_cast<std::size_t>(m_chunk + CHUNK - m_cursor) < length) {
        flush();
    }
    return m_cursor;
}

inline void Writer::put(char byte)
{
    *room(1) = byte;
    ++m_cursor;
}

// A piece larger than half a chunk goes to the text straight.
inline void Writer::put(const char* bytes, std::size_t length)
{
    if (length > CHUNK / 2) {
        flush();
        m_text.append(bytes, length);
        return;
    }
    std::memcpy(room(length), bytes, length);
    m_cursor += length;
}

// Up to TABS_LENGTH tabs are stored in one piece, the cursor then moved by
// the depth.
inline void Writer::writeIndent()
{
    int depth = m_depth;
    for (; depth > TABS_LENGTH; depth -= TABS_LENGTH) {
        put(TABS, static_cast<std::size_t>(TABS_LENGTH));
    }
    std::memcpy(room(static_cast<std::size_t>(TABS_LENGTH)), TABS, static_cast<std::size_t>(TABS_LENGTH));
    m_cursor += depth;
}

// The first member or element follows the opening on a line of its own,
// every later one a comma.
inline void Writer::writeSeparator(bool first)
{
    char* out = room(2);
    out[0] = first ? '\n' : ',';
    out[1] = '\n';
    m_cursor += first ? 1 : 2;
}

void Writer::Visit(const Object& value)
{
    if (value.Empty()) {
        put("{}");
        return;
    }
    put('{');
    ++m_depth;
    for (Object::const_iterator it = value.begin(); it != value.end(); ++it) {
        const Object::Member& member = *it;
        writeName(it == value.begin(), member.name.data(), member.name.size());
        member.element.Accept(*this);
    }
    --m_depth;
    put('\n');
    writeIndent();
    put('}');
}

void Writer::Visit(const Array& value)
{
    if (value.Empty()) {
        put("[]");
        return;
    }
    put('[');
    ++m_depth;
    for (Array::const_iterator it = value.begin(); it != value.end(); ++it) {
        writeSeparator(it == value.begin());
        writeIndent();
        it->Accept(*this);
    }
    --m_depth;
    put('\n');
    writeIndent();
    put(']');
}

void Writer::Visit(const Written& value)
{
    if (value.Depth() != m_depth) {
        throw Exception("Written element at another depth");
    }
    put(value.Text().data(), value.Text().size());
    m_wroteNumber = m_wroteNumber || value.HasNumber();
}

// As printf's %.20g in the classic locale. A whole number below 2^53 (the
// usual count or size) has at most 16 digits, which %.20g writes as they
// are: its text is the integer's, made without the exact decimal expansion.
// Negative zero is left to the general form ("-0").
void Writer::writeNumber(double value)
{
    const std::size_t most = 64;
    char* digits = room(most);
    constexpr double EXACT_INTEGERS = 9007199254740992.0; // 2^53
    if (std::fabs(value) < EXACT_INTEGERS && value == std::trunc(value) &&
        !(value == 0 && std::signbit(value))) {
        m_cursor = std::to_chars(digits, digits + most, static_cast<long long>(value)).ptr;
    } else {
        m_cursor =
            std::to_chars(digits, digits + most, value, std::chars_format::general, NUMBER_PRECISION).ptr;
    }
    m_wroteNumber = true;
}

void Writer::writeNumber(unsigned long long value)
{
    const std::size_t most = 24;
    char* digits = room(most);
    m_cursor = std::to_chars(digits, digits + most, value).ptr;
    m_wroteNumber = true;
}

// JSON has no NaN or infinity: they are written as null.
void Writer::Visit(const Number& value)
{
    if (!std::isfinite(value.Value())) {
        put("null");
        return;
    }
    writeNumber(value.Value());
}

void Writer::Visit(const UInt64& value)
{
    writeNumber(static_cast<unsigned long long>(value.Value()));
}

void Writer::Visit(const Boolean& value)
{
    if (value.Value()) {
        put("true");
    } else {
        put("false");
    }
}

void Writer::Visit(const String& value)
{
    writeString(value.Value().data(), value.Value().size());
}

void Writer::Visit(const Null&)
{
    put("null");
}

// A text that fits the chunk is copied there with its quotes while it is
// checked; the usual text has nothing to escape and is done then.
inline void Writer::writeString(const char* bytes, std::size_t length)
{
    const std::size_t quoted = length + 2;
    if (quoted <= CHUNK) {
        char* out = room(quoted);
        if (copyPlain(out, bytes, length)) {
            m_cursor = out + length + 2;
            return;
        }
    }
    put('"');
    writeEscaped(bytes, length);
    put('"');
}

// The text quoted at `out` when it needs no escape (true); its room is
// written over meanwhile.
inline bool Writer::copyPlain(char* out, const char* bytes, std::size_t length)
{
    out[0] = '"';
    copyText(out + 1, bytes, length);
    if (plainText(bytes, length)) {
        out[1 + length] = '"';
        return true;
    }
    return false;
}

// A member's separator, indent, name and " : " in one room when they fit
// one, as the usual member's do.
inline void Writer::writeName(bool first, const char* name, std::size_t length)
{
    const std::size_t depth = static_cast<std::size_t>(m_depth);
    const std::size_t most = 2 + static_cast<std::size_t>(TABS_LENGTH) + length + 2 + 3;
    if (depth > static_cast<std::size_t>(TABS_LENGTH) || most > CHUNK) {
        writeSeparator(first);
        writeIndent();
        writeString(name, length);
        put(" : ");
        return;
    }
    char* out = room(most);
    out[0] = first ? '\n' : ',';
    out[1] = '\n';
    out += first ? 1 : 2;
    std::memcpy(out, TABS, static_cast<std::size_t>(TABS_LENGTH));
    out += depth;
    if (copyPlain(out, name, length)) {
        std::memcpy(out + length + 2, " : ", 3);
        m_cursor = out + length + 5;
        return;
    }
    m_cursor = out;
    put('"');
    writeEscaped(name, length);
    put('"');
    put(" : ");
}

// Runs of bytes that need no escape are written in one piece.
void Writer::writeEscaped(const char* text, std::size_t length)
{
    std::size_t at = 0;
    while (at < length) {
        const std::size_t run = plainPrefix(text + at, length - at);
        put(text + at, run);
        at += run;
        if (at == length) {
            break;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        std::size_t taken = 0;
        if (byte < 0x80) {
            const char* escape = escapeOf(byte);
            put(escape, std::strlen(escape));
            ++at;
        } else if (const unsigned int code = escapedCharacterAt(text + at, length - at, taken)) {
            static const char HEX[] = "0123456789ABCDEF";
            const char escape[6] = {
                '\\',           'u', HEX[(code >> 12) & 0xF], HEX[(code >> 8) & 0xF], HEX[(code >> 4) & 0xF],
                HEX[code & 0xF]};
            put(escape, sizeof escape);
            at += taken;
        } else {
            put(text[at]);
            ++at;
        }
    }
}

void Writer::beginMember(int depth, bool first, const char* name, std::size_t length)
{
    if (first) {
        put('{');
    }
    m_depth = depth + 1;
    writeName(first, name, length);
}

void Writer::beginElement(int depth, bool first)
{
    if (first) {
        put('[');
    }
    m_depth = depth + 1;
    writeSeparator(first);
    writeIndent();
}

void Writer::endContainer(int depth, bool empty, const char (&brackets)[3])
{
    if (empty) {
        put(brackets);
        return;
    }
    m_depth = depth;
    put('\n');
    writeIndent();
    put(brackets[1]);
}

} // namespace json
