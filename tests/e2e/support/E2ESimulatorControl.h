#pragma once

// Driving a running controller simulator through its control program
// (drovexsim-ctl) over the control socket named in DROVEX_SIM_CONTROL.

#include <string>

namespace e2e {

// Sends one control line through `program` to `socket`; the program's exit
// status (-1 when it could not be run or did not exit), its output (standard
// output and error) in `answer`.
int simulatorControl(const std::string& program, const std::string& socket, const std::string& line,
                     std::string& answer);
// The same, the output dropped.
int simulatorControl(const std::string& program, const std::string& socket, const std::string& line);

} // namespace e2e
