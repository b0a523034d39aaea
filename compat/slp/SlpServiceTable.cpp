/*
 * Stores registrations by URL and turns the bytes of a request into the bytes of its reply.
 * answer() reads the header, decodes a service or attribute request, tests language, scope and
 * previous responders in that order, searches the registrations and lets replyOf encode the result
 * within the size limit. An empty string tells the caller to send nothing. The public methods lock
 * m_mutex, so registering threads and the listener can share a table.
 */
#include "compat/slp/SlpServiceTable.h"

#include "compat/slp/SlpServiceUrl.h"
#include "compat/slp/SlpWire.h"

#include <algorithm>
#include <cctype>

namespace slp {

namespace {

const std::uint16_t SCOPE_NOT_SUPPORTED = 4;

// Exactly two letters in either case: "EN" is served, "en-US" is not.
bool languageServed(const std::string& language)
{
    return language.size() == 2 && std::tolower(static_cast<unsigned char>(language[0])) == 'e' &&
           std::tolower(static_cast<unsigned char>(language[1])) == 'n';
}

// An empty scope list is taken as served, not as an error.
bool scopeServed(const std::string& scopes)
{
    return scopes.empty() || listContains(scopes, "DEFAULT");
}

// The reply to a request of `requestSize` bytes; over a datagram, one too
// large for the request (wire::REPLY_PER_REQUEST_BYTE) goes out empty with OVERFLOW.
template <class Reply>
std::string replyOf(wire::Header header, const Reply& reply, std::size_t requestSize, bool viaStream)
{
    // Must be read before the flags are cleared below, as the request's multicast flag chooses the
    // cap.
    const std::size_t cap =
        (header.flags & wire::REQUEST_MULTICAST) != 0 ? wire::MAX_MULTICAST_REPLY : wire::MAX_DATAGRAM;
    const std::size_t limit = std::min(cap, wire::REPLY_PER_REQUEST_BYTE * requestSize);
    // The request's flags must not be echoed in the reply. The header is a copy, so the caller's
    // stays as it was.
    header.flags = 0;
    std::string bytes = wire::encode(header, reply);
    if (!viaStream && bytes.size() > limit) {
        header.flags = wire::OVERFLOW;
        // Encoded anew from a default Reply: the content is dropped as a whole, never cut in the
        // middle. The client can then ask again over TCP.
        bytes = wire::encode(header, Reply());
    }
    return bytes;
}

} // namespace

bool ServiceTable::add(const std::string& url, std::uint16_t lifetime, const std::string& attributes)
{
    ServiceUrl parsed;
    if (!parseServiceUrl(url, parsed)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Registration entry{url, parsed.type, parsed.host, lifetime, attributes};
    auto existing = std::find_if(m_registrations.begin(), m_registrations.end(),
                                 [&url](const Registration& r) { return r.url == url; });
    // Replacing in place keeps a URL from being listed twice and keeps its position in replies.
    if (existing != m_registrations.end()) {
        *existing = entry;
    } else {
        m_registrations.push_back(entry);
    }
    return true;
}

bool ServiceTable::remove(const std::string& url)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The URL must match exactly, including case, as it did when it was added.
    auto existing = std::find_if(m_registrations.begin(), m_registrations.end(),
                                 [&url](const Registration& r) { return r.url == url; });
    if (existing == m_registrations.end()) {
        return false;
    }
    m_registrations.erase(existing);
    return true;
}

void ServiceTable::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_registrations.clear();
}

bool ServiceTable::empty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_registrations.empty();
}

void ServiceTable::setOwnAddress(const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ownAddress = address;
}

// The caller must hold m_mutex. Locking it here as well would deadlock, since answer() already has
// it.
bool ServiceTable::isPreviousResponder(const std::string& previousResponders) const
{
    if (previousResponders.empty()) {
        return false;
    }
    if (!m_ownAddress.empty() && listContains(previousResponders, m_ownAddress)) {
        return true;
    }
    // A registered host in the list also counts as this agent. The hosts are never empty, because
    // add() refuses such URLs.
    return std::any_of(m_registrations.begin(), m_registrations.end(),
                       [&](const Registration& r) { return listContains(previousResponders, r.host); });
}

std::string ServiceTable::answer(const std::uint8_t* data, std::size_t size, bool viaStream) const
{
    wire::Header header;
    if (!wire::peekHeader(data, size, header)) {
        return std::string();
    }
    // Held until the reply is encoded, so the reply shows the table at one moment.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (header.function == wire::SRV_RQST) {
        wire::ServiceRequest request;
        if (!wire::decode(data, size, header, request)) {
            return std::string();
        }
        const bool multicast = (header.flags & wire::REQUEST_MULTICAST) != 0;
        wire::ServiceReply reply;
        if (!languageServed(header.language)) {
            reply.error = wire::LANGUAGE_NOT_SUPPORTED;
        } else if (!scopeServed(request.scopes)) {
            reply.error = SCOPE_NOT_SUPPORTED;
        } else if (isPreviousResponder(request.previousResponders)) {
            // Applies to unicast requests too: a listed agent stays silent whichever way it was
            // asked.
            return std::string();
        } else if (request.predicate.empty()) {
            // Reached only without a predicate. A request with one gets no URLs: no reply to
            // multicast, an empty list to unicast.
            for (const Registration& r : m_registrations) {
                if (typeMatches(request.serviceType, r.type)) {
                    reply.urls.push_back(wire::UrlEntry{r.lifetime, r.url});
                }
            }
        }
        // Many agents hear a multicast request, so one with an error or nothing to offer keeps
        // quiet. A unicast client is waiting for this agent and gets the reply either way.
        if (multicast && (reply.error != 0 || reply.urls.empty())) {
            return std::string();
        }
        return replyOf(header, reply, size, viaStream);
    }
    if (header.function == wire::ATTR_RQST) {
        wire::AttributeRequest request;
        if (!wire::decode(data, size, header, request)) {
            return std::string();
        }
        const bool multicast = (header.flags & wire::REQUEST_MULTICAST) != 0;
        wire::AttributeReply reply;
        // Kept apart from the attributes, because a registered service with an empty attribute
        // string still deserves a multicast reply.
        bool found = false;
        if (!languageServed(header.language)) {
            reply.error = wire::LANGUAGE_NOT_SUPPORTED;
        } else if (!scopeServed(request.scopes)) {
            reply.error = SCOPE_NOT_SUPPORTED;
        } else if (isPreviousResponder(request.previousResponders)) {
            return std::string();
        } else {
            for (const Registration& r : m_registrations) {
                // Compares whole URLs, so a request that names just a service type finds nothing
                // here.
                if (r.url == request.url) {
                    reply.attributes = r.attributes;
                    found = true;
                    break;
                }
            }
        }
        // An error leaves found false, so this also silences multicast errors.
        if (multicast && !found) {
            return std::string();
        }
        return replyOf(header, reply, size, viaStream);
    }
    return std::string();
}

} // namespace slp
