// A configuration file that lacks keys is reported once, as a notice (at
// every log level), when the program that rewrites the file asks, before the rewrite. The install home of
// this program holds a truncated file.
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TruncatedConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write("conf/Orvik.conf", "# VELTRAX WEB GUI configuration file\n"
                                                            "listening_port = 9000\n"
                                                            "listening_port_backlog = 256\n"
                                                            "server_po");
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TruncatedConfiguration);

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(ConfigurationReport, ALackingFileIsNamedOnceBeforeItIsRewritten)
{
    const launcher::Preferences* preferences = launcher::Preferences::get_instance();
    const std::string file = testsupport::processHome().file("conf/Orvik.conf");
    // Keys missing are the first start's own step: a notice, no error.
    const std::string line = " | Notice: configuration file " + file + " lacks ";
    // Reading the configuration says nothing; the program that rewrites it does.
    EXPECT_EQ(0u, count(testsupport::processHome().read("Logs/orvik.txt"), line));
    preferences->reportFileProblem();
    preferences->reportFileProblem();
    // On disk without a flush: a notice is written through as an error is.
    const std::string before = testsupport::processHome().read("Logs/orvik.txt");
    EXPECT_EQ(1u, count(before, line)) << before;
    EXPECT_NE(std::string::npos, before.find(" keys (server_port, client_listening_port, ")) << before;

    preferences->generate_config_file("/conf/Orvik.conf");
    EXPECT_EQ(preferences, launcher::Preferences::get_instance());
    utils::formatted_log_t(utils::ERROR, "after the rewrite");
    const std::string after = testsupport::processHome().read("Logs/orvik.txt");
    EXPECT_EQ(1u, count(after, line)) << after;
    EXPECT_NE(std::string::npos,
              testsupport::processHome().read("conf/Orvik.conf").find("\nlog_level = 2\n"));
}

} // namespace
