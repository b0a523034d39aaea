// The timing lines of a controller command: on standard output when the level
// holds the warning bit, in both command forms, and nothing otherwise.
#include "repository/CommandTrace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Captures what one call prints. The two times differ, and the expected 42 shows that the line
// carries the ticks, not the milliseconds.
std::string traced(unsigned char level, const drovex::LibCommandParam& param)
{
    repository::CommandTiming timing;
    timing.elapsedMs = 3;
    timing.elapsedTicks = 42;
    testing::internal::CaptureStdout();
    repository::traceCommand(level, 2, param, 0x0C, timing);
    return testing::internal::GetCapturedStdout();
}

TEST(CommandTrace, StandardOutputLineOnlyWhenTheLevelHoldsTheWarningBit)
{
    drovex::DcmdFrame frame{};
    // Printed in hexadecimal without the leading zero, as 1080101.
    frame.opcode = 0x01080101;
    drovex::LibCommandParam dcmd{};
    dcmd.cmdType = drovex::kTypePassthrough;
    dcmd.cmd = drovex::kPassthroughDcmd;
    dcmd.pData = &frame;
    // Any record that is not a DCMD takes the second form, here with its type 1 and command 19 in
    // decimal.
    drovex::LibCommandParam legacy{};
    legacy.cmdType = 1;
    legacy.cmd = 19;

    // All of these contain the bit of value 4, for example 6 = 4 + 2 and 12 = 8 + 4. Other bits
    // make no difference.
    for (unsigned char level : {4, 6, 7, 12, 63, 255}) {
        SCOPED_TRACE(static_cast<int>(level));
        EXPECT_EQ("QDB>>: DCMD_FW_call_Info ctrl[2]: DCMD[1080101] by FW=42\n", traced(level, dcmd));
        EXPECT_EQ("QDB>>: QD_FW_call_Info: ctrl[2]: [QD_CMD_TYPE 1 QD_CMD = 19] by FW = 42\n",
                  traced(level, legacy));
    }
    // None of these contain 4, even where the level is higher: 24 is 16 + 8. The level is a set of
    // bits, not a threshold.
    for (unsigned char level : {0, 2, 3, 8, 16, 24, 32}) {
        SCOPED_TRACE(static_cast<int>(level));
        EXPECT_EQ("", traced(level, dcmd));
        EXPECT_EQ("", traced(level, legacy));
    }
}

} // namespace
