/*
 * Turns the four message kinds into bytes and back. Each encode() runs a Writer from header()
 * through the body fields to finish(), which fills in the total length. Each decode() first has
 * decodeHeader check version, length and language, then starts a Reader at the body offset and
 * reads the fields in the order the matching encode() wrote them. The Reader remembers its first
 * failure, so most reads go unchecked and complete() gives the verdict at the end. A decode that
 * fails may leave its output partly filled.
 */
#include "compat/slp/SlpWire.h"

namespace slp {
namespace wire {

namespace {

// Builds one message: header() has to come first and finish() last, because finish() patches bytes
// at fixed positions.
class Writer {
public:
    // Keeps the low byte only, which lets u16 and u24 pass values with higher bits still set. For
    // 0x012345, u24 writes 01 and hands the whole value to u16, which writes 23 and 45.
    void u8(std::uint32_t value) { m_bytes.push_back(static_cast<char>(value & 0xFF)); }
    void u16(std::uint32_t value)
    {
        u8(value >> 8);
        u8(value);
    }
    void u24(std::uint32_t value)
    {
        u8(value >> 16);
        u16(value);
    }
    // Texts longer than a 16-bit length are cut; no caller sends such.
    void text(const std::string& value)
    {
        const std::size_t length = value.size() > 0xFFFF ? 0xFFFF : value.size();
        u16(static_cast<std::uint32_t>(length));
        m_bytes.append(value, 0, length);
    }
    // Writes the header with a placeholder length, patched by finish().
    void header(std::uint8_t function, const Header& header)
    {
        // The fields up to and including the language's length take 1+1+3+2+3+2+2 = 14 bytes,
        // which is FIXED_HEADER; changing them moves the offsets that finish(), announcedLength
        // and peekHeader use.
        u8(VERSION);
        u8(function);
        u24(0);
        u16(header.flags);
        u24(0); // no extensions
        u16(header.xid);
        text(header.language);
    }
    std::string finish()
    {
        // The length counts the whole message, header included. A message of 300 bytes gets 00 01
        // 2C in bytes 2 to 4.
        const std::size_t length = m_bytes.size();
        m_bytes[2] = static_cast<char>((length >> 16) & 0xFF);
        m_bytes[3] = static_cast<char>((length >> 8) & 0xFF);
        m_bytes[4] = static_cast<char>(length & 0xFF);
        return m_bytes;
    }

private:
    std::string m_bytes;
};

// Bounds-checked reading: every read after the first failure fails too.
class Reader {
public:
    // Size and offset of one buffer: the offset starts at a constant.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
    Reader(const std::uint8_t* data, std::size_t size, std::size_t offset)
        : m_data(data), m_size(size), m_offset(offset)
    {
    }
    bool u8(std::uint32_t& value)
    {
        // Written as a subtraction because the offset never exceeds the size, so it cannot wrap,
        // whereas adding to the offset could.
        if (!m_ok || m_size - m_offset < 1) {
            return m_ok = false;
        }
        value = m_data[m_offset++];
        return true;
    }
    bool u16(std::uint32_t& value)
    {
        std::uint32_t high = 0, low = 0;
        if (!u8(high) || !u8(low)) {
            return false;
        }
        value = (high << 8) | low;
        return true;
    }
    bool u16(std::uint16_t& value)
    {
        std::uint32_t wide = 0;
        const bool read = u16(wide);
        // After a failed read the value is 0, since `wide` was never set.
        value = static_cast<std::uint16_t>(wide);
        return read;
    }
    bool text(std::string& value)
    {
        std::uint32_t length = 0;
        // The length comes from the peer and is checked against the bytes left before anything is
        // copied. A length of 0 is valid and gives an empty string.
        if (!u16(length) || m_size - m_offset < length) {
            return m_ok = false;
        }
        value.assign(reinterpret_cast<const char*>(m_data + m_offset), length);
        m_offset += length;
        return true;
    }
    bool skip(std::size_t count)
    {
        if (!m_ok || m_size - m_offset < count) {
            return m_ok = false;
        }
        m_offset += count;
        return true;
    }
    // An authentication block: descriptor, then its whole length (at least its own 4 bytes).
    bool skipAuthenticationBlock()
    {
        std::uint32_t descriptor = 0, length = 0;
        // The length includes the 4 bytes just read, so 10 leaves 6 to skip; anything below 4
        // would wrap in the subtraction and is refused.
        if (!u16(descriptor) || !u16(length) || length < 4) {
            return m_ok = false;
        }
        return skip(length - 4);
    }
    bool skipAuthenticationBlocks()
    {
        std::uint32_t count = 0;
        if (!u8(count)) {
            return false;
        }
        // The blocks are stepped over without looking at their contents; a count of 0 succeeds at
        // once.
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!skipAuthenticationBlock()) {
                return false;
            }
        }
        return true;
    }
    // True when everything was read and nothing is left over.
    bool complete() const { return m_ok && m_offset == m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_offset;
    // Once false it stays false, which is what allows a run of reads to be judged by its last
    // result or by complete().
    bool m_ok = true;
};

bool decodeOf(std::uint8_t function, const std::uint8_t* data, std::size_t size, Header& header,
              std::size_t& offset)
{
    // The header is already filled in when the function turns out to be a different one.
    return decodeHeader(data, size, header, offset) && header.function == function;
}

} // namespace

std::string encode(const Header& header, const ServiceRequest& request)
{
    Writer writer;
    writer.header(SRV_RQST, header);
    writer.text(request.previousResponders);
    writer.text(request.serviceType);
    writer.text(request.scopes);
    writer.text(request.predicate);
    writer.text(request.spi);
    return writer.finish();
}

std::string encode(const Header& header, const ServiceReply& reply)
{
    Writer writer;
    writer.header(SRV_RPLY, header);
    writer.u16(reply.error);
    writer.u16(static_cast<std::uint32_t>(reply.urls.size()));
    for (const UrlEntry& entry : reply.urls) {
        // One entry takes 6 bytes plus its URL: reserved byte, lifetime, URL length and block
        // count.
        writer.u8(0); // reserved
        writer.u16(entry.lifetime);
        writer.text(entry.url);
        writer.u8(0); // no URL authentication blocks
    }
    return writer.finish();
}

std::string encode(const Header& header, const AttributeRequest& request)
{
    Writer writer;
    writer.header(ATTR_RQST, header);
    writer.text(request.previousResponders);
    writer.text(request.url);
    writer.text(request.scopes);
    writer.text(request.tags);
    writer.text(request.spi);
    return writer.finish();
}

std::string encode(const Header& header, const AttributeReply& reply)
{
    Writer writer;
    writer.header(ATTR_RPLY, header);
    writer.u16(reply.error);
    writer.text(reply.attributes);
    writer.u8(0); // no attribute authentication blocks
    return writer.finish();
}

std::size_t announcedLength(const std::uint8_t* data, std::size_t size)
{
    if (size < LENGTH_PREFIX || data[0] != VERSION) {
        // No valid message is that short, so callers comparing with FIXED_HEADER or with the
        // received size refuse it without a separate test.
        return 0;
    }
    return (std::size_t(data[2]) << 16) | (std::size_t(data[3]) << 8) | data[4];
}

bool peekHeader(const std::uint8_t* data, std::size_t size, Header& header)
{
    if (data == nullptr || size < FIXED_HEADER || data[0] != VERSION) {
        return false;
    }
    // Fixed positions: flags at 5 and 6, transaction id at 10 and 11, both inside the 14 bytes
    // checked above. The language is left as it was.
    header.function = data[1];
    header.flags = static_cast<std::uint16_t>((data[5] << 8) | data[6]);
    header.xid = static_cast<std::uint16_t>((data[10] << 8) | data[11]);
    return true;
}

bool decodeHeader(const std::uint8_t* data, std::size_t size, Header& header, std::size_t& bodyOffset)
{
    // announcedLength also checks the version, so the Reader can start at byte 1. Trailing bytes
    // are refused just as missing ones are.
    if (data == nullptr || size < FIXED_HEADER || announcedLength(data, size) != size) {
        return false;
    }
    Reader reader(data, size, 1);
    std::uint32_t function = 0, flags = 0, xid = 0;
    // These results need no check: all the fields lie within the fixed header, whose presence was
    // just established. Only the language text can run past the end.
    reader.u8(function);
    reader.skip(3); // length, checked above
    reader.u16(flags);
    std::uint32_t extensionHigh = 0, extensionLow = 0;
    reader.u8(extensionHigh);
    reader.u16(extensionLow);
    reader.u16(xid);
    std::string language;
    if (!reader.text(language) || language.empty()) {
        return false;
    }
    // Nothing is stored in `header` until every check has passed.
    header.function = static_cast<std::uint8_t>(function);
    header.flags = static_cast<std::uint16_t>(flags);
    header.xid = static_cast<std::uint16_t>(xid);
    header.language = language;
    // For the language "en" the body begins at 14 + 2 = 16. The offset cannot exceed the size, as
    // the text was read within it.
    bodyOffset = FIXED_HEADER + language.size();
    return true;
}

bool decode(const std::uint8_t* data, std::size_t size, Header& header, ServiceRequest& request)
{
    std::size_t offset = 0;
    if (!decodeOf(SRV_RQST, data, size, header, offset)) {
        return false;
    }
    Reader reader(data, size, offset);
    reader.text(request.previousResponders);
    reader.text(request.serviceType);
    reader.text(request.scopes);
    reader.text(request.predicate);
    reader.text(request.spi);
    // One test covers all five reads: a failed one or any leftover byte makes it false.
    return reader.complete();
}

bool decode(const std::uint8_t* data, std::size_t size, Header& header, ServiceReply& reply)
{
    std::size_t offset = 0;
    if (!decodeOf(SRV_RPLY, data, size, header, offset)) {
        return false;
    }
    Reader reader(data, size, offset);
    std::uint32_t count = 0;
    reader.u16(reply.error);
    if (!reader.u16(count)) {
        return false;
    }
    reply.urls.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        UrlEntry entry;
        std::uint32_t reserved = 0;
        reader.u8(reserved);
        reader.u16(entry.lifetime);
        reader.text(entry.url);
        // Checked inside the loop so that a count larger than the data stops at the first missing
        // entry instead of adding up to 65535 empty ones. It also catches a failure of the three
        // reads before it.
        if (!reader.skipAuthenticationBlocks()) {
            return false;
        }
        reply.urls.push_back(entry);
    }
    return reader.complete();
}

bool decode(const std::uint8_t* data, std::size_t size, Header& header, AttributeRequest& request)
{
    std::size_t offset = 0;
    if (!decodeOf(ATTR_RQST, data, size, header, offset)) {
        return false;
    }
    Reader reader(data, size, offset);
    reader.text(request.previousResponders);
    reader.text(request.url);
    reader.text(request.scopes);
    reader.text(request.tags);
    reader.text(request.spi);
    return reader.complete();
}

bool decode(const std::uint8_t* data, std::size_t size, Header& header, AttributeReply& reply)
{
    std::size_t offset = 0;
    if (!decodeOf(ATTR_RPLY, data, size, header, offset)) {
        return false;
    }
    Reader reader(data, size, offset);
    reader.u16(reply.error);
    reader.text(reply.attributes);
    // Has to be read although nothing uses it, because complete() would otherwise see its bytes as
    // left over.
    reader.skipAuthenticationBlocks();
    return reader.complete();
}

} // namespace wire
} // namespace slp
