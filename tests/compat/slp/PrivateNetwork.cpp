/*
 * Builds a network namespace for the test process with ioctl calls, then proves by a real datagram
 * that multicast works in it. enterPrivateNetwork does this once and keeps the result;
 * addHostInterface and addLoopbackAddress go through it before they add anything. A failure comes
 * back as false, with its reason in g_problem. These globals have no lock, so calls must not
 * overlap between threads.
 */
#include "compat/slp/PrivateNetwork.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace slptest {

namespace {

bool g_tried = false;
bool g_ready = false;
std::string g_problem;

// Returns false so that `call == 0 || fail(step)` both records the reason and gives the result. It
// reads errno, so nothing that may change errno can come between the failed call and this one.
bool fail(const std::string& step)
{
    g_problem = step + ": " + std::strerror(errno);
    return false;
}

sockaddr_in address(const char* text)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    ::inet_pton(AF_INET, text, &result.sin_addr);
    return result;
}

bool addAddress(int fd, const char* label, const char* text)
{
    ifreq request{};
    std::strncpy(request.ifr_name, label, IFNAMSIZ - 1);
    const sockaddr_in value = address(text);
    std::memcpy(&request.ifr_addr, &value, sizeof value);
    if (::ioctl(fd, SIOCSIFADDR, &request) != 0) {
        return fail(std::string("adding ") + text);
    }
    const sockaddr_in mask = address("255.255.255.255");
    std::memcpy(&request.ifr_netmask, &mask, sizeof mask);
    return ::ioctl(fd, SIOCSIFNETMASK, &request) == 0 || fail(std::string("masking ") + text);
}

bool setUp()
{
    if (::unshare(CLONE_NEWNET) != 0) {
        return fail("unshare(CLONE_NEWNET)");
    }
    // A socket belongs to the namespace it was made in, so this one is opened after unshare; it
    // serves only as a handle for the ioctls.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return fail("socket");
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0 || fail("reading the loopback flags");
    if (ok) {
        request.ifr_flags |= IFF_UP | IFF_MULTICAST;
        ok = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0 || fail("bringing the loopback up");
    }
    // The chain stops at the first failure, so g_problem names the step that broke.
    ok = ok && addAddress(fd, "lo:1", HOST_IP) && addAddress(fd, "lo:2", PEER_IP) &&
         addAddress(fd, "lo:3", OTHER_IP) && addAddress(fd, "lo:4", FOURTH_IP);
    if (ok) {
        rtentry route{};
        const sockaddr_in destination = address("224.0.0.0");
        const sockaddr_in mask = address("240.0.0.0");
        std::memcpy(&route.rt_dst, &destination, sizeof destination);
        std::memcpy(&route.rt_genmask, &mask, sizeof mask);
        route.rt_flags = RTF_UP;
        char device[] = "lo";
        route.rt_dev = device;
        ok = ::ioctl(fd, SIOCADDRT, &route) == 0 || fail("routing 224.0.0.0/4 to the loopback");
    }
    ::close(fd);
    return ok;
}

// One datagram to the group, sent from HOST_IP and received on it.
bool multicastWorks()
{
    const int receiver = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    bool ok = receiver >= 0 && sender >= 0;
    const sockaddr_in group = address("239.255.255.254");
    sockaddr_in bound = group;
    bound.sin_port = htons(5999);
    ok = ok && ::bind(receiver, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 0;
    ip_mreq membership{};
    membership.imr_multiaddr = group.sin_addr;
    membership.imr_interface = address(HOST_IP).sin_addr;
    ok = ok && ::setsockopt(receiver, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0;
    const in_addr outgoing = address(HOST_IP).sin_addr;
    ok = ok && ::setsockopt(sender, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof outgoing) == 0;
    ok = ok && ::sendto(sender, "x", 1, 0, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 1;
    if (ok) {
        // A datagram that never arrives ends the probe after two seconds instead of blocking it
        // forever.
        timeval wait{2, 0};
        ::setsockopt(receiver, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char byte = 0;
        ok = ::recv(receiver, &byte, 1, 0) == 1;
    }
    if (!ok) {
        // Comes before the sockets are closed, since close may overwrite errno.
        fail("multicast on the loopback");
    }
    if (receiver >= 0) {
        ::close(receiver);
    }
    if (sender >= 0) {
        ::close(sender);
    }
    return ok;
}

bool runIp(const std::vector<std::string>& arguments)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // execv returns only on failure, so the second path is tried when the first fails, and
        // status 127 reports that neither ran. The child inherits the private namespace, so ip
        // changes that one.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>("ip"));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execv("/usr/sbin/ip", argv.data());
        ::execv("/sbin/ip", argv.data());
        ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

bool addHostInterface(const std::string& address)
{
    if (!enterPrivateNetwork()) {
        return false;
    }
    // A veth end has a carrier only when its peer is up too, hence orvik1. The names are fixed, so
    // a second call fails at the first command.
    if (!runIp({"link", "add", "orvik0", "type", "veth", "peer", "name", "orvik1"}) ||
        !runIp({"addr", "add", address + "/24", "dev", "orvik0"}) ||
        !runIp({"link", "set", "orvik0", "up"}) || !runIp({"link", "set", "orvik1", "up"})) {
        g_problem = "making a veth pair with iproute2's ip failed";
        return false;
    }
    return true;
}

bool addLoopbackAddress(const std::string& label, const std::string& text)
{
    if (!enterPrivateNetwork()) {
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return fail("socket");
    }
    // setUp has taken lo:1 to lo:4; using one of those labels again would replace its address.
    const bool added = addAddress(fd, label.c_str(), text.c_str());
    ::close(fd);
    return added;
}

bool enterPrivateNetwork()
{
    if (!g_tried) {
        // Set before the attempt, so a failed setup is remembered and not repeated.
        g_tried = true;
        g_ready = setUp() && multicastWorks();
    }
    return g_ready;
}

bool privateNetworkReady()
{
    return g_ready;
}

std::string privateNetworkProblem()
{
    return g_tried ? g_problem : "the private network was not set up";
}

} // namespace slptest
