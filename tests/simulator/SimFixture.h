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

namespace simtest {

enum EditionIndex { kMain = 0, kZQ = 1, kGX3 = 2, kGX2 = 3 };

constexpr std::uint32_t kBkId = 0;
constexpr std::uint32_t kZqId = 0x05000000;
constexpr std::uint32_t kGx3Id = 0x04000000;
constexpr std::uint32_t kGx2Id = 0x02000000;

class SimFixture : public ::testing::Test {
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

    drovexsim::Simulator& sim() { return drovexsim::Simulator::instance(); }

    static std::array<drovex::ProcessLibCommandFn, 4> s_entry;
};

} // namespace simtest
