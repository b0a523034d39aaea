#include "plugins/model/OperationTarget.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/InProcessTarget.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/RequestContext.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

namespace plugins {
namespace model {

using JC = constants::JsonConstants;

bool readTarget(const http::HTTPCommand& command, const RequestTarget& params, const OpeningPolicy& policy,
                support::Reply& reply, OperationTarget& target)
{
    OpenedTarget opened;
    const bool opens = openTarget(command, params, policy, reply, opened);
    target.serverId = opened.serverId;
    target.controller = params.controller();
    target.driveGroup = params.driveGroup();
    target.driveGroupText = target.driveGroup.text();
    if (target.controller.inRange()) {
        target.controllerId = static_cast<int>(target.controller.value());
    }
    // Held in an int: a drive group above its largest value is no drive group.
    if (target.driveGroup.atMost(std::numeric_limits<std::int32_t>::max())) {
        target.driveGroupId = static_cast<int>(target.driveGroup.number());
    }
    target.session = opened.session;
    target.requestUri = opened.uri;
    target.fullAccess = params.access().full;
    target.table = opened.table;
    if (!opens) {
        return false;
    }
    // A controller index past 16 bits, or one this server does not have,
    // names no controller: answered as every route answers it, before any
    // command is sent to it.
    if (target.controller.decimal() && !target.controller.inRange()) {
        reply.schemaValidationErrorNotFound();
        return false;
    }
    return true;
}

// The two refusals of a drive group's opening: each handler names its pair once.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
OpeningPolicy driveGroupOpening(std::vector<OpeningStep> steps, support::Reply::Answer badServer,
                                support::Reply::Answer badId)
{
    OpeningPolicy policy;
    policy.steps = std::move(steps);
    policy.badServer = badServer;
    policy.badController = badId;
    policy.controllerLimit = ANY_DECIMAL;
    policy.element = PathValue::DriveGroup;
    policy.elementLimit = ANY_DECIMAL;
    policy.badElement = badId;
    return policy;
}

int leadingDecimal(const std::string& text)
{
    // Held to the range of an int, where atoi's overflow is undefined.
    return static_cast<int>(std::clamp<std::int64_t>(leadingInteger(text), -0x7FFFFFFF, 0x7FFFFFFF));
}

json::Object readScan(const OperationTarget& target, http::HTTPCommand::HTTPStatus_* scanStatus)
{
    const model::ArrayHelperAnswer answer =
        model::arrayHelperAnswer(target.serverId, target.controller.text(), target.session);
    if (scanStatus != nullptr) {
        *scanStatus = answer.status;
    }
    return *answer.document;
}

bool findByDisplayValue(const json::Object& scan, const std::string& text, json::Object& entry)
{
    for (const json::UnknownElement& group : model::driveGroupsOf(scan)) {
        if (group.Is<json::Object>() && support::textAt(group, JC::DISPLAY_VALUE) == text) {
            entry = group.CastTo<json::Object>();
            return true;
        }
    }
    return false;
}

namespace {

// The controller's generation name; false when it cannot be read.
bool generationOf(const OperationTarget& target, std::string& name)
{
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr ||
        support::readGenerationName(*table, static_cast<std::uint16_t>(target.controllerId), target.serverId,
                                    target.session, name) != 0) {
        return false;
    }
    utils::formatted_log_t(utils::DEBUG, "controller type = %1%") % name;
    return true;
}

} // namespace

bool isBkOrUnknown(const OperationTarget& target)
{
    std::string name;
    return !generationOf(target, name) || name == "BK";
}

bool isBk(const OperationTarget& target)
{
    std::string name;
    return generationOf(target, name) && name == "BK";
}

std::string cutAt(const std::string& uri, const std::string& tail)
{
    const std::size_t at = uri.find(tail);
    return at == std::string::npos ? uri : uri.substr(0, at);
}

bool controllerListed(const OperationTarget& target)
{
    // The list is looked up by the text's leading digits, as C's atoi reads
    // them; nothing is sent for them: a text that is not all digits is
    // refused by the check that follows.
    const int listed = leadingDecimal(target.controller.text());
    std::uint16_t indexes[64] = {};
    std::uint8_t count = 0;
    target.table->getControllersList(indexes, &count, target.serverId.c_str(), target.session.c_str());
    for (std::size_t i = 0; i < count && i < 64; ++i) {
        if (indexes[i] == listed) {
            return true;
        }
    }
    return false;
}

std::string driveGroupUri(const OperationTarget& target)
{
    return utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" + target.serverId +
           "/controllers/" + target.controller.text() + "/driveGroups/" + target.driveGroupText;
}

bool readControllerInfo(const OperationTarget& target, const std::string& uri, support::Reply& reply,
                        std::vector<std::uint8_t>& info)
{
    info.assign(drovex::ctrlinfo::kSize, 0);
    const int status = target.table->getControllerInfo(target.controllerId, info.data(),
                                                       target.serverId.c_str(), target.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        support::answerCommandFailure(reply, *target.table, status, uri);
        return false;
    }
    return true;
}

} // namespace model
} // namespace plugins
