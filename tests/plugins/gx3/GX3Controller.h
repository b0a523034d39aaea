#pragma once

// The records and child answers of one GX3 controller (server "abc",
// controller 7) with a known value in every field its documents read.

#include "FakeBKAccess.h"

#include "json/Object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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

// The text a document's response is sent as: the answer itself
// (`valueDepth` 1), or its "value" as the one entry of a list's "values"
// (2), as a list of controllers takes it.
std::string sentText(const json::Object& response, int valueDepth);

// The response `build` gives with its "value" built as a tree (0) and the
// ones it gives with its "value" written as text where it is sent, as the
// controller's GET answers it (1) and as an entry of a list (2): the same
// bytes at each place.
::testing::AssertionResult sameTextAsTree(const std::function<json::Object(int valueTextDepth)>& build);

} // namespace gx3test
