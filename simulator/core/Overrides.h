#pragma once

// Field overrides: bytes of a record the simulator answers, set from the
// hardware file or the control interface, written over the record after the
// simulator built it. An override holds until the model changes the field
// itself (a state change that writes it); from then on the model's value shows.

#include "simulator/core/Options.h"
#include "simulator/core/RecordTargets.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace drovexsim {

struct Override {
    RecordTarget record;
    bool anyDevice = true;
    std::uint32_t device = 0;
    std::size_t offset = 0;
    BytePattern bytes; // value and mask of the bytes from `offset` on

    // Per form and device: the model's bytes under the mask when the override
    // first showed, and whether the model has changed them since.
    struct Seen {
        std::vector<std::uint8_t> model;
        bool released = false;
    };
    std::map<std::pair<std::size_t, std::uint32_t>, Seen> seen;

    std::string describe() const;
};

// From options: record=<name|0x..|t/c> offset=N, then one of
//   width=1|2|4|8 value=N     an integer, little-endian
//   bit=B value=0|1           bit B of the byte at offset + B / 8
//   hex=<bytes>               bytes as given
// and optionally device=N. Throws OptionError.
Override overrideOf(const Options& options);

// Writes the matching overrides over the answer of a request that succeeded.
void applyOverrides(std::vector<Override>& overrides, const Request& req);

} // namespace drovexsim
