#pragma once

// The program's entry: regenerates the configuration file, then by its
// command line installs the systemd unit (`start`), removes it (`stop`), or
// runs the server in the foreground until SIGTERM or SIGINT.
//
// Exit codes: 0 done; 1 the server could not start or stopped on a failure,
// or the unit could not be installed or removed (a line on standard error
// says which step failed); 2 wrong arguments.

#include <string>

namespace service {

enum ExitCode { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

int runHost(int argc, char** argv);

// The body of "run thread": starts the web server and returns when it has
// stopped. True when the server ran and stopped in order.
bool run();

} // namespace service
