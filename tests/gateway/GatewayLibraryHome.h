#pragma once

// The install home of a test that loads the Gateway library through the
// plugin manager: a stand-alone installation's configuration, written
// before the first test (the plugin manager reads it on first use).

#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace gatewaytest {

class StandAloneConfiguration : public ::testing::Environment {
public:
    void SetUp() override { testsupport::processHome().write("conf/Orvik.conf", "installation_type = 1\n"); }
};

} // namespace gatewaytest
