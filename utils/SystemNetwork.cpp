/*
 * Turns the kernel's interface records into one entry per interface, then picks from those the
 * server's identifier and its address lists. IfaddrsInterfaceSource collects and merges;
 * preferredOrder drops loopback and sorts. Both serverIdentifier and hostAddresses start from that
 * order, so they agree on which interface comes first. filterPrivateIPs works afterwards on plain
 * address texts and needs no interface data.
 */
#include "utils/SystemNetwork.h"

#include "utils/Logger.h"

#include <boost/algorithm/string/split.hpp>
#include <boost/format.hpp>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace utils {

IfaddrsInterfaceSource::IfaddrsInterfaceSource(std::string sysClassNet)
    : m_sysClassNet(std::move(sysClassNet))
{
}

// The caller's list is replaced only after a successful read; on failure it keeps its old content.
bool IfaddrsInterfaceSource::interfaces(std::vector<NetworkInterface>& list)
{
    ifaddrs* head = nullptr;
    if (::getifaddrs(&head) != 0) {
        return false;
    }
    // getifaddrs gives a separate record for each address, so an interface with a MAC, one IPv4
    // and one IPv6 address appears three times. Keying by name merges these into one item.
    std::map<std::string, NetworkInterface> byName;
    for (ifaddrs* entry = head; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_name == nullptr) {
            continue;
        }
        NetworkInterface& item = byName[entry->ifa_name];
        // An empty name marks an item the map has just created, so the index and the sysfs test
        // are done once per interface.
        if (item.name.empty()) {
            item.name = entry->ifa_name;
            item.index = ::if_nametoindex(entry->ifa_name);
            struct stat info;
            item.physical = ::stat((m_sysClassNet + "/" + item.name + "/device").c_str(), &info) == 0;
        }
        item.loopback = item.loopback || (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // An interface without an address has a null ifa_addr; it stays in the list, but the
        // family below cannot be read.
        if (entry->ifa_addr == nullptr) {
            continue;
        }
        const int family = entry->ifa_addr->sa_family;
        if (family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            // Shorter hardware addresses are ignored and longer ones are cut to their first six
            // bytes, the size of the mac array.
            if (link->sll_halen >= 6) {
                std::copy(link->sll_addr, link->sll_addr + 6, item.mac.begin());
                item.hasMac = true;
            }
            // if_nametoindex gives 0 on failure; the link record then supplies the index, which
            // the sort in preferredOrder depends on.
            if (item.index == 0) {
                item.index = static_cast<unsigned int>(link->sll_ifindex);
            }
        } else if (family == AF_INET || family == AF_INET6) {
            char text[NI_MAXHOST] = {0};
            const socklen_t length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
            if (::getnameinfo(entry->ifa_addr, length, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0) {
                (family == AF_INET ? item.ipv4 : item.ipv6).push_back(text);
            }
        }
    }
    ::freeifaddrs(head);
    list.clear();
    for (auto& pair : byName) {
        list.push_back(std::move(pair.second));
    }
    return true;
}

namespace network {

std::vector<NetworkInterface> preferredOrder(std::vector<NetworkInterface> list)
{
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const NetworkInterface& item) { return item.loopback; }),
        list.end());
    // Physical interfaces go before virtual ones, then lower indexes first. Virtual index 1,
    // physical index 4 and physical index 2 come out as 2, 4, 1. Equal items keep their incoming
    // order because the sort is stable.
    std::stable_sort(list.begin(), list.end(), [](const NetworkInterface& a, const NetworkInterface& b) {
        if (a.physical != b.physical) {
            return a.physical;
        }
        return a.index < b.index;
    });
    return list;
}

std::string serverIdentifier(const std::vector<NetworkInterface>& list)
{
    for (const NetworkInterface& item : preferredOrder(list)) {
        // An interface without a usable address is passed over, not treated as the end of the
        // search.
        if (!item.hasMac ||
            std::all_of(item.mac.begin(), item.mac.end(), [](unsigned char b) { return b == 0; })) {
            continue;
        }
        // Six pairs of hex digits, five colons and the final null byte make 18.
        char text[18];
        std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", item.mac[0], item.mac[1],
                      item.mac[2], item.mac[3], item.mac[4], item.mac[5]);
        return text;
    }
    return "0";
}

void hostAddresses(const std::vector<NetworkInterface>& list, std::vector<std::string>& ipv4,
                   std::vector<std::string>& ipv6)
{
    // Old content is dropped, so the lists hold only this call's addresses.
    ipv4.clear();
    ipv6.clear();
    for (const NetworkInterface& item : preferredOrder(list)) {
        ipv4.insert(ipv4.end(), item.ipv4.begin(), item.ipv4.end());
        ipv6.insert(ipv6.end(), item.ipv6.begin(), item.ipv6.end());
    }
}

std::vector<std::string> filterPrivateIPs(const std::vector<std::string>& ipv4,
                                          const std::string& privateRanges)
{
    std::vector<std::string> octets;
    boost::algorithm::split(octets, privateRanges, [](char c) { return c == ','; });
    // Splitting an empty text yields one empty element; it is cleared so that no ranges means no
    // comparison.
    if (privateRanges.empty()) {
        octets.clear();
    }
    std::vector<std::string> removed;
    for (const std::string& ip : ipv4) {
        formatted_log_t(DEBUG, "strIP from the NICs for the private IP Filteration:%1%") % ip;
        // Without a dot, find gives npos and the whole text is taken as the first octet.
        const std::string first = ip.substr(0, ip.find('.'));
        formatted_log_t(DEBUG, "strFirstOctet:%1%") % first;
        for (const std::string& octet : octets) {
            formatted_log_t(DEBUG, "strPrivateOctet:%1%") % octet;
            if (first == octet) {
                formatted_log_t(DEBUG, "It is falling under private IP range");
                removed.push_back(ip);
                break;
            }
        }
    }
    std::vector<std::string> result(ipv4);
    for (const std::string& ip : removed) {
        formatted_log_t(DEBUG, "Removed IP:%1%") % ip;
        // Erases every copy of the address, so if it was listed twice the second round finds
        // nothing and does no harm.
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [&ip](const std::string& local) {
                                        formatted_log_t(DEBUG, "strLocalIP:%1%") % local;
                                        if (local == ip) {
                                            formatted_log_t(DEBUG, "there is matching IP");
                                            return true;
                                        }
                                        return false;
                                    }),
                     result.end());
    }
    for (const std::string& ip : result) {
        formatted_log_t(DEBUG, "Left out IP which is valid:%1%") % ip;
    }
    // Also reached for empty input. LinuxSystem::getServerIp takes the first element unchecked and
    // relies on this.
    if (result.empty()) {
        result.push_back("127.0.0.1");
    }
    return result;
}

} // namespace network
} // namespace utils
