// The array scan of one controller.
#include "plugins/model/ArrayHelperScan.h"

#include "plugins/model/ArrayHelperDocument.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PhysicalDeviceList.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <ctime>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace plugins {

namespace model {

namespace {

const char* const BK_GENERATION = "BK";
constexpr std::uint8_t ALL_FOREIGN_CONFIGURATIONS = 0xFF;
// Foreign-configuration indexes are 8 bits; 0xFF names all of them.
constexpr std::uint32_t MAX_FOREIGN_CONFIGURATIONS = 0xFF;

// std::clock counts in units of CLOCKS_PER_SEC, so the logged figure is ticks, not milliseconds.
// Both calls in scanArrays pass the same start, which makes the second figure include the first.
void logElapsed(const char* stage, std::clock_t start)
{
    utils::formatted_log_t(utils::DEBUG, "DriveGroupHelper: %1% after %2% clock ticks") % stage %
        static_cast<long>(std::clock() - start);
}

// True when a drive of the controller is foreign.
bool hasForeignDrive(const ArrayHelperContext& context)
{
    const ControllerReads& reads = context.reads;
    const PhysicalDeviceList list(reads.table(), reads.controllerId().value(), reads.serverId(),
                                  reads.sessionId());
    // Stops at the first foreign drive, so a controller without any costs one record read per
    // listed drive.
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        // A fresh buffer for each drive, so that bytes of the previous record cannot be taken for
        // this one's flag.
        std::vector<std::uint8_t> info;
        reads.physicalDrive(ids::Device(entry.deviceId), info);
        if (drovex::ConstRecord(info.data(), info.size()).flag(drovex::pdinfo::kIsForeign)) {
            utils::formatted_log_t(utils::DEBUG, " DriveGroupHelper: foreign drives found...");
            return true;
        }
    }
    return false;
}

// Reads the configuration into `config`; false once it answered a failure.
bool readConfiguration(const ArrayHelperContext& context, bool foreign, const std::string& uri,
                       support::RepositoryBlock& config, support::Reply& reply)
{
    const ControllerReads& reads = context.reads;
    const _COMMAND_HELPER_INFO& table = reads.table();
    const std::uint16_t controllerId = reads.controllerId().value();
    const char* serverId = reads.serverId().c_str();
    const char* sessionId = reads.sessionId().c_str();
    // Returns false so that a caller can answer the failure and leave in a single return
    // statement.
    auto controllerFailure = [&](int status) {
        utils::formatted_log_t(utils::ERROR, "nRetValue: %1%") % status;
        support::answerCommandFailure(reply, table, status, uri);
        return false;
    };
    // The block is read into a holder that has the matching free function and then replaces
    // config, which scanArrays creates without one. This happens whatever the status, so callers
    // have to test the returned value before they use config.
    auto readPlain = [&]() {
        support::RepositoryBlock plain(table.freeConfigurationData);
        const int status = table.getConfigurationData(controllerId, plain.out(), serverId, sessionId);
        utils::formatted_log_t(utils::DEBUG, "DriveGroupHelper: configuration read status %1%") % status;
        config.replaceWith(plain);
        return status;
    };

    if (!foreign) {
        const int status = readPlain();
        if (status != 0) {
            // The plain path answers through configurationReadFailed, whereas the foreign paths
            // below go through controllerFailure.
            config.reset();
            reply.configurationReadFailed(status);
            return false;
        }
        return true;
    }
    if (context.generation == BK_GENERATION) {
        support::RepositoryBlock imported(table.freeConfigAfterImport);
        int status = table.readConfigAfterImport(controllerId, ALL_FOREIGN_CONFIGURATIONS, imported.out(),
                                                 serverId, sessionId);
        utils::formatted_log_t(utils::DEBUG, "DriveGroupHelper: configuration after import status %1%") %
            status;
        // Drives can be marked foreign while there is nothing to import; the plain configuration
        // is then read instead, and its status decides the outcome.
        if (status == drovex::kStatusNoForeignToImport) {
            imported.reset();
            status = readPlain();
        } else {
            config.replaceWith(imported);
        }
        // controllerFailure runs only for a nonzero status, and its false becomes the result.
        return status == 0 || controllerFailure(status);
    }
    // Zero-filled, so the count below reads as 0, which selects the plain read, if the call writes
    // nothing.
    std::vector<std::uint8_t> scan(drovex::foreignscan::kSize, 0);
    table.scanForeignConfig(controllerId, scan.data(), serverId, sessionId);
    const std::uint32_t count = drovex::ConstRecord(scan.data(), scan.size()).u32(0);
    utils::formatted_log_t(utils::DEBUG, "DriveGroupHelper: %1% foreign configurations") % count;
    if (count == 0) {
        const int status = readPlain();
        if (status != 0) {
            config.reset();
            return controllerFailure(status);
        }
        return true;
    }
    // 0xFF is reserved for all configurations, so single indexes end at 254: a count of 300 is cut
    // to 255 and the loop runs from 0 to 254.
    const std::uint32_t indexes = count < MAX_FOREIGN_CONFIGURATIONS ? count : MAX_FOREIGN_CONFIGURATIONS;
    for (std::uint32_t index = 0; index < indexes; ++index) {
        support::RepositoryBlock imported(table.freeConfigAfterImport);
        const int status = table.readConfigAfterImport(controllerId, static_cast<std::uint8_t>(index),
                                                       imported.out(), serverId, sessionId);
        // Each result replaces the one before, so config ends up with that of the last index. The
        // first failure ends the loop and discards what was read.
        config.replaceWith(imported);
        if (status != 0) {
            config.reset();
            return controllerFailure(status);
        }
    }
    return true;
}

} // namespace

// Tests the path values and the table before any repository call, then tries the cache, and only
// after a miss reads the drives and the configuration and builds the document. Each path that
// returns null has filled reply first, so a caller must not answer again.
ArrayHelperCache::Document scanArrays(const ArrayScanTarget& target, support::Reply& reply)
{
    const std::clock_t start = std::clock();
    if (target.serverId.empty()) {
        utils::formatted_log_t(utils::ERROR, "empty server id in the request path");
        reply.schemaValidationError();
        return nullptr;
    }
    // Has to come before the cast below, which would cut a larger value down to 16 bits and
    // address another controller.
    if (!target.controller.inRange()) {
        reply.controllerNotFound();
        return nullptr;
    }
    const auto controllerId = static_cast<std::uint16_t>(target.controller.value());
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        reply.repositoryNotInitialized();
        return nullptr;
    }

    const std::string& serverId = target.serverId;
    const std::string& sessionId = target.sessionId;
    const std::string generation = support::generationName(*table, controllerId, serverId, sessionId);
    utils::formatted_log_t(utils::DEBUG, "DriveGroupHelper: generation %1%") % generation;
    // A repository without update counters keeps no document current.
    const bool counted = table->getOpCodeUpdateCounter != nullptr;
    // Read before the configuration on purpose. If the configuration changes during the scan, the
    // document is stored under the older counters, and the next request finds a mismatch and scans
    // again.
    const UpdateCounters counters =
        counted ? readUpdateCounters(*table, target.controller.id(), generation, serverId, sessionId)
                : UpdateCounters();
    const std::string cacheKey = ArrayHelperCache::key(serverId, target.controller.id());
    if (ArrayHelperCache::Document cached =
            counted ? ArrayHelperCache::instance().find(cacheKey, counters) : nullptr) {
        return cached;
    }

    // The context keeps only a reference to this object, so it has to live as long as the context
    // does.
    const ControllerReads reads(*table, ids::Controller(controllerId), serverId, sessionId);
    const ArrayHelperContext context{reads, serverId, target.controller.text(),
                                     utils::Preferences::get_instance()->get_uri_prefix(), generation};
    const bool foreign = hasForeignDrive(context);
    support::RepositoryBlock config(nullptr);
    if (!readConfiguration(context, foreign, target.requestUri, config, reply)) {
        return nullptr;
    }
    logElapsed("configuration read", start);
    json::Object document;
    if (const std::optional<UnsupportedRaidLevel> unsupported = buildArrayHelperDocument(
            config.configuration(), foreign ? ArrayHelperForm::Foreign : ArrayHelperForm::Native, context,
            target.requestUri, document)) {
        // Widened because a std::uint8_t would be formatted as a character instead of a number.
        const unsigned int level = unsupported->primary;
        utils::formatted_log_t(utils::ERROR, "the configuration holds the unsupported RAID level %1%") %
            level;
        reply.unsupportedRaidLevelWithOk(unsupported->primary);
        return nullptr;
    }
    logElapsed("document built", start);
    // The configuration is needed up to the end of the build and is released here, before the
    // document is handed on.
    config.reset();
    // Without counters a later change could not be noticed, so the document goes to this caller
    // alone and the next request scans again.
    if (!counted) {
        return std::make_shared<const json::Object>(std::move(document));
    }
    return ArrayHelperCache::instance().store(cacheKey, counters, std::move(document));
}

} // namespace model
} // namespace plugins
