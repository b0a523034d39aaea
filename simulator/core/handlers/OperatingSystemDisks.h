#pragma once

// The host operating system's view of the simulated drives (see
// OperatingSystemDiskHandlers.cpp).

#include "simulator/core/CommandTable.h"
#include "simulator/core/Model.h"

#include <cstdint>
#include <vector>

namespace drovexsim {

// The partition table of an operating-system disk (command 0/8).
std::vector<std::uint8_t> operatingSystemPartitions(const Hardware& hw, std::uint32_t disk);

} // namespace drovexsim
