#pragma once

// The set-up of the programs that run requests in-process through the
// plugin manager: the process home's configuration (a local installation,
// authentication on, the URI prefix "/api") and proxies registered for
// every REST API of a test plugin.
//
//     void SetUp() override   // of a ::testing::Environment
//     {
//         launcher::Hubrex* hubrex = testsupport::configurePluginTests("FW_DIR = firmware\n");
//         testsupport::registerForEveryApi<testsupport::StandInProxy<Probe>>(hubrex);
//     }

#include "launcher/Hubrex.h"
#include "support/TempHome.h"

#include "http/RestApi.h"

#include <string>

namespace testsupport {

// Writes conf/Orvik.conf with the settings above and `moreSettings` (whole
// lines) after them, then builds the plugin manager and returns it.
inline launcher::Hubrex* configurePluginTests(const std::string& moreSettings = "")
{
    processHome().write("conf/Orvik.conf", "installation_type = 1\n"
                                           "bypassAuthentication = 0\n"
                                           "uri_prefix = /api\n" +
                                               moreSettings);
    return launcher::Hubrex::get_instance();
}

// A new `Proxy`, made with `arguments` after the host, for every REST API
// that a `Proxy` serves.
template <class Proxy, class... Arguments>
void registerForEveryApi(launcher::Hubrex* hubrex, const Arguments&... arguments)
{
    Proxy probe(hubrex, arguments...);
    for (const http::RestApi& api : probe.getSupportedRestApis()) {
        hubrex->registerPluginProxys(api, new Proxy(hubrex, arguments...));
    }
}

} // namespace testsupport
