#pragma once

// The description numbers of SCSI additional sense codes: a 16-bit value
// (additional sense code << 8 | qualifier) maps to a number from 1 to 467,
// the key of its sense text in the alert-parameter table (alertparam.ini
// holds "<number> = <text>" for every row). One row names one pair, or a
// range of pairs that share a code and match any qualifier.

#include <cstdint>
#include <vector>

namespace plugins {

struct SenseCodeRow {
    std::uint16_t first;
    std::uint16_t last;
    int number;
    const char* text;
};

// Every row, by number.
const std::vector<SenseCodeRow>& senseCodeRows();

// The description number of a value; 0 when the table does not hold it.
int senseDescriptionNumber(std::uint16_t value);

} // namespace plugins
