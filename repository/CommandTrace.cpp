/*
 * Writes one timing line per controller command to standard output and one to the log. A
 * passthrough command that carries data is reported by the opcode inside its frame, other commands
 * by their type and number. The times come from the caller; nothing is measured here.
 */
#include "repository/CommandTrace.h"

#include "utils/LogLevel.h"
#include "utils/Logger.h"

#include <cstdio>
#include <cstring>

namespace repository {

// The log level and the controller index: the level a constant of the trace.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void traceCommand(unsigned char logLevel, std::uint16_t ctrlIndex, const drovex::LibCommandParam& param,
                  int status, const CommandTiming& timing)
{
    if (!tracesCommands(logLevel)) {
        return;
    }
    const long ticks = static_cast<long>(timing.elapsedTicks);
    if (param.cmdType == drovex::kTypePassthrough && param.cmd == drovex::kPassthroughDcmd &&
        param.pData != nullptr) {
        drovex::DcmdFrame frame;
        // Copying avoids reading the frame through a pointer that may be unaligned; pData must
        // point to at least sizeof(frame) bytes.
        std::memcpy(&frame, param.pData, sizeof(frame));
        std::printf("QDB>>: DCMD_FW_call_Info ctrl[%d]: DCMD[%x] by FW=%ld\n", static_cast<int>(ctrlIndex),
                    static_cast<unsigned>(frame.opcode), ticks);
        std::fflush(stdout);
        utils::formatted_log_t(utils::WARNING,
                               " DCMD_FW_call_Info: ctrl=%1% DCMD=0x%2$x  status=0x%3$x by FW=%4% ms ") %
            ctrlIndex % frame.opcode % status % timing.elapsedMs;
        return;
    }
    // A passthrough command with null pData is reported here too, since it has no frame to take an
    // opcode from.
    std::printf("QDB>>: QD_FW_call_Info: ctrl[%d]: [QD_CMD_TYPE %d QD_CMD = %d] by FW = %ld\n",
                static_cast<int>(ctrlIndex), static_cast<int>(param.cmdType), static_cast<int>(param.cmd),
                ticks);
    std::fflush(stdout);
    utils::formatted_log_t(
        utils::WARNING,
        " QD_FW_call_Info: ctrl=%1% QD_CMD_TYPE = %2% QD_CMD = %3% status = 0x%4$x by FW = %5% ms ") %
        ctrlIndex % static_cast<int>(param.cmdType) % static_cast<int>(param.cmd) % status % timing.elapsedMs;
}

} // namespace repository
