/*
 * Opens the listening sockets, TCP or Unix, and decides which peers are accepted. Both open
 * functions check their text input first, then create, bind and listen, with the queue length from
 * listenBacklog. They return a descriptor that the caller must close, or -1 with a reason and
 * nothing left open. webServerAddresses turns the configured list into the addresses that
 * peerAllowed compares a TCP peer with.
 */
#include "launcher/ListeningSocket.h"

#include "utils/StringHelper.h"
#include "utils/SystemFacts.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace launcher {

namespace {

bool parsePort(const std::string& text, unsigned short& port)
{
    // These checks come before std::stoul, which throws on text without digits and would accept a
    // sign or leading blanks. Five digits make 99999 at most, so the conversion cannot overflow.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long value = std::stoul(text);
    // "70000" and "0" pass the digit check and are refused here; "00080" gives 80. On failure
    // `port` keeps its old value.
    if (value < 1 || value > 65535) {
        return false;
    }
    port = static_cast<unsigned short>(value);
    return true;
}

// Reads errno, so it is called right after the failed call, before a close or unlink can overwrite
// it.
std::string errorText(const std::string& what)
{
    return what + " (" + std::strerror(errno) + ")";
}

// The id of a group name; false when there is none.
bool groupId(const std::string& name, gid_t& id)
{
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    // An unknown name is reported as 0 with a null `found`, so both are tested. The strings of the
    // entry live in `buffer`; only the number is taken out of it.
    if (::getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return false;
    }
    id = found->gr_gid;
    return true;
}

// True when a program accepts connections at the socket file `path`.
bool listenedOn(const sockaddr_un& address)
{
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool taken =
        probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (probe >= 0) {
        ::close(probe);
    }
    return taken;
}

// Makes room for the socket file: its folder when missing, no file of an
// earlier run. False with the reason otherwise.
bool prepareSocketPath(const sockaddr_un& address, gid_t group, bool setGroup, std::string& error)
{
    // sun_path ends in a zero byte because the caller zeroed the address and limited the length of
    // the path.
    const std::string path = address.sun_path;
    const std::string::size_type slash = path.rfind('/');
    // "/run/app/x.sock" gives "/run/app", "/x.sock" gives "/" and "x.sock" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat entry {};
    if (::stat(folder.c_str(), &entry) != 0) {
        // Only a missing folder is made, and only its last level: a missing parent makes mkdir
        // fail. mkdir's mode is cut by the umask, so chmod sets 0750 exactly. A folder that exists
        // keeps its group and mode.
        if (errno != ENOENT || ::mkdir(folder.c_str(), 0750) != 0 ||
            (setGroup && ::chown(folder.c_str(), static_cast<uid_t>(-1), group) != 0) ||
            ::chmod(folder.c_str(), 0750) != 0) {
            error = errorText("cannot make the folder " + folder);
            return false;
        }
    }
    // lstat judges a symbolic link itself, not its target, so a link to a socket is refused below
    // as no socket.
    if (::lstat(path.c_str(), &entry) != 0) {
        return true;
    }
    if (!S_ISSOCK(entry.st_mode)) {
        error = path + " exists and is no socket";
        return false;
    }
    if (listenedOn(address)) {
        error = path + " is in use";
        return false;
    }
    // bind fails when the file exists, even if nobody listens on it any more.
    if (::unlink(path.c_str()) != 0) {
        error = errorText("cannot remove the socket of an earlier run");
        return false;
    }
    return true;
}

} // namespace

int listenBacklog(int configured)
{
    int system = SOMAXCONN;
    std::string text;
    if (utils::systemfacts::readTextFile("/proc/sys/net/core/somaxconn", text)) {
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // `end` equals the start when no digit was read. For a file holding "4096" and a
        // configured 128 the result is 4096; when the file gives no usable number, SOMAXCONN
        // stands in.
        if (end != text.c_str() && value > 0 && value <= INT_MAX) {
            system = static_cast<int>(value);
        }
    }
    return std::max(configured, system);
}

int openUnixListeningSocket(const std::string& path, const std::string& group, int backlog,
                            std::string& error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The `>=` keeps one byte for the terminating zero. A zero byte inside the path would cut it
    // short in the calls that take a C string.
    if (path.empty() || path.size() >= sizeof(address.sun_path) || path.find('\0') != std::string::npos) {
        error = "invalid socket path '" + path + "'";
        return -1;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    gid_t groupNumber = static_cast<gid_t>(-1);
    if (!group.empty() && !groupId(group, groupNumber)) {
        error = "no group '" + group + "'";
        return -1;
    }
    if (!prepareSocketPath(address, groupNumber, !group.empty(), error)) {
        return -1;
    }
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0) {
        error = errorText("no socket");
        return -1;
    }
    // Until it listens, a connection to the file is refused whatever its
    // mode: it gets its group and mode first.
    if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        error = errorText("cannot bind");
        ::close(listening);
        return -1;
    }
    // A uid of -1 leaves the owner unchanged. bind creates the file with a mode that depends on
    // the umask, so chmod sets it explicitly.
    if ((!group.empty() && ::chown(path.c_str(), static_cast<uid_t>(-1), groupNumber) != 0) ||
        ::chmod(path.c_str(), 0660) != 0) {
        error = errorText("cannot give the socket group '" + group + "' and mode 0660");
    } else if (::listen(listening, listenBacklog(backlog)) != 0) {
        error = errorText("cannot listen");
    } else {
        // Success leaves here; both failures above go on to close the socket and remove the file
        // that bind created.
        return listening;
    }
    ::close(listening);
    ::unlink(path.c_str());
    return -1;
}

std::vector<in_addr> webServerAddresses(const std::string& list)
{
    std::vector<in_addr> addresses;
    std::string::size_type begin = 0;
    // An entry that ends at the end of the list sets `begin` to size + 1, which ends the loop. An
    // empty list takes one turn, and its empty entry is dropped by inet_pton.
    while (begin <= list.size()) {
        std::string::size_type end = list.find(',', begin);
        if (end == std::string::npos) {
            end = list.size();
        }
        std::string entry = list.substr(begin, end - begin);
        // inet_pton accepts no blanks around an address.
        utils::StringHelper::trim(entry);
        in_addr address{};
        if (::inet_pton(AF_INET, entry.c_str(), &address) == 1) {
            addresses.push_back(address);
        }
        begin = end + 1;
    }
    return addresses;
}

bool peerAllowed(const sockaddr* peer, const std::vector<in_addr>& allowed)
{
    if (peer->sa_family == AF_UNIX) {
        return true;
    }
    // An IPv6 peer is refused, and with an empty list so is every TCP peer.
    if (peer->sa_family != AF_INET) {
        return false;
    }
    const in_addr& address = reinterpret_cast<const sockaddr_in*>(peer)->sin_addr;
    for (const in_addr& entry : allowed) {
        // Both sides are in network byte order, so they compare without conversion.
        if (entry.s_addr == address.s_addr) {
            return true;
        }
    }
    return false;
}

int openListeningSocket(const std::string& address, const std::string& port, int backlog, std::string& error)
{
    unsigned short number = 0;
    if (!parsePort(port, number)) {
        error = "invalid listening port '" + port + "'";
        return -1;
    }
    in_addr host{};
    // Only a numeric address is accepted; a host name such as "localhost" is refused, not looked
    // up.
    if (::inet_pton(AF_INET, address.c_str(), &host) != 1) {
        error = "invalid listening address '" + address + "'";
        return -1;
    }
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0) {
        error = std::strerror(errno);
        return -1;
    }
    // Lets a restarted server bind the port while connections of the earlier run are still in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr = host;
    local.sin_port = htons(number);
    if (::bind(listening, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::listen(listening, listenBacklog(backlog)) != 0) {
        error = std::strerror(errno);
        ::close(listening);
        return -1;
    }
    return listening;
}

} // namespace launcher
