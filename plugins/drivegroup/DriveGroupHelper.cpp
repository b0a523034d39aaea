// The array scan of one controller, step by step:
//   1. path values: an empty server id answers 400 {69633}, a controller id
//      that is no controller index (not decimal, above 65535) 404 {12};
//   2. the command table (500 {5057} without it), the generation name and the
//      two update counters; unchanged counters answer the cached document;
//   3. a foreign drive selects the configuration after import (index 0xFF at
//      once on BK, falling back to the plain read on 59; one index after the
//      other elsewhere), else the plain configuration;
//   4. the document is built, stored with its counters and answered.
// A utils::PluginException during the scan answers 200 with its status and
// stores nothing; neither does any failed read.
#include "plugins/drivegroup/DriveGroupHelper.h"

#include "plugins/model/ArrayHelperCache.h"
#include "plugins/model/ArrayHelperDocument.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/PhysicalDeviceList.h"
#include "plugins/support/RepositoryBlock.h"
#include "plugins/support/RequestContext.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace plugins {

using Status = http::HTTPCommand::HTTPStatus_;

namespace {

const char* const BK_GENERATION = "BK";
constexpr std::uint8_t ALL_FOREIGN_CONFIGURATIONS = 0xFF;
// Foreign-configuration indexes are 8 bits; 0xFF names all of them.
constexpr std::uint32_t MAX_FOREIGN_CONFIGURATIONS = 0xFF;

void logElapsed(const char* stage, std::clock_t start)
{
    utils::formatted_log_t(utils::DEBUG, "DriveGroupHelper: %1% after %2% clock ticks") % stage %
        static_cast<long>(std::clock() - start);
}

} // namespace

DriveGroupHelper::DriveGroupHelper(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::DriveGroupHelper::DriveGroupHelper");
    bindRoutes(this, routes());
}

DriveGroupHelper::~DriveGroupHelper()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::DriveGroupHelper::~DriveGroupHelper");
}

const RouteTable<DriveGroupHelper>& DriveGroupHelper::routes()
{
    using http::RestApi;
    using P = DriveGroupHelper;
    static const RouteTable<P> table = {
        {RestApi::GET, "/servers/{server_id}/controller/{controller_id}/arrayhelper", Access::Session,
         &P::scanAllArrays},
    };
    return table;
}

bool DriveGroupHelper::hasForeignDrive(const ArrayHelperContext& context)
{
    const ControllerReads& reads = context.reads;
    const PhysicalDeviceList list(reads.table(), reads.controllerId(), reads.serverId(), reads.sessionId());
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        std::vector<std::uint8_t> info;
        reads.physicalDrive(entry.deviceId, info);
        if (drovex::ConstRecord(info.data(), info.size()).flag(drovex::pdinfo::kIsForeign)) {
            utils::formatted_log_t(utils::DEBUG, " DriveGroupHelper: foreign drives found...");
            return true;
        }
    }
    return false;
}

bool DriveGroupHelper::readConfiguration(const ArrayHelperContext& context, bool foreign,
                                         support::RepositoryBlock& config, support::Reply& reply) const
{
    const ControllerReads& reads = context.reads;
    const _COMMAND_HELPER_INFO& table = reads.table();
    const std::uint16_t controllerId = reads.controllerId();
    const char* serverId = reads.serverId().c_str();
    const char* sessionId = reads.sessionId().c_str();
    const std::string& uri = getHTTPCommand()->getRequestURI();
    auto controllerFailure = [&](int status) {
        utils::formatted_log_t(utils::ERROR, "nRetValue: %1%") % status;
        support::answerCommandFailure(reply, table, status, uri);
        return false;
    };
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
        if (status == drovex::kStatusNoForeignToImport) {
            imported.reset();
            status = readPlain();
        } else {
            config.replaceWith(imported);
        }
        return status == 0 || controllerFailure(status);
    }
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
    const std::uint32_t indexes = count < MAX_FOREIGN_CONFIGURATIONS ? count : MAX_FOREIGN_CONFIGURATIONS;
    for (std::uint32_t index = 0; index < indexes; ++index) {
        support::RepositoryBlock imported(table.freeConfigAfterImport);
        const int status = table.readConfigAfterImport(controllerId, static_cast<std::uint8_t>(index),
                                                       imported.out(), serverId, sessionId);
        config.replaceWith(imported);
        if (status != 0) {
            config.reset();
            return controllerFailure(status);
        }
    }
    return true;
}

Status DriveGroupHelper::scanAllArrays(const RequestTarget& params, const json::Object& /*request*/,
                                       json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::DriveGroupHelper::scanAllArrays");
    const std::clock_t start = std::clock();
    support::Reply reply(response);
    const std::string uri = getHTTPCommand()->getRequestURI();

    std::string serverId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId)) {
        return reply.status();
    }
    const std::string sessionId = support::sessionIdText(*getHTTPCommand());
    const std::string controllerText = params.controller().text();
    const std::uint32_t controllerValue = params.controller().value();
    if (!params.controller().inRange()) {
        return reply.controllerNotFound();
    }
    const auto controllerId = static_cast<std::uint16_t>(controllerValue);
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }

    const std::string generation = support::generationName(*table, controllerId, serverId, sessionId);
    utils::formatted_log_t(utils::DEBUG, "DriveGroupHelper: generation %1%") % generation;
    const UpdateCounters counters = readUpdateCounters(*table, controllerId, generation, serverId, sessionId);
    const std::string cacheKey = ArrayHelperCache::key(serverId, controllerId);
    if (const ArrayHelperCache::Document cached = ArrayHelperCache::instance().find(cacheKey, counters)) {
        response = *cached;
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    try {
        const ControllerReads reads(*table, controllerId, serverId, sessionId);
        const ArrayHelperContext context{reads, serverId, controllerText,
                                         utils::Preferences::get_instance()->get_uri_prefix(), generation};
        const bool foreign = hasForeignDrive(context);
        support::RepositoryBlock config(nullptr);
        if (!readConfiguration(context, foreign, config, reply)) {
            return reply.status();
        }
        logElapsed("configuration read", start);
        json::Object document;
        buildArrayHelperDocument(config.configuration(),
                                 foreign ? ArrayHelperForm::Foreign : ArrayHelperForm::Native, context, uri,
                                 document);
        logElapsed("document built", start);
        config.reset();
        response = *ArrayHelperCache::instance().store(cacheKey, counters, std::move(document));
    } catch (const utils::PluginException& error) {
        return reply.exceptionRaisedWithOk(error);
    }
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace plugins
