// The operations of a controller in one document (GET
// /servers/{server_id}/controllers/{controller_id}/operations):
//
//   {"status": [...], "count": n, "values": [<descriptor>, ...]}
//
// Each descriptor is answered by the resource that owns the operation: the
// controller's own by in-process child requests, those of the drives and
// virtual drives by their families' makers (plugins/model/OperationLists.h),
// built directly over records read once for the request. This handler drops
// the controller descriptors that do not answer 200 and tidies the rest.
// "?returnall=0" (or any value whose low 8 bits are not 1) gives the short
// listing of the controller's own operations; no query, "returnall" 1 or a
// query without "returnall" gives the full listing, which adds every disk
// drive's and virtual drive's operations.
#include "plugins/controller/ControllerPlugin.h"

#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/RequestTarget.h"
#include "plugins/model/ControllerGeneration.h"
#include "plugins/model/LogicalDriveTargets.h"
#include "plugins/model/OperationLists.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/PhysicalDeviceList.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

const char* const RETURN_ALL = "returnall";
const char* const TORVANE_SUBTYPE = "?subtype=TORVANE";
const char* const BK_GENERATION = "BK";

using Clock = std::chrono::steady_clock;

long long millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::string withoutQuery(const std::string& uri)
{
    return uri.substr(0, uri.find('?'));
}

// One controller-level child: its path, whether it is asked for, and the
// debug text its time is logged with (none when empty).
struct Child {
    std::string path;
    bool wanted;
    const char* timing;
};

// Gathers descriptors into one array.
class Descriptors {
public:
    explicit Descriptors(const BasePlugin& plugin) : m_plugin(plugin) {}

    // A controller-level descriptor: the "value" of a 200 answer.
    void addController(const Child& child)
    {
        const Clock::time_point start = Clock::now();
        if (child.wanted) {
            // A sub-request: each descriptor is its owner's resource, some in
            // libraries that may not be loaded; only a 200 answer counts.
            json::Object answer;
            if (support::getChild(m_plugin, child.path, json::Object(), answer) ==
                http::HTTPCommand::HTTP_SUCCESS_OK) {
                auto value = answer.Find(JC::VALUE);
                m_values.Insert(value == answer.end() ? json::UnknownElement(json::Null())
                                                      : std::move(value->element));
            }
        }
        if (child.timing != nullptr) {
            utils::formatted_log_t(utils::DEBUG, child.timing) % millisecondsSince(start);
        }
    }

    // Every element of the "values" of the operations list of element
    // `elementText` (the answer of its GET, whatever its status).
    void addList(model::ElementOperations& lists, const std::string& elementText)
    {
        json::Object answer;
        lists.list(elementText, answer);
        auto values = answer.Find(JC::VALUE_S);
        if (values == answer.end()) {
            return;
        }
        if (!values->element.Is<json::Array>()) {
            utils::formatted_log_t(utils::ERROR, "element %1% gave no list of operations") % elementText;
            return;
        }
        json::Array& list = values->element;
        for (std::size_t i = 0; i < list.Size(); ++i) {
            m_values.Insert(std::move(list[i]));
        }
    }

    // Objects only; empty or non-object "parameters" and "progress" go, and
    // every descriptor has a "properties" object.
    json::Array tidied()
    {
        json::Array result;
        for (std::size_t i = 0; i < m_values.Size(); ++i) {
            json::Object entry;
            json::UnknownElement& value = m_values[i];
            if (value.Is<json::Object>()) {
                entry = std::move(static_cast<json::Object&>(value));
            }
            removeUnlessFilledObject(entry, JC::PARAMETERS);
            auto properties = entry.Find(JC::PROPERTIES);
            if (properties == entry.end()) {
                entry[JC::PROPERTIES] = json::Object();
            } else if (!properties->element.Is<json::Object>()) {
                properties->element = json::Object();
            } else {
                json::Object& inner = properties->element;
                removeUnlessFilledObject(inner, JC::PROGRESS);
            }
            result.Insert(json::UnknownElement(std::move(entry)));
        }
        return result;
    }

private:
    static void removeUnlessFilledObject(json::Object& object, const char* name)
    {
        auto member = object.Find(name);
        if (member == object.end()) {
            return;
        }
        if (member->element.Is<json::Object>() && !member->element.CastTo<json::Object>().Empty()) {
            return;
        }
        // The model has no erase: the other members are copied in their order.
        json::Object kept;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != member) {
                kept.Insert(std::move(*it), kept.end());
            }
        }
        object = std::move(kept);
    }

    const BasePlugin& m_plugin;
    json::Array m_values;
};

// The paths and switches the controller-level children depend on.
struct ControllerOperationPaths {
    std::string operations;     // the operations resource + "/"
    std::string controllerPath; // the controller, lower case, without the prefix
    std::string report;
    bool bk;
    bool hardwareRaid;
};

// The controller-level operations: every one, each timed, for the full
// listing; the short listing's otherwise.
void addControllerOperations(Descriptors& descriptors, const ControllerOperationPaths& paths, bool full)
{
    const std::string& b = paths.operations;
    const std::string& controllerPath = paths.controllerPath;
    const std::string& report = paths.report;
    const bool bk = paths.bk;
    const bool hardwareRaid = paths.hardwareRaid;
    if (full) {
        const Child children[] = {
            {b + JC::TYPE_PATROL_READ, bk, "#### Time taken for TYPE_PATROL_READ:  = %1% ms"},
            {b + JC::CONFIGURATION, true, "#### Time taken for CONFIGURATION:  = %1% ms"},
            {b + JC::TYPE_PINNED_CACHE, true, "#### Time taken for PINNED-CACHE:  = %1% ms"},
            {b + JC::CONFIGURATION + TORVANE_SUBTYPE, hardwareRaid,
             "#### Time taken for CONFIGURATION?subType=TORVANE:  = %1% ms"},
            {b + JC::FW_FLASH, hardwareRaid, "#### Time taken for FW_FLASH:  = %1% ms"},
            {b + JC::TYPE_CONSISTENCY_CHECK, hardwareRaid && bk,
             "#### Time taken for TYPE_CONSISTENCY_CHECK:  = %1% ms"},
            {b + JC::TYPE_LINK_SPEED, hardwareRaid, "#### Time taken for TYPE_LINK_SPEED:  = %1% ms"},
            {b + JC::SECURITY, hardwareRaid, "#### Time taken for CONTROLLER_SECURITY:  = %1% ms"},
            {b + JC::TYPE_TORVANE, true, "#### Time taken for TYPE_TORVANE:  = %1% ms"},
            {controllerPath + "/" + JC::TTY_LOG + report, hardwareRaid, nullptr},
            {b + JC::REPORT, true, nullptr},
            {controllerPath + "/" + JC::EVENT + report, true, nullptr},
            {b + JC::TYPE_PERSONALITY, true, "#### Time taken for TYPE_PERSONALITY:  = %1% ms"},
            {b + JC::TYPE_BEHAVIOR, true, "#### Time taken for TYPE_BEHAVIOR:  = %1% ms"},
            {b + JC::TYPE_PROFILE, true, "#### Time taken for TYPE_PROFILE:  = %1% ms"},
        };
        for (const Child& child : children) {
            descriptors.addController(child);
        }
    } else {
        const Child children[] = {
            {b + JC::TYPE_PATROL_READ, bk, nullptr},
            {b + JC::CONFIGURATION, true, nullptr},
            {b + JC::CONFIGURATION + TORVANE_SUBTYPE, hardwareRaid, nullptr},
            {b + JC::FW_FLASH, hardwareRaid, nullptr},
            {b + JC::TYPE_CONSISTENCY_CHECK, bk, nullptr},
            {b + JC::TYPE_LINK_SPEED, hardwareRaid, nullptr},
            {b + JC::SECURITY, true, nullptr},
            {b + JC::TYPE_PINNED_CACHE, true, "#### returning PINNED-CACHE"},
            {b + JC::TYPE_TORVANE, true, nullptr},
            {controllerPath + "/" + JC::TTY_LOG + report, hardwareRaid, nullptr},
            {b + JC::REPORT, true, nullptr},
            {controllerPath + "/" + JC::EVENT + report, true, nullptr},
            {b + JC::TYPE_PROFILE, true, "#### Time taken for TYPE_PROFILE:  = %1% ms"},
            {b + JC::TYPE_PERSONALITY, true, nullptr},
            {b + JC::TYPE_BEHAVIOR, true, nullptr},
            {b + JC::TYPE_LANE_SPEED, true, nullptr},
        };
        for (const Child& child : children) {
            descriptors.addController(child);
        }
    }
}

// The request's controller: its command-table index and its texts.
struct OperationsController {
    const _COMMAND_HELPER_INFO& table;
    std::uint16_t controllerId;
    std::string session;
    model::ControllerTarget target;
};

// The operations list of every disk of the controller.
void addDriveOperations(Descriptors& descriptors, const BasePlugin& plugin, const http::HTTPCommand& command,
                        const OperationsController& c, model::DriveMaker maker)
{
    const Clock::time_point drivesStart = Clock::now();
    {
        const PhysicalDeviceList list(c.table, c.controllerId, c.target.serverId, c.session);
        const std::unique_ptr<model::ElementOperations> lists = maker(plugin, command, c.target);
        if (list.status() == 0 && lists) {
            utils::formatted_log_t(utils::DEBUG, "pPdList->count:%1%") % list.statedCount();
            for (const PhysicalDeviceList::Entry& entry : list.entries()) {
                if (entry.scsiDevType == drovex::pdlist::kScsiTypeDisk) {
                    descriptors.addList(*lists, std::to_string(entry.deviceId));
                }
            }
        }
    }
    utils::formatted_log_t(utils::DEBUG, "#### Time taken for PhysicalDiskOperation:  = %1% ms") %
        millisecondsSince(drivesStart);
}

// The operations list of every virtual drive of the controller.
void addVirtualDriveOperations(Descriptors& descriptors, const BasePlugin& plugin,
                               const http::HTTPCommand& command, const OperationsController& c,
                               model::VirtualDriveMaker maker)
{
    std::vector<std::uint8_t> targets;
    if (model::readLogicalDriveTargets(c.table, ids::Controller(c.controllerId), c.target.serverId, c.session,
                                       targets) != 0) {
        utils::formatted_log_t(utils::DEBUG, " ************* LDList is failed for operations");
    } else {
        const std::unique_ptr<model::VirtualDriveOperations> lists = maker(plugin, command, c.target);
        utils::formatted_log_t(utils::DEBUG, "bkLdList call is successful");
        utils::formatted_log_t(utils::DEBUG, "bkLdList.ldCount:%1%") % targets.size();
        if (lists) {
            for (const std::uint8_t targetId : targets) {
                descriptors.addList(*lists, std::to_string(targetId));
            }
        }
    }
}

} // namespace

Status ControllerPlugin::getControllerOperations(const RequestTarget& params, const json::Object& /*request*/,
                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    const Clock::time_point begin = Clock::now();
    support::Reply reply(response);
    const std::string& uri = getHTTPCommand()->getRequestURI();
    const std::string base = utils::Conversion::trimPrefixURI(withoutQuery(uri));
    std::string lower = withoutQuery(uri);
    utils::StringHelper::to_lower(lower);
    const std::string controllerPath =
        utils::Conversion::trimPrefixURI(lower.substr(0, lower.find(std::string("/") + JC::OPERATIONS)));

    std::string serverId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationErrorNotFound, serverId)) {
        return reply.status();
    }
    const std::string controllerText = params.controller().text();
    const std::string session = support::sessionIdText(*getHTTPCommand());

    // A query without "returnall" (a cache-buster, say) keeps the full listing.
    std::uint8_t returnAll = 1;
    if (!getHTTPCommand()->getQuery().empty()) {
        const std::optional<std::string> returnAllText = getHTTPCommand()->findQueryValue(RETURN_ALL);
        if (returnAllText) {
            returnAll = static_cast<std::uint8_t>(leadingInteger(*returnAllText));
        } else {
            utils::formatted_log_t(utils::DEBUG, "no returnall in the query: full listing");
        }
    }
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    ids::Controller controllerId;
    if (!support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    std::string generation;
    int status = 0;
    if (!model::readGeneration(controllerId, serverId, session, generation, status)) {
        if (status == model::GENERATION_REPOSITORY_MISSING) {
            return reply.resourceReservationError();
        }
        return reply.commandFailureBadRequest(status, generation, withoutQuery(uri));
    }
    const bool bk = generation == BK_GENERATION;
    const bool hardwareRaid = !isYGVController(controllerId.value(), serverId, session);
    const ControllerOperationPaths paths{
        base + "/", controllerPath, std::string("/") + JC::OPERATIONS + "/" + JC::REPORT, bk, hardwareRaid};

    Descriptors descriptors(*this);
    addControllerOperations(descriptors, paths, returnAll == 1);
    if (returnAll == 1) {
        const OperationsController controller{*table,
                                              static_cast<std::uint16_t>(controllerId.value()),
                                              session,
                                              {serverId, controllerText, params.access()}};
        addDriveOperations(descriptors, *this, *getHTTPCommand(), controller, m_builders.driveOperations);
        addVirtualDriveOperations(descriptors, *this, *getHTTPCommand(), controller,
                                  m_builders.virtualDriveOperations);
    }
    json::Array values = descriptors.tidied();
    reply.success();
    response[JC::COUNT] = json::Number(static_cast<double>(values.Size()));
    response[JC::VALUE_S] = json::UnknownElement(std::move(values));
    utils::formatted_log_t(utils::DEBUG, "#### Time taken for ControllerOperation:  = %1% ms") %
        millisecondsSince(begin);
    return reply.status();
}

} // namespace plugins
