/*
 * Runs the simulator's control program through the shell for its exit status and output, and
 * decodes hex text into bytes and numbers.
 */
#include "e2e/support/E2ESimulatorControl.h"

#include <sys/wait.h>

#include <cstdio>

namespace e2e {

int simulatorControl(const std::string& program, const std::string& socket, const std::string& line,
                     std::string& answer)
{
    answer.clear();
    // The shell splits the line: "pd 0 10 fail" arrives as four arguments after the socket.
    const std::string command = program + " " + socket + " " + line + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buf[256];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof(buf), pipe)) > 0;) {
        answer.append(buf, n);
    }
    const int status = ::pclose(pipe);
    // A program ended by a signal has no exit status and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int simulatorControl(const std::string& program, const std::string& socket, const std::string& line)
{
    std::string answer;
    return simulatorControl(program, socket, line, answer);
}

std::vector<std::uint8_t> bytesOfHex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    // "0a1b2" gives 0x0a and 0x1b; an odd last digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

unsigned u16At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // Low byte first: 0x34, 0x12 give 0x1234; at() throws past the end.
    return bytes.at(at) | bytes.at(at + 1) << 8;
}

} // namespace e2e
