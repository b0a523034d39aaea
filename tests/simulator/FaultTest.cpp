// Targeted faults: a status for chosen calls of a command, narrowed by
// mailbox bytes, device and occurrence; listed and cleared through the
// control interface or set from the hardware file.
#include "SimFixture.h"

#include <vector>

namespace simtest {
namespace {

// The calls of the cases below.
enum Call { CtrlInfo, CtrlInfoLegacy, PdInfo8, PdInfo9, PdInfo9Legacy, ZqCtrlInfo };

class FaultTest : public SimFixture {
protected:
    int call(Call c)
    {
        switch (c) {
        case CtrlInfo:
            return readDcmd(kMain, kBkId, 0x01010000, 2384).status;
        case CtrlInfoLegacy:
            return readLegacy(kMain, kBkId, 1, 0, 2384).status;
        case PdInfo8:
            return readDcmd(kMain, kBkId, 0x02020000, 512, {8, 0}).status;
        case PdInfo9:
            return readDcmd(kMain, kBkId, 0x02020000, 512, {9, 0}).status;
        case PdInfo9Legacy:
            return readLegacy(kMain, kBkId, 2, 0, 512, 9).status;
        case ZqCtrlInfo:
            return readLegacy(kZQ, kZqId, 1, 0, 2384).status;
        }
        return -1;
    }
};

TEST_F(FaultTest, AFaultFailsExactlyTheCallsItNames)
{
    const struct {
        const char* line;
        std::vector<Call> calls;
        std::vector<int> statuses;
    } cases[] = {
        // The second of three calls only.
        {"fail 0 0x01010000 15 nth=2", {CtrlInfo, CtrlInfo, CtrlInfo}, {0, 15, 0}},
        // Every call from the second on.
        {"fail 0 0x01010000 15 from=2", {CtrlInfo, CtrlInfo, CtrlInfo}, {0, 15, 15}},
        // The first two calls.
        {"fail 0 0x01010000 15 2", {CtrlInfo, CtrlInfo, CtrlInfo}, {15, 15, 0}},
        {"fail 0 0x01010000 15 count=1", {CtrlInfo, CtrlInfo}, {15, 0}},
        // An opcode fails the DCMD form only; the older form by type/command.
        {"fail 0 0x01010000 15", {CtrlInfoLegacy, CtrlInfo}, {0, 15}},
        {"fail 0 1/0 16", {CtrlInfo, CtrlInfoLegacy}, {0, 16}},
        // A record's name covers both forms, and occurrences count across them.
        {"fail 0 ctrlInfo 17 nth=2", {CtrlInfoLegacy, CtrlInfo, CtrlInfo}, {0, 17, 0}},
        // One device, in either form.
        {"fail 0 pdInfo 4 device=9", {PdInfo8, PdInfo9, PdInfo9Legacy}, {0, 4, 4}},
        {"fail 0 pdInfo 4 device=9 nth=2", {PdInfo9, PdInfo8, PdInfo9Legacy, PdInfo9}, {0, 0, 4, 0}},
        // A mailbox byte pattern ("..": any byte).
        {"fail 0 0x02020000 5 mbox=09..", {PdInfo8, PdInfo9}, {0, 5}},
        {"fail 0 0x02020000 5 mbox=..00 from=2", {PdInfo8, PdInfo9, PdInfo8}, {0, 5, 5}},
        // A controller, or any.
        {"fail 0 1/0 3", {ZqCtrlInfo, CtrlInfoLegacy}, {0, 3}},
        {"fail * 1/0 3", {ZqCtrlInfo, CtrlInfoLegacy}, {3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        control("faults clear");
        control(c.line);
        std::vector<int> got;
        for (Call call : c.calls) {
            got.push_back(this->call(call));
        }
        EXPECT_EQ(got, c.statuses);
    }
}

TEST_F(FaultTest, FaultsAreListedWithTheirCountAndClearedOneByOne)
{
    control("fail 0 ctrlInfo 15 nth=3");
    control("fail * 0x02020000 4 mbox=09.. device=9");
    call(CtrlInfo);
    std::string listed = control("faults");
    EXPECT_NE(listed.find("0 ctrl=0x0 command=ctrlInfo status=15 nth=3 seen=1\n"), std::string::npos)
        << listed;
    EXPECT_NE(listed.find("1 ctrl=* command=0x02020000 status=4 mbox=09.. device=9 seen=0\n"),
              std::string::npos)
        << listed;
    control("faults remove 0");
    call(CtrlInfo);
    EXPECT_EQ(call(CtrlInfo), 0);
    EXPECT_EQ(call(PdInfo9), 4);
    control("clearfaults");
    EXPECT_EQ(control("faults"), "");
    EXPECT_EQ(call(PdInfo9), 0);
    // A fault that has answered its last call goes from the list.
    control("fail 0 ctrlInfo 15 nth=1");
    call(CtrlInfo);
    EXPECT_EQ(control("faults"), "");
}

TEST_F(FaultTest, HardwareFileSetsFaultsFromTheStart)
{
    sim().loadHardwareText(R"({"tickMs": 0,
        "controllers": [{"family": "BK", "drives": [{"deviceId": 9}]}, {"family": "ZQ"}],
        "faults": [{"ctrl": 0, "command": "0x01010000", "status": 21, "nth": 2},
                   {"command": "pdInfo", "status": 22, "device": 9}]})");
    EXPECT_EQ(call(CtrlInfo), 0);
    EXPECT_EQ(call(CtrlInfo), 21);
    EXPECT_EQ(call(CtrlInfo), 0);
    EXPECT_EQ(call(PdInfo9Legacy), 22);
}

TEST_F(FaultTest, BadFaultsAreRefusedWithAReason)
{
    const struct {
        const char* line;
        const char* reason;
    } lines[] = {
        {"fail 0 0x01010000 15 nth=0", "at least 1"},
        {"fail 0 0x01010000 15 nth=1 from=2", "one of"},
        {"fail 0 0x01010000 15 mbox=0", "odd number"},
        {"fail 0 0x01010000 15 mbox=zz", "not hexadecimal"},
        {"fail 0 0x01010000 70000", "beyond 16 bits"},
        {"fail 0 1/300 3", "bad command"},
        {"fail 0 0x01010000 15 when=now", "unknown fault setting"},
        {"fail 7 0x01010000 15", "no controller"},
        {"faults remove 3", "no fault"},
    };
    for (const auto& l : lines) {
        EXPECT_NE(refused(l.line).find(l.reason), std::string::npos) << l.line;
    }
}

} // namespace
} // namespace simtest
