/*
 * Answers the entries of a command table from one process-wide state, so handlers run without a
 * controller. The per-controller commands pass one gate that counts the call, remembers the index
 * and picks the status, and they write the caller's buffer only on status 0. The list and
 * error-text entries bypass that gate: the list has its own counter, the texts are fixed. A test
 * changes the answers by changing the state; the table itself stays as it was first built.
 */
#include "plugins/controller/FakeCommandTable.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"

#include <cstring>

namespace testsupport {

namespace {

const int UNKNOWN_ELEMENT = 12;

// A status injected for the entry name wins over one for the pair of entry and index, and both win
// over the unknown-index check. An injected 0 thus lets an index that was not added succeed; the
// caller's map lookup then creates a default controller with maxLDs 64.
int injected(const std::string& entry, std::uint16_t index)
{
    FakeCommandState& state = fakeCommandState();
    ++state.commandsRun;
    state.lastControllerIndex = index;
    auto general = state.failures.find(entry);
    if (general != state.failures.end()) {
        return general->second;
    }
    auto specific = state.controllerFailures.find({entry, index});
    if (specific != state.controllerFailures.end()) {
        return specific->second;
    }
    return state.controllers.count(index) == 0 ? UNKNOWN_ELEMENT : 0;
}

int getControllersList(std::uint16_t* indexes, std::uint8_t* count, const char*, const char*)
{
    FakeCommandState& state = fakeCommandState();
    ++state.listsRead;
    auto failure = state.failures.find("getControllersList");
    if (failure != state.failures.end()) {
        return failure->second;
    }
    *count = static_cast<std::uint8_t>(state.order.size());
    // At most 64 indexes are written to the caller's array.
    for (std::size_t i = 0; i < state.order.size() && i < 64; ++i) {
        indexes[i] = state.order[i];
    }
    return 0;
}

int getControllerGenName(std::uint16_t index, char* generation, const char*, const char*)
{
    const int status = injected("getControllerGenName", index);
    if (status == 0) {
        const std::string& name = fakeCommandState().controllers[index].generation;
        // The extra byte copies the terminating null, so a controller with an empty name yields an
        // empty string.
        std::memcpy(generation, name.c_str(), name.size() + 1);
    }
    return status;
}

int getControllerInfo(std::uint32_t index, void* buffer, const char*, const char*)
{
    const int status = injected("getControllerInfo", static_cast<std::uint16_t>(index));
    if (status == 0) {
        const FakeController& controller = fakeCommandState().controllers[static_cast<std::uint16_t>(index)];
        const drovex::MutableRecord record(buffer, drovex::ctrlinfo::kSize);
        record.setU8(0x53F, controller.maxLDs);
        record.set(drovex::ctrlinfo::kHostPortAddr0, controller.hostPortAddress);
        // These bytes are written last, so a test can override maxLDs or the host port address set
        // above.
        for (const auto& byte : fakeCommandState().ctrlInfoBytes[static_cast<std::uint16_t>(index)]) {
            record.setU8(byte.first, byte.second);
        }
    }
    return status;
}

int getMfcDefaults(std::uint32_t index, void* buffer, const char*, const char*)
{
    const int status = injected("getMfcDefaults", static_cast<std::uint16_t>(index));
    if (status == 0) {
        const FakeController& controller = fakeCommandState().controllers[static_cast<std::uint16_t>(index)];
        drovex::MutableRecord(buffer, 80).set(0x00, 8, controller.mfcSasAddress);
    }
    return status;
}

// The repository's map for the statuses the tests use; "Error" for the rest.
const char* getErrorDesc(std::uint32_t status)
{
    switch (status) {
    case 12:
    case 1043:
        return "0x11002";
    case 3:
        return "0x11007";
    default:
        return "Error";
    }
}

_COMMAND_HELPER_INFO makeTable()
{
    // Value-initialisation is what makes the entries not assigned below null.
    _COMMAND_HELPER_INFO table{};
    table.getControllersList = &getControllersList;
    table.getControllerGenName = &getControllerGenName;
    table.getControllerInfo = &getControllerInfo;
    table.getMfcDefaults = &getMfcDefaults;
    table.getErrorDesc = &getErrorDesc;
    return table;
}

} // namespace

FakeCommandState& fakeCommandState()
{
    static FakeCommandState state;
    return state;
}

const _COMMAND_HELPER_INFO* fakeCommandTable()
{
    static const _COMMAND_HELPER_INFO table = makeTable();
    return &table;
}

} // namespace testsupport
