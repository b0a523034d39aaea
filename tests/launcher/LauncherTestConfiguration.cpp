// The configuration every request-core test process runs with, written into
// the process's temporary install home before anything reads it: a
// stand-alone installation, one-second sessions, statistics on.
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class LauncherConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write("conf/Orvik.conf", "installation_type = 1\n"
                                                            "session_timeout = 1\n"
                                                            "statistics_mode = true\n"
                                                            "bypassAuthentication = 0\n");
        ::setenv("ORVIK_TEST_PLUGIN_EVENTS", testsupport::processHome().file("plugin-events.txt").c_str(), 1);
    }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new LauncherConfiguration);

} // namespace
