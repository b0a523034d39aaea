// What may still be configured on one drive group:
// GET /servers/{server_id}/controllers/{controller_id}/driveGroups/{drivegroup_id}/configurationservice.
#include "plugins/drivegroup/DriveGroupPlugin.h"

#include "plugins/drivegroup/DriveGroupSettings.h"
#include "plugins/model/AvailableTargetIds.h"
#include "plugins/model/ControllerReads.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/DriveGroupResource.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/ListedValues.h"
#include "plugins/model/VirtualDrivePropertyMapper.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {

namespace {

using HTTP = http::HTTPCommand;
namespace ci = drovex::ctrlinfo;

constexpr std::size_t ALLOWED_OPTIONS_SIZE = 4;
constexpr double DRIVES_PER_ENCLOSURE = 64;
constexpr double ENCLOSURES = 32;
constexpr double DEDICATED_SPARES_PER_GROUP = 16;
// Stands in when the controller record gives 0 as its number of configurable drives; see
// fillMaxLimit.
constexpr std::uint64_t DEFAULT_CONFIGURABLE_DRIVES = 16;

// The JSON numbers are built from double, which holds whole numbers exactly up to 2^53.
double number(const drovex::ConstRecord& info, drovex::Field field)
{
    return static_cast<double>(info.get(field));
}

// The spares of the whole controller.
struct SpareCounts {
    std::int64_t global = 0;
    std::int64_t dedicated = 0;
};

SpareCounts spareCounts(const support::ConfigDataView& config)
{
    SpareCounts counts;
    // The conditional picks which counter to increment, so a spare counts once, as dedicated or as
    // global. Three spares of which one is dedicated give global 2 and dedicated 1.
    for (std::size_t i = 0; i < config.spareCount(); ++i) {
        ++(config.spare(i).dedicated() ? counts.dedicated : counts.global);
    }
    utils::formatted_log_t(utils::DEBUG, "ghscount = %1% dhscount = %2% ") % counts.global % counts.dedicated;
    return counts;
}

void fillMaxLimit(json::Object& limit, const drovex::ConstRecord& info)
{
    limit["physicalDevice"] = json::Number(number(info, ci::kMaxPds));
    limit["physicalDevicesPerEnclosure"] = json::Number(DRIVES_PER_ENCLOSURE);
    limit["physicalDevicesPerArray"] = json::Number(number(info, ci::kMaxArms));
    limit["globalHotSpare"] = json::Number(number(info, ci::kMaxGlobalHSPs));
    limit["dedicatedHotSpare"] = json::Number(number(info, ci::kMaxDedHSPs));
    limit["array"] = json::Number(number(info, ci::kMaxArrays));
    limit["virtualDrive"] = json::Number(number(info, ci::kMaxLDs));
    limit["spansPerVirtualDrive"] = json::Number(number(info, ci::kMaxSpans));
    limit["enclosure"] = json::Number(ENCLOSURES);
    // The fixed 16 per group applies only when the controller has dedicated spares at all. A
    // controller limit of 0 makes this 0 too, whatever the constant says.
    limit["dedicatedHotSparePerDriveGroup"] =
        json::Number(info.get(ci::kMaxDedHSPs) != 0 ? DEDICATED_SPARES_PER_GROUP : 0);
    limit["virtualDrivePerDriveGroup"] = json::Number(number(info, ci::kMaxLdsPerArray));
    limit["clusterNodes"] = json::Number(number(info, ci::kClusterPermitted));
    // A zero here is replaced, not passed on: 0 is reported as 16, while 240 stays 240.
    const std::uint64_t configurable = info.get(ci::kMaxConfigurablePds);
    limit["configurablePhysicalDevice"] =
        json::Number(static_cast<double>(configurable == 0 ? DEFAULT_CONFIGURABLE_DRIVES : configurable));
    json::Object torvane;
    torvane["value"] = json::Number(number(info, ci::kMaxConfigurableSSCSize));
    torvane["unit"] = json::String("GB");
    limit["torvaneSize"] = torvane;
}

// The controller records the service reads, in this order; a zero status
// when all were read.
struct ServiceRecords {
    std::vector<std::uint8_t> mfcDefaults;
    std::vector<std::uint8_t> ctrlInfo;
    // Sized before the read because getConfigurationAllowedOptions gets a bare pointer and no
    // length. writeLimitsAndCounts later reads a 32-bit word at offset 0, which needs all four
    // bytes.
    std::vector<std::uint8_t> allowedOptions = std::vector<std::uint8_t>(ALLOWED_OPTIONS_SIZE, 0);
    std::string generation;
};

// Each read runs only while the status is still zero, so the first failure ends the chain and its
// status is returned. The records after it keep their initial values, and the caller must not use
// them unless the result is 0.
int readServiceRecords(const model::HandlerTarget& target, std::uint16_t controllerId,
                       support::RepositoryBlock& config, ServiceRecords& records)
{
    const _COMMAND_HELPER_INFO& table = *target.table;
    const model::ControllerReads reads(table, ids::Controller(controllerId), target.serverId, target.session);
    int status = reads.manufacturingDefaults(records.mfcDefaults);
    if (status == 0) {
        status = reads.controllerInfo(records.ctrlInfo);
    }
    if (status == 0) {
        status = table.getConfigurationAllowedOptions(controllerId, records.allowedOptions.data(),
                                                      target.serverId.c_str(), target.session.c_str());
    }
    if (status == 0) {
        status = table.getConfigurationData(controllerId, config.out(), target.serverId.c_str(),
                                            target.session.c_str());
    }
    if (status == 0) {
        status = support::readGenerationName(table, controllerId, target.serverId, target.session,
                                             records.generation);
    }
    return status;
}

// The members in their order, then the limits and counts of the controller
// and of the drive group (its virtual drives and drives).
void writeLimitsAndCounts(json::Object& properties, const ServiceRecords& records,
                          const support::ConfigDataView& configuration, const SpareCounts& spares,
                          const json::UnknownElement& group)
{
    const drovex::ConstRecord info(records.ctrlInfo.data(), records.ctrlInfo.size());
    // The count passes through 16 bits before it is widened to a signed 64-bit value, so the
    // subtraction further down is done with signed numbers. A group with 3 entries in
    // "logicalDriveInfo" gives 3.
    const auto virtualDrives = static_cast<std::int64_t>(
        static_cast<std::uint16_t>(support::arrayAt(group, "logicalDriveInfo").Size()));
    const double drives = support::numberAt(group, "physicalDriveCount");

    // These references are written to after more members have been added to `properties`, so they
    // must stay valid while it grows. Naming the three objects first also creates them ahead of
    // the members below.
    json::Object& maxLimit = properties["maxLimit"];
    json::Object& configured = properties["configured"];
    json::Object& configurable = properties["configurable"];
    // Only bit 0 of the options word decides: 0x5 gives true, 0x4 gives false.
    properties["isConfigurationAllowed"] = json::Boolean(
        (drovex::ConstRecord(records.allowedOptions.data(), records.allowedOptions.size()).u32(0) & 1u) != 0);
    // Left empty here to hold its place among the members. The handler inserts the level once the
    // drive group's own document has been read.
    properties["raidLevels"] = json::Array();
    properties["availableTargetIds"] = model::availableTargetIds(info, configuration);
    fillMaxLimit(maxLimit, info);
    configured["dedicatedHotSpare"] = json::Number(static_cast<double>(spares.dedicated));
    configured["virtualDrive"] = json::Number(static_cast<double>(virtualDrives));
    // A negative count is turned into 0 before the cast, because converting a negative double to
    // an unsigned integer is undefined. The cast also drops any fraction.
    configured["physicalDevices"] =
        json::Number(static_cast<double>(static_cast<std::uint32_t>(drives > 0 ? drives : 0)));
    // The limit and the count are both those of the whole controller: 8 allowed with 3 in use
    // leaves 5. The signed arithmetic gives a negative number, not a huge one, if the count is
    // above the limit.
    configurable["dedicatedHotSpare"] = json::Number(
        static_cast<double>(static_cast<std::int64_t>(info.get(ci::kMaxDedHSPs)) - spares.dedicated));
    // Here the limit is per array and the count is that of this group, so 16 allowed with 2
    // present leaves 14.
    configurable["virtualDrive"] = json::Number(
        static_cast<double>(static_cast<std::int64_t>(info.get(ci::kMaxLdsPerArray)) - virtualDrives));
}

// The RAID level of the drive group, from its own document's properties.
json::Object raidLevelOf(const json::Object& driveGroup)
{
    json::Object level;
    // Only the two level texts come from the drive group; the other members are fixed. This raidId
    // of 0 is the one allowedConfigurations copies into its choices, so the two stay in step.
    level["raidId"] = json::Number(0);
    level["raidLevel"] = json::String(support::textAt(driveGroup, "raidLevel"));
    level["displayRaidLevel"] = json::String(support::textAt(driveGroup, "displayRaidLevel"));
    level["type"] = json::String("NORMAL");
    level["isConfigurable"] = json::Boolean(true);
    level["isCarveable"] = json::Boolean(true);
    level["isSpanned"] = json::Boolean(false);
    return level;
}

// Each configurable RAID level on each free space, with setting 1.
// Levels and free spaces: two lists of the same controller, crossed with each other.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Array allowedConfigurations(const json::Array& raidLevels, const json::Array& freeSpaces)
{
    // The levels form the outer loop, so all spaces of one level stand together. One level and
    // three free spaces give three choices; if either list is empty the result is empty.
    json::Array allowed;
    for (const json::UnknownElement& raidLevel : raidLevels) {
        for (const json::UnknownElement& freeSpace : freeSpaces) {
            json::Object choice;
            choice["raidId"] = support::copyAt(raidLevel, "raidId");
            choice["freeSpaceDisplayId"] =
                json::String(support::textAt(freeSpace, "properties", "displayId"));
            choice["settingId"] = json::Number(1);
            allowed.Insert(choice);
        }
    }
    return allowed;
}

} // namespace

// Answers from three sources in turn: the controller's records, the group's entry in the
// array-helper document, and the drive group and free-space reads that also serve their own
// requests. Members go straight into `response` as they become known, so the order of the steps is
// also the order of the members.
DriveGroupPlugin::Status DriveGroupPlugin::getDGConfigurationService(const RequestTarget& params,
                                                                     const json::Object& /*request*/,
                                                                     json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-3. The ids as the path gives them; the drive group compared on its
    // low 8 bits. 4. The command table.
    static const model::OpeningPolicy policy = [] {
        // Built once, on the first request, and shared by later ones; C++ makes the initialization
        // of a local static thread-safe. Only the answer to a bad server id differs from the usual
        // opening for an element.
        model::OpeningPolicy opening = model::elementOpening(PathValue::DriveGroup);
        opening.badServer = &support::Reply::invalidUriParameter;
        return opening;
    }();
    model::HandlerTarget target;
    // On failure the answer is already in `reply`, so only its status is returned. The ids and the
    // command table in `target` may be used only after this has succeeded.
    if (!model::openTarget(*getHTTPCommand(), params, policy, reply, target)) {
        return reply.status();
    }
    const std::string& controllerText = target.controllerText;
    const std::string& driveGroupText = target.elementText;
    const auto controllerId = static_cast<std::uint16_t>(target.controllerId.value());
    const std::uint32_t driveGroupId = target.element.number();
    // Built from the id texts of the request, not from the parsed numbers. It carries no URI
    // prefix: the self link at the end uses it as it is, while the inner reads get it with the
    // prefix.
    const std::string groupPath = support::childPath(
        {"servers", target.serverId, "controllers", controllerText, "driveGroups", driveGroupText});
    // The drive group's document and free spaces are built as their GETs
    // answer this path (their URIs and failures name it).
    const std::string groupUri = getHTTPCommand()->getURIPrefix() + groupPath;

    // 5. The controller reads, in this order.
    support::RepositoryBlock config(target.table->freeConfigurationData);
    // `config` was given the table's own release function, so the early returns below need no
    // cleanup of their own.
    ServiceRecords records;
    const int status = readServiceRecords(target, controllerId, config, records);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    const drovex::ConstRecord info(records.ctrlInfo.data(), records.ctrlInfo.size());

    // 6-8.
    const model::VirtualDrivePropertyMapper vocabulary(records.generation == "GX3" ? "GX" : "BK");
    // A view of the block held by `config`, to be used only until config.reset(). The spare counts
    // are plain numbers and remain usable after that.
    const support::ConfigDataView configuration = config.configuration();
    const SpareCounts spares = spareCounts(configuration);

    // 9-10. The drive group in the array-helper document.
    json::Object entry;
    // The argument 8 is the number of id bits compared: 259 and 3 would name the same group, since
    // 259 modulo 256 is 3. When no group matches, the request fails with the fixed
    // element-not-found status, as there is no command status to report.
    if (!model::findByName(
            model::driveGroupsOf(model::readArrayHelper(target.serverId, controllerText, target.session)),
            driveGroupId, 8, entry)) {
        return model::commandFailureBadRequest(reply, target, model::ELEMENT_NOT_FOUND_STATUS);
    }

    // 11-12. The members in their order, then the limits and counts.
    json::Object& value = response["value"];
    // A reference into `response`: what is written from here on is part of the answer at once. The
    // later failures therefore return through passedOnWithoutBody, with the status of the inner
    // read.
    json::Object& properties = value["properties"];
    writeLimitsAndCounts(properties, records, configuration, spares, json::UnknownElement(entry));
    // The last use of the configuration view is the call above. Moving this line up would leave
    // writeLimitsAndCounts, which derives the available target ids from that view, reading a
    // released block.
    config.reset();

    // 13-14. The RAID level of the drive group.
    const model::DriveGroupRead driveGroup =
        model::readDriveGroup(model::targetAt(groupUri, target.session, target.serverId), controllerText,
                              driveGroupText, *physicaldisk::recommendedGroupOperations(*this));
    if (!driveGroup.read()) {
        return reply.passedOnWithoutBody(driveGroup.status);
    }
    json::Array& raidLevels = properties["raidLevels"];
    // The array gets exactly one level, so the number of allowed configurations further down
    // equals the number of free spaces.
    raidLevels.Insert(raidLevelOf(driveGroup.properties));

    // 15. The free spaces of the drive group.
    json::Object freeSpaceList;
    // The inner call fills freeSpaceList and returns its status; listedValues then combines the
    // two. The URI handed over ends in "/freeSpaces", so links and failures name that resource and
    // not this one.
    const model::ListedValues listed = model::listedValues(
        driveGroupFreeSpaces(*this,
                             model::targetAt(groupUri + "/freeSpaces", target.session, target.serverId),
                             params, freeSpaceList),
        freeSpaceList);
    if (!listed.listed()) {
        return reply.passedOnWithoutBody(listed.status);
    }
    const json::Array freeSpaces = support::arrayAt(listed.values);
    properties["freeSpaces"] = freeSpaces;

    // 16. The settings a new virtual drive may take.
    json::Array settings;
    // The last value is true when the controller record reports a memory size of 0. One settings
    // object is inserted, and the choices below refer to it with settingId 1.
    settings.Insert(drivegroup::configurationSettings(
        {vocabulary, records.generation, info,
         drovex::ConstRecord(records.mfcDefaults.data(), records.mfcDefaults.size()),
         info.get(ci::kMemorySize) == 0}));
    properties["settings"] = settings;

    // 17. Each configurable RAID level on each free space, with setting 1.
    const json::Array allowed = allowedConfigurations(raidLevels, freeSpaces);
    // Without a free space there is no choice, and the member is left out instead of being sent as
    // an empty array.
    if (!allowed.Empty()) {
        properties["allowedConfiguration"] = allowed;
    }

    // 18.
    json::Object self;
    self["uri"] = json::String(groupPath + "/configurationService");
    self["type"] = json::String("CONFIGURATION-SERVICE");
    value["self"] = self;
    // Present but empty, so a client finds the member in a successful answer.
    value["uris"] = json::Object();
    return reply.success();
}

} // namespace plugins
