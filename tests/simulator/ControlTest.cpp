// The control interface and the command trace, and state changes made
// through commands showing up in later reads.
#include "SimFixture.h"

#include "simulator/core/DefaultHardware.h"
#include "simulator/core/HardwareLoader.h"
#include "support/TempHome.h"

#include "simulator/core/SimulatorControl.h"
#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <cstdio>
#include <cstdlib>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace simtest {
namespace {

using drovex::loadLE;

// The helpers read the controller through ordinary commands, so a change made by a control line is
// checked in what a caller would see.
class ControlTest : public SimFixture {
protected:
    // Hands back the status and drops the record: a probe for injected statuses and a known entry
    // for the trace.
    int readCtrlInfo()
    {
        std::vector<std::uint8_t> info(2384);
        RawCommand cmd = RawCommand::dcmd(kBkId, 0x01010000, 2, info.data(), 2384);
        return run(kMain, cmd);
    }

    // An 8-byte header with the drive count at offset 4, then 24 bytes for each drive; the buffer
    // has room for 64 drives.
    std::vector<std::uint8_t> driveList()
    {
        std::vector<std::uint8_t> list(8 + 24 * 64);
        RawCommand cmd =
            RawCommand::dcmd(kBkId, 0x02010000, 2, list.data(), static_cast<std::uint32_t>(list.size()));
        EXPECT_EQ(run(kMain, cmd), 0);
        return list;
    }

    // Asks the list and not the drive itself, so it also answers for a drive that is gone, where
    // driveState() would fail the test.
    bool listed(std::uint16_t dev)
    {
        auto list = driveList();
        for (std::uint32_t i = 0; i < loadLE(list.data() + 4, 4); ++i) {
            if (loadLE(list.data() + 8 + 24 * i, 2) == dev) {
                return true;
            }
        }
        return false;
    }

    // Sends both bytes of the device id. The command must succeed, so call it only for a drive
    // that is present.
    std::uint16_t driveState(std::uint16_t dev)
    {
        std::vector<std::uint8_t> info(512);
        RawCommand cmd =
            RawCommand::dcmd(kBkId, 0x02020000, 2, info.data(), 512,
                             {static_cast<std::uint8_t>(dev), static_cast<std::uint8_t>(dev >> 8)});
        EXPECT_EQ(run(kMain, cmd), 0);
        return static_cast<std::uint16_t>(loadLE(info.data() + 0xB8, 2));
    }

    // The sequence number stands in the first four bytes; tests add to an earlier value to tell
    // how many events a change logged.
    std::uint32_t newestEvent()
    {
        std::uint8_t info[20] = {};
        RawCommand cmd = RawCommand::dcmd(kBkId, 0x01040100, 2, info, 20);
        EXPECT_EQ(run(kMain, cmd), 0);
        return static_cast<std::uint32_t>(loadLE(info, 4));
    }
};

TEST_F(ControlTest, InjectedStatusesAnswerTheirCountThenStop)
{
    // The last number is how often the status is answered: two reads get 15 and the third reaches
    // the controller again.
    control("fail 0 0x01010000 15 2");
    EXPECT_EQ(readCtrlInfo(), 15);
    EXPECT_EQ(readCtrlInfo(), 15);
    EXPECT_EQ(readCtrlInfo(), 0);

    // The star stands for every controller, and 1/11 names the legacy command with that pair of
    // codes. Without a count the status is answered until the faults are cleared.
    control("fail * 1/11 23");
    std::uint8_t pci[112];
    RawCommand zq = RawCommand::legacy(1, 11, kZqId, pci, sizeof(pci));
    EXPECT_EQ(run(kZQ, zq), 23);
    EXPECT_EQ(run(kZQ, zq), 23);
    control("clearfaults");
    EXPECT_EQ(run(kZQ, zq), 0);
}

TEST_F(ControlTest, TraceCountsEveryCommandWithItsForm)
{
    // Drops whatever was traced before, since the total of three entries below counts from here.
    control("trace clear");
    readCtrlInfo();
    readCtrlInfo();
    std::uint8_t pci[112];
    RawCommand legacy = RawCommand::legacy(1, 11, kBkId, pci, sizeof(pci));
    run(kMain, legacy);
    // The trace is asked by opcode for a DCMD and by the code pair for a legacy command; the same
    // count is also there through the simulator object.
    EXPECT_EQ(control("trace count 0x01010000"), "2");
    EXPECT_EQ(control("trace count 1/11"), "1");
    EXPECT_EQ(sim().traceCount(0x01010000), 2u);
    // Entries stand in the order sent: two controller reads, then the legacy command.
    auto entries = sim().trace();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].length, 2384u);
    EXPECT_EQ(entries[2].status, 0);
    EXPECT_NE(entries[0].line().find("dcmd=0x01010000"), std::string::npos);
}

TEST_F(ControlTest, InsertedAndRemovedDrivesShowInTheListWithEvents)
{
    std::uint32_t before = newestEvent();
    control("pd 0 40 insert");
    EXPECT_TRUE(listed(40));
    // A newly inserted drive starts in state 0, the state a drive also returns to when its virtual
    // drive is deleted.
    EXPECT_EQ(driveState(40), 0);
    control("pd 0 40 remove");
    EXPECT_FALSE(listed(40));
    EXPECT_EQ(newestEvent(), before + 4); // 91, 247, 112, 248
}

TEST_F(ControlTest, DeletingAVirtualDriveFreesItsDrivesWithEvents)
{
    std::uint32_t before = newestEvent();
    // VD 3 is the RAID 0 on drive 18; reference: target id, 0, sequence 1.
    RawCommand del = RawCommand::dcmd(kBkId, 0x03090000, 0, nullptr, 0, {3, 0, 1, 0, 0});
    // The sequence number must match the controller's, so the deletion passes with 1 here and the
    // one below, for target 2 with 9, answers 3.
    ASSERT_EQ(run(kMain, del), 0);
    EXPECT_EQ(driveState(18), 0);
    std::vector<std::uint8_t> list(4104);
    RawCommand lds = RawCommand::dcmd(kBkId, 0x03010000, 2, list.data(), 4104);
    ASSERT_EQ(run(kMain, lds), 0);
    // Four virtual drives before the deletion, three after it.
    EXPECT_EQ(loadLE(list.data(), 4), 3u);
    EXPECT_EQ(newestEvent(), before + 2); // 139 and the drive's 114
    // A stale sequence number is refused.
    RawCommand stale = RawCommand::dcmd(kBkId, 0x03090000, 0, nullptr, 0, {2, 0, 9, 0, 0});
    EXPECT_EQ(run(kMain, stale), 3);
}

TEST_F(ControlTest, HotSpareAndAlarmChangesShowInLaterReads)
{
    // Spare record: u16 dev, u16 seq, flags, ..., count at 7.
    std::uint8_t spare[40] = {};
    // Device 20 with sequence number 1; the rest of the record stays zero.
    drovex::storeLE(spare, 2, 20);
    drovex::storeLE(spare + 2, 2, 1);
    RawCommand make = RawCommand::dcmd(kBkId, 0x04040000, 1, spare, sizeof(spare));
    ASSERT_EQ(run(kMain, make), 0);
    EXPECT_EQ(driveState(20), 2);
    // The same record is sent again. Drive 20 is now in state 2, so the request that just
    // succeeded is refused.
    EXPECT_EQ(run(kMain, make), 27); // no longer unconfigured
    // The legacy form carries the same two values, device 20 and sequence number 1, and puts the
    // drive back to state 0.
    RawCommand remove = RawCommand::legacy(2, 13, kBkId, nullptr, 0, {{0, 20}, {2, 1}});
    ASSERT_EQ(run(kMain, remove), 0);
    EXPECT_EQ(driveState(20), 0);

    RawCommand disable = RawCommand::legacy(1, 9, kBkId, nullptr, 0);
    ASSERT_EQ(run(kMain, disable), 0);
    // Starts at a value other than the expected one, so a read that leaves the byte alone cannot
    // pass for an alarm that is off.
    std::uint8_t alarm = 0xEE;
    RawCommand get = RawCommand::dcmd(kBkId, 0x01030100, 2, &alarm, 1);
    ASSERT_EQ(run(kMain, get), 0);
    EXPECT_EQ(alarm, 0);
    std::vector<std::uint8_t> prop(64);
    RawCommand props = RawCommand::dcmd(kBkId, 0x01020100, 2, prop.data(), 64);
    ASSERT_EQ(run(kMain, props), 0);
    EXPECT_EQ(prop[18], 0);
}

TEST_F(ControlTest, BadControlLinesAreRefusedWithAReason)
{
    // Each line breaks one thing: a missing word or argument, an unknown command, a controller or
    // drive that does not exist, an opcode that is not a number, or a count of zero.
    const char* lines[] = {"",
                           "frobnicate",
                           "pd 0 8",
                           "pd 9 8 fail",
                           "pd 0 999 fail",
                           "fail 0 x 3",
                           "fail 0 0x01010000 3 0",
                           "event 0",
                           "event 0 5 kind",
                           "trace count"};
    for (const char* line : lines) {
        std::string answer;
        // Calls run() directly, since both its result and its text matter here. The answer is a
        // fresh string each time, so the text comes from this line.
        EXPECT_FALSE(drovexsim::SimulatorControl(sim()).run(line, answer)) << line;
        EXPECT_FALSE(answer.empty()) << line;
    }
    // The C entry point reports through its return value, 0 for success and 1 for a null line, and
    // writes the answer into the caller's buffer.
    char out[8];
    EXPECT_EQ(DrovexSimControl("tick 1", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "ok");
    EXPECT_EQ(DrovexSimControl(nullptr, out, sizeof(out)), 1);
}

TEST_F(ControlTest, HardwareComesFromTheConfiguredFileOrTheDefault)
{
    std::string path = testsupport::processHome().file("conf/sim-test.json");
    testsupport::processHome().write(
        "conf/sim-test.json",
        R"({"tickMs": 0, "controllers": [{"family": "GX2", "id": 7, "productName": "Tiny"}]})");
    ::setenv("DROVEX_SIM_CONFIG", path.c_str(), 1);
    // The variable is set only around the reset, which reads it; a later reset finds it gone and
    // loads the default hardware.
    control("reset");
    ::unsetenv("DROVEX_SIM_CONFIG");
    // The file describes one GX2 controller and nothing else, so the main edition finds none.
    EXPECT_EQ(initialise(kMain), 0u);
    std::uint8_t ids[260] = {};
    RawCommand init = RawCommand::legacy(0, 0, 0, ids, sizeof(ids));
    ASSERT_EQ(run(kGX2, init), 0);
    EXPECT_EQ(loadLE(ids, 2), 1u);
    // The id 7 of the file comes back in the low bits, under 0x02000000.
    EXPECT_EQ(loadLE(ids + 4, 4), 0x02000007u);
}

TEST_F(ControlTest, ControlSocketServesAnotherProcessWhileEditionsAreInitialised)
{
    std::string socket = testsupport::processHome().file("sim.sock");
    ::setenv("DROVEX_SIM_CONTROL", socket.c_str(), 1);
    // The socket is opened during initialisation, so the variable has to be set before this call
    // and can go right after it.
    initialise(kMain);
    ::unsetenv("DROVEX_SIM_CONTROL");
    // Runs the control program in a shell and returns its exit status. Error output is merged into
    // the text read, so a refusal's reason can be checked too.
    auto ctl = [&](const std::string& args, std::string& out) {
        std::string command =
            std::string(DROVEX_SIM_BIN_DIR) + "/drovexsim-ctl " + socket + " " + args + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        char buf[256];
        out.clear();
        // Reads until the program closes its output; pclose() then waits for it and gives the wait
        // status the exit code is taken from.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof(buf), pipe)) > 0;) {
            out.append(buf, n);
        }
        return WEXITSTATUS(::pclose(pipe));
    };
    std::uint32_t before = newestEvent();
    std::string out;
    // The shell splits the text, so the program gets "desc=from" and "outside" as separate
    // arguments.
    EXPECT_EQ(ctl("event 0 777 desc=from outside", out), 0) << out;
    // The answer is the new event's sequence number, and the same number is then read back through
    // a command of this process.
    EXPECT_EQ(out, std::to_string(before + 1) + "\n");
    EXPECT_EQ(newestEvent(), before + 1);
    EXPECT_EQ(ctl("pd 0 999 fail", out), 1);
    EXPECT_NE(out.find("no drive 999"), std::string::npos) << out;

    RawCommand unInit = RawCommand::legacy(0, 9, 0, nullptr, 0);
    ASSERT_EQ(run(kMain, unInit), 0);
    EXPECT_FALSE(std::ifstream(socket).good()); // the socket goes with the last edition
}

// A controller's SAS address names its events file: each default controller
// has one of its own, whatever its place in the list.
TEST(HardwareLoader, DefaultControllersHaveAddressesOfTheirOwn)
{
    const drovexsim::Hardware hw = drovexsim::loadHardware(drovexsim::defaultHardwareJson());
    std::map<std::string, std::uint64_t> bySerial;
    std::set<std::uint64_t> addresses;
    for (const auto& c : hw.controllers) {
        bySerial[c->serial] = c->sasAddress;
        addresses.insert(c->sasAddress);
    }
    // The set keeps one copy of equal addresses, so the sizes match only if no two controllers
    // share one.
    EXPECT_EQ(hw.controllers.size(), addresses.size());

    json::Object text;
    std::istringstream in(drovexsim::defaultHardwareJson());
    json::Reader::Read(text, in);
    const json::Array& listed = text["controllers"];
    json::Array reversed;
    // Counts from the size down to 1 and uses n - 1 as the index, so the unsigned counter does not
    // pass below zero.
    for (std::size_t n = listed.Size(); n > 0; --n) {
        reversed.Insert(listed[n - 1]);
    }
    text["controllers"] = reversed;
    std::string written;
    json::Writer::Write(text, written);
    const drovexsim::Hardware other = drovexsim::loadHardware(written);
    ASSERT_EQ(hw.controllers.size(), other.controllers.size());
    for (const auto& c : other.controllers) {
        // A serial that changed with the position is missing from the map and gives address 0, so
        // it is caught here as well.
        EXPECT_EQ(bySerial[c->serial], c->sasAddress) << c->serial;
    }
}

TEST(HardwareLoader, DefaultDescribesEveryFamilyAndTheRequiredParts)
{
    drovexsim::Hardware hw = drovexsim::loadHardware(drovexsim::defaultHardwareJson());
    ASSERT_EQ(hw.controllers.size(), 4u);
    // The checks below go by position: the BK controller first, then one each for ZQ, GX3 and GX2.
    const drovexsim::Controller& bk = *hw.controllers[0];
    EXPECT_EQ(bk.family, drovexsim::Family::BK);
    EXPECT_EQ(hw.controllers[1]->editionId, kZqId);
    EXPECT_EQ(hw.controllers[2]->editionId, kGx3Id);
    EXPECT_EQ(hw.controllers[3]->editionId, kGx2Id);
    std::set<unsigned> levels;
    for (const auto& v : bk.virtualDrives) {
        levels.insert(v.raidLevel);
    }
    EXPECT_EQ(levels, (std::set<unsigned>{0, 1, 5, 6}));
    // The flags gather over all the drives, so different drives may supply the four properties.
    bool spare = false, foreign = false, sata = false, ssd = false;
    for (const auto& d : bk.drives) {
        spare = spare || d.fwState == 2;
        foreign = foreign || d.foreign;
        sata = sata || d.sata;
        ssd = ssd || d.ssd;
    }
    EXPECT_TRUE(spare && foreign && sata && ssd);
    EXPECT_TRUE(bk.energyPack.present);
    EXPECT_FALSE(bk.events.entries.empty());
    // The log is kept oldest first, so its last entry carries the newest sequence number.
    EXPECT_EQ(bk.events.entries.back().sequence, bk.events.newest);
    // RAID 5 over four 1200 GB drives holds three drives' worth.
    EXPECT_EQ(bk.virtualDrives[1].blocks, 3 * bk.arrays[1].blocksPerDrive);
}

TEST(HardwareLoader, FaultyDescriptionsAreRefusedWithTheReason)
{
    // The reason is a part of the message, not the whole of it, so the wording around it can
    // change freely.
    const struct {
        const char* json;
        const char* reason;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"controllers": [{"family": "XY"}]})", "unknown controller family"},
        {R"({"controllers": [{"drives": [{"deviceId": 1}, {"deviceId": 1}]}]})", "used twice"},
        {R"({"controllers": [{"arrays": [{"ref": 0, "drives": [5]}]}]})", "unknown drive"},
        {R"({"controllers": [{"virtualDrives": [{"targetId": 0, "arrays": [3]}]}]})", "unknown array"},
        {R"({"controllers": [{"drives": [{"deviceId": 1, "state": "happy"}]}]})", "unknown drive state"},
        {R"({"controllers": [{"id": 1}, {"id": 1}]})", "used twice"},
        {R"({"tickMs": "soon"})", "must be a number"},
        {R"({"controllers": [{"blobs": {"0x01": "abc"}}]})", "odd number"},
        // Found by SimulatorHardwareFuzz: the option error escaped the loader.
        {R"({"controllers": [{"energyPack": {"properties": "abc"}}]})", "odd number"},
        // Found by SimulatorHardwareFuzz: numbers that do not fit their field
        // were converted anyway (undefined), a block size of 0 divided by 0.
        {R"({"controllers": [{"arrays": [{"ref": 0, "drives": [1e66]}]}]})", "out of range"},
        {R"({"controllers": [{"drives": [{"deviceId": 1, "state": -1}]}]})", "out of range"},
        {R"({"controllers": [{"drives": [{"deviceId": 1, "sizeGB": 1e300}]}]})", "out of range"},
        {R"({"controllers": [{"drives": [{"deviceId": 1, "blockSize": 65536}]}]})", "block size of 0"},
        {R"({"controllers": [{"pci": [1, 256, 0]}]})", "out of range"},
        {R"({"controllers": [{"events": {"log": [{"class": 200}]}}]})", "out of range"},
        {R"({"controllers": [{"settings": {"pcieLaneSpeeds": [300]}}]})", "out of range"},
        {R"({"tickMs": 1e20})", "out of range"},
    };
    for (const auto& c : cases) {
        // A description that loads is a failure. Only HardwareError is caught, so an exception of
        // another type leaves the loop and fails the test too.
        try {
            drovexsim::loadHardware(c.json);
            ADD_FAILURE() << c.json;
        } catch (const drovexsim::HardwareError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.json << ": " << e.what();
        }
    }
}

TEST(HardwareLoader, OnlyARegularFileIsRead)
{
    testsupport::TempHome& home = testsupport::processHome();
    home.write("conf/sim-regular/hardware.json", R"({"controllers": []})");
    const std::string folder = home.file("conf/sim-regular");
    // These names must not exist yet, since each call fails on a path already taken.
    ASSERT_EQ(::mkdir((folder + "/folder.json").c_str(), 0700), 0);
    // A plain open of a FIFO for reading blocks until a writer comes, which would hang the test.
    ASSERT_EQ(::mkfifo((folder + "/fifo.json").c_str(), 0600), 0);
    // The link leads to the valid file, so it can only be refused for being a link.
    ASSERT_EQ(::symlink((folder + "/hardware.json").c_str(), (folder + "/link.json").c_str()), 0);
    // The plain file loads even with no controllers in it, which shows that the refusals below do
    // not come from the folder or the contents.
    EXPECT_NO_THROW(drovexsim::loadHardwareFile(folder + "/hardware.json"));
    // A FIFO without a writer is refused at once.
    for (const char* name : {"/folder.json", "/fifo.json", "/link.json", "/missing.json"}) {
        EXPECT_THROW(drovexsim::loadHardwareFile(folder + name), drovexsim::HardwareError) << name;
    }
}

} // namespace
} // namespace simtest
