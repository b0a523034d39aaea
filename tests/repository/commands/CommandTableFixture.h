#pragma once

// The command table against the controller simulator: a pass-through (main
// edition) controller at index 0 and a controller of an edition without DCMD
// pass-through (GX3) at index 1, each with drives, a drive group, a virtual
// drive, an enclosure, an energy pack and a foreign drive. The simulator's
// trace tells what reached a controller.

#include "../SimulatedRepository.h"

#include "controllerlib/CommandHelperInfo.h"
#include "simulator/core/Trace.h"

#include <cstdint>
#include <string>
#include <vector>

namespace repository::test {

// The identifiers of one controller that entries act on, read from the
// controller before a test clears the trace.
struct ControllerIds {
    uint32_t index = 0;
    uint16_t spareDrive = 0; // unconfigured good
    uint16_t spareSeq = 0;
    uint16_t memberDrive = 0; // in the drive group
    uint16_t memberSeq = 0;
    uint8_t targetId = 0;
    uint16_t targetSeq = 0;
    uint16_t enclosure = 0;
};

std::string commandTableHardware();

class CommandTableTest : public SimulatedRepository {
protected:
    void SetUp() override;

    const _COMMAND_HELPER_INFO& table() const { return *m_table; }
    ControllerIds ids(uint32_t index);

    // The trace entries since the last clear.
    static std::vector<drovexsim::TraceEntry> sent();
    // The DCMDs / library commands since the last clear that match.
    static std::vector<drovexsim::TraceEntry> sentDcmd(uint32_t opcode);
    static std::vector<drovexsim::TraceEntry> sentLegacy(uint8_t type, uint8_t cmd);

    static constexpr uint32_t kPassthrough = 0; // controller index of the main-edition controller
    static constexpr uint32_t kLegacy = 1;      // controller index of the GX3 controller

private:
    const _COMMAND_HELPER_INFO* m_table = nullptr;
};

} // namespace repository::test
