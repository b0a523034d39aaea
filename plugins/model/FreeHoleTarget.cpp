/*
 * Finds out what a creation on free space aims at. A group is looked up in the array scan for its
 * level text and array references, and firstLogicalDriveOf matches such references against the
 * configuration. For a free space the documents are built in process: the space's document names
 * its drive group, and that group is then read in turn. The request helpers find the element that
 * names a key and refuse a request where several do.
 */
#include "plugins/model/FreeHoleTarget.h"

#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/DriveGroupResource.h"
#include "plugins/model/FreeSpaceResource.h"
#include "plugins/model/InProcessTarget.h"
#include "plugins/support/MemberReads.h"

#include "utils/Preferences.h"

#include <algorithm>
#include <cstdlib>

namespace plugins {
namespace model {

namespace {

constexpr unsigned NAME_BITS = 8;
// 256 is the first number that needs more than 8 bits, so 255 is still looked up and 256 counts as
// not found.
constexpr std::uint64_t NAME_LIMIT = 256;

// The document of the free space `space` as GET <prefix><space.path()>
// answers it for session `sessionId`, into `answer`; returns its status.
http::HTTPCommand::HTTPStatus_ answerFreeSpace(const FreeSpaceReference& space, const std::string& sessionId,
                                               const support::RecommendedOperations& operations,
                                               json::Object& answer)
{
    ParameterMap values = {{RequestTarget::SERVER_ID, space.serverId},
                           {RequestTarget::CONTROLLER_ID, std::to_string(space.controllerId.value())},
                           {RequestTarget::FREE_SPACE_ID, std::to_string(space.freeSpaceId.value())}};
    // A free space within a drive group needs that group's id as a parameter too; the same flag,
    // turned round, goes to the answering call below.
    if (space.ofDriveGroup) {
        values[RequestTarget::DRIVE_GROUP_ID] = std::to_string(space.driveGroupId.value());
    }
    const RequestTarget params = inProcessTarget(values, sessionId);
    return model::answerFreeSpace(params, utils::Preferences::get_instance()->get_uri_prefix() + space.path(),
                                  sessionId, !space.ofDriveGroup, operations, answer);
}

} // namespace

bool findScannedDriveGroup(const std::string& serverId, const std::string& controllerText,
                           const std::string& sessionId, ids::DriveGroup named, ScannedDriveGroup& group)
{
    const std::uint64_t number = named.value();
    const json::Array groups =
        model::driveGroupsOf(model::readArrayHelper(serverId, controllerText, sessionId));
    json::Object entry;
    if (number >= NAME_LIMIT || !model::findByName(groups, number, NAME_BITS, entry)) {
        return false;
    }
    // Cleared once the entry is found: a failed lookup leaves the caller's group as it was, and a
    // successful one keeps no earlier references.
    group = ScannedDriveGroup();
    group.raidLevel = support::textAt(entry, "raidLevel");
    for (const json::UnknownElement& span : support::arrayAt(entry, "span")) {
        const double ref = support::numberAt(span, "arrayRef");
        // Checked before the cast, since converting a double outside the type's range is
        // undefined; -1 and 65536 both become 0, 65535 is kept.
        group.arrays.emplace_back(static_cast<std::uint16_t>(ref >= 0 && ref < 65536 ? ref : 0));
    }
    return true;
}

bool scannedDriveGroup(const std::string& serverId, const std::string& controllerText,
                       const std::string& sessionId, ids::DriveGroup number, ScannedDriveGroup& group,
                       support::Reply& reply)
{
    if (!findScannedDriveGroup(serverId, controllerText, sessionId, number, group)) {
        reply.driveGroupNotScanned();
        return false;
    }
    return true;
}

bool firstLogicalDriveOf(const support::ConfigDataView& config, const std::vector<ids::Array>& arrays,
                         // The level and qualifier it writes: one drive's pair.
                         // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                         std::uint8_t& primaryLevel, std::uint8_t& qualifier)
{
    // Drives are the outer loop, so the first in record order with a span on one of the arrays
    // wins, even if a later one sits on the group's first array. Without a match the two outputs
    // keep their values.
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView drive = config.logicalDrive(i);
        for (std::size_t s = 0; s < drive.spanDepth(); ++s) {
            if (std::find(arrays.begin(), arrays.end(), ids::Array(drive.span(s).arrayRef)) != arrays.end()) {
                primaryLevel = drive.primaryRaidLevel();
                qualifier = drive.raidQualifier();
                return true;
            }
        }
    }
    return false;
}

bool driveGroupDisplayId(const std::string& serverId, ids::Controller controllerId,
                         const std::string& sessionId, const support::RecommendedOperations& operations,
                         FreeSpaceReference space, ids::DriveGroup& displayId)
{
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    space.serverId = serverId;
    json::Object spaceDocument;
    if (answerFreeSpace(space, sessionId, operations, spaceDocument) != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return false;
    }
    std::string groupServer;
    ids::Controller groupController;
    ids::DriveGroup group;
    // The group's id is taken from the URI in the space's document, and a URI under another
    // controller counts as a failure.
    if (!parseDriveGroupUri(support::textAt(spaceDocument, "value", "uris", "driveGroup"), prefix,
                            groupServer, groupController, group) ||
        groupController != controllerId) {
        return false;
    }
    json::Object groupDocument;
    // Just the status is used: the id is given out once the group itself has been answered.
    if (model::readDriveGroupDocument(serverId, std::to_string(controllerId.value()),
                                      std::to_string(group.value()), sessionId, operations,
                                      groupDocument) != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return false;
    }
    // The document's display id is the drive-group id of its path.
    displayId = group;
    return true;
}

const json::UnknownElement* firstElementNaming(const json::Object& request, const char* key)
{
    // Missing, or of another kind: no element names the key.
    const json::Array& parameters = support::arrayAt(request, "parameters");
    for (const json::UnknownElement& element : parameters) {
        // An element whose value is empty counts as not naming the key. The pointer returned leads
        // into the request, so it lasts no longer than that.
        if (!support::textAt(element, key).empty()) {
            return &element;
        }
    }
    return nullptr;
}

bool namedOnce(const json::Object& request, const char* key, support::Reply& reply)
{
    const json::Array& parameters = support::arrayAt(request, "parameters");
    const auto named =
        std::count_if(parameters.begin(), parameters.end(),
                      [key](const json::UnknownElement& e) { return !support::textAt(e, key).empty(); });
    // None passes as well as one, so the caller still has to deal with an absent key; two elements
    // are refused with "given 2".
    if (named <= 1) {
        return true;
    }
    reply.refusedBecause(&support::Reply::invalidInput, "\"parameters\" takes one element naming \"" +
                                                            std::string(key) + "\"; given " +
                                                            std::to_string(named));
    return false;
}

} // namespace model
} // namespace plugins
