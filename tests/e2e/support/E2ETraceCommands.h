#pragma once

// The commands of the controller simulator's trace (one line per command it
// received, DROVEX_SIM_TRACE), read back for checks on what a request sent:
// whether a command only reads, and which drive, virtual drive or enclosure
// it is addressed to.
//
//     e2e::TraceCursor trace(s_trace);
//     ... a request ...
//     for (const e2e::TracedCommand& c : e2e::tracedCommands(trace.next())) {
//         EXPECT_TRUE(c.reads()) << c.line;
//     }

#include <cstdint>
#include <functional>
#include <ios>
#include <string>
#include <vector>

namespace e2e {

// What one command is addressed to.
enum class Addressee { Controller, Drive, VirtualDrive, Enclosure, Device };

struct TracedCommand {
    enum class Form { Dcmd, Library, Scsi };

    std::string line;
    std::uint32_t controller = 0; // the controller id of the library ("ctrl=")
    Form form = Form::Dcmd;
    std::uint32_t opcode = 0; // a DCMD's
    unsigned type = 0;        // a library command's or a SCSI pass-through's type/command
    unsigned cmd = 0;
    unsigned direction = 0;              // a DCMD's: 2 from the controller
    std::vector<std::uint8_t> arguments; // the DCMD mailbox, else the parameter bytes (12)

    // True when the command takes data from the controller and changes
    // nothing: a DCMD from the controller, one of the library's reads, a SCSI
    // pass-through (the enclosures' and the drives' pages).
    bool reads() const;
    // What the command is addressed to, and its id: a drive (device id), a
    // virtual drive (target id), an enclosure (device id), a device of a SCSI
    // pass-through (a drive or an enclosure), else the controller itself with
    // its lists (id 0).
    Addressee addressee() const;
    unsigned addresseeId() const;
};

std::vector<TracedCommand> tracedCommands(const std::string& lines);

// The whole lines a file gained since the last call (the first call skips
// what it held before).
class TraceCursor {
public:
    explicit TraceCursor(std::string path);
    std::string next();

private:
    std::string m_path;
    std::streamoff m_offset = 0;
};

// The monitor library reads every controller again from a thread of its own
// once an hour, when it checks the controllers' clocks: in the first minute
// of the first full hour after the server started, and of every hour after.
// (Its other refresh, every volatile_data_update_interval seconds, is set
// beyond a test's run where a test counts commands.) Whether trace lines
// ("YYYY-MM-DD hh:mm:ss ...") hold one from the first minutes of an hour, when
// that refresh may be reading.
bool fromHourlyRefresh(const std::string& lines);

// The trace lines that `request` adds. When they hold lines from the first
// minutes of an hour, the request is sent once more after those minutes
// (waiting up to five minutes for them to pass) and its second lines count:
// a request's own commands come again, the refresh's do not. A request that
// changes state would change it twice: `beforeAgain`, given the first lines,
// puts back what they changed before it is sent again.
std::string commandsOf(TraceCursor& trace, const std::function<void()>& request,
                       const std::function<void(const std::string&)>& beforeAgain = {});

// The setting that keeps the monitor's periodic refresh out of a test's run: a day.
constexpr const char* VOLATILE_REFRESH_SETTING = "volatile_data_update_interval";
constexpr const char* VOLATILE_REFRESH_A_DAY = "86400";

} // namespace e2e
