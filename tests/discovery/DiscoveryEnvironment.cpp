/*
 * Prepares the process in which the discovery tests run and gives them their JSON helpers. A
 * global gtest environment is added during static initialization, so its setup runs before the
 * first test. It writes the configuration, enters the private network, then creates the launcher
 * singleton and registers the discovery plugin, in that order.
 */
#include "DiscoveryEnvironment.h"

#include "compat/slp/PrivateNetwork.h"
#include "discovery/PelorinPluginProxy.h"
#include "support/TempHome.h"

#include "launcher/Hubrex.h"
#include "plugins/framework/PluginRegistration.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace discoverytest {

json::Object parse(const std::string& text)
{
    json::Object object;
    std::istringstream input(text);
    json::Reader::Read(object, input);
    return object;
}

// Compacts the writer's layout so that results can be compared with literals; blanks inside string
// values stay.
std::string write(const json::Object& object)
{
    std::string text;
    json::Writer::Write(object, text);
    std::string compact;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A quote after a backslash belongs to the string's text and does not end it.
        if (c == '"' && (i == 0 || text[i - 1] != '\\')) {
            inString = !inString;
        }
        if (inString || (c != ' ' && c != '\t' && c != '\n')) {
            compact += c;
        }
    }
    return compact;
}

std::string description(const std::string& displayId, const std::string& ipv4)
{
    // Both arguments go in unescaped, so callers must pass text that is valid inside a JSON
    // string.
    return R"({"properties":{"displayId":")" + displayId + R"(","os":{"network":{"nics":[{"ipv4":")" + ipv4 +
           R"(","ipv6":""}]}},"agents":[{"id":1,"listen":[{"port":2463}]}]}})";
}

namespace {

class DiscoveryConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write("conf/Orvik.conf", "installation_type = 0\n"
                                                            "enable_multicast = 1\n"
                                                            "slp_interface = 192.0.2.1\n"
                                                            "listening_port = 9000\n"
                                                            "uri_prefix = /api\n"
                                                            "slp_find_service_interval = 3600\n"
                                                            "ip_polling_interval = 3600\n");
        slptest::enterPrivateNetwork();
        launcher::Hubrex::get_instance();
        // Being static, the registration lasts beyond SetUp, to the end of the process.
        static plugins::PluginRegistration<plugins::PelorinPluginProxy> discovery;
    }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new DiscoveryConfiguration);

} // namespace
} // namespace discoverytest
