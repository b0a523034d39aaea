// The whole Brimlok controller document built through the repository's
// command table against the controller simulator: a controller with two
// dozen drives, three virtual drives and an enclosure, every read answered
// from a clean cache after the first document, the controller's health
// included. The child requests (drive groups) are other resources and answer
// an empty document here.
//
//     build/bin/ControllerDocumentBenchmark --benchmark_repetitions=5
#include "SimulatedHome.h"

#include "plugins/family/bk/ControllerPluginBK.h"
#include "plugins/family/common/CommandTableAccess.h"
#include "plugins/framework/BasePlugin.h"
#include "repository/commands/CommandTable.h"

#include "controllerlib/CommandHelperInfo.h"
#include "json/Object.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

// Builds the hardware description as JSON text. The loop supplies drives with device ids 10 to 33
// in slots 0 to 23; the arrays take ids 10 to 18, so the other fifteen drives belong to no array.
// An array's "drives" must name ids that the loop produces, so change the two together.
std::string hardware()
{
    std::ostringstream text;
    text << R"({"tickMs": 0, "controllers": [{"family": "BK", "id": 0, "pci": [3, 0, 0],
        "productName": "Brimlok RAID 7720",
        "enclosures": [{"deviceId": 252, "type": 3, "position": 1, "connector": 0, "slots": 24}],
        "drives": [)";
    for (int i = 0; i < 24; ++i) {
        // The first drive gets no comma in front, which keeps the list valid JSON. The sum binds
        // tighter than the stream operator, so i = 23 writes device id 33 and slot 23.
        text << (i == 0 ? "" : ",") << R"({"deviceId": )" << 10 + i << R"(, "enclosure": 252, "slot": )" << i
             << R"(, "sizeGB": 600})";
    }
    text << R"(],
        "arrays": [{"ref": 0, "drives": [10, 11]}, {"ref": 1, "drives": [12, 13, 14]},
                   {"ref": 2, "drives": [15, 16, 17, 18]}],
        "virtualDrives": [{"targetId": 0, "raid": 1, "arrays": [0], "name": "system"},
                          {"targetId": 1, "raid": 5, "arrays": [1], "name": "data"},
                          {"targetId": 2, "raid": 10, "arrays": [2], "name": "logs"}],
        "energyPack": {"type": 6, "voltage": 9480, "temperature": 29, "chargePercent": 100,
                       "designCapacity": 288},
        "events": {"newest": 100}}]})";
    return text.str();
}

// Child documents are not part of this document's work.
class DocumentAccess : public plugins::bk::CommandTableAccess {
public:
    using CommandTableAccess::CommandTableAccess;
    // Replaces the table-backed read with an immediate success, so the cost of listing drives
    // stays out of the measured time. The response is reset so that the caller sees an empty
    // object.
    http::HTTPCommand::HTTPStatus_ physicalDeviceList(const std::string&, const std::string&,
                                                      json::Object& response) override
    {
        response = json::Object();
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
};

// Supplies the plugin reference that DocumentAccess is constructed with; both base arguments are
// null.
class IdlePlugin : public plugins::BasePlugin {
public:
    IdlePlugin() : BasePlugin(nullptr, nullptr) {}
};

void startRepository(const benchmark::State&)
{
    benchsupport::startSimulatedRepository(hardware());
}

void stopRepository(const benchmark::State&)
{
    benchsupport::stopSimulatedRepository();
}

void BM_ControllerDocument(benchmark::State& state)
{
    // The table comes from the repository, so the Setup function must have run before this point.
    const _COMMAND_HELPER_INFO* table = repository::commands::initRepositoryHelper();
    if (table == nullptr) {
        state.SkipWithError("the repository gives no command table");
        return;
    }
    IdlePlugin plugin;
    plugins::ControllerPluginBK::DocumentRequest request;
    request.serverId = "0";
    request.controllerIdText = "0";
    request.controllerId = plugins::ids::Controller(0);
    request.uriPrefix = "/veltrax/storage/bk/api/1.0";
    request.requestUri = request.uriPrefix + "/servers/0/controllers/0";
    // Each call makes its own access object, response and kind, so only state outside the lambda,
    // such as the repository's cache, carries over between builds. Their construction and
    // destruction are part of the measured time.
    auto build = [&] {
        DocumentAccess access(*table, plugin, 0, "0", "unknown");
        json::Object response;
        std::string kind;
        return plugins::ControllerPluginBK::buildControllerDocument(access, request, response, kind);
    };
    // This build runs before the timed loop: it fills the cache, so the first iteration is not
    // slower than the rest, and it stops the benchmark early if no document can be built.
    if (build() != http::HTTPCommand::HTTP_SUCCESS_OK) {
        state.SkipWithError("the controller document cannot be built");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(build());
    }
}
BENCHMARK(BM_ControllerDocument)->Setup(startRepository)->Teardown(stopRepository);

} // namespace
