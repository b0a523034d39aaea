#pragma once

// Runs the logon check program (logoncheck/) once: writes the request to its
// standard input, reads its reply and waits for it to end. The program runs
// with a bare environment and none of the server's open files.

#include "utils/LogonCheckProtocol.h"

#include <chrono>
#include <string>

namespace utils {

// OrvikLogonCheck in the folder of the running program.
std::string defaultLogonCheckProgram();

// True and the reply when the program answered within the limit; false and
// the reason otherwise (a program still running at the limit is killed).
bool runLogonCheck(const std::string& program, const logoncheck::Request& request, std::chrono::seconds limit,
                   logoncheck::Reply& reply, std::string& error);

} // namespace utils
