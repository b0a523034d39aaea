#include "e2e/support/E2ESimulatorHome.h"

namespace e2e {

ServerOptions simulatorHome(const std::map<std::string, std::string>& settings)
{
    ServerOptions options;
    options.settings = settings;
    options.plugins["libRepository.so"] = ORVIK_E2E_REPOSITORY_PLUGIN;
    options.files["bin/drovex.so"] = ORVIK_E2E_EDITION_MAIN;
    options.files["bin/drovexzq.so"] = ORVIK_E2E_EDITION_ZQ;
    options.files["bin/drovexgx-3.so"] = ORVIK_E2E_EDITION_GX3;
    options.files["bin/drovexgx-2.so"] = ORVIK_E2E_EDITION_GX2;
    // The editions find the simulator's core library beside the home's other libraries.
    options.files["lib/libdrovexsim.so"] = ORVIK_E2E_SIMULATOR_LIBRARY;
    return options;
}

ServerOptions simulatorHome(bool bypassAuthentication)
{
    return simulatorHome({{"bypassAuthentication", bypassAuthentication ? "1" : "0"}});
}

} // namespace e2e
