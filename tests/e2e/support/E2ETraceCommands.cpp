#include "e2e/support/E2ETraceCommands.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

namespace e2e {

namespace {

// The lists among the drive (0x02) and virtual-drive (0x03) DCMDs: they are
// addressed to the controller.
const std::set<std::uint32_t> CONTROLLER_LISTS = {0x02010000u, 0x03010000u, 0x03010100u,
                                                  0x030D0000u, 0x03100200u, 0x03150200u};

// The library's reads (type/command).
const std::set<std::pair<unsigned, unsigned>> LIBRARY_READS = {
    {0, 3},  {0, 4},  {0, 8},  {1, 0}, {1, 1}, {1, 4},  {1, 5}, {1, 7}, {1, 11}, {1, 12}, {1, 13}, {1, 14},
    {1, 15}, {1, 19}, {1, 21}, {2, 0}, {2, 7}, {2, 16}, {3, 0}, {3, 8}, {4, 0},  {4, 3},  {4, 5},  {4, 9},
    {5, 0},  {5, 1},  {5, 2},  {5, 4}, {7, 0}, {7, 1},  {8, 1}, {8, 5}, {10, 2}, {10, 3}};

unsigned u16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8);
}

} // namespace

bool TracedCommand::reads() const
{
    switch (form) {
    case Form::Dcmd:
        return direction == 2;
    case Form::Library:
        return LIBRARY_READS.count({type, cmd}) != 0;
    case Form::Scsi:
        return true;
    }
    return false;
}

Addressee TracedCommand::addressee() const
{
    switch (form) {
    case Form::Dcmd:
        if (CONTROLLER_LISTS.count(opcode) != 0) {
            return Addressee::Controller;
        }
        if (opcode >> 24 == 0x02) {
            return Addressee::Drive;
        }
        return opcode >> 24 == 0x03 ? Addressee::VirtualDrive : Addressee::Controller;
    case Form::Library:
        switch (type) {
        case 2:
            return Addressee::Drive;
        case 3:
            return Addressee::VirtualDrive;
        case 8:
            return Addressee::Enclosure;
        default:
            return Addressee::Controller;
        }
    case Form::Scsi:
        return Addressee::Device;
    }
    return Addressee::Controller;
}

unsigned TracedCommand::addresseeId() const
{
    switch (addressee()) {
    case Addressee::Controller:
        return 0;
    case Addressee::VirtualDrive:
        // The target id: mailbox byte 0; the library's parameter byte 2
        // (bytes 0-1 of its progress read).
        if (form == Form::Dcmd) {
            return arguments[0];
        }
        return cmd == 8 ? u16(arguments, 0) : arguments[2];
    default:
        return u16(arguments, 0);
    }
}

std::vector<TracedCommand> tracedCommands(const std::string& lines)
{
    static const std::regex dcmd(" dcmd=0x([0-9A-F]+) dir=(\\d+)");
    static const std::regex library(" (cmd|scsi)=(\\d+)/(\\d+)");
    static const std::regex controller(" ctrl=0x([0-9A-F]+)");
    static const std::regex arguments(" (mbox|param)=([0-9A-F]{24})");
    std::vector<TracedCommand> commands;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            continue;
        }
        TracedCommand c;
        c.line = line;
        std::smatch found;
        if (std::regex_search(line, found, controller)) {
            c.controller = static_cast<std::uint32_t>(std::stoul(found[1].str(), nullptr, 16));
        }
        if (std::regex_search(line, found, dcmd)) {
            c.form = TracedCommand::Form::Dcmd;
            c.opcode = static_cast<std::uint32_t>(std::stoul(found[1].str(), nullptr, 16));
            c.direction = static_cast<unsigned>(std::stoul(found[2].str()));
        } else if (std::regex_search(line, found, library)) {
            c.form = found[1].str() == "cmd" ? TracedCommand::Form::Library : TracedCommand::Form::Scsi;
            c.type = static_cast<unsigned>(std::stoul(found[2].str()));
            c.cmd = static_cast<unsigned>(std::stoul(found[3].str()));
        }
        c.arguments.assign(12, 0);
        if (std::regex_search(line, found, arguments)) {
            for (std::size_t i = 0; i < c.arguments.size(); ++i) {
                c.arguments[i] =
                    static_cast<std::uint8_t>(std::stoul(found[2].str().substr(2 * i, 2), nullptr, 16));
            }
        }
        commands.push_back(c);
    }
    return commands;
}

TraceCursor::TraceCursor(std::string path) : m_path(std::move(path))
{
    next();
}

std::string TraceCursor::next()
{
    std::ifstream in(m_path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end <= m_offset) {
        return "";
    }
    in.seekg(m_offset);
    std::string text(static_cast<std::size_t>(end - m_offset), '\0');
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    // A line still being written waits for the next call.
    const std::size_t complete = text.rfind('\n');
    if (complete == std::string::npos) {
        return "";
    }
    text.resize(complete + 1);
    m_offset += static_cast<std::streamoff>(text.size());
    return text;
}

bool fromHourlyRefresh(const std::string& lines)
{
    // Minutes 00 to 04: the refresh starts in minute 00 and may run long on a busy machine.
    static const std::regex early("(^|\n)\\d{4}-\\d{2}-\\d{2} \\d{2}:0[0-4]:");
    return std::regex_search(lines, early);
}

namespace {

// Until the local clock, which stamps the trace lines, is past the minutes
// that fromHourlyRefresh takes for the refresh's: at most five minutes.
void waitPastHourlyRefresh()
{
    for (;;) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        if (local.tm_min > 4) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

} // namespace

std::string commandsOf(TraceCursor& trace, const std::function<void()>& request,
                       const std::function<void(const std::string&)>& beforeAgain)
{
    trace.next();
    request();
    std::string lines = trace.next();
    if (fromHourlyRefresh(lines)) {
        // Sent again once the refresh is over: on a busy machine it can
        // still be reading when the request comes back at once.
        waitPastHourlyRefresh();
        if (beforeAgain) {
            beforeAgain(lines);
        }
        trace.next();
        request();
        lines = trace.next();
    }
    return lines;
}

} // namespace e2e
