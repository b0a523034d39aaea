/*
 * Builds the configuration service document, which tells a client what a controller allows, what
 * is configured and what can still be created. buildConfigurationService sets up the reply and
 * passes on to buildDocument, which makes three controller reads, derives limits and remaining
 * capacity, then fetches and classifies the drives and works out RAID levels, disk groups and
 * allowed configurations. The controller is reached through ConfigurationAccess, and
 * CommandTableConfigurationAccess implements it over a command table. Each stage needs results of
 * earlier ones, and "value" is put into the response only after the last stage that can fail.
 */
#include "plugins/family/common/GXConfigurationService.h"

#include "plugins/family/common/GXRaidLevels.h"
#include "plugins/physicaldisk/DriveListBuilder.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/ConfigDataView.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace plugins {
namespace gx {

// The two policies are opposite in both values given here. The values go by position, so
// reordering the members of the struct would change their meaning without an error.
const ConfigurationServicePolicy GX3_POLICY = {true, false};
const ConfigurationServicePolicy GX2_POLICY = {false, true};
const family::DriveClassRule GX_DRIVE_CLASSES = {false, false};
const family::SubgroupNumbering GX_SUBGROUP_NUMBERING = {false};

namespace {

using HTTP = http::HTTPCommand;
using drovex::ConstRecord;
namespace ctrlinfo = drovex::ctrlinfo;

// These keys recur across "maxLimit", "configured" and "configurable"; sharing the constants keeps
// the three objects aligned for a client that compares them.
const char* const TORVANE_SIZE = "torvaneSize";
const char* const GLOBAL_HOT_SPARE = "globalHotSpare";
const char* const DEDICATED_HOT_SPARE = "dedicatedHotSpare";
const char* const ARRAY = "array";
const char* const VIRTUAL_DRIVE = "virtualDrive";
const char* const PHYSICAL_DEVICES = "physicalDevices";
// A controller whose record gives exactly this maximum is treated as GX line in maxLimit.
constexpr std::uint8_t GX_LINE_MAX_VIRTUAL_DRIVES = 2;
constexpr std::uint64_t DEFAULT_CONFIGURABLE_DRIVES = 16;
// Four bytes, because buildDocument reads the options as one 32-bit word.
constexpr std::size_t ALLOWED_OPTIONS_SIZE = 4;

// Converts to double for json::Number; integers up to 2^53 stay exact.
double number(const ConstRecord& info, drovex::Field field)
{
    return static_cast<double>(info.get(field));
}

// The field is written as it stands, without conversion, so it is taken to be in GB already.
json::Object torvaneSize(const ConstRecord& info)
{
    json::Object size;
    size["value"] = json::Number(number(info, ctrlinfo::kMaxConfigurableSSCSize));
    size["unit"] = json::String("GB");
    return size;
}

// Mixes limits read from the record with figures fixed here: 32 drives per array, 64 per
// enclosure, 32 enclosures and 0 dedicated spares per drive group.
json::Object maxLimit(const ConstRecord& info, const ConfigurationServicePolicy& policy)
{
    const bool gxLine = info.get(ctrlinfo::kMaxLDs) == GX_LINE_MAX_VIRTUAL_DRIVES;
    json::Object limit;
    limit["physicalDevice"] = json::Number(number(info, ctrlinfo::kMaxPds));
    limit["physicalDevicesPerArray"] = json::Number(32);
    limit["physicalDevicesPerEnclosure"] = json::Number(64);
    limit[ARRAY] = json::Number(number(info, ctrlinfo::kMaxArrays));
    limit[VIRTUAL_DRIVE] = json::Number(number(info, ctrlinfo::kMaxLDs));
    limit["spansPerVirtualDrive"] = json::Number(number(info, ctrlinfo::kMaxSpans));
    limit["enclosure"] = json::Number(32);
    limit[DEDICATED_HOT_SPARE] = json::Number(number(info, ctrlinfo::kMaxDedHSPs));
    limit["dedicatedHotSparePerDriveGroup"] = json::Number(0);
    // With the policy's restriction on, a controller with a maximum of 64 virtual drives gets 0
    // here and one with 2 gets the record's figure. With the restriction off, the record's figure
    // is used for both.
    limit["virtualDrivePerDriveGroup"] = json::Number(
        gxLine || !policy.virtualDrivesPerGroupOnlyOnGxLine ? number(info, ctrlinfo::kMaxLdsPerArray) : 0);
    limit["clusterNodes"] = json::Number(number(info, ctrlinfo::kClusterPermitted));
    limit[TORVANE_SIZE] = torvaneSize(info);
    // A record value of 0 is replaced by 16, so the document does not claim that no drive can be
    // configured.
    const std::uint64_t configurable = info.get(ctrlinfo::kMaxConfigurablePds);
    limit["configurablePhysicalDevice"] =
        json::Number(static_cast<double>(configurable == 0 ? DEFAULT_CONFIGURABLE_DRIVES : configurable));
    limit[GLOBAL_HOT_SPARE] = json::Number(number(info, ctrlinfo::kMaxGlobalHSPs));
    return limit;
}

// Signed, so that signedDifference can subtract these from a maximum without wrapping.
struct ConfiguredCounts {
    std::int64_t globalSpares = 0;
    std::int64_t dedicatedSpares = 0;
    std::int64_t arrays = 0;
    std::int64_t virtualDrives = 0;
};

ConfiguredCounts configuredCounts(const support::ConfigDataView& config)
{
    ConfiguredCounts counts;
    for (std::size_t i = 0; i < config.spareCount(); ++i) {
        // The conditional picks which counter to raise, so each spare is counted once, as
        // dedicated or as global.
        ++(config.spare(i).dedicated() ? counts.dedicatedSpares : counts.globalSpares);
    }
    counts.arrays = static_cast<std::int64_t>(config.arrayCount());
    counts.virtualDrives = static_cast<std::int64_t>(config.logicalDriveCount());
    utils::formatted_log_t(utils::DEBUG, "ghscount = %1% dhscount = %2% ") % counts.globalSpares %
        counts.dedicatedSpares;
    return counts;
}

// The maximum is made signed before the subtraction: a maximum of 2 with 3 in use gives -1, where
// unsigned arithmetic would wrap to a huge number.
double signedDifference(const ConstRecord& info, drovex::Field maximum, std::int64_t used)
{
    return static_cast<double>(static_cast<std::int64_t>(info.get(maximum)) - used);
}

// Every failure returns through reply, so the caller gets a status and a response from the same
// place. The sections are assembled in a local properties object and copied into the response at
// the end.
HTTP::HTTPStatus_ buildDocument(ConfigurationAccess& access, const ConfigurationServicePolicy& policy,
                                const ConfigurationServiceRequest& request, json::Object& response,
                                support::Reply& reply)
{
    // 4. The links.
    const std::string controllerUri =
        "/servers/" + request.serverId + "/controllers/" + request.controllerText;
    // Both URIs are kept without the configured prefix, which is put in front when the links are
    // written at the end.
    const std::string serviceUri = controllerUri + "/configurationService";

    // 6. The three controller reads.
    Bytes ctrlInfo(ctrlinfo::kSize, 0);
    // The two fixed-size records are allocated and zeroed before the reads because the command
    // table access fills them in place through data(). config starts empty and gets its size from
    // its own read.
    Bytes allowedOptions(ALLOWED_OPTIONS_SIZE, 0);
    Bytes config;
    // Each read runs only if the one before gave 0, so status holds the first failure and its
    // error text belongs to that command.
    int status = access.getControllerInfo(ctrlInfo);
    if (status == 0) {
        status = access.getConfigurationAllowedOptions(allowedOptions);
    }
    if (status == 0) {
        status = access.getConfigurationData(config);
    }
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return reply.commandFailure(status, access.errorText(status), request.requestUri);
    }
    // Both are built from the buffers' pointers, so this has to wait until the reads are done: the
    // last read can reallocate config. The buffers must not be resized from here on.
    const ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
    const support::ConfigDataView configuration(config.data(), config.size());

    // 7-10. Spares, target ids, limits and what is configured.
    const ConfiguredCounts used = configuredCounts(configuration);
    json::Object properties;
    properties["maxLimit"] = maxLimit(info, policy);
    // The reference is used again once the drives are classified, so it relies on staying valid
    // while further members are added to properties.
    json::Object& configured = properties["configured"];
    configured[GLOBAL_HOT_SPARE] = json::Number(static_cast<double>(used.globalSpares));
    configured[DEDICATED_HOT_SPARE] = json::Number(static_cast<double>(used.dedicatedSpares));
    configured[ARRAY] = json::Number(static_cast<double>(used.arrays));
    configured[VIRTUAL_DRIVE] = json::Number(static_cast<double>(used.virtualDrives));
    configured[TORVANE_SIZE] = torvaneSize(info);
    // Only the lowest bit of the word at offset 0 decides; an options word of 2 gives false.
    properties["isConfigurationAllowed"] =
        json::Boolean((ConstRecord(allowedOptions.data(), allowedOptions.size()).u32(0) & 1u) != 0);
    // The member is created here but filled only after the unconfigured drives have been counted.
    json::Array& raidLevels = properties["raidLevels"];
    properties["availableTargetIds"] = model::availableTargetIds(info, configuration);
    // What remains is the maximum less what is configured: a maximum of 2 virtual drives with 1 in
    // use leaves 1. Nothing clamps the result at 0.
    json::Object& configurable = properties["configurable"];
    configurable[GLOBAL_HOT_SPARE] =
        json::Number(signedDifference(info, ctrlinfo::kMaxGlobalHSPs, used.globalSpares));
    configurable[DEDICATED_HOT_SPARE] =
        json::Number(signedDifference(info, ctrlinfo::kMaxDedHSPs, used.dedicatedSpares));
    configurable[ARRAY] = json::Number(signedDifference(info, ctrlinfo::kMaxArrays, used.arrays));
    configurable[VIRTUAL_DRIVE] = json::Number(signedDifference(info, ctrlinfo::kMaxLDs, used.virtualDrives));
    configurable[TORVANE_SIZE] = torvaneSize(info);

    // 11-12. The drives: free ones and configured ones.
    json::Object collection;
    // Asked for only after the controller reads have succeeded, so a controller failure is
    // reported without fetching the drive list.
    const HTTP::HTTPStatus_ childStatus =
        access.getPhysicalDevices(request.serverId, request.controllerText, collection);
    if (childStatus != HTTP::HTTP_SUCCESS_OK) {
        // The policy affects the log alone; the reply is the same either way.
        if (policy.logPhysicalDevicesFailure) {
            utils::formatted_log_t(utils::ERROR, "get physical devices collection api call failed");
        }
        return reply.physicalDevicesCollectionFailed();
    }
    json::Array freeDrives;
    std::uint32_t unconfiguredCount = 0;
    std::uint32_t configuredCount = 0;
    // Fills the free drive list and both counts in one pass over the collection. The unconfigured
    // count also feeds buildRaidLevels, and the free drives become the disk groups.
    family::classifyDrives(collection, GX_DRIVE_CLASSES, freeDrives, unconfiguredCount, configuredCount);
    configurable[PHYSICAL_DEVICES] = json::Number(unconfiguredCount);
    configured[PHYSICAL_DEVICES] = json::Number(configuredCount);

    // 13-14. RAID levels, disk groups, settings, allowed configurations.
    const RaidLevelChoices levels = buildRaidLevels(info, unconfiguredCount);
    raidLevels = levels.raidLevels;
    json::Array diskGroups = buildDiskGroups(info, freeDrives);
    json::Array sizeGroups;
    // Writes the groups split by size into sizeGroups, apart from diskGroups, because the two
    // configuration builders below each need a different one of them.
    family::splitDrivesBySize(diskGroups, GX_SUBGROUP_NUMBERING, sizeGroups);
    // Must run before the size groups are merged into diskGroups, or it would work on the split
    // groups as well.
    const json::Array allowed = allowedConfigurations(levels, diskGroups);
    const std::optional<json::Array> simple = simpleConfigurations(info, levels, sizeGroups);
    // No value means the sizes could not be built and fails the request; an empty array is a valid
    // result and merely leaves its member out below.
    if (!simple) {
        return reply.possibleSizesUnbuildable();
    }
    // From here on diskGroups serves only as output, so the size groups can join it for the
    // "diskGroups" member.
    for (const json::UnknownElement& group : sizeGroups) {
        diskGroups.Insert(group);
    }
    properties["diskGroups"] = diskGroups;
    // The typed zero selects indexing by position; a plain 0 could also convert to a null pointer
    // and so compete with lookup by name.
    properties["settings"][std::size_t{0}] = virtualDriveSettings();
    // A client sees a missing member, not an empty array, when no configuration is allowed.
    if (!allowed.Empty()) {
        properties["allowedConfiguration"] = allowed;
    }
    if (!simple->Empty()) {
        properties["allowedSimpleConfiguration"] = *simple;
    }

    // 15. The document.
    json::Object& value = response["value"];
    // Reached only when nothing has failed, so a failure reply never carries a half-built "value"
    // from here.
    json::Object& self = value["self"];
    self["uri"] = json::String(request.uriPrefix + serviceUri);
    self["type"] = json::String("CONFIGURATION-SERVICE");
    value["uris"]["controller"] = json::String(request.uriPrefix + controllerUri);
    value["properties"] = properties;
    return reply.success();
}

} // namespace

// The reply and buildDocument work on the same response object: one writes the outcome, the other
// the document.
HTTP::HTTPStatus_ buildConfigurationService(ConfigurationAccess& access,
                                            const ConfigurationServicePolicy& policy,
                                            const ConfigurationServiceRequest& request,
                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    return buildDocument(access, policy, request, response, reply);
}

// Controller id, server id and session are fixed for the life of the object and go with every
// command, so one object serves one controller in one session.
CommandTableConfigurationAccess::CommandTableConfigurationAccess(const _COMMAND_HELPER_INFO& table,
                                                                 const BasePlugin& plugin,
                                                                 std::uint16_t controllerId,
                                                                 std::string serverId, std::string session)
    : m_table(table), m_plugin(plugin), m_controllerId(controllerId), m_serverId(std::move(serverId)),
      m_session(std::move(session))
{
}

// The command receives a bare pointer and no length, so the caller must pass a record already
// sized to ctrlinfo::kSize.
int CommandTableConfigurationAccess::getControllerInfo(Bytes& record)
{
    return m_table.getControllerInfo(m_controllerId, record.data(), m_serverId.c_str(), m_session.c_str());
}

// As with getControllerInfo, the record must be sized beforehand, here to at least the four bytes
// that buildDocument provides.
int CommandTableConfigurationAccess::getConfigurationAllowedOptions(Bytes& record)
{
    return m_table.getConfigurationAllowedOptions(m_controllerId, record.data(), m_serverId.c_str(),
                                                  m_session.c_str());
}

// Unlike the two reads above, the command supplies the memory itself, so the caller's vector need
// not be sized. The block is given the table's own free function to go with that memory.
int CommandTableConfigurationAccess::getConfigurationData(Bytes& config)
{
    support::RepositoryBlock block(m_table.freeConfigurationData);
    const int status =
        m_table.getConfigurationData(m_controllerId, block.out(), m_serverId.c_str(), m_session.c_str());
    // A status of 0 with no block leaves config as it was, empty in buildDocument, and still
    // counts as success.
    if (status == 0 && block.get() != nullptr) {
        const auto* start = static_cast<const std::uint8_t*>(block.get());
        // The bytes are copied while block is alive, so config does not depend on the table's
        // memory after the return.
        config.assign(start, start + block.size());
    }
    return status;
}

std::string CommandTableConfigurationAccess::errorText(int status)
{
    return support::errorText(m_table, status);
}

// Server and controller come from the arguments, as the request's texts, while the session is the
// one stored in the object.
HTTP::HTTPStatus_ CommandTableConfigurationAccess::getPhysicalDevices(const std::string& serverId,
                                                                      const std::string& controllerText,
                                                                      json::Object& answer)
{
    return physicaldisk::driveListAt(m_plugin, serverId, controllerText, m_session, answer);
}

} // namespace gx
} // namespace plugins
