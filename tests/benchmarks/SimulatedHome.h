#pragma once

// A temporary install home with the simulator's editions in bin/, the
// simulated hardware loaded and the repository initialised, for the
// benchmarks that run against the simulator.

#include <string>

namespace benchsupport {

void startSimulatedRepository(const std::string& hardware);
void stopSimulatedRepository();

} // namespace benchsupport
