/*
 * Decides whether a discovered description belongs to this host by comparing its NIC addresses
 * with the host's own. readHostAddresses collects the host's side once, and isLocalServer can then
 * be asked for many entries with it. If the full address set could not be read, the primary
 * address alone is compared.
 */
#include "discovery/LocalServerMatch.h"

#include "discovery/DiscoveryHost.h"

#include "json/Array.h"
#include "json/Elements.h"

namespace discovery {

namespace {

// The text of a NIC member; "" when it is no text.
std::string textOf(const json::UnknownElement& element)
{
    return element.Is<json::String>() ? element.CastTo<json::String>().Value() : std::string();
}

// `domainMatch` was settled by the caller and makes the first pair count, whatever its text; with
// no addresses or no NICs there is no pair and the answer is false.
bool anyNicCarries(const json::Array& nics, const std::vector<std::string>& addresses, const char* member,
                   bool domainMatch)
{
    for (const std::string& address : addresses) {
        for (std::size_t i = 0; i < nics.Size(); ++i) {
            const json::UnknownElement& nic = nics[i];
            std::string text;
            // An element that is no object is compared as an empty text.
            if (nic.Is<json::Object>()) {
                const json::Object& fields = nic.CastTo<json::Object>();
                const json::Object::const_iterator found = fields.Find(member);
                text = found != fields.end() ? textOf(found->element) : std::string();
            }
            if (address == text || domainMatch) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

HostAddresses readHostAddresses()
{
    HostAddresses host;
    discoveryHost().serverIp(host.primary);
    host.setRead = discoveryHost().serverIPSet(host.ipv4, host.ipv6);
    return host;
}

bool isLocalServer(json::Object& entry, const HostAddresses& host, const std::string& localHostDomain)
{
    json::Array& nics = entry["properties"]["os"]["network"]["nics"];
    // Makes the first NIC and its "ipv4" member when they are missing, so the array is never empty
    // in the calls below.
    const std::string firstIpv4 = textOf(nics[0]["ipv4"]);
    // The test for an empty domain is needed because find of an empty string succeeds at position
    // 0 in every text.
    const bool domainMatch = !localHostDomain.empty() && firstIpv4.find(localHostDomain) != std::string::npos;
    if (!host.setRead) {
        return firstIpv4 == host.primary || domainMatch;
    }
    return anyNicCarries(nics, host.ipv4, "ipv4", domainMatch) ||
           anyNicCarries(nics, host.ipv6, "ipv6", domainMatch);
}

} // namespace discovery
