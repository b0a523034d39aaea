/*
 * Gathers the host's facts afresh through `utils::System` on each call, unless a fixed copy stands
 * in for them. That copy sits in one process-wide slot behind a mutex: the scoped object fills the
 * slot, its destructor empties it, and the reader looks there first. Callers get their own copy,
 * which they can then pass to the server-id check.
 */
#include "plugins/model/HostFacts.h"

#include "utils/ServerIdentity.h"
#include "utils/StringHelper.h"
#include "utils/System.h"

#include <memory>
#include <mutex>

namespace plugins {
namespace model {

namespace {

std::mutex& fixedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<HostFacts>& fixedFacts()
{
    static std::unique_ptr<HostFacts> facts;
    return facts;
}

// A query's text, or "" when it fails (result 0).
template <class Query> std::string textOf(Query query)
{
    std::string text;
    // Success is any nonzero result here; text that a failed query left behind is dropped.
    return query(text) != 0 ? text : std::string();
}

} // namespace

HostFacts hostFacts()
{
    {
        // The lock covers only the look at the slot and the copy out of it, so the slower system
        // queries below run without it.
        std::lock_guard<std::mutex> lock(fixedMutex());
        if (fixedFacts()) {
            return *fixedFacts();
        }
    }
    utils::System* system = utils::System::get_instance();
    HostFacts facts;
    facts.serverIdentifier = system->getMACAddress();
    facts.serverIp = textOf([&](std::string& text) { return system->getServerIp(text); });
    facts.osName = textOf([&](std::string& text) { return system->getOsName(text); });
    facts.osFullName = textOf([&](std::string& text) { return system->getOsFullName(text); });
    facts.osCodeName = textOf([&](std::string& text) { return system->getOSCodeName(text); });
    facts.osArch = textOf([&](std::string& text) { return system->getOsArch(text); });
    facts.locale = textOf([&](std::string& text) { return system->getLocaleName(text); });
    facts.hostName = textOf([&](std::string& text) { return system->getHostName(text); });
    int ipv4Count = 0;
    int ipv6Count = 0;
    facts.addressesRead = system->getServerIPSet(facts.ipv4, facts.ipv6, ipv4Count, ipv6Count) == 1;
    // A failed lookup may have filled the lists in part, so they are emptied to agree with the
    // flag.
    if (!facts.addressesRead) {
        facts.ipv4.clear();
        facts.ipv6.clear();
    }
    facts.memoryGB = system->getTotalPhysicalMemoryInMB();
    facts.cpuCount = system->getCpuCoresCount();
    return facts;
}

bool isLocalServer(const std::string& serverId, const HostFacts& facts)
{
    // Only the identifier is lowered, not the caller's text: for "AA:BB:CC:00:11:22",
    // "aa:bb:cc:00:11:22" matches and the upper-case form does not.
    std::string identifier = facts.serverIdentifier;
    utils::StringHelper::to_lower(identifier);
    return serverId == utils::LOCAL_SERVER_ID || serverId == identifier;
}

ScopedHostFacts::ScopedHostFacts(const HostFacts& facts)
{
    std::lock_guard<std::mutex> lock(fixedMutex());
    fixedFacts().reset(new HostFacts(facts));
}

ScopedHostFacts::~ScopedHostFacts()
{
    std::lock_guard<std::mutex> lock(fixedMutex());
    // Empties the slot rather than restoring an earlier value, which is why two of these must not
    // overlap.
    fixedFacts().reset();
}

} // namespace model
} // namespace plugins
