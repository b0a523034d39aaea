#pragma once

// A repository started against the controller simulator: the simulator's
// edition libraries are linked into the test's install home (bin/), the
// simulated hardware is loaded, and the repository is initialised; tear-down
// cleans it up again. Reads and events go through the simulator so that its
// command trace shows what reached a controller.

#include "repository/Repository.h"

#include "controllerlib/LibCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace repository::test {

// The four edition files.
const std::vector<std::string>& allEditions();

// A small set of hardware: controller 0 a main-edition controller with drives
// 5 and 261 (same low byte) and logical drives 0 and 1; controller 1 a GX3.
std::string smallHardware();

// One DCMD read (type 6 command 3) with its frame and buffer.
struct DcmdRead {
    DcmdRead(uint16_t index, uint32_t opcode, uint32_t length, uint16_t mboxId);
    drovex::LibCommandParam param{};
    drovex::DcmdFrame frame{};
    std::vector<uint8_t> data;
    uint32_t opcode;
    // Runs it through the cache of a server (the local one by default).
    int run(int serverKey = 0, const char* token = "unknown");
    uint32_t u32(std::size_t offset) const;
};

class SimulatedRepository : public ::testing::Test {
protected:
    void TearDown() override;

    // Links the editions into <home>/bin, loads the hardware and initialises
    // the repository (installation type 1 unless given).
    void start(const std::string& hardware, const std::vector<std::string>& editions = allEditions(),
               uint8_t installationType = 1);
    void stop();

    static std::string control(const std::string& line);
    // Raises an event on a simulated controller and waits until the
    // repository has handled it.
    static void event(const std::string& arguments);
    static std::size_t traceCount(uint32_t opcode);
    static std::size_t traceCountLegacy(uint8_t type, uint8_t cmd);
    static void clearTrace();
    // The text of the log file of the test's install home.
    static std::string logText();

    Repository& repo() { return Repository::instance(); }

private:
    std::vector<std::string> m_linked;
    bool m_started = false;
};

} // namespace repository::test
