// The older foreign-configuration resources (paths without a leading "/"):
// the count of foreign configurations, the read of the configuration after
// import and the foreign spare drives of that configuration.
#include "plugins/foreignconfig/ForeignConfigPlugin.h"
#include "plugins/foreignconfig/ForeignDriveEntry.h"
#include "plugins/support/MemberReads.h"

#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/ConfigDataView.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plugins {

using HTTP = http::HTTPCommand;

namespace {

constexpr std::uint8_t ALL_CONFIGURATIONS = 255;
constexpr std::uint32_t MAX_PER_INDEX = 255; // index 255 means all

} // namespace

// Asks the controller how many foreign configurations it reports. count is written on both paths,
// and a failed scan also leaves 0, so callers must test the returned status before they take 0 to
// mean "none".
int ForeignConfigPlugin::scanCount(const Frame& frame, std::uint32_t& count)
{
    // The command gets a bare pointer without a length, so the buffer has to have the full size of
    // the scan record.
    std::vector<std::uint8_t> scan(drovex::foreignscan::kSize, 0);
    const int status = frame.table->scanForeignConfig(frame.controllerId.value(), scan.data(),
                                                      frame.serverId.c_str(), frame.sessionId.c_str());
    count = status == 0
                ? static_cast<std::uint32_t>(
                      drovex::ConstRecord(scan.data(), scan.size()).get(drovex::foreignscan::kConfigCount))
                : 0;
    return status;
}

// Fetches a drive's document with an empty request object. The device id parameter is unused
// because the path already carries it. The result is the HTTP status of the sub-request, and
// callers use the document only when it is HTTP_SUCCESS_OK.
std::uint16_t ForeignConfigPlugin::getResourceJson(json::Object& document, std::uint16_t,
                                                   const std::string& path) const
{
    // A sub-request of the older drive path, "/controller/<c>/physicalDisk/<d>":
    // the older paths' plugin (plugins/server/LegacyPathsPlugin) forwards it
    // to the drive resource, whose answer ("status", "value") the older
    // documents read (ForeignDriveEntry.h).
    const Status status = support::getChild(*this, path, json::Object(), document);
    return static_cast<std::uint16_t>(status);
}

// Answers the scanned number. "count" is present only when it is above 0, so a client has to read
// a successful answer without it as no foreign configuration.
ForeignConfigPlugin::Status ForeignConfigPlugin::foreignConfigCount(const RequestTarget& params,
                                                                    const json::Object&,
                                                                    json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Frame f;
    if (!openFrame(params, reply, f)) {
        return reply.status();
    }
    // N1.
    std::uint32_t count = 0;
    const int status = scanCount(f, count);
    if (status != 0) {
        return commandFailure(reply, f, status);
    }
    // N2.
    const Status answer = reply.success();
    if (count > 0) {
        response["count"] = json::Number(count);
    }
    return answer;
}

// Runs the reads for their status alone: the data is discarded, and what the client learns is
// whether each command succeeded.
ForeignConfigPlugin::Status ForeignConfigPlugin::readConfigAfterImport(const RequestTarget& params,
                                                                       const json::Object&,
                                                                       json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Frame f;
    if (!openFrame(params, reply, f)) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO& table = *f.table;
    // R1.
    std::string generation;
    // The generation decides below between one read and many, so failing to get it ends the
    // request before the scan.
    const int nameStatus = support::readGenerationName(
        table, static_cast<std::uint16_t>(f.controllerId.value()), f.serverId, f.sessionId, generation);
    if (nameStatus != 0) {
        return commandFailure(reply, f, nameStatus);
    }
    // The block lives only as long as one call; the status is all that leaves the lambda.
    auto read = [&](std::uint8_t index) {
        support::RepositoryBlock record(table.freeConfigAfterImport);
        return table.readConfigAfterImport(f.controllerId.value(), index, record.out(), f.serverId.c_str(),
                                           f.sessionId.c_str());
    };
    // Without a foreign configuration there is nothing to read.
    std::uint32_t count = 0;
    const int scanStatus = scanCount(f, count);
    if (scanStatus != 0) {
        return commandFailure(reply, f, scanStatus);
    }
    // Returns success before any read is sent; otherwise a BK controller would be asked for all
    // configurations when it has none.
    if (count == 0) {
        return HTTP::HTTP_SUCCESS_OK;
    }
    if (generation == "BK") {
        // R2.
        const int status = read(ALL_CONFIGURATIONS);
        if (status != 0) {
            return commandFailure(reply, f, status);
        }
    } else {
        // R3. One read per configuration, each record released before the next.
        for (std::uint32_t i = 0; i < std::min(count, MAX_PER_INDEX); ++i) {
            const int status = read(static_cast<std::uint8_t>(i));
            if (status != 0) {
                return commandFailure(reply, f, status);
            }
        }
    }
    // R4. The answer carries nothing.
    return HTTP::HTTP_SUCCESS_OK;
}

// Lists the spares of the configuration after import whose drives report themselves foreign. Drive
// details come from one sub-request per spare; the record supplies just the device id and whether
// the spare is dedicated.
ForeignConfigPlugin::Status ForeignConfigPlugin::foreignSpareDisks(const RequestTarget& params,
                                                                   const json::Object&,
                                                                   json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Frame f;
    if (!openFrame(params, reply, f)) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO& table = *f.table;
    // S1.
    std::uint32_t count = 0;
    const int scanStatus = scanCount(f, count);
    if (scanStatus != 0) {
        return commandFailure(reply, f, scanStatus);
    }
    // Without a foreign configuration there are no foreign spares, and nothing to import.
    if (count == 0) {
        response["isImportable"] = json::Boolean(false);
        response["physicalDisks"] = json::Array();
        return reply.success();
    }
    // S2.
    support::RepositoryBlock record(table.freeConfigAfterImport);
    // One read with the index for all, whatever the controller type; this method has no loop per
    // configuration.
    const int status = table.readConfigAfterImport(f.controllerId.value(), ALL_CONFIGURATIONS, record.out(),
                                                   f.serverId.c_str(), f.sessionId.c_str());
    if (status != 0) {
        return commandFailure(reply, f, status);
    }
    // S3.-S4. The spare entries that lie within the record's own size.
    const support::ConfigDataView config = record.configuration();
    json::Array disks;
    for (std::size_t k = 0; k < config.spareCount(); ++k) {
        const support::SpareRecordView spare = config.spare(k);
        const std::string path =
            "/controller/" + f.controllerText + "/physicalDisk/" + std::to_string(spare.deviceId());
        json::Object drive;
        // The order matters: reportsForeign looks only at a document that came with a 200. A spare
        // that fails either test is left out without failing the request.
        if (getResourceJson(drive, spare.deviceId(), path) != HTTP::HTTP_SUCCESS_OK ||
            !foreignconfig::reportsForeign(drive)) {
            continue;
        }
        // Dedicated and other spares are both listed, with the flag passed on to the entry;
        // addSpanInfo, by contrast, takes only dedicated ones.
        const json::Object element =
            foreignconfig::driveEntry(drive, spare.dedicated(), foreignconfig::slotOf(drive), path);
        disks.Insert(element);
    }
    // S5.-S6.
    record.reset();
    // True follows from the scan count above 0, not from the disks found, so it can stand beside
    // an empty "physicalDisks".
    response["isImportable"] = json::Boolean(true);
    response["physicalDisks"] = disks;
    return reply.success();
}

} // namespace plugins
