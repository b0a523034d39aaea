/*
 * Starts a program directly from an argument vector with this process's environment, then blocks
 * until it ends.
 */
#include "utils/SystemCommandRunner.h"

#include "utils/Logger.h"
#include "utils/SystemFacts.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace utils {

int SpawnCommandRunner::run(const std::vector<std::string>& argv)
{
    LOG_FUNCTION_ENTRY();
    if (argv.empty()) {
        return -1;
    }
    // posix_spawnp needs a null-terminated array of char pointers. These borrow the strings of
    // argv, so argv must stay unchanged until the spawn returns.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ);
    if (spawned != 0) {
        // The caller says what could not be done for want of the program.
        formatted_log_t(WARNING, "cannot run %1%: %2%") % argv[0] % systemfacts::errorText(spawned);
        return -1;
    }
    int status = 0;
    pid_t waited;
    // A signal handled here can interrupt the wait; without the retry the child's exit status
    // would be lost.
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0 || !WIFEXITED(status)) {
        formatted_log_t(ERROR, "%1% did not end normally") % argv[0];
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace utils
