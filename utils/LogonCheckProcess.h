#pragma once

// Runs the logon check program (logoncheck/) once: writes the request to its
// standard input, reads its reply and waits for it to end. The program runs
// with a bare environment, none of the server's open files, no signal
// blocked and every signal at its default action (whatever the calling
// thread blocks or the server ignores), in a process group of its own: at
// the deadline that whole group is killed, so that nothing the PAM modules
// started outlives the check.

#include "utils/LogonCheckProtocol.h"

#include <chrono>
#include <string>

namespace utils {

// OrvikLogonCheck in the folder of the running program.
std::string defaultLogonCheckProgram();

enum class LogonCheckRun {
    Answered, // the reply is filled
    Late,     // no reply by the deadline: the program's process group was killed
    Failed    // the program could not run or answered nothing readable (the error says why)
};

LogonCheckRun runLogonCheck(const std::string& program, const logoncheck::Request& request,
                            std::chrono::steady_clock::time_point deadline, logoncheck::Reply& reply,
                            std::string& error);

} // namespace utils
