#pragma once

// An install home with the Repository plugin over the controller simulator:
// the plugin library, the controller library editions in "bin/" and the
// simulator's core library in "lib/".

#include "e2e/support/E2EServer.h"

#include <map>
#include <string>

namespace e2e {

// With the given configuration settings.
ServerOptions simulatorHome(const std::map<std::string, std::string>& settings);
// Stand-alone, with authentication bypassed or not.
ServerOptions simulatorHome(bool bypassAuthentication = true);

} // namespace e2e
