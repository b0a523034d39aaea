/*
 * Keeps the known servers by address, and beside them which address holds each server name, both
 * under one lock. An SLP pass goes through replaceAfterPass, which is where names gain holders; a
 * heartbeat goes through addDiscoveredHost, which respects holders but creates none.
 * updateServerList stores a caller's edited copy and drops the holders whose address is no longer
 * in it.
 */
#include "discovery/DiscoveryMap.h"

#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace discovery {

namespace {

struct Holder {
    std::string address;
    // Consecutive passes in which the address did not claim the name; hearing it again sets this
    // back to 0.
    unsigned int unheardPasses = 0;
};

std::recursive_mutex g_mapMutex;
ServerMap g_servers;
// Server name -> the address that holds it.
std::map<std::string, Holder> g_holders;

// "properties" / "displayId"; "" when the description has none.
std::string nameOf(const json::Object& description)
{
    const json::Object::const_iterator properties = description.Find("properties");
    if (properties == description.end() || !properties->element.Is<json::Object>()) {
        return std::string();
    }
    const json::Object& fields = properties->element.CastTo<json::Object>();
    const json::Object::const_iterator name = fields.Find("displayId");
    return name != fields.end() && name->element.Is<json::String>()
               ? name->element.CastTo<json::String>().Value()
               : std::string();
}

// Whether an address other than `ip` holds the name (lock held).
bool heldElsewhere(const std::string& name, const std::string& ip)
{
    const auto holder = g_holders.find(name);
    return !name.empty() && holder != g_holders.end() && holder->second.address != ip;
}

void logRefused(const std::string& name, const std::string& ip)
{
    // The name must have a holder here, since operator[] would otherwise add an empty one.
    utils::formatted_log_t(utils::ERROR, "Server %1% claimed from %2% refused: %3% holds that name") % name %
        ip % g_holders[name].address;
}

} // namespace

void DiscoveryMap::addDiscoveredHost(const std::string& ip, const std::string& description, bool cimHost)
{
    std::lock_guard<std::recursive_mutex> lock(g_mapMutex);
    if (cimHost) {
        // The empty object has no displayId, so a CIM host takes no part in the name rules.
        g_servers.emplace(ip, json::Object());
        return;
    }
    // Parsing into a map of its own allows the name to be checked before g_servers changes; an
    // empty map means there is nothing to add.
    ServerMap heard;
    insertDescription(heard, ip, description);
    if (heard.empty()) {
        return;
    }
    const std::string name = nameOf(heard.begin()->second);
    // Names without a holder are checked too: a server added by a heartbeat has its name listed in
    // g_servers but not in g_holders.
    const bool claimedElsewhere =
        !name.empty() &&
        std::any_of(g_servers.begin(), g_servers.end(), [&](const ServerMap::value_type& known) {
            return known.first != ip && nameOf(known.second) == name;
        });
    if (heldElsewhere(name, ip) || claimedElsewhere) {
        utils::formatted_log_t(utils::ERROR, "Server %1% claimed from %2% refused: another address has it") %
            name % ip;
        return;
    }
    // emplace leaves an existing entry for this address as it is, even when the new description
    // differs.
    g_servers.emplace(ip, heard.begin()->second);
}

ServerMap DiscoveryMap::getDiscoveredHost()
{
    utils::formatted_log_t(utils::DEBUG, "DiscoveryMap :: getDiscoveredHost Enter");
    std::lock_guard<std::recursive_mutex> lock(g_mapMutex);
    utils::formatted_log_t(utils::DEBUG, "DiscoveryMap :: getDiscoveredHost Exit");
    return g_servers;
}

void DiscoveryMap::updateServerList(const ServerMap& servers)
{
    utils::formatted_log_t(utils::DEBUG, "DiscoveryMap :: updateServerList Enter");
    std::lock_guard<std::recursive_mutex> lock(g_mapMutex);
    g_servers = servers;
    for (auto holder = g_holders.begin(); holder != g_holders.end();) {
        // erase returns the next holder, so the loop advances exactly once either way.
        holder = servers.count(holder->second.address) == 0 ? g_holders.erase(holder) : std::next(holder);
    }
    utils::formatted_log_t(utils::DEBUG, "DiscoveryMap :: updateServerList Exit");
}

void DiscoveryMap::replaceAfterPass(const ServerMap& heard)
{
    std::lock_guard<std::recursive_mutex> lock(g_mapMutex);
    // Name to the addresses that claimed it in this pass; servers without a name are left out and
    // so stay in the list.
    std::map<std::string, std::vector<std::string>> claims;
    for (const auto& server : heard) {
        const std::string name = nameOf(server.second);
        if (!name.empty()) {
            claims[name].push_back(server.first);
        }
    }
    // A holder heard again keeps its name; one unheard too long lets it go.
    for (auto holder = g_holders.begin(); holder != g_holders.end();) {
        const auto claim = claims.find(holder->first);
        const bool heardAgain =
            claim != claims.end() && std::find(claim->second.begin(), claim->second.end(),
                                               holder->second.address) != claim->second.end();
        holder->second.unheardPasses = heardAgain ? 0 : holder->second.unheardPasses + 1;
        // With HELD_PASSES at 3, counts 1, 2 and 3 keep the name and the fourth unheard pass in a
        // row frees it. This runs before the claims are judged, so a freed name can get a new
        // holder in the same pass.
        holder = holder->second.unheardPasses > HELD_PASSES ? g_holders.erase(holder) : std::next(holder);
    }
    ServerMap kept = heard;
    for (const auto& claim : claims) {
        if (g_holders.count(claim.first) == 0) {
            // One claimant becomes the holder. With two or more, none does, and all of them stay
            // listed.
            if (claim.second.size() == 1) {
                g_holders[claim.first] = Holder{claim.second.front(), 0};
            }
            continue;
        }
        // Claims from other addresses are removed even when the holder itself was not heard in
        // this pass.
        for (const std::string& ip : claim.second) {
            if (heldElsewhere(claim.first, ip)) {
                logRefused(claim.first, ip);
                kept.erase(ip);
            }
        }
    }
    g_servers = kept;
}

} // namespace discovery
