// One free space, named by its identifier (decimal digits: drive-group id x
// 1024 + hole index):
// GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/freespaces/{freespace_id}
// (the drive group from the path, the hole from the identifier) and
// GET /servers/{server_id}/controllers/{controller_id}/freespaces/{freespace_id}
// (both from the identifier).

#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/DriveGroupResource.h"
#include "plugins/model/FreeSpaceDocument.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/RaidUtility.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"

#include <cstdint>

namespace plugins {
namespace model {

namespace {

using HTTP = http::HTTPCommand;
using Status = http::HTTPCommand::HTTPStatus_;

// Where the two forms differ: the controller form answers a bad controller
// id, a missing repository and a failed configuration read with HTTP 200
// (the status object carries the failure) and takes the drive group from
// the identifier.
struct Form {
    const char* name;
    bool controllerForm;
    support::Reply::Answer badId;
    support::Reply::Answer noRepository;
    Status (support::Reply::*configurationUnreadable)(int);
};

const Form DRIVE_GROUP_FORM = {"plugins::DriveGroupPlugin::getDriveGroupFreeSpaceData", false,
                               &support::Reply::schemaValidationErrorNotFound,
                               &support::Reply::repositoryNotInitialized,
                               &support::Reply::commandStatusFailure};
const Form CONTROLLER_FORM = {"plugins::DriveGroupPlugin::getControllerFreeSpaceData", true,
                              &support::Reply::schemaValidationErrorWithOk,
                              &support::Reply::repositoryNotInitializedWithOk,
                              &support::Reply::commandStatusFailureWithOk};

// The opening in two parts, every bad identifier answering the form's
// answer: the server id, the controller and the path's drive group; then
// the free-space identifier (decimal digits of at most 32 bits, never read
// by its leading digits) and the command table.
OpeningPolicy pathOpening(const Form& form)
{
    OpeningPolicy policy{{OpeningStep::Server, OpeningStep::Controller}};
    if (!form.controllerForm) {
        policy.steps.push_back(OpeningStep::Element);
        policy.element = PathValue::DriveGroup;
    }
    policy.badController = form.badId;
    policy.badElement = form.badId;
    return policy;
}

OpeningPolicy holeOpening(const Form& form)
{
    OpeningPolicy policy{{OpeningStep::Element, OpeningStep::Table}};
    policy.element = PathValue::FreeSpace;
    policy.badElement = form.badId;
    policy.noTable = form.noRepository;
    return policy;
}

} // namespace

support::Reply::Status answerFreeSpace(const RequestTarget& params, const std::string& uri,
                                       const std::string& session, bool controllerForm,
                                       const support::RecommendedOperations& operations,
                                       json::Object& response)
{
    // 1-3.
    const Form& form = controllerForm ? CONTROLLER_FORM : DRIVE_GROUP_FORM;
    utils::formatted_log_t(utils::FUNCTION_ENTRY, form.name);
    support::Reply reply(response);
    model::HandlerTarget target;
    target.uri = uri;
    target.session = session;
    const std::string controllerText = params.controller().text();
    const std::string& pathGroupText = params.driveGroup().text();
    // 4-5.
    static const OpeningPolicy paths[] = {pathOpening(DRIVE_GROUP_FORM), pathOpening(CONTROLLER_FORM)};
    static const OpeningPolicy holes[] = {holeOpening(DRIVE_GROUP_FORM), holeOpening(CONTROLLER_FORM)};
    const std::size_t formIndex = form.controllerForm ? 1 : 0;
    if (!checkTarget(params, paths[formIndex], reply, target)) {
        return reply.status();
    }
    const std::uint32_t pathGroup = target.element.number();
    if (!checkTarget(params, holes[formIndex], reply, target)) {
        return reply.status();
    }
    // 6. The hole from the identifier; the drive group from the path or from the identifier.
    const auto controllerId = static_cast<std::uint16_t>(target.controllerId.value());
    ids::DriveGroup group;
    const std::uint16_t hole =
        RaidUtility::holeIndexOf(ids::FreeSpace(target.element.number()), group).value();
    const auto identifierGroup = static_cast<std::uint16_t>(group.value());
    const std::uint64_t driveGroupId = form.controllerForm ? identifierGroup : pathGroup;
    const std::string driveGroupText = form.controllerForm ? std::to_string(identifierGroup) : pathGroupText;

    // 7-8. The drive group in the array scan.
    const json::Array groups =
        model::driveGroupsOf(model::readArrayHelper(target.serverId, controllerText, target.session));
    if (form.controllerForm && groups.Empty()) {
        return reply.elementNotFoundAt(target.uri);
    }
    json::Object found;
    if (!model::findByName(groups, driveGroupId, 64, found)) {
        return model::commandFailureBadRequest(reply, target, model::ELEMENT_NOT_FOUND_STATUS);
    }
    const json::UnknownElement entry(found);

    // 10-11.
    support::RepositoryBlock config(target.table->freeConfigurationData);
    const int status = target.table->getConfigurationData(controllerId, config.out(), target.serverId.c_str(),
                                                          target.session.c_str());
    if (status != 0) {
        return (reply.*form.configurationUnreadable)(status);
    }

    // 12-22.
    const DriveGroupRead driveGroup =
        readDriveGroup(target.serverId, controllerText, driveGroupText, target.session, operations);
    const ControllerReads reads(*target.table, target.controllerId, target.serverId, target.session);
    const FreeSpaceNames names{target.uri, params.freeSpace().text(), target.serverId, controllerText,
                               driveGroupText};
    json::Object value =
        freeSpaceValue(names, entry, config.configuration(), ids::Hole(hole), reads, driveGroup);
    const Status answer = reply.success();
    response["value"] = value;
    return answer;
}

} // namespace model
} // namespace plugins
