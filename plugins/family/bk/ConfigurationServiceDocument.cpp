/*
 * Builds the configuration-service document of one controller from repository reads and its
 * physical-devices list. buildConfigurationService wraps buildDocument, which reads the four base
 * records, counts spares, arrays and logical drives, then derives the RAID levels, drive groups,
 * settings and allowed configurations. The order matters: the usable drive count bounds the RAID
 * levels, and their offer together with the groups feeds the allowed configurations. A failed
 * required read ends the build at once, and the wrapper then strips the half-filled response down
 * to its status.
 */
#include "plugins/family/bk/ConfigurationServiceDocument.h"

#include "plugins/family/bk/BKControllerKind.h"
#include "plugins/family/bk/ConfigAllowedConfigurations.h"
#include "plugins/family/bk/ConfigDriveFilters.h"
#include "plugins/family/bk/ConfigDriveGroups.h"
#include "plugins/family/bk/ConfigRaidLevels.h"
#include "plugins/family/bk/FirmwareLimitsSection.h"
#include "plugins/model/ConfigSettingsProfiles.h"
#include "plugins/model/VirtualDrivePropertyMapper.h"
#include "plugins/support/ConfigDataView.h"
#include "plugins/support/Reply.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"
#include "json/Builder.h"
#include "json/Elements.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plugins {
namespace bk {

namespace {

using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;
namespace ci = drovex::ctrlinfo;

// Stands for a mode that was not read. It differs from 0, which behaviourMode returns when the
// controller does not support a personality change.
const std::uint8_t MODE_NOT_READ = 255;

// The counts of the configuration, before the drives of the physical-devices list.
struct ConfiguredCounts {
    std::int64_t globalHotSpares = 0;
    std::int64_t dedicatedHotSpares = 0;
    std::int64_t arrays = 0;
    std::int64_t logicalDrives = 0;
    // EPD arrays and drives are also contained in the totals above; writeCounts takes them out for
    // the configured figures.
    std::int64_t epdArrays = 0;
    std::int64_t epdLogicalDrives = 0;
};

json::Object gigabytes(std::int64_t value)
{
    json::Object size;
    size["value"] = json::Number(static_cast<double>(value));
    size["unit"] = json::String("GB");
    return size;
}

json::Array freeTargetIds(const drovex::ConstRecord& ctrlInfo, const support::ConfigDataView& config)
{
    // Starts as the identity table 0 to kMaxLDs - 1. Each configured drive's id is then
    // overwritten with USED_TARGET_ID, and what survives is free: with kMaxLDs 4 and id 1 in use,
    // the result is [0, 2, 3]. A kMaxLDs of 0 gives an empty array.
    std::vector<std::uint16_t> ids(ctrlInfo.get(ci::kMaxLDs));
    for (std::size_t id = 0; id < ids.size(); ++id) {
        ids[id] = static_cast<std::uint16_t>(id);
    }
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView drive = config.logicalDrive(i);
        const drovex::ConstRecord& record = drive.record();
        // Each record is passed alone, hence the count of 1, while the ids table is shared by the
        // calls so that the marks add up.
        model::VirtualDrivePropertyMapper::markUsedLogicalDriveIds(record.data(), record.size(), 1,
                                                                   ids.data(), ids.size());
    }
    json::Array free;
    for (std::uint16_t id : ids) {
        if (id != model::VirtualDrivePropertyMapper::USED_TARGET_ID) {
            free.Insert(json::Number(id));
        }
    }
    return free;
}

// Step 12: the behaviour mode passed to the limits; 255 when not read.
std::uint8_t behaviourMode(ConfigServiceAccess& access, const drovex::ConstRecord& ctrlInfo, bool ygv)
{
    if (ygv) {
        return MODE_NOT_READ;
    }
    Bytes autoConfig(drovex::autoconfig::kSize, 0);
    int status = 0;
    // Without personality support no command is sent; status stays 0 and the zeroed buffer yields
    // mode 0. A failed read yields 255 instead and does not fail the document.
    if (ctrlInfo.get(ci::kAdapterOperations3SupportPersonalityChange) != 0) {
        status = access.getControllerAutoConfig(autoConfig);
    }
    if (status != 0) {
        return MODE_NOT_READ;
    }
    return static_cast<std::uint8_t>(
        drovex::ConstRecord(autoConfig.data(), autoConfig.size()).get(drovex::autoconfig::kAutoCfgOption));
}

// Steps 14-15: the EPD logical drives of the logical-drive list; a failed read
// answers its status (returned), 0 otherwise.
int countEpdDrives(ConfigServiceAccess& access, ConfiguredCounts& counts)
{
    Bytes list(drovex::ldlist::kSize, 0);
    int status = access.getLogicalDriveList(list);
    if (status != 0) {
        return status;
    }
    const drovex::ConstRecord listRecord(list.data(), list.size());
    // The count comes from the controller, so it is capped at the entries the record can hold; a
    // larger value would send the loop past the list.
    const std::size_t entries =
        std::min<std::size_t>(listRecord.get(drovex::ldlist::kCount), drovex::ldlist::kMaxEntries);
    // One buffer serves every drive. This relies on getLogicalDriveInfo clearing it before each
    // read, as the access interface requires; otherwise an EPD flag could carry over to the next
    // drive.
    Bytes info(drovex::ldinfo::kSize, 0);
    for (std::size_t i = 0; i < entries; ++i) {
        const auto targetId = static_cast<std::uint8_t>(listRecord.u8(
            drovex::ldlist::kEntries + i * drovex::ldlist::kEntrySize + drovex::ldlist::kTargetId.offset));
        status = access.getLogicalDriveInfo(targetId, info);
        // One unreadable drive fails the whole count, and through it the document, rather than
        // giving a total that is too low.
        if (status != 0) {
            return status;
        }
        if (drovex::ConstRecord(info.data(), info.size()).flag(drovex::ldinfo::kIsEpd)) {
            // An EPD drive is taken to occupy an array of its own, so both counts rise together.
            ++counts.epdLogicalDrives;
            ++counts.epdArrays;
        }
    }
    return 0;
}

std::int64_t lessEpd(std::int64_t count, std::int64_t epd)
{
    // 5 arrays with 2 EPD ones give 3. A count of 0 stays 0 even if the logical-drive list reports
    // EPD drives, since the two figures come from different reads.
    return count > 0 && epd > 0 ? count - epd : count;
}

void writeCounts(const drovex::ConstRecord& ctrlInfo, const ConfiguredCounts& counts,
                 // The configured and configurable objects it fills: one document's pair.
                 // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                 json::Object& configured, json::Object& configurable)
{
    // Widened to signed 64 bits so that the subtractions below cannot wrap: a maximum of 4 with 6
    // configured gives -2, not a huge unsigned number.
    const auto field = [&ctrlInfo](drovex::Field f) { return static_cast<std::int64_t>(ctrlInfo.get(f)); };
    configured["globalHotSpare"] = json::Number(static_cast<double>(counts.globalHotSpares));
    configured["dedicatedHotSpare"] = json::Number(static_cast<double>(counts.dedicatedHotSpares));
    configured["array"] = json::Number(static_cast<double>(lessEpd(counts.arrays, counts.epdArrays)));
    configured["virtualDrive"] =
        json::Number(static_cast<double>(lessEpd(counts.logicalDrives, counts.epdLogicalDrives)));
    configured["torvaneSize"] = gigabytes(field(ci::kCurrentSSCsize));

    configurable["globalHotSpare"] =
        json::Number(static_cast<double>(field(ci::kMaxGlobalHSPs) - counts.globalHotSpares));
    configurable["dedicatedHotSpare"] =
        json::Number(static_cast<double>(field(ci::kMaxDedHSPs) - counts.dedicatedHotSpares));
    // The full count is subtracted here, EPD arrays included, because they still use up the
    // controller's maximum. With a maximum of 64, 5 arrays and 2 of them EPD, configured shows 3
    // and configurable 59. The virtual drives below follow the same pattern.
    configurable["array"] = json::Number(static_cast<double>(field(ci::kMaxArrays) - counts.arrays));
    configurable["virtualDrive"] =
        json::Number(static_cast<double>(field(ci::kMaxLDs) - counts.logicalDrives));
    configurable["torvaneSize"] = gigabytes(field(ci::kMaxConfigurableSSCSize) - field(ci::kCurrentSSCsize));
}

Status buildDocument(ConfigServiceAccess& access, const ConfigServiceRequest& request, json::Object& response,
                     support::Reply& reply)
{
    const model::VirtualDrivePropertyMapper mapper("BK");
    const std::string servicePath =
        "/servers/" + request.serverId + "/controllers/" + request.controllerIdText;
    // Both paths are kept without the uri prefix: failures are reported with the bare path, and
    // the prefix is added where the links are written.
    const std::string documentPath = servicePath + "/configurationService";
    const auto commandFailure = [&](int status) {
        return reply.commandFailure(status, access.errorText(status), documentPath);
    };

    // Step 8: the controller, its defaults, what it allows and its configuration.
    Bytes ctrlInfoBytes(ci::kSize, 0);
    Bytes mfcBytes(drovex::mfcdefaults::kSize, 0);
    Bytes allowedBytes(drovex::configallowed::kSize, 0);
    Bytes config;
    // Each read runs only if the one before it returned 0, so status ends up holding the first
    // failure and no later command is sent after it.
    int status = access.getControllerInfo(ctrlInfoBytes);
    if (status == 0) {
        status = access.getMfcDefaults(mfcBytes);
    }
    if (status == 0) {
        status = access.getConfigurationAllowedOptions(allowedBytes);
    }
    if (status == 0) {
        status = access.getConfigurationData(config);
    }
    if (status != 0) {
        return commandFailure(status);
    }
    const drovex::ConstRecord ctrlInfo(ctrlInfoBytes.data(), ctrlInfoBytes.size());
    const drovex::ConstRecord mfcDefaults(mfcBytes.data(), mfcBytes.size());
    const support::ConfigDataView view(config.data(), config.size());

    // Step 9: hot spares.
    ConfiguredCounts counts;
    for (std::size_t i = 0; i < view.spareCount(); ++i) {
        // The conditional picks which counter is incremented, so each spare is counted once, as
        // dedicated or as global.
        ++(view.spare(i).dedicated() ? counts.dedicatedHotSpares : counts.globalHotSpares);
    }
    utils::formatted_log_t(utils::DEBUG, "ghscount = %1% dhscount = %2% ") % counts.globalHotSpares %
        counts.dedicatedHotSpares;

    json::Object properties;
    properties["isConfigurationAllowed"] =
        json::Boolean(drovex::ConstRecord(allowedBytes.data(), allowedBytes.size())
                          .flag(drovex::configallowed::kAddConfigAllowed));
    properties["availableTargetIds"] = freeTargetIds(ctrlInfo, view);

    // Step 12: the limits, by the behaviour mode.
    const bool ygv = isSoftwareRaid(ctrlInfo);
    {
        json::ObjectBuilder maxLimit(static_cast<json::Object&>(properties["maxLimit"]));
        // May send one more command through behaviourMode. A failure there only changes the mode
        // to 255, unlike the reads before and after it.
        populateMaxLimit(maxLimit, behaviourMode(access, ctrlInfo, ygv), ctrlInfo);
    }

    // Steps 13-16: what is configured, EPD drives apart.
    counts.arrays = static_cast<std::int64_t>(view.arrayCount());
    counts.logicalDrives = static_cast<std::int64_t>(view.logicalDriveCount());
    status = countEpdDrives(access, counts);
    if (status != 0) {
        return commandFailure(status);
    }
    utils::formatted_log_t(utils::DEBUG, "configuredArrays:%1%") % counts.arrays;
    utils::formatted_log_t(utils::DEBUG, "configuredLds:%1%") % counts.logicalDrives;
    utils::formatted_log_t(utils::DEBUG, "configuredEPDArrays:%1%") % counts.epdArrays;
    utils::formatted_log_t(utils::DEBUG, "configuredEPDLDs:%1%") % counts.epdLogicalDrives;
    // Both are references into properties and are filled in two goes: the counts now,
    // physicalDevices once the drive list has been read.
    json::Object& configured = properties["configured"];
    json::Object& configurable = properties["configurable"];
    writeCounts(ctrlInfo, counts, configured, configurable);

    // Steps 19-20: the drives.
    json::Object list;
    // The list is required: the RAID levels, the groups and both kinds of allowed configuration
    // depend on it, so anything but HTTP_SUCCESS_OK ends the build.
    if (access.getPhysicalDevices(request.serverId, request.controllerIdText, list) !=
        http::HTTPCommand::HTTP_SUCCESS_OK) {
        return reply.childRequestFailed();
    }
    json::Array usable;
    std::uint16_t usableCount = 0;
    std::uint16_t configuredCount = 0;
    collectConfigurableDevices(list, usable, usableCount, configuredCount);
    configurable["physicalDevices"] = json::Number(usableCount);
    configured["physicalDevices"] = json::Number(configuredCount);

    // Steps 21-22: the sections.
    json::Array& raidLevels = properties["raidLevels"];
    // The offer carries the minimum drives per listed level to both allowed-configuration builders
    // below, so the levels have to be built before either of them.
    const RaidLevelOffer offer = buildRaidLevels(ctrlInfo, usableCount, raidLevels);
    json::Array groups;
    buildDriveGroups(ctrlInfo, usable, list, groups);
    json::Array settings;
    model::buildSettingsProfiles(ctrlInfo, mfcDefaults, mapper, ygv, settings);
    json::Array allowed;
    buildAllowedConfigurations(offer, groups, ctrlInfo.flag(ci::kLdOperationsSupportSSCWriteBack), allowed);
    json::Array subgroups;
    // The subgroups are kept apart until every section is built: the allowed configurations above
    // work on the unsplit groups, the simple ones below on the subgroups.
    splitDriveGroupsBySize(groups, subgroups);
    json::Array simple;
    buildAllowedSimpleConfigurations(offer, raidLevels, subgroups, ctrlInfo, ygv, simple);

    // Step 23: the document.
    for (const json::UnknownElement& subgroup : subgroups) {
        groups.Insert(subgroup);
    }
    properties["diskGroups"] = groups;
    properties["settings"] = settings;
    // An empty result leaves the key out instead of writing an empty array; the simple
    // configurations are treated the same way.
    if (!allowed.Empty()) {
        properties["allowedConfiguration"] = allowed;
    }
    if (!simple.Empty()) {
        properties["allowedSimpleConfiguration"] = simple;
    }
    json::Object& value = response[JC::VALUE];
    json::Object& self = value[JC::SELF];
    self[JC::URI] = json::String(request.uriPrefix + documentPath);
    self[JC::TYPE] = json::String("CONFIGURATION-SERVICE");
    value["uris"]["controller"] = json::String(request.uriPrefix + servicePath);
    value[JC::PROPERTIES] = properties;
    return reply.success();
}

} // namespace

Status buildConfigurationService(ConfigServiceAccess& access, const ConfigServiceRequest& request,
                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    reply.success();
    // A failure leaves the document unfinished: the status alone is answered.
    const Status status = buildDocument(access, request, response, reply);
    if (reply.failed()) {
        // The status is copied out before response is overwritten, because the assignment discards
        // everything else in it.
        json::Object onlyStatus;
        onlyStatus[JC::STATUS] = response[JC::STATUS];
        response = onlyStatus;
    }
    return status;
}

} // namespace bk
} // namespace plugins
