// The service agent's replies, without sockets: which requests are answered,
// with what, and which stay silent.
#include "compat/slp/SlpServiceTable.h"
#include "compat/slp/SlpWire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace slp::wire;

const std::string OURS = "service:x-mgmt.orlune:orvik://192.0.2.1:9000";
// The value has a doubled ")" and bare commas, equals signs and parentheses inside its JSON, so a
// table that parsed or re-escaped attributes would not give the same bytes back. The raw string
// needs its "x" delimiter because the text itself contains )" and would end a plain raw string
// there.
const std::string OUR_ATTRIBUTES = R"x((ip=192.0.2.1))(server={"properties":{"displayId":"a,b=(c)"}}))x";
const std::string CIM = "service:wbem:https://192.0.2.1:5989";

class SlpServiceTableTest : public ::testing::Test {
protected:
    // Each test gets a new table holding these two services. No own address is set here, so a test
    // about previous responders has to call setOwnAddress() itself.
    void SetUp() override
    {
        ASSERT_TRUE(table.add(OURS, 65535, OUR_ATTRIBUTES));
        ASSERT_TRUE(table.add(CIM, 300, "(Namespace=root/x)"));
    }

    // Multicast is the default here, while attributeRequest() defaults to flags 0. A test that
    // wants a unicast service request must pass 0, and that choice decides between silence and an
    // error reply.
    std::string serviceRequest(const std::string& type, std::uint16_t flags = REQUEST_MULTICAST,
                               const std::string& responders = "", const std::string& scopes = "DEFAULT",
                               const std::string& language = "en")
    {
        Header h;
        h.xid = 0x4242;
        h.flags = flags;
        h.language = language;
        ServiceRequest request;
        request.serviceType = type;
        request.previousResponders = responders;
        request.scopes = scopes;
        return encode(h, request);
    }

    std::string attributeRequest(const std::string& url, std::uint16_t flags = 0)
    {
        Header h;
        // Differs from the 0x4242 of serviceRequest(), so a reply that carries a fixed or stale
        // XID fails the comparison.
        h.xid = 0x4343;
        h.flags = flags;
        AttributeRequest request;
        request.url = url;
        return encode(h, request);
    }

    // An empty result means that nothing is sent. With viaStream false the reply is held to the
    // datagram limits; with true the same request is answered whole.
    std::string answer(const std::string& request, bool viaStream = false)
    {
        return table.answer(bytes(request), request.size(), viaStream);
    }

    slp::ServiceTable table;
};

TEST_F(SlpServiceTableTest, AnswersItsTypeAndTheAbstractTypeWithTheRequestsXid)
{
    Header h;
    ServiceReply reply;
    const std::string ours = answer(serviceRequest("service:x-mgmt.orlune:orvik"));
    ASSERT_TRUE(decode(bytes(ours), ours.size(), h, reply));
    EXPECT_EQ(h.xid, 0x4242);
    // The request went out with REQUEST_MULTICAST, so 0 shows that the reply does not copy the
    // request's flags.
    EXPECT_EQ(h.flags, 0);
    EXPECT_EQ(reply.error, 0);
    ASSERT_EQ(reply.urls.size(), 1u);
    EXPECT_EQ(reply.urls[0].url, OURS);
    EXPECT_EQ(reply.urls[0].lifetime, 65535);

    // "service:wbem" is the abstract type of the registered "service:wbem:https". The same reply
    // object is decoded into again, so a count of 1 also shows that decode() replaces the URL list
    // instead of adding to it.
    const std::string cim = answer(serviceRequest("service:wbem"));
    ASSERT_TRUE(decode(bytes(cim), cim.size(), h, reply));
    ASSERT_EQ(reply.urls.size(), 1u);
    EXPECT_EQ(reply.urls[0].url, CIM);
}

TEST_F(SlpServiceTableTest, StaysSilentWhereTheRfcSaysSo)
{
    // The table recognises itself in a list of previous responders by this address; without it the
    // second case below would have nothing to match.
    table.setOwnAddress("192.0.2.1");
    struct Case {
        const char* what;
        std::string request;
    };
    // Each request differs from an answerable one in one respect, apart from the last two, which
    // are no requests. Type, scope and language are silent only because of the multicast flag: the
    // next test sends the same three by unicast and gets replies. The responder list names this
    // host second, so the search has to go past the first entry.
    const Case cases[] = {
        {"another type, multicast", serviceRequest("service:printer")},
        {"listed as previous responder",
         serviceRequest("service:wbem", REQUEST_MULTICAST, "192.0.2.7,192.0.2.1")},
        {"another scope, multicast", serviceRequest("service:wbem", REQUEST_MULTICAST, "", "OTHER")},
        {"another language, multicast",
         serviceRequest("service:wbem", REQUEST_MULTICAST, "", "DEFAULT", "de")},
        {"unknown URL, multicast",
         attributeRequest("service:wbem:https://192.0.2.9:5989", REQUEST_MULTICAST)},
        {"a reply, not a request", encode(Header(), ServiceReply())},
        {"no message", "garbage"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answer(c.request), "") << c.what;
    }
}

// A unicast sender waits for this one agent, so it is told why it gets nothing: an error for a
// foreign language or scope, and a successful reply with no URLs for a type that is not
// registered.
TEST_F(SlpServiceTableTest, UnicastRequestsGetAnErrorOrAnEmptyReply)
{
    Header h;
    ServiceReply reply;
    const std::string language = answer(serviceRequest("service:wbem", 0, "", "DEFAULT", "de"));
    ASSERT_TRUE(decode(bytes(language), language.size(), h, reply));
    EXPECT_EQ(reply.error, LANGUAGE_NOT_SUPPORTED);
    const std::string scope = answer(serviceRequest("service:wbem", 0, "", "OTHER"));
    ASSERT_TRUE(decode(bytes(scope), scope.size(), h, reply));
    EXPECT_EQ(reply.error, 4);
    const std::string none = answer(serviceRequest("service:printer", 0));
    ASSERT_TRUE(decode(bytes(none), none.size(), h, reply));
    EXPECT_EQ(reply.error, 0);
    EXPECT_TRUE(reply.urls.empty());
}

TEST_F(SlpServiceTableTest, AnswersTheAttributeListByteForByte)
{
    Header h;
    AttributeReply reply;
    const std::string bytesOut = answer(attributeRequest(OURS));
    ASSERT_TRUE(decode(bytes(bytesOut), bytesOut.size(), h, reply));
    EXPECT_EQ(h.xid, 0x4343);
    EXPECT_EQ(reply.attributes, OUR_ATTRIBUTES);
}

TEST_F(SlpServiceTableTest, AReplyTooLargeForADatagramOverflowsAndComesWholeOverAStream)
{
    const std::string large = "(ip=192.0.2.1))(server={\"d\":\"" + std::string(2000, 'x') + "\"})";
    // Adding a URL that is already registered succeeds and replaces its attributes: the stream
    // reply below carries the new list, not the one from SetUp().
    ASSERT_TRUE(table.add(OURS, 65535, large));
    Header h;
    AttributeReply reply;
    // The list is 2032 bytes long, which makes a reply of 2053 bytes to a request of 77. The
    // datagram carries only the OVERFLOW flag and an empty list, which tells the client to ask
    // again over a stream.
    const std::string datagram = answer(attributeRequest(OURS));
    ASSERT_TRUE(decode(bytes(datagram), datagram.size(), h, reply));
    EXPECT_EQ(h.flags, OVERFLOW);
    EXPECT_EQ(reply.attributes, "");
    const std::string stream = answer(attributeRequest(OURS), true);
    ASSERT_TRUE(decode(bytes(stream), stream.size(), h, reply));
    EXPECT_EQ(h.flags, 0);
    EXPECT_EQ(reply.attributes, large);
}

TEST_F(SlpServiceTableTest, AMulticastRequestDrawsASmallReplyAndTheRestOverflows)
{
    // Each URL has 33 characters and takes 39 bytes as an entry, so eight of them with 20 bytes of
    // header, error code and count make a reply of 332 bytes. The request is 47 bytes, so the full
    // reply would be about seven times its size.
    for (int port = 9001; port <= 9008; ++port) {
        ASSERT_TRUE(table.add("service:x-test:a://192.0.2.1:" + std::to_string(port), 65535, ""));
    }
    Header h;
    ServiceReply reply;
    const std::string multicast = answer(serviceRequest("service:x-test"));
    EXPECT_LE(multicast.size(), MAX_MULTICAST_REPLY);
    ASSERT_TRUE(decode(bytes(multicast), multicast.size(), h, reply));
    EXPECT_EQ(h.flags, OVERFLOW);
    // On overflow the URLs are dropped together; the reply does not carry as many as would fit.
    EXPECT_TRUE(reply.urls.empty());
    // A unicast request may come from a forged source too: eight URLs are
    // more than a few times its size, and come whole over a stream only.
    const std::string unicastRequest = serviceRequest("service:x-test", 0);
    const std::string unicast = answer(unicastRequest);
    EXPECT_LE(unicast.size(), REPLY_PER_REQUEST_BYTE * unicastRequest.size());
    ASSERT_TRUE(decode(bytes(unicast), unicast.size(), h, reply));
    EXPECT_EQ(h.flags, OVERFLOW);
    EXPECT_TRUE(reply.urls.empty());
    const std::string whole = answer(unicastRequest, true);
    ASSERT_TRUE(decode(bytes(whole), whole.size(), h, reply));
    EXPECT_EQ(h.flags, 0);
    EXPECT_EQ(reply.urls.size(), 8u) << "over a stream, the reply is whole";
    // The reply is 70 bytes for a request of 60, so the multicast limit leaves an ordinary single
    // answer alone.
    const std::string small = answer(serviceRequest("service:x-mgmt.orlune:orvik"));
    ASSERT_TRUE(decode(bytes(small), small.size(), h, reply));
    EXPECT_EQ(h.flags, 0);
    EXPECT_EQ(reply.urls.size(), 1u) << "one URL fits";
}

// The server's own description is over a kilobyte: a request of some 80
// bytes from a forged source must not draw it to that source in a datagram.
TEST_F(SlpServiceTableTest, ADatagramReplyDrawsAFewTimesTheRequestAtMost)
{
    // 1232 bytes of attributes make a reply of 1253 bytes, over sixteen times the 77 bytes of the
    // request.
    const std::string described = "(ip=192.0.2.1))(server={\"d\":\"" + std::string(1200, 'x') + "\"})";
    ASSERT_TRUE(table.add(OURS, 65535, described));
    // Both kinds of request must be bounded. A multicast request for a known URL still gets the
    // short overflow reply, unlike one for an unknown URL, which gets silence.
    for (const std::uint16_t flags : {std::uint16_t(0), std::uint16_t(REQUEST_MULTICAST)}) {
        SCOPED_TRACE(flags);
        const std::string request = attributeRequest(OURS, flags);
        const std::string datagram = answer(request);
        EXPECT_LE(datagram.size(), REPLY_PER_REQUEST_BYTE * request.size());
        Header h;
        AttributeReply reply;
        ASSERT_TRUE(decode(bytes(datagram), datagram.size(), h, reply));
        EXPECT_EQ(h.flags, OVERFLOW);
        EXPECT_EQ(reply.attributes, "");
        const std::string stream = answer(request, true);
        ASSERT_TRUE(decode(bytes(stream), stream.size(), h, reply));
        EXPECT_EQ(reply.attributes, described);
    }
    // A reply within the bound goes out whole.
    Header h;
    ServiceReply urls;
    const std::string request = serviceRequest("service:x-mgmt.orlune:orvik", 0);
    const std::string datagram = answer(request);
    ASSERT_TRUE(decode(bytes(datagram), datagram.size(), h, urls));
    EXPECT_EQ(h.flags, 0);
    ASSERT_EQ(urls.urls.size(), 1u);
    EXPECT_LE(datagram.size(), REPLY_PER_REQUEST_BYTE * request.size());
}

TEST_F(SlpServiceTableTest, RemovedServicesAreNoLongerAnswered)
{
    EXPECT_TRUE(table.remove(OURS));
    // The second removal finds nothing and says so. A multicast request for the removed type is
    // then met with silence, like one for a type that was never registered.
    EXPECT_FALSE(table.remove(OURS));
    EXPECT_EQ(answer(serviceRequest("service:x-mgmt.orlune:orvik")), "");
    // Text that does not parse as a service URL is refused when it is added, so it never becomes
    // an entry.
    EXPECT_FALSE(table.add("not a url", 1, ""));
}

} // namespace
