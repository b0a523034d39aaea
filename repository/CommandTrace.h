#pragma once

// The timing lines of one controller command run through an edition. At the
// warning threshold and above, the command's line goes to standard output
// (the elapsed process clock ticks) and to the log (the elapsed milliseconds
// and the status); below it nothing is written.

#include "controllerlib/LibCommand.h"

#include <cstdint>
#include <ctime>

namespace repository {

struct CommandTiming {
    long long elapsedMs = 0;
    std::clock_t elapsedTicks = 0;
};

void traceCommand(unsigned char logLevel, std::uint16_t ctrlIndex, const drovex::LibCommandParam& param,
                  int status, const CommandTiming& timing);

} // namespace repository
