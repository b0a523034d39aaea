#pragma once

// The entry function that every fuzz target defines, with libFuzzer's name and
// signature: it is handed one input and returns 0. A fault (a crash, a
// sanitizer report, an uncaught exception, a broken invariant that the target
// checks with abort()) is a finding.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
