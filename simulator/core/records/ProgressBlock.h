#pragma once

// Writes one background operation into a record's active and pause words and
// its progress block (u16 progress, u16 elapsed seconds).

#include "simulator/core/Model.h"

#include "controllerlib/RecordAccess.h"

namespace drovexsim {

// The fields of the record's layout, constants in the order of the block.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
inline void writeProgress(const drovex::MutableRecord& r, drovex::Field active, drovex::Field pause,
                          drovex::Field block, std::uint32_t bit, const Operation& op)
{
    if (!op.active && !op.paused) {
        return;
    }
    r.set(active, r.get(active) | (op.active ? bit : 0));
    r.set(pause, r.get(pause) | (op.paused ? bit : 0));
    r.set(block, op.word());
}

} // namespace drovexsim
