#pragma once

// The records and child answers of one GX3 controller (server "abc",
// controller 7) with a known value in every field its documents read.

#include "FakeBKAccess.h"

#include "json/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gx3test {

using bktest::Bytes;
using bktest::FakeBKAccess;

json::Object parse(const std::string& text);

// A drive record.
Bytes pdInfo(std::uint16_t state, std::uint64_t blocks, bool foreign = false, std::uint16_t blockSize = 512);

// Drives 4 (online), 5 (foreign unconfigured good), 6 (JBOD), 7 (hot
// spare), the enclosure's own entry 32 and a foreign enclosure-services
// device 8; the physical-devices summary, enclosure and drive-group answers.
FakeBKAccess gx3Controller();

} // namespace gx3test
