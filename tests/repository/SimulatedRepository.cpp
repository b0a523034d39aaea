/*
 * Runs the repository on simulated hardware for the length of one test. start() loads the hardware
 * into the simulator and links the edition libraries into the home's bin directory before it
 * initialises the repository, and stop(), which TearDown() also calls, undoes the initialisation
 * and then the links. Simulator and repository are single instances reached through instance(), so
 * whatever one test leaves in them is there for the next test in the same process. The other
 * helpers pass control lines, events and trace queries to that same simulator.
 */
#include "SimulatedRepository.h"

#include "simulator/core/Simulator.h"
#include "support/TempHome.h"
#include "support/WaitFor.h"
#include "utils/Logger.h"

#include "controllerlib/RecordAccess.h"
#include "simulator/core/SimulatorControl.h"

#include <boost/filesystem.hpp>

#include <cstring>

namespace repository::test {

namespace fs = boost::filesystem;

const std::vector<std::string>& allEditions()
{
    static const std::vector<std::string> files = {"drovex.so", "drovexzq.so", "drovexgx-3.so",
                                                   "drovexgx-2.so"};
    return files;
}

std::string smallHardware()
{
    return R"JSON({
  "tickMs": 0,
  "controllers": [
    {
      "family": "BK", "id": 0, "pci": [3, 0, 0], "productName": "Brimlok RAID 7720",
      "enclosures": [{"deviceId": 252, "type": 3, "position": 1, "connector": 0, "slots": 12}],
      "drives": [
        {"deviceId": 5,   "enclosure": 252, "slot": 0, "sizeGB": 600},
        {"deviceId": 261, "enclosure": 252, "slot": 1, "sizeGB": 1200},
        {"deviceId": 7,   "enclosure": 252, "slot": 2, "sizeGB": 600},
        {"deviceId": 8,   "enclosure": 252, "slot": 3, "sizeGB": 600}
      ],
      "arrays": [{"ref": 0, "drives": [5, 7]}, {"ref": 1, "drives": [8]}],
      "virtualDrives": [
        {"targetId": 0, "raid": 1, "arrays": [0], "name": "system"},
        {"targetId": 1, "raid": 0, "arrays": [1], "name": "data"}
      ],
      "events": {"newest": 100}
    },
    {
      "family": "GX3", "id": 0, "pci": [6, 0, 0], "productName": "GX-3 Model 16",
      "enclosures": [{"deviceId": 62, "type": 3, "position": 1, "slots": 8}],
      "drives": [{"deviceId": 0, "enclosure": 62, "slot": 0, "sizeGB": 1800}],
      "events": {"newest": 10}
    }
  ]
})JSON";
}

DcmdRead::DcmdRead(uint16_t index, uint32_t opcodeValue, uint32_t length, uint16_t mboxId)
    : data(length, 0), opcode(opcodeValue)
{
    frame.length = length;
    frame.opcode = opcodeValue;
    frame.direction = drovex::kDirFromController;
    // The id goes into the mailbox low byte first: 261 (0x105) gives mbox[0] = 5 and mbox[1] = 1,
    // while drive 5 gives 5 and 0.
    frame.mbox[0] = static_cast<uint8_t>(mboxId & 0xFF);
    frame.mbox[1] = static_cast<uint8_t>(mboxId >> 8);
    // The frame points into this object's own buffer, and param points at this object's frame
    // below. A copy of a DcmdRead would still point at the original, so use it where it was built.
    frame.pData = data.data();
    param.cmdType = drovex::kTypePassthrough;
    param.cmd = drovex::kPassthroughDcmd;
    param.ctrlId = index;
    param.dataSize = sizeof(drovex::DcmdFrame);
    param.pData = &frame;
}

int DcmdRead::run(int serverKey, const char* token)
{
    return Repository::instance().getQDDPassthruCmd(&param, opcode, frame.mbox, serverKey, token);
}

uint32_t DcmdRead::u32(std::size_t offset) const
{
    return drovex::ConstRecord(data.data(), data.size()).u32(offset);
}

// A failed ASSERT here leaves only start(), not the test body. m_started then stays false, so
// stop() skips the repository clean-up but still removes the links made so far.
void SimulatedRepository::start(const std::string& hardware, const std::vector<std::string>& editions,
                                uint8_t installationType)
{
    drovexsim::Simulator::instance().loadHardwareText(hardware);
    const fs::path bin = fs::path(testsupport::processHome().path()) / "bin";
    for (const std::string& file : editions) {
        const fs::path link = bin / file;
        // create_symlink throws when the name is already taken, so a link left in the home by an
        // earlier run goes first; removing a missing one does nothing.
        fs::remove(link);
        fs::create_symlink(fs::path(ORVIK_TEST_EDITION_DIR) / file, link);
        m_linked.push_back(link.string());
    }
    repo().setInstallationType(installationType);
    ASSERT_EQ(repo().initialise(), 0);
    m_started = true;
    // Initialising may talk to the controllers; the counts a test reads start after that.
    clearTrace();
}

void SimulatedRepository::stop()
{
    // The flag and the emptied list let a test call stop() itself and TearDown() call it again
    // without a second clean-up.
    if (m_started) {
        repo().memoryCleanUp(0);
        m_started = false;
    }
    for (const std::string& link : m_linked) {
        fs::remove(link);
    }
    m_linked.clear();
}

void SimulatedRepository::TearDown()
{
    stop();
}

std::string SimulatedRepository::control(const std::string& line)
{
    std::string answer;
    // EXPECT, as ASSERT can't be used in a function that returns a value: a refused line fails the
    // test, but the answer is still returned.
    EXPECT_TRUE(drovexsim::SimulatorControl(drovexsim::Simulator::instance()).run(line, answer))
        << line << ": " << answer;
    return answer;
}

void SimulatedRepository::event(const std::string& arguments)
{
    control("event " + arguments);
    EXPECT_TRUE(drovexsim::Simulator::instance().waitEventsDelivered(testsupport::WAIT_LIMIT_MS));
}

std::size_t SimulatedRepository::traceCount(uint32_t opcode)
{
    return drovexsim::Simulator::instance().traceCount(opcode);
}

std::size_t SimulatedRepository::traceCountLegacy(uint8_t type, uint8_t cmd)
{
    return drovexsim::Simulator::instance().traceCountLegacy(type, cmd);
}

void SimulatedRepository::clearTrace()
{
    drovexsim::Simulator::instance().clearTrace();
}

std::string SimulatedRepository::logText()
{
    utils::formatted_log_t::uninitializeLogger();
    return testsupport::processHome().read("Logs/orvik.txt");
}

} // namespace repository::test
