#pragma once

// Field overrides: bytes of a record the simulator answers, set from the
// hardware file or the control interface, written over the record after the
// simulator built it. An override holds until the model changes the field
// itself (a state change that writes it); from then on the model's value shows.

#include "simulator/core/Options.h"
#include "simulator/core/RecordTargets.h"

#include <cstdint>
#include <functional>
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

// Builds the current record of a form for a device into `record` (sized by
// the caller); false when the simulator cannot build it without side effects.
using RecordProbe =
    std::function<bool(const CommandForm& form, std::uint32_t device, std::vector<std::uint8_t>& record)>;

// Notes the model's bytes under a new override, so that a change of the
// model before the override first shows releases it too.
void noteModel(Override& o, const RecordProbe& probe);
// Releases the overrides whose field the model has changed (a state change
// wrote it): run after every change of the model.
void releaseChanged(std::vector<Override>& overrides, const RecordProbe& probe);

} // namespace drovexsim
