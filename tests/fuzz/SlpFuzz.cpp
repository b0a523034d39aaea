// Fuzz target of the SLP layer (compat/slp): the input is what a peer sends,
// one datagram or the bytes of a TCP stream.
//
//   - As a datagram it goes through every decoder of SlpWire; what decodes
//     must encode to bytes that decode to the same message.
//   - The service agent's table answers it as a datagram and as a stream
//     message (ServiceTable::answer, what the listener calls): an answer is
//     empty or one reply to the request's kind and XID that decodes whole,
//     a datagram answer within SLP's datagram size.
//   - As a stream it is read by net::receiveMessage from a socket pair, as
//     the agent's TCP listener reads a request: a message read is a prefix
//     of the bytes, of the length its header announces, and is answered.
//   - As text it is a service URL for parseServiceUrl and SLPParseSrvURL,
//     as are the URLs of a service reply.

#include "FuzzSupport.h"

#include "compat/slp/SlpNetwork.h"
#include "compat/slp/SlpServiceTable.h"
#include "compat/slp/SlpServiceUrl.h"
#include "compat/slp/SlpWire.h"
#include "compat/slp/slp.h"

#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace slp;

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The agent's table: the server's own registration, a CIM server's and
// one whose attributes do not fit a datagram.
const ServiceTable& table()
{
    static const ServiceTable* registered = [] {
        auto* made = new ServiceTable();
        check(made->add("service:x-mgmt.orlune:orvik://127.0.0.1:9000", 65535,
                        "(ip=127.0.0.1))(server={\"serverName\":\"fuzz\"})"));
        check(made->add("service:wbem:https://[fe80::1]:5989/root", 300,
                        "(template-url-syntax=https://host:5989),(Namespace=root/veltraxbk13)"));
        check(made->add("service:x-big://10.0.0.1", 60, std::string(3000, 'a')));
        made->setOwnAddress("127.0.0.1");
        return made;
    }();
    return *registered;
}

bool sameHeader(const wire::Header& a, const wire::Header& b)
{
    return a.function == b.function && a.flags == b.flags && a.xid == b.xid && a.language == b.language;
}

void checkUrl(const std::string& url)
{
    ServiceUrl parsed;
    if (parseServiceUrl(url, parsed)) {
        check(!parsed.host.empty() && parsed.port >= 0 && parsed.port <= 65535);
        check(parsed.type.size() >= 8 && url.compare(0, parsed.type.size(), parsed.type) == 0);
        check(parsed.rest.empty() || parsed.rest[0] == '/');
    }
    SLPSrvURL* record = nullptr;
    const SLPError error = SLPParseSrvURL(url.c_str(), &record);
    check((error == SLP_OK) == (record != nullptr));
    if (record != nullptr) {
        check(std::strlen(record->s_pcHost) > 0 && record->s_iPort >= 0 && record->s_iPort <= 65535);
        SLPFree(record);
    }
}

// Every decoder, and the round trip of what decodes.
void decodeAll(const std::uint8_t* data, std::size_t size)
{
    wire::Header header;
    std::size_t offset = 0;
    if (wire::decodeHeader(data, size, header, offset)) {
        check(offset <= size && wire::announcedLength(data, size) == size);
        wire::Header peeked;
        check(wire::peekHeader(data, size, peeked) && peeked.xid == header.xid);
    }
    (void)wire::peekHeader(data, size, header);

    wire::ServiceRequest serviceRequest;
    if (wire::decode(data, size, header, serviceRequest)) {
        const std::string again = wire::encode(header, serviceRequest);
        wire::Header header2;
        wire::ServiceRequest decoded;
        check(wire::decode(wire::bytes(again), again.size(), header2, decoded) &&
              sameHeader(header, header2));
        check(decoded.previousResponders == serviceRequest.previousResponders &&
              decoded.serviceType == serviceRequest.serviceType && decoded.scopes == serviceRequest.scopes &&
              decoded.predicate == serviceRequest.predicate && decoded.spi == serviceRequest.spi);
    }
    wire::ServiceReply serviceReply;
    if (wire::decode(data, size, header, serviceReply)) {
        const std::string again = wire::encode(header, serviceReply);
        wire::Header header2;
        wire::ServiceReply decoded;
        check(wire::decode(wire::bytes(again), again.size(), header2, decoded) &&
              sameHeader(header, header2));
        check(decoded.error == serviceReply.error && decoded.urls.size() == serviceReply.urls.size());
        for (std::size_t i = 0; i < decoded.urls.size(); ++i) {
            check(decoded.urls[i].url == serviceReply.urls[i].url &&
                  decoded.urls[i].lifetime == serviceReply.urls[i].lifetime);
            checkUrl(serviceReply.urls[i].url);
        }
    }
    wire::AttributeRequest attributeRequest;
    if (wire::decode(data, size, header, attributeRequest)) {
        const std::string again = wire::encode(header, attributeRequest);
        wire::Header header2;
        wire::AttributeRequest decoded;
        check(wire::decode(wire::bytes(again), again.size(), header2, decoded) &&
              sameHeader(header, header2));
        check(decoded.previousResponders == attributeRequest.previousResponders &&
              decoded.url == attributeRequest.url && decoded.scopes == attributeRequest.scopes &&
              decoded.tags == attributeRequest.tags && decoded.spi == attributeRequest.spi);
    }
    wire::AttributeReply attributeReply;
    if (wire::decode(data, size, header, attributeReply)) {
        const std::string again = wire::encode(header, attributeReply);
        wire::Header header2;
        wire::AttributeReply decoded;
        check(wire::decode(wire::bytes(again), again.size(), header2, decoded) &&
              sameHeader(header, header2));
        check(decoded.error == attributeReply.error && decoded.attributes == attributeReply.attributes);
    }
}

// The agent's answer to a request, checked against the request.
void answer(const std::uint8_t* data, std::size_t size, bool viaStream)
{
    const std::string reply = table().answer(data, size, viaStream);
    if (reply.empty()) {
        return;
    }
    wire::Header request;
    check(wire::peekHeader(data, size, request));
    check(viaStream || reply.size() <= wire::MAX_DATAGRAM);
    wire::Header header;
    if (request.function == wire::SRV_RQST) {
        wire::ServiceReply decoded;
        check(wire::decode(wire::bytes(reply), reply.size(), header, decoded));
        if ((request.flags & wire::REQUEST_MULTICAST) != 0) {
            check(decoded.error == 0 && (!decoded.urls.empty() || (header.flags & wire::OVERFLOW) != 0));
        }
    } else {
        check(request.function == wire::ATTR_RQST);
        wire::AttributeReply decoded;
        check(wire::decode(wire::bytes(reply), reply.size(), header, decoded));
    }
    check(header.xid == request.xid);
    check(!viaStream || (header.flags & wire::OVERFLOW) == 0);
}

// The bytes as a TCP stream: the agent reads one message and answers it.
void stream(const std::string& bytes)
{
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        fuzz::fail("socketpair");
    }
    fuzz::Socket peer(ends[0]);
    fuzz::Socket agent(ends[1]);
    const std::string sent = bytes.substr(0, fuzz::sendWithoutWaiting(peer.get(), bytes));
    ::shutdown(peer.get(), SHUT_WR);
    std::string message;
    if (!net::receiveMessage(agent.get(), message, 1000)) {
        return;
    }
    check(message.size() >= wire::FIXED_HEADER && message.size() <= wire::MAX_STREAM_MESSAGE);
    check(sent.compare(0, message.size(), message) == 0);
    check(wire::announcedLength(wire::bytes(message), message.size()) == message.size());
    answer(wire::bytes(message), message.size(), true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Home::instance();
    decodeAll(data, size);
    answer(data, size, false);
    answer(data, size, true);
    const std::string bytes = fuzz::text(data, size);
    stream(bytes);
    checkUrl(bytes);
    return 0;
}
