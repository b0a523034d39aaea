// A read through the repository cache when the entry is clean (hit) and when
// an event has made it stale (miss: the command reaches the simulated
// controller through the communicator and the local broker).
//
//     build/bin/RepositoryCacheBenchmark --benchmark_repetitions=5
#include "repository/Repository.h"
#include "simulator/core/Simulator.h"

#include "controllerlib/LibCommand.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

constexpr uint32_t kControllerInfo = 0x01010000;
constexpr uint32_t kControllerInfoSize = 2384;

fs::path g_home;

void startRepository(const benchmark::State&)
{
    g_home = fs::temp_directory_path() / fs::unique_path("orvik-bench-%%%%-%%%%");
    fs::create_directories(g_home / "bin");
    fs::create_directories(g_home / "Logs");
    fs::create_directories(g_home / "conf");
    ::setenv("ORVIKHOME", g_home.string().c_str(), 1);
    for (const char* file : {"drovex.so", "drovexzq.so", "drovexgx-3.so", "drovexgx-2.so"}) {
        fs::create_symlink(fs::path(ORVIK_BENCH_EDITION_DIR) / file, g_home / "bin" / file);
    }
    drovexsim::Simulator::instance().loadHardwareText(
        R"({"tickMs": 0, "controllers": [{"family": "BK", "id": 0, "pci": [3, 0, 0]}]})");
    repository::Repository::instance().setInstallationType(1);
    repository::Repository::instance().initialise();
}

void stopRepository(const benchmark::State&)
{
    repository::Repository::instance().memoryCleanUp(0);
    boost::system::error_code ignored;
    fs::remove_all(g_home, ignored);
}

struct ControllerInfoRead {
    ControllerInfoRead() : data(kControllerInfoSize)
    {
        frame.length = kControllerInfoSize;
        frame.opcode = kControllerInfo;
        frame.direction = drovex::kDirFromController;
        frame.pData = data.data();
    }
    int run()
    {
        param = drovex::LibCommandParam{};
        param.cmdType = drovex::kTypePassthrough;
        param.cmd = drovex::kPassthroughDcmd;
        param.ctrlId = 0;
        param.dataSize = sizeof(frame);
        param.pData = &frame;
        return repository::Repository::instance().getQDDPassthruCmd(&param, kControllerInfo, frame.mbox, 0,
                                                                    "unknown");
    }
    drovex::LibCommandParam param{};
    drovex::DcmdFrame frame{};
    std::vector<uint8_t> data;
};

void BM_CacheHit(benchmark::State& state)
{
    ControllerInfoRead read;
    if (read.run() != 0) {
        state.SkipWithError("controller information cannot be read");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(read.run());
    }
}
BENCHMARK(BM_CacheHit)->Setup(startRepository)->Teardown(stopRepository);

void BM_CacheMiss(benchmark::State& state)
{
    ControllerInfoRead read;
    for (auto _ : state) {
        // Volatile data (controller information among it) goes stale.
        repository::Repository::instance().markVolatileDataDirty(0, 0, "unknown");
        benchmark::DoNotOptimize(read.run());
    }
}
BENCHMARK(BM_CacheMiss)->Setup(startRepository)->Teardown(stopRepository);

} // namespace
