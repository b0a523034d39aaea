#include "plugins/model/FreeHoleTarget.h"

#include "plugins/model/DriveGroupReads.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/MemberReads.h"

#include "utils/Exceptions.h"
#include "utils/Preferences.h"

#include <algorithm>
#include <cstdlib>

namespace plugins {
namespace freeholes {

namespace {

constexpr unsigned NAME_BITS = 8;
constexpr std::uint64_t NAME_LIMIT = 256;

// A document's display id as a C decimal conversion reads it: its leading
// digits, 0 without any.
std::uint32_t leadingDecimal(const std::string& text)
{
    return static_cast<std::uint32_t>(drivegroup::leadingNumber(text));
}

} // namespace

bool findScannedDriveGroup(const BasePlugin& plugin, const std::string& serverId,
                           const std::string& controllerText, std::uint64_t number, ScannedDriveGroup& group)
{
    const json::Array groups =
        drivegroup::driveGroupsOf(drivegroup::readArrayHelper(plugin, serverId, controllerText, false));
    json::Object entry;
    if (number >= NAME_LIMIT || !drivegroup::findByName(groups, number, NAME_BITS, entry)) {
        return false;
    }
    group = ScannedDriveGroup();
    group.raidLevel = support::textAt(entry, "raidLevel");
    for (const json::UnknownElement& span : support::arrayAt(entry, "span")) {
        const double ref = support::numberAt(span, "arrayRef");
        group.arrayRefs.push_back(static_cast<std::uint16_t>(ref >= 0 && ref < 65536 ? ref : 0));
    }
    return true;
}

ScannedDriveGroup scannedDriveGroup(const BasePlugin& plugin, const std::string& serverId,
                                    const std::string& controllerText, std::uint64_t number)
{
    ScannedDriveGroup group;
    if (!findScannedDriveGroup(plugin, serverId, controllerText, number, group)) {
        refuseDriveGroup();
    }
    return group;
}

void refuseDriveGroup()
{
    throw utils::InputException("LogicalDrivesPlugin.cpp", __LINE__, "invalid Array id ");
}

bool firstLogicalDriveOf(const support::ConfigDataView& config, const std::vector<std::uint16_t>& arrayRefs,
                         std::uint8_t& primaryLevel, std::uint8_t& qualifier)
{
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView drive = config.logicalDrive(i);
        for (std::size_t s = 0; s < drive.spanDepth(); ++s) {
            if (std::find(arrayRefs.begin(), arrayRefs.end(), drive.span(s).arrayRef) != arrayRefs.end()) {
                primaryLevel = drive.primaryRaidLevel();
                qualifier = drive.raidQualifier();
                return true;
            }
        }
    }
    return false;
}

bool driveGroupDisplayId(const BasePlugin& plugin, const std::string& serverId, std::uint32_t controllerId,
                         FreeSpaceReference space, std::uint32_t& displayId)
{
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    space.serverId = serverId;
    json::Object spaceDocument;
    if (support::getChild(plugin, space.path(), json::Object(), spaceDocument) !=
        http::HTTPCommand::HTTP_SUCCESS_OK) {
        return false;
    }
    std::string groupServer;
    std::uint32_t groupController = 0;
    std::uint32_t group = 0;
    if (!parseDriveGroupUri(support::textAt(spaceDocument, "value", "uris", "driveGroup"), prefix,
                            groupServer, groupController, group) ||
        groupController != controllerId) {
        return false;
    }
    json::Object groupDocument;
    const std::string groupPath =
        support::childPath({"servers", serverId, "controllers", std::to_string(controllerId), "drivegroups",
                            std::to_string(group)});
    if (support::getChild(plugin, groupPath, json::Object(), groupDocument) !=
        http::HTTPCommand::HTTP_SUCCESS_OK) {
        return false;
    }
    displayId = leadingDecimal(support::textAt(groupDocument, "value", "properties", "displayId"));
    return true;
}

const json::UnknownElement* firstElementNaming(const json::Object& request, const char* key)
{
    const json::Array& parameters = request["parameters"];
    for (const json::UnknownElement& element : parameters) {
        if (!support::textAt(element, key).empty()) {
            return &element;
        }
    }
    return nullptr;
}

} // namespace freeholes
} // namespace plugins
