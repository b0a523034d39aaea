#pragma once

// Runs a program with a fixed argument vector and waits for it: no shell, so
// no text of ours is ever parsed as a command line.

#include "utility_export.h"

#include <string>
#include <vector>

namespace utils {

class UTILITY_EXPORT CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // argv[0] is the program (searched along PATH when it has no "/");
    // returns its exit status, or -1 when it could not be started or did not
    // end normally.
    virtual int run(const std::vector<std::string>& argv) = 0;
};

class UTILITY_EXPORT SpawnCommandRunner : public CommandRunner {
public:
    int run(const std::vector<std::string>& argv) override;
};

} // namespace utils
