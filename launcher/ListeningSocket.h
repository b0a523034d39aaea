#pragma once

#include "hubrex_export.h"

#include <string>
#include <vector>

#include <netinet/in.h>

namespace launcher {

// Opens the FastCGI listening socket at an IPv4 address (dotted decimal, the
// front web server's side: 127.0.0.1 unless configured) and port; the peers
// are further filtered by peerAllowed. Returns the socket, or -1 with the
// reason in `error` (an invalid address or port text, an address of no
// interface, the port in use). Done here rather than by FCGX_OpenSocket,
// which ends the whole process when the port cannot be bound.
HUBREX_EXPORT int openListeningSocket(const std::string& address, const std::string& port, int backlog,
                                      std::string& error);

// Opens the FastCGI listening socket as a Unix socket at `path`, mode 0660,
// of `group` (a group name; empty: the process's own group), so that only
// the front web server's workers (and the server's account) can connect.
// The folder is made (0750, of the group) when it is missing. A socket file
// left by an earlier run is replaced; one that a running program still
// listens on, or a file that is no socket, is left and the open fails.
// Returns the socket, or -1 with the reason in `error`. The socket does not
// listen before it has its mode and group.
HUBREX_EXPORT int openUnixListeningSocket(const std::string& path, const std::string& group, int backlog,
                                          std::string& error);

// The backlog a listening socket is given: the configured one, or the
// system's maximum (net.core.somaxconn) when that is larger, so that a burst
// of connections from the front web server waits for the accept loop instead
// of failing (on a Unix socket a full backlog refuses a connection at once).
HUBREX_EXPORT int listenBacklog(int configured);

// The IPv4 addresses of a comma-separated list (FCGI_WEB_SERVER_ADDRS);
// entries that are no address are left out.
HUBREX_EXPORT std::vector<in_addr> webServerAddresses(const std::string& list);

// Whether a peer of the FastCGI socket may speak to the server: any peer of
// a Unix socket (its mode decides), a TCP peer whose address is listed.
HUBREX_EXPORT bool peerAllowed(const sockaddr* peer, const std::vector<in_addr>& allowed);

} // namespace launcher
