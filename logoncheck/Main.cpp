// OrvikLogonCheck: checks one password with PAM for the server and ends.
//
// Each logon runs in a process of its own, as login managers run theirs: PAM
// modules are not promised to be thread-safe, and a module that crashes or
// hangs takes only this process with it. The server writes the request
// (utils/LogonCheckProtocol.h) to standard input and reads the reply from
// standard output; the exit status is 0 when a reply was written.
#include "logoncheck/PamTransaction.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Standard input up to its end; false when it is longer than a request may be.
bool readRequestBytes(std::string& bytes)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > utils::logoncheck::MAX_REQUEST) {
            return false;
        }
    }
}

bool writeAll(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

int main()
{
    std::string bytes;
    utils::logoncheck::Request request;
    const bool taken = readRequestBytes(bytes) && utils::logoncheck::decode(bytes, request);
    ::explicit_bzero(&bytes[0], bytes.size());
    if (!taken) {
        return 2;
    }
    const utils::logoncheck::Reply reply = logoncheck::runTransaction(request);
    ::explicit_bzero(&request.password[0], request.password.size());
    return writeAll(utils::logoncheck::encode(reply)) ? 0 : 1;
}
