// The control command "lastconfig <ctrl>": the last configuration given to
// addConfigurationData, in lower-case hexadecimal ("" when none was).
#include "simulator/core/Options.h"
#include "simulator/core/SimulatorControl.h"

#include <cstdio>

namespace drovexsim {

std::string SimulatorControl::ctlLastConfig(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        throw OptionError("lastconfig <ctrl>");
    }
    std::lock_guard<std::mutex> lock(m_sim.m_mutex);
    m_sim.ensureLoaded();
    const Controller& c = controllerArg(args[1]);
    std::string hex;
    char pair[3];
    for (std::uint8_t b : c.lastAddedConfig) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return hex;
}

} // namespace drovexsim
