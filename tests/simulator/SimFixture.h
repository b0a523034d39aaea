#pragma once

// A fixture that loads the four edition libraries with dlopen, as the
// repository does, and gives every test a fresh copy of the built-in hardware
// with the background ticker off (tests advance it with tick()).

#include "RawCommand.h"

#include "controllerlib/EntryPoints.h"
#include "simulator/core/Simulator.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace simtest {

enum EditionIndex { kMain = 0, kZQ = 1, kGX3 = 2, kGX2 = 3 };

constexpr std::uint32_t kBkId = 0;
constexpr std::uint32_t kZqId = 0x05000000;
constexpr std::uint32_t kGx3Id = 0x04000000;
constexpr std::uint32_t kGx2Id = 0x02000000;

class SimFixture : public ::testing::Test {
public:
    // A read (public for the case tables of tests): the status and the answered bytes.
    struct Answer {
        int status = -1;
        std::vector<std::uint8_t> bytes;
        std::uint64_t at(std::size_t offset, std::size_t width) const
        {
            return offset + width <= bytes.size() ? drovex::loadLE(bytes.data() + offset, width) : ~0ull;
        }
    };
    Answer readDcmd(EditionIndex edition, std::uint32_t ctrlId, std::uint32_t opcode, std::uint32_t size,
                    std::initializer_list<std::uint8_t> mbox = {});
    // An older-form read with parameter bytes 0-1 set to `device`.
    Answer readLegacy(EditionIndex edition, std::uint32_t ctrlId, std::uint8_t type, std::uint8_t cmd,
                      std::uint32_t size, std::uint16_t device = 0);

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The built-in hardware with the ticker off and short operations.
    static std::string testHardware(unsigned opTicks = 4);

    int run(EditionIndex edition, RawCommand& command);
    int run(EditionIndex edition, drovex::LibCommandParam* param);
    // Initialises an edition; the answer's count.
    unsigned initialise(EditionIndex edition);
    std::string control(const std::string& line);
    // A control line that must be refused; its reason.
    std::string refused(const std::string& line);

    drovexsim::Simulator& sim() { return drovexsim::Simulator::instance(); }

    static std::array<drovex::ProcessLibCommandFn, 4> s_entry;
};

} // namespace simtest
