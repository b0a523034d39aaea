#pragma once

// A record of every command the simulator received, kept in memory for tests
// and optionally appended to a file (one line per command).

#include "simulator/core/Request.h"

#include "drovexsim_export.h"

#include <cstdint>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace drovexsim {

struct DROVEXSIM_EXPORT TraceEntry {
    Edition edition;
    std::uint32_t ctrlId;
    Form form;
    std::uint8_t type;
    std::uint8_t cmd;
    std::uint32_t opcode;
    std::uint8_t direction;
    std::uint32_t length;
    std::uint8_t mbox[12];
    std::uint16_t status;
    // The first bytes (at most kDataShown) a DCMD sent to the controller
    // carried; empty for the other commands.
    std::vector<std::uint8_t> data;

    static constexpr std::size_t kDataShown = 64;

    // "... status=N", then " data=<hex>" when the command carried data.
    std::string line() const;
};

class Trace {
public:
    void record(const Request& req, std::uint16_t status);
    void setFile(const std::string& path);
    void clear() { m_entries.clear(); }
    const std::deque<TraceEntry>& entries() const { return m_entries; }
    // Number of recorded DCMDs with the opcode, or legacy commands t/c when opcode is 0.
    std::size_t count(std::uint32_t opcode) const;
    std::size_t countLegacy(std::uint8_t type, std::uint8_t cmd) const;

private:
    static constexpr std::size_t kMaxEntries = 100000;
    std::deque<TraceEntry> m_entries;
    std::ofstream m_file;
};

} // namespace drovexsim
