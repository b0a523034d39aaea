#pragma once

// Targeted faults: a status answered instead of running a command, for a
// command (DCMD opcode, older type/command or a record's name), optionally
// only for a mailbox byte pattern and a device, and only for chosen
// occurrences among the calls that match.

#include "simulator/core/Options.h"
#include "simulator/core/RecordTargets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace drovexsim {

struct Fault {
    enum class When : std::uint8_t { Always, FirstCalls, NthCall, FromNthCall };

    bool anyController = true;
    std::uint32_t ctrlId = 0;
    RecordTarget command;
    BytePattern arguments; // DCMD mailbox or older parameter bytes
    bool anyDevice = true;
    std::uint32_t device = 0;
    When when = When::Always;
    unsigned n = 0;    // the count, or the occurrence
    unsigned seen = 0; // matching calls so far
    std::uint16_t status = 0;

    // True when the fault matches the request (counting it).
    bool matches(const Request& req);
    // True when the call just counted fails.
    bool fails() const;
    // True when no later call can fail.
    bool spent() const;
    std::string describe() const;
};

// From options: command=<0x..|t/c|name> status=N and optionally mbox=<pattern>,
// device=N and one of count=N (the first N calls), nth=N (the Nth call only),
// from=N (every call from the Nth on). The controller is set by the caller.
Fault faultOf(const Options& options);

class FaultList {
public:
    void add(const Fault& f) { m_faults.push_back(f); }
    void clear() { m_faults.clear(); }
    // Removes the fault at `index`; false when there is none.
    bool remove(std::size_t index);
    // The status of the first fault that fails the request.
    bool take(const Request& req, std::uint16_t& status);
    std::string list() const;

private:
    std::vector<Fault> m_faults;
};

} // namespace drovexsim
