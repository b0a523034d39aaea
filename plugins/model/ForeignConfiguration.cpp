// The configuration after the import of a controller's foreign configurations.
#include "plugins/model/ForeignConfiguration.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Logger.h"

#include <algorithm>
#include <vector>

namespace plugins {
namespace model {

namespace {

// The index that names all foreign configurations together, and so the
// most configurations one by one.
constexpr std::uint32_t ALL_FOREIGN_CONFIGURATIONS = 255;
// Compared exactly, case included; any other text, the empty one too, takes the scan route.
const char* const BK_GENERATION = "BK";

} // namespace

int readCurrentConfiguration(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                             const std::string& serverId, const std::string& sessionId,
                             support::RepositoryBlock& config)
{
    // Read into a local block first: the two kinds of read here pair with different release
    // functions, so each block is made with its own before it is handed to config.
    support::RepositoryBlock current(table.freeConfigurationData);
    const int status =
        table.getConfigurationData(controllerId.value(), current.out(), serverId.c_str(), sessionId.c_str());
    config.replaceWith(current);
    // The reset comes after the handover, so whatever a failing command left behind is given up
    // and config holds nothing.
    if (status != 0) {
        config.reset();
    }
    return status;
}

// Generation, server id and session id: every caller passes its request's own.
int readForeignConfiguration(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                             // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                             const std::string& generation, const std::string& serverId,
                             const std::string& sessionId, support::RepositoryBlock& config)
{
    const char* server = serverId.c_str();
    const char* session = sessionId.c_str();
    auto readImported = [&](std::uint8_t index) {
        support::RepositoryBlock imported(table.freeConfigAfterImport);
        const int status =
            table.readConfigAfterImport(controllerId.value(), index, imported.out(), server, session);
        config.replaceWith(imported);
        if (status != 0) {
            config.reset();
        }
        return status;
    };

    if (generation == BK_GENERATION) {
        return readImported(static_cast<std::uint8_t>(ALL_FOREIGN_CONFIGURATIONS));
    }
    // Zero-filled, so a scan that fails without writing the record states a count of 0.
    std::vector<std::uint8_t> scan(drovex::foreignscan::kSize, 0);
    int status = table.scanForeignConfig(controllerId.value(), scan.data(), server, session);
    // After this branch status is 0 again and config is filled, so a count of 0 skips both the
    // loop and the fallback at the end.
    if (status == drovex::kStatusNoForeignToImport) {
        status = readCurrentConfiguration(table, controllerId, serverId, sessionId, config);
        if (status != 0) {
            return status;
        }
    }
    const std::uint64_t stated =
        drovex::ConstRecord(scan.data(), scan.size()).get(drovex::foreignscan::kConfigCount);
    // Limited while still 64 bits wide: a stated 300 becomes 255, so the loop asks for indexes 0
    // to 254 and leaves 255 to the branch above.
    const auto count =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(stated, ALL_FOREIGN_CONFIGURATIONS));
    utils::formatted_log_t(utils::DEBUG, "LogicalDrivePlugin: %1% foreign configurations") % stated;
    // With a count of 3, config ends with what index 2 gave; a failure at index 1 ends the loop
    // with config empty.
    for (std::uint32_t index = 0; index < count; ++index) {
        status = readImported(static_cast<std::uint8_t>(index));
        if (status != 0) {
            return status;
        }
    }
    // With a count of 0 no import was read: a failed scan keeps its status, a successful one falls
    // back. The test looks at config itself, so callers must pass it in empty.
    if (status == 0 && config.get() == nullptr) {
        status = readCurrentConfiguration(table, controllerId, serverId, sessionId, config);
    }
    return status;
}

} // namespace model
} // namespace plugins
