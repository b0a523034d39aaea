#pragma once

// An in-process command table for handler tests: a few controllers with a
// generation name, maxLDs and addresses, and a status to inject per entry.
// Unknown controller indexes answer 12, like the repository. Entries a test
// does not need stay null.

#include "controllerlib/CommandHelperInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct FakeController {
    std::string generation; // "" for a library type without a name
    std::uint8_t maxLDs = 64;
    std::uint64_t mfcSasAddress = 0;
    std::uint64_t hostPortAddress = 0;
};

struct FakeCommandState {
    std::vector<std::uint16_t> order; // controller indexes in list order
    std::map<std::uint16_t, FakeController> controllers;
    // Injected statuses per entry name ("getControllersList", ...).
    std::map<std::string, int> failures;
    // Injected statuses per (entry name, controller index).
    std::map<std::pair<std::string, std::uint16_t>, int> controllerFailures;
    // Further CtrlInfo bytes per controller index, by offset.
    std::map<std::uint16_t, std::map<std::size_t, std::uint8_t>> ctrlInfoBytes;
    int commandsRun = 0; // controller commands
    int listsRead = 0;   // controller lists (the repository's copy in memory)
    std::uint32_t lastControllerIndex = 0xFFFFFFFFu;

    void add(std::uint16_t index, const FakeController& controller)
    {
        order.push_back(index);
        controllers[index] = controller;
    }
};

// The one fake state of the process; reset by each fixture.
FakeCommandState& fakeCommandState();
// The table whose entries read fakeCommandState().
const _COMMAND_HELPER_INFO* fakeCommandTable();

} // namespace testsupport
