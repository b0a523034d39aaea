#pragma once

// Driving a running controller simulator through its control program
// (drovexsim-ctl) over the control socket named in DROVEX_SIM_CONTROL.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// Sends one control line through `program` to `socket`; the program's exit
// status (-1 when it could not be run or did not exit), its output (standard
// output and error) in `answer`.
int simulatorControl(const std::string& program, const std::string& socket, const std::string& line,
                     std::string& answer);
// The same, the output dropped.
int simulatorControl(const std::string& program, const std::string& socket, const std::string& line);

// The bytes of a control answer in hexadecimal ("lastconfig <ctrl>"), two
// digits a byte; a trailing odd digit or line end is left out.
std::vector<std::uint8_t> bytesOfHex(const std::string& hex);
// The little-endian 16-bit word at `at` of a record.
unsigned u16At(const std::vector<std::uint8_t>& bytes, std::size_t at);

} // namespace e2e
