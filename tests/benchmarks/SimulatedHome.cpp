/*
 * Creates a throwaway install home and starts the process-wide simulator and repository on it. The
 * home, its environment variable and the library links are in place before the hardware is loaded
 * and the repository initialised. g_home carries the path from start to stop, so the calls must
 * come in pairs.
 */
#include "SimulatedHome.h"

#include "repository/Repository.h"
#include "simulator/core/Simulator.h"

#include <boost/filesystem.hpp>

#include <cstdlib>

namespace benchsupport {

namespace {

namespace fs = boost::filesystem;

fs::path g_home;

} // namespace

void startSimulatedRepository(const std::string& hardware)
{
    g_home = fs::temp_directory_path() / fs::unique_path("orvik-bench-%%%%-%%%%");
    fs::create_directories(g_home / "bin");
    fs::create_directories(g_home / "Logs");
    fs::create_directories(g_home / "conf");
    ::setenv("ORVIKHOME", g_home.string().c_str(), 1);
    for (const char* file : {"drovex.so", "drovexzq.so", "drovexgx-3.so", "drovexgx-2.so"}) {
        fs::create_symlink(fs::path(ORVIK_BENCH_EDITION_DIR) / file, g_home / "bin" / file);
    }
    drovexsim::Simulator::instance().loadHardwareText(hardware);
    repository::Repository::instance().setInstallationType(1);
    repository::Repository::instance().initialise();
}

void stopSimulatedRepository()
{
    repository::Repository::instance().memoryCleanUp(0);
    boost::system::error_code ignored;
    // The error code overload keeps a failed removal from throwing.
    fs::remove_all(g_home, ignored);
}

} // namespace benchsupport
