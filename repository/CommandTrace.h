#pragma once

// The timing lines of one controller command run through an edition. When the
// configured log level holds the warning bit (4), the command's line goes to
// standard output (the elapsed process clock ticks) and to the log (the
// elapsed milliseconds and the status); otherwise (8 and 16 among them)
// nothing is written.

#include "controllerlib/LibCommand.h"
#include "utils/LogLevel.h"

#include <cstdint>
#include <ctime>

namespace repository {

struct CommandTiming {
    long long elapsedMs = 0;
    std::clock_t elapsedTicks = 0;
};

// True when the configured level holds the warning bit.
inline bool tracesCommands(unsigned char logLevel)
{
    return (logLevel & utils::WARNING) != 0;
}

void traceCommand(unsigned char logLevel, std::uint16_t ctrlIndex, const drovex::LibCommandParam& param,
                  int status, const CommandTiming& timing);

} // namespace repository
