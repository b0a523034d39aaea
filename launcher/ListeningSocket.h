#pragma once

#include "hubrex_export.h"

#include <string>

namespace launcher {

// Opens the FastCGI listening socket at an IPv4 address (dotted decimal, the
// front web server's side: 127.0.0.1 unless configured) and port; the peers
// are further filtered by libfcgi's FCGI_WEB_SERVER_ADDRS. Returns the
// socket, or -1 with the reason in `error` (an invalid address or port text,
// an address of no interface, the port in use). Done here rather than by
// FCGX_OpenSocket, which ends the whole process when the port cannot be
// bound.
HUBREX_EXPORT int openListeningSocket(const std::string& address, const std::string& port, int backlog,
                                      std::string& error);

} // namespace launcher
