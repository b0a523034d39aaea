// Every test process runs against its own temporary install home, set before
// any singleton of the server reads ORVIKHOME, and never writes into the
// source or build tree.
#include "support/TempHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace testsupport {

namespace {
std::unique_ptr<TempHome> g_home;
}

TempHome& processHome()
{
    return *g_home;
}

} // namespace testsupport

int main(int argc, char** argv)
{
    testsupport::g_home = std::make_unique<testsupport::TempHome>();
    ::setenv("ORVIKHOME", testsupport::g_home->path().c_str(), 1);
    ::testing::InitGoogleMock(&argc, argv);
    int result = RUN_ALL_TESTS();
    testsupport::g_home.reset();
    return result;
}
