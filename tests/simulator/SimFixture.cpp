#include "SimFixture.h"

#include "simulator/core/DefaultHardware.h"
#include "simulator/core/SimulatorControl.h"

#include <dlfcn.h>

#include <stdexcept>

namespace simtest {

std::array<drovex::ProcessLibCommandFn, 4> SimFixture::s_entry{};

void SimFixture::SetUpTestSuite()
{
    for (std::size_t i = 0; i < 4; ++i) {
        if (s_entry[i] != nullptr) {
            continue;
        }
        std::string path = std::string(DROVEX_SIM_BIN_DIR) + "/" + drovex::kEditions[i].fileName;
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << ::dlerror();
        s_entry[i] =
            reinterpret_cast<drovex::ProcessLibCommandFn>(::dlsym(handle, drovex::kEditions[i].entryPoint));
        ASSERT_NE(s_entry[i], nullptr) << drovex::kEditions[i].entryPoint;
    }
}

std::string SimFixture::testHardware(unsigned opTicks)
{
    std::string text = drovexsim::defaultHardwareJson();
    auto replace = [&](const std::string& from, const std::string& to) {
        auto at = text.find(from);
        if (at == std::string::npos) {
            throw std::logic_error("default hardware lacks " + from);
        }
        text.replace(at, from.size(), to);
    };
    replace("\"tickMs\": 1000", "\"tickMs\": 0");
    replace("\"opTicks\": 30", "\"opTicks\": " + std::to_string(opTicks));
    return text;
}

void SimFixture::SetUp()
{
    sim().loadHardwareText(testHardware());
}

void SimFixture::TearDown()
{
    for (int e = kMain; e <= kGX2; ++e) {
        RawCommand unInit = RawCommand::legacy(0, 9, 0, nullptr, 0);
        run(static_cast<EditionIndex>(e), unInit);
    }
}

int SimFixture::run(EditionIndex edition, RawCommand& command)
{
    return run(edition, command.param());
}

int SimFixture::run(EditionIndex edition, drovex::LibCommandParam* param)
{
    return s_entry[edition](param) & 0xFFFF;
}

unsigned SimFixture::initialise(EditionIndex edition)
{
    std::uint8_t answer[260] = {};
    RawCommand init = RawCommand::legacy(0, 0, 0, answer, sizeof(answer));
    init.setCmdFlag(1);
    EXPECT_EQ(run(edition, init), 0);
    return static_cast<unsigned>(drovex::loadLE(answer, 2));
}

std::string SimFixture::control(const std::string& line)
{
    std::string answer;
    EXPECT_TRUE(drovexsim::SimulatorControl(sim()).run(line, answer)) << line << ": " << answer;
    return answer;
}

std::string SimFixture::refused(const std::string& line)
{
    std::string answer;
    EXPECT_FALSE(drovexsim::SimulatorControl(sim()).run(line, answer)) << line;
    EXPECT_FALSE(answer.empty()) << line;
    return answer;
}

SimFixture::Answer SimFixture::readDcmd(EditionIndex edition, std::uint32_t ctrlId, std::uint32_t opcode,
                                        std::uint32_t size, std::initializer_list<std::uint8_t> mbox)
{
    Answer a;
    a.bytes.assign(size, 0xEE);
    RawCommand cmd = RawCommand::dcmd(ctrlId, opcode, 2, a.bytes.data(), size, mbox);
    a.status = run(edition, cmd);
    return a;
}

SimFixture::Answer SimFixture::readLegacy(EditionIndex edition, std::uint32_t ctrlId, std::uint8_t type,
                                          std::uint8_t cmd, std::uint32_t size, std::uint16_t device)
{
    Answer a;
    a.bytes.assign(size, 0xEE);
    RawCommand command = RawCommand::legacy(
        type, cmd, ctrlId, a.bytes.data(), size,
        {{0, static_cast<std::uint8_t>(device)}, {1, static_cast<std::uint8_t>(device >> 8)}});
    a.status = run(edition, command);
    return a;
}

} // namespace simtest
