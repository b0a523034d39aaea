#pragma once

// Builds the simulated hardware from its JSON description (see
// DefaultHardware.cpp for the shape and the built-in default).

#include "simulator/core/Model.h"

#include "drovexsim_export.h"

#include <stdexcept>
#include <string>

namespace drovexsim {

class DROVEXSIM_EXPORT HardwareError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the JSON text; throws HardwareError with the reason on any fault.
DROVEXSIM_EXPORT Hardware loadHardware(const std::string& jsonText);

// Reads the file (a regular file, never through a link in its last
// component; see utils/RegularFile.h) and parses it; throws HardwareError.
DROVEXSIM_EXPORT Hardware loadHardwareFile(const std::string& path);

// The hardware of this run: the file named by DROVEX_SIM_CONFIG, else
// <ORVIKHOME>/conf/drovexsim.json when it exists, else the built-in default.
// `source` receives the file used ("built-in" for the default).
DROVEXSIM_EXPORT Hardware loadConfiguredHardware(std::string& source);

// Capacity in blocks of a virtual drive of `level` over `drives` members of `blocksPerDrive`.
DROVEXSIM_EXPORT std::uint64_t raidCapacity(std::uint8_t level, std::size_t drives,
                                            std::uint64_t blocksPerDrive);

} // namespace drovexsim
