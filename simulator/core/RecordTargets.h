#pragma once

// The records and commands that overrides, faults and raw records name: a
// record by its name (both forms of its read), a DCMD by "0x%08X" or an older
// command by "type/command"; and the device a command concerns.

#include <cstdint>
#include <string>
#include <vector>

namespace drovexsim {

struct Request;

// One form of a command, with the offset at which a record embedded in its
// answer starts (the controller properties inside the controller information).
struct CommandForm {
    std::uint32_t opcode = 0; // 0: no DCMD form
    int legacy = -1;          // drovex::legacyKey(type, cmd), or -1
    std::size_t base = 0;
    bool read = false; // a read of a record the simulator builds, without side effects

    bool matches(const Request& req) const;
};

// What a state change of a record's field raises on a real controller.
enum class ChangeEvent : std::uint8_t { None, Controller, Drive, LogicalDrive, Enclosure, EnergyPack };

struct RecordTarget {
    std::string name; // as given
    std::vector<CommandForm> forms;
    ChangeEvent event = ChangeEvent::None;
    std::uint32_t eventCode = 0;

    bool matches(const Request& req) const;
};

// "ctrlInfo", "pdInfo", ... (see RecordTargets.cpp), "0x02020100" or "2/0";
// throws OptionError for anything else.
RecordTarget recordTarget(const std::string& text);

// The device a command concerns: the drive of a drive command (DCMD mailbox
// bytes 0-1, older parameter bytes 0-1), the target id of a logical-drive
// command, else the first two mailbox (or parameter) bytes.
std::uint32_t requestDevice(const Request& req);

// Puts a device into a request the way requestDevice finds it.
void placeDevice(Request& req, std::uint32_t device);

// The first mailbox bytes of a DCMD, the parameter bytes of an older command.
const std::uint8_t* requestArguments(const Request& req, std::size_t& size);

// "0x%08X" or "t/c" of a request, as blobs, faults and the trace name them.
std::string commandName(const Request& req);

} // namespace drovexsim
