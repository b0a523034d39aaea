/*
 * Resolves host texts through getaddrinfo into one entry per thread. resolve returns a pointer to
 * that entry, which firstIPv4Text can turn into dotted text. A successful call of resolves
 * replaces the entry as well, so a pointer obtained earlier on the thread then shows the newer
 * host; a failed lookup leaves the entry as it was.
 */
#include "utils/SystemHostResolver.h"

#include "utils/Logger.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstring>

namespace utils {
namespace hostresolver {

namespace {

thread_local HostEntry t_entry;

// Fills the thread's entry from getaddrinfo; IPv4 addresses first.
bool lookUp(const std::string& host, int flags)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_CANONNAME;
    addrinfo* answer = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &answer) != 0 || answer == nullptr) {
        return false;
    }
    HostEntry entry;
    entry.name = answer->ai_canonname ? answer->ai_canonname : host;
    // One pass for each family puts IPv4 first and keeps the resolver's order within the family.
    for (int family : {AF_INET, AF_INET6}) {
        for (addrinfo* item = answer; item != nullptr; item = item->ai_next) {
            if (item->ai_family != family || item->ai_addrlen > sizeof(sockaddr_storage)) {
                continue;
            }
            sockaddr_storage address;
            std::memset(&address, 0, sizeof address);
            std::memcpy(&address, item->ai_addr, item->ai_addrlen);
            entry.addresses.push_back(address);
        }
    }
    ::freeaddrinfo(answer);
    if (entry.addresses.empty()) {
        return false;
    }
    entry.family = entry.addresses.front().ss_family;
    t_entry = std::move(entry);
    return true;
}

} // namespace

const HostEntry* resolve(const std::string& host)
{
    formatted_log_t(DEBUG, "initialization for using WinSock DLL");
    if (lookUp(host, 0)) {
        return &t_entry;
    }
    formatted_log_t(CRITICAL, "gethostbyname failed, trying gethostbyaddr(windows)");
    in_addr address;
    // AI_NUMERICHOST makes this second attempt parse the address only, without asking a name
    // service.
    if (::inet_pton(AF_INET, host.c_str(), &address) == 1 && lookUp(host, AI_NUMERICHOST)) {
        return &t_entry;
    }
    formatted_log_t(CRITICAL, "Server Name could not recognized or gethostbyname() failed");
    return nullptr;
}

bool resolves(const std::string& host)
{
    return lookUp(host, 0);
}

std::string firstIPv4Text(const HostEntry* entry)
{
    // The family is that of the first address, so this check is what permits reading that address
    // as a sockaddr_in below.
    if (entry == nullptr || entry->family != AF_INET || entry->addresses.empty()) {
        return std::string();
    }
    const auto* address = reinterpret_cast<const sockaddr_in*>(&entry->addresses.front());
    char text[INET_ADDRSTRLEN] = {0};
    if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) {
        return std::string();
    }
    return text;
}

} // namespace hostresolver
} // namespace utils
