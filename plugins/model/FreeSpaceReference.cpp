#include "plugins/model/FreeSpaceReference.h"

#include "plugins/support/ElementUri.h"
#include "plugins/support/PathValues.h"

#include "utils/StringHelper.h"

namespace plugins {
namespace model {

namespace {

std::string lowered(std::string text)
{
    utils::StringHelper::to_lower(text);
    return text;
}

} // namespace

std::string FreeSpaceReference::path() const
{
    const std::string controller = std::to_string(controllerId);
    const std::string group = ofDriveGroup ? "/drivegroups/" + std::to_string(driveGroupId) : std::string();
    return "/servers/" + serverId + "/controllers/" + controller + group + "/freespaces/" +
           std::to_string(freeSpaceId);
}

bool parseFreeSpaceUri(const std::string& uri, const std::string& uriPrefix, FreeSpaceReference& out)
{
    support::ElementUri element;
    if (support::parseElementUri(uri, uriPrefix, support::UriKind::DriveGroupFreeSpace, element)) {
        out.ofDriveGroup = true;
        out.driveGroupId = element.driveGroupId;
    } else if (support::parseElementUri(uri, uriPrefix, support::UriKind::FreeSpace, element)) {
        out.ofDriveGroup = false;
    } else {
        return false;
    }
    if (support::namesRemoteServer(element.serverId)) {
        return false;
    }
    out.serverId = lowered(element.serverId);
    out.controllerId = element.controllerId;
    out.freeSpaceId = element.id;
    return true;
}

bool parseDriveGroupUri(const std::string& uri, const std::string& uriPrefix, std::string& serverId,
                        std::uint32_t& controllerId, std::uint32_t& driveGroupId)
{
    support::ElementUri element;
    if (!support::parseElementUri(uri, uriPrefix, support::UriKind::DriveGroup, element) ||
        support::namesRemoteServer(element.serverId)) {
        return false;
    }
    serverId = lowered(element.serverId);
    controllerId = element.controllerId;
    driveGroupId = element.id;
    return true;
}

} // namespace model
} // namespace plugins
