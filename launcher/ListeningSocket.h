#pragma once

#include "hubrex_export.h"

#include <string>

namespace launcher {

// Opens the FastCGI listening socket on every IPv4 interface at the port
// (the peers are filtered by libfcgi's FCGI_WEB_SERVER_ADDRS). Returns the
// socket, or -1 with the reason in `error` (an invalid port text, the port in
// use). Done here rather than by FCGX_OpenSocket, which ends the whole
// process when the port cannot be bound.
HUBREX_EXPORT int openListeningSocket(const std::string& port, int backlog, std::string& error);

} // namespace launcher
