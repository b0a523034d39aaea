// A read through the repository cache when the entry is clean (hit) and when
// an event has made it stale (miss: the command reaches the simulated
// controller through the communicator and the local broker).
//
//     build/bin/RepositoryCacheBenchmark --benchmark_repetitions=5
#include "SimulatedHome.h"

#include "repository/Repository.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LibCommand.h"
#include "controllerlib/records/CtrlInfo.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr uint32_t kControllerInfo = drovex::dcmd::kCtrlGetInfo;
constexpr uint32_t kControllerInfoSize = drovex::ctrlinfo::kSize;

void startRepository(const benchmark::State&)
{
    benchsupport::startSimulatedRepository(
        R"({"tickMs": 0, "controllers": [{"family": "BK", "id": 0, "pci": [3, 0, 0]}]})");
}

void stopRepository(const benchmark::State&)
{
    benchsupport::stopSimulatedRepository();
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
