// The layer's messages against bytes written by hand from RFC 2608, and the
// decoder fed everything a peer could send: every cut-short prefix, trailing
// bytes, wrong lengths and random bytes are refused without a read past the
// buffer (the sanitizers watch).
#include "compat/slp/SlpWire.h"
#include "compat/slp/SlpServiceUrl.h"
#include "compat/slp/slp.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace slp::wire;

// version 2, function, 24-bit length, flags, next-extension offset 0, XID 0x1234, "en"
std::string headerBytes(char function, const std::string& length, const std::string& flags)
{
    // Lengths are given explicitly because a std::string made from a plain literal would end at
    // its first zero byte. "en" stays outside the escaped literal, since "\x02en" would read the
    // "e" as a third hexadecimal digit. The header comes to 16 bytes: 1 version, 1 function, 3
    // length, 2 flags, 3 extension offset, 2 XID, 2 language length and 2 language.
    return std::string("\x02", 1) + function + length + flags +
           std::string("\x00\x00\x00\x12\x34\x00\x02", 7) + "en";
}

// The length 0x2A is 42: 16 header, 2 for the empty responder list, 2 + 9 type, 2 + 7 scope list,
// and 2 each for the empty predicate and SPI. Changing any text here means changing the length
// bytes too, and the offsets that RefusesMalformedFields uses.
const std::string SRV_RQST_BYTES =
    headerBytes('\x01', std::string("\x00\x00\x2A", 3), std::string("\x20\x00", 2)) +
    std::string("\x00\x00\x00\x09", 4) + "service:x" + std::string("\x00\x07", 2) + "DEFAULT" +
    std::string("\x00\x00\x00\x00", 4);
// The nine bytes are the error code (2), the URL count (2), a reserved byte, the lifetime (2) and
// the URL length (2). With 16 header bytes, the 15 of the URL and the closing count of
// authentication blocks, that is 41, or 0x29.
const std::string SRV_RPLY_BYTES =
    headerBytes('\x02', std::string("\x00\x00\x29", 3), std::string("\x00\x00", 2)) +
    std::string("\x00\x00\x00\x01\x00\xFF\xFF\x00\x0F", 9) + "service:x://h:1" + std::string("\x00", 1);
const std::string ATTR_RQST_BYTES =
    headerBytes('\x06', std::string("\x00\x00\x30", 3), std::string("\x00\x00", 2)) +
    std::string("\x00\x00\x00\x0F", 4) + "service:x://h:1" + std::string("\x00\x07", 2) + "DEFAULT" +
    std::string("\x00\x00\x00\x00", 4);
// 16 header bytes, error code and list length at 2 each, five characters and the count of
// authentication blocks give 26, or 0x1A.
const std::string ATTR_RPLY_BYTES =
    headerBytes('\x07', std::string("\x00\x00\x1A", 3), std::string("\x00\x00", 2)) +
    std::string("\x00\x00\x00\x05", 4) + "(a=1)" + std::string("\x00", 1);
// The shortest attribute reply: flags 0x8000, then a zero error code, list length and block count,
// 21 bytes in all.
const std::string ATTR_RPLY_OVERFLOW_BYTES =
    headerBytes('\x07', std::string("\x00\x00\x15", 3), std::string("\x80\x00", 2)) +
    std::string("\x00\x00\x00\x00\x00", 5);

// Sets only what the hand-written bytes need beyond the defaults. The language "en" comes from
// Header itself, and encode() picks the function number from the type of the message it is given.
Header header(std::uint16_t flags = 0)
{
    Header h;
    h.xid = 0x1234;
    h.flags = flags;
    return h;
}

TEST(SlpWire, EncodesTheMessagesOfTheRfc)
{
    // The scope list is left at its default, which the expected bytes show to be "DEFAULT";
    // another default would break this comparison.
    ServiceRequest request;
    request.serviceType = "service:x";
    EXPECT_EQ(encode(header(REQUEST_MULTICAST), request), SRV_RQST_BYTES);

    ServiceReply reply;
    reply.urls.push_back(UrlEntry{0xFFFF, "service:x://h:1"});
    EXPECT_EQ(encode(header(), reply), SRV_RPLY_BYTES);

    AttributeRequest attributeRequest;
    attributeRequest.url = "service:x://h:1";
    EXPECT_EQ(encode(header(), attributeRequest), ATTR_RQST_BYTES);

    AttributeReply attributeReply;
    attributeReply.attributes = "(a=1)";
    EXPECT_EQ(encode(header(), attributeReply), ATTR_RPLY_BYTES);
    // A default AttributeReply with the OVERFLOW flag is exactly what a client sees when the list
    // did not fit.
    EXPECT_EQ(encode(header(OVERFLOW), AttributeReply()), ATTR_RPLY_OVERFLOW_BYTES);
}

TEST(SlpWire, DecodesTheMessagesOfTheRfc)
{
    Header h;
    ServiceRequest request;
    ASSERT_TRUE(decode(bytes(SRV_RQST_BYTES), SRV_RQST_BYTES.size(), h, request));
    // decode() reports the function it read, so the header can be checked along with the body.
    EXPECT_EQ(h.function, static_cast<std::uint8_t>(slp::wire::SRV_RQST));
    EXPECT_EQ(h.xid, 0x1234);
    EXPECT_EQ(h.flags, REQUEST_MULTICAST);
    EXPECT_EQ(h.language, "en");
    EXPECT_EQ(request.serviceType, "service:x");
    EXPECT_EQ(request.scopes, "DEFAULT");
    EXPECT_EQ(request.previousResponders, "");

    ServiceReply reply;
    ASSERT_TRUE(decode(bytes(SRV_RPLY_BYTES), SRV_RPLY_BYTES.size(), h, reply));
    ASSERT_EQ(reply.urls.size(), 1u);
    EXPECT_EQ(reply.urls[0].url, "service:x://h:1");
    EXPECT_EQ(reply.urls[0].lifetime, 0xFFFF);

    AttributeRequest attributeRequest;
    ASSERT_TRUE(decode(bytes(ATTR_RQST_BYTES), ATTR_RQST_BYTES.size(), h, attributeRequest));
    EXPECT_EQ(attributeRequest.url, "service:x://h:1");

    AttributeReply attributeReply;
    ASSERT_TRUE(decode(bytes(ATTR_RPLY_BYTES), ATTR_RPLY_BYTES.size(), h, attributeReply));
    EXPECT_EQ(attributeReply.attributes, "(a=1)");

    ASSERT_TRUE(decode(bytes(ATTR_RPLY_OVERFLOW_BYTES), ATTR_RPLY_OVERFLOW_BYTES.size(), h, attributeReply));
    EXPECT_EQ(h.flags, OVERFLOW);
}

TEST(SlpWire, SkipsAuthenticationBlocksOfAReply)
{
    // One URL entry carrying one authentication block of 10 bytes.
    ServiceReply reply;
    reply.urls.push_back(UrlEntry{60, "service:x://h:1"});
    std::string message = encode(header(), reply);
    // The last byte of a reply with one URL is that entry's count of authentication blocks. It
    // becomes 1, and the block follows: descriptor 0x0002, then length 0x000A, which counts these
    // four bytes as well as the six of filler.
    message.back() = '\x01';
    message += std::string("\x00\x02\x00\x0A", 4) + std::string(6, 'a');
    // Byte 4 is the low byte of the 24-bit length. The message grew from 41 to 51 bytes, and a
    // stale length would get it refused for the wrong reason. Setting one byte is enough only
    // below 256 bytes.
    message[4] = static_cast<char>(message.size());
    Header h;
    ServiceReply decoded;
    ASSERT_TRUE(decode(bytes(message), message.size(), h, decoded));
    EXPECT_EQ(decoded.urls.at(0).url, "service:x://h:1");
}

TEST(SlpWire, RefusesEveryCutShortOrOverlongMessage)
{
    for (const std::string& whole : {SRV_RQST_BYTES, SRV_RPLY_BYTES, ATTR_RQST_BYTES, ATTR_RPLY_BYTES}) {
        // Starts at 0, so the empty message is covered too, and stops short of the whole one. All
        // four decoders get each prefix, since the function byte may be missing or belong to
        // another message.
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const std::string cut = whole.substr(0, size);
            Header h;
            ServiceRequest a;
            ServiceReply b;
            AttributeRequest c;
            AttributeReply d;
            EXPECT_FALSE(decode(bytes(cut), cut.size(), h, a) || decode(bytes(cut), cut.size(), h, b) ||
                         decode(bytes(cut), cut.size(), h, c) || decode(bytes(cut), cut.size(), h, d))
                << "prefix of " << size;
        }
        std::string longer = whole + "x";
        // The length is corrected, from 42 to 43 for the service request, so the header agrees
        // with the buffer and the byte left over after the last field is what the decoder has to
        // notice.
        longer[4] = static_cast<char>(longer.size());
        Header h;
        ServiceRequest a;
        AttributeReply d;
        EXPECT_FALSE(decode(bytes(longer), longer.size(), h, a) ||
                     decode(bytes(longer), longer.size(), h, d));
    }
}

TEST(SlpWire, RefusesMalformedFields)
{
    struct Case {
        const char* what;
        std::size_t offset;
        char value;
    };
    // Offsets count into SRV_RQST_BYTES, and each case changes a single byte. 4 is the low byte of
    // the message length, 13 of the language length, 19 of the type length and 30 of the scope
    // list length. At 30, for example, 0x40 claims 64 bytes where only 11 are left.
    const Case cases[] = {
        {"version 1", 0, '\x01'},
        {"length one too many", 4, '\x2B'},
        {"language tag longer than the message", 13, '\x7F'},
        {"service type longer than the message", 19, '\x7F'},
        {"scope list longer than the message", 30, '\x40'},
    };
    for (const Case& c : cases) {
        std::string message = SRV_RQST_BYTES;
        message[c.offset] = c.value;
        Header h;
        ServiceRequest request;
        EXPECT_FALSE(decode(bytes(message), message.size(), h, request)) << c.what;
    }
    std::string badAuth = SRV_RPLY_BYTES;
    badAuth.back() = '\x01'; // one block announced, none there
    Header h;
    ServiceReply reply;
    EXPECT_FALSE(decode(bytes(badAuth), badAuth.size(), h, reply));
}

TEST(SlpWire, RandomBytesNeverReadPastTheBuffer)
{
    // The fixed seed makes each run try the same messages, so a failure can be repeated.
    std::mt19937 random(2608);
    for (int round = 0; round < 2000; ++round) {
        std::string message = (round % 2 == 0 ? SRV_RQST_BYTES : ATTR_RPLY_BYTES);
        // One to four bytes are changed, which leaves most of the message intact and lets decoding
        // get past the first checks into the length fields.
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            message[random() % message.size()] = static_cast<char>(random());
        }
        Header h;
        ServiceRequest a;
        ServiceReply b;
        AttributeRequest c;
        AttributeReply d;
        // Results are ignored on purpose: a changed message may still be a valid one, for instance
        // when only a letter of the type differs. The test is about which bytes are read.
        decode(bytes(message), message.size(), h, a);
        decode(bytes(message), message.size(), h, b);
        decode(bytes(message), message.size(), h, c);
        decode(bytes(message), message.size(), h, d);
        peekHeader(bytes(message), message.size(), h);
    }
}

TEST(SlpServiceUrl, ParsesHostAndPort)
{
    struct Case {
        const char* url;
        bool parses;
        const char* type;
        const char* host;
        int port;
        const char* rest;
    };
    // The type runs up to "://", so it may contain colons of its own. Brackets around an IPv6
    // address are taken off the host, and a missing port is reported as 0. A colon with no digits
    // after it, a port above 65535, trailing letters, an empty host and an empty type after
    // "service:" are all refused.
    const Case cases[] = {
        {"service:x-mgmt.orlune:orvik://192.0.2.1:9000", true, "service:x-mgmt.orlune:orvik", "192.0.2.1",
         9000, ""},
        {"service:wbem:https://host.example:5989/cimom", true, "service:wbem:https", "host.example", 5989,
         "/cimom"},
        {"service:x://[2001:db8::1]:427", true, "service:x", "2001:db8::1", 427, ""},
        {"service:x://h", true, "service:x", "h", 0, ""},
        {"service:x://h:", false, "", "", 0, ""},
        {"service:x://h:65536", false, "", "", 0, ""},
        {"service:x://h:12a", false, "", "", 0, ""},
        {"service:x://:427", false, "", "", 0, ""},
        {"http://h:80", false, "", "", 0, ""},
        {"service:x//h:80", false, "", "", 0, ""},
        {"service:://h:80", false, "", "", 0, ""},
        {"", false, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        // Null beforehand, so the check in the failure branch can tell that a refused URL leaves
        // the pointer untouched or null.
        SLPSrvURL* parsed = nullptr;
        const SLPError result = SLPParseSrvURL(c.url, &parsed);
        EXPECT_EQ(result == SLP_OK, c.parses) << c.url;
        // Both conditions are needed: a URL that parses although it should not must land in the
        // other branch, where its result is reported as wrong.
        if (result == SLP_OK && c.parses) {
            EXPECT_STREQ(parsed->s_pcSrvType, c.type) << c.url;
            EXPECT_STREQ(parsed->s_pcHost, c.host) << c.url;
            EXPECT_EQ(parsed->s_iPort, c.port) << c.url;
            EXPECT_STREQ(parsed->s_pcSrvPart, c.rest) << c.url;
            EXPECT_STREQ(parsed->s_pcNetFamily, "") << c.url;
        } else {
            EXPECT_EQ(result, SLP_PARSE_ERROR) << c.url;
            EXPECT_EQ(parsed, nullptr) << c.url;
        }
        // Releases the parsed URL in one call, and is reached with a null pointer after a refusal.
        SLPFree(parsed);
    }
}

TEST(SlpServiceUrl, AbstractTypesMatchTheirConcreteTypes)
{
    // The first argument is the type asked for, the second the registered one. An abstract type
    // covers its concrete types but not the other way round, and a prefix counts only up to a
    // colon, so "service:wb" does not match "service:wbem". Letter case makes no difference.
    EXPECT_TRUE(slp::typeMatches("service:wbem", "service:wbem:https"));
    EXPECT_TRUE(slp::typeMatches("SERVICE:WBEM", "service:wbem"));
    EXPECT_FALSE(slp::typeMatches("service:wbem:https", "service:wbem"));
    EXPECT_FALSE(slp::typeMatches("service:wb", "service:wbem"));
    EXPECT_FALSE(slp::typeMatches("", "service:wbem"));
    EXPECT_TRUE(slp::listContains(" 192.0.2.1 , 192.0.2.2", "192.0.2.2"));
    EXPECT_FALSE(slp::listContains("192.0.2.10", "192.0.2.1"));
}

} // namespace
