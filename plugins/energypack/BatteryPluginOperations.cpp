// The LEARN descriptor of the energy pack: GET .../energypack/Operations (the
// collection form) and GET .../energypack/operations/LEARN (the single
// form). Both read the controller information, the status, the properties
// and the design records; they differ in their answers to a bad controller
// id (400 / 404), to a missing energy pack (400 69634 / 404 {4, "Energy Pack
// Not Present"}) and to a failing status, properties or controller read
// (the command's own status and text / the mapped status).
#include "plugins/energypack/BatteryPlugin.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EnergyPack.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

// The same constant bounds the delay that delayHours accepts in LearnRequest.cpp, so the
// advertised maximum and the enforced one move together.
const std::uint64_t MAX_DELAY_HOURS = drovex::bbuproperties::kMaxDelayHours;

// Keeps the order of its arguments, which matters because readers match the isAllowed entries to
// the action entries by position.
json::Array booleans(std::initializer_list<bool> values)
{
    json::Array array;
    for (bool value : values) {
        array.Insert(json::Boolean(value));
    }
    return array;
}

json::Array texts(std::initializer_list<const char*> values)
{
    json::Array array;
    for (const char* value : values) {
        array.Insert(json::String(value));
    }
    return array;
}

} // namespace

// Shares answerLearnDescriptor with the single form; the final true picks the list answer and the
// collection's error replies.
BatteryPlugin::Status BatteryPlugin::getEnergyPackOperations(const RequestTarget& params,
                                                             const json::Object& /*request*/,
                                                             json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerLearnDescriptor(*getHTTPCommand(), params, getHTTPCommand()->getRequestURI(), response,
                                 true);
}

BatteryPlugin::Status BatteryPlugin::getEnergyPackOperationLearn(const RequestTarget& params,
                                                                 const json::Object& /*request*/,
                                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerLearnDescriptor(*getHTTPCommand(), params, getHTTPCommand()->getRequestURI(), response,
                                 false);
}

// Reads everything first and builds the descriptor afterwards, so a failing read never leaves a
// half-filled one in the response. The collection flag picks the error replies, the members and
// the wrapping, while the reads and their order are the same for both forms.
BatteryPlugin::Status BatteryPlugin::answerLearnDescriptor(const http::HTTPCommand& command,
                                                           const RequestTarget& params,
                                                           const std::string& uri, json::Object& response,
                                                           bool collection)
{
    support::Reply reply(response);
    try {
        // 2-7. Access level (asked, refusing nothing), server, table, controller.
        const bool fullAccess = params.access().full;
        Target target;
        readRequest(command, params, uri, target);
        ids::Controller controller;
        // The chain stops at the first step that fails, and that step has already put its answer
        // into reply, so returning its status is enough. The table must be reached here because it
        // is dereferenced right after.
        if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, target.serverId) ||
            !reachTable(reply, target) ||
            !support::readId(params.controller(), reply,
                             collection ? &support::Reply::schemaValidationError
                                        : &support::Reply::schemaValidationErrorNotFound,
                             controller)) {
            return reply.status();
        }
        // Set before energyPackPresent and the record reads, which take the controller from
        // target.
        target.controllerId = controller;
        const _COMMAND_HELPER_INFO& table = *target.table;
        // A failing read: the collection answers the command's own status
        // and text, the single form the mapped status.
        const auto failed = [&](int status, bool mappedInBoth) {
            // Only the design read passes true for mappedInBoth; the other reads let the
            // collection answer with the raw status and its text.
            if (collection && !mappedInBoth) {
                return reply.rawCommandFailure(status, support::errorText(table, status));
            }
            return commandFailure(reply, target, status);
        };
        // 8-9. Controller information and the energy pack.
        int status = 0;
        // False has two meanings, told apart by status: non-zero is a failed read, zero is a
        // controller that answered but has no energy pack. That is why status starts at 0.
        if (!energyPackPresent(target, status)) {
            if (status != 0) {
                return failed(status, false);
            }
            return collection ? reply.elementNotFoundAt(target.uri) : reply.energyPackNotPresent();
        }
        // 11-13. Status, properties (only checked) and design.
        const char* server = target.serverId.c_str();
        const char* session = target.session.c_str();
        // The table calls get a bare pointer and no length, so each buffer must already have its
        // record's full size.
        std::vector<std::uint8_t> bbuStatus(drovex::bbustatus::kSize, 0);
        if ((status = table.getBBUStatus(target.controllerId.value(), bbuStatus.data(), server, session)) !=
            0) {
            return failed(status, false);
        }
        // No byte of this record reaches the descriptor; the read matters only because its failure
        // ends the request.
        std::vector<std::uint8_t> properties(drovex::bbuproperties::kSize, 0);
        if ((status = table.getBBUProperties(target.controllerId.value(), properties.data(), server,
                                             session)) != 0) {
            return failed(status, false);
        }
        std::vector<std::uint8_t> design(drovex::bbudesign::kSize, 0);
        if ((status = table.getBBUDesignInfo(target.controllerId.value(), design.data(), server, session)) !=
            0) {
            return failed(status, true);
        }
        // 14. The descriptor.
        const drovex::ConstRecord statusRecord(bbuStatus.data(), bbuStatus.size());
        // The design byte counts only for a capacitor module; on another type a 1 there is
        // ignored. With full access, a capacitor module whose byte is 1 gives scheduleAllowed
        // false, while START stays allowed.
        const std::uint8_t type = statusRecord.u8(drovex::bbustatus::kType.offset);
        const bool capacitorModule = type == drovex::bbustatus::kTypeCapacitorModule;
        const bool transparent = capacitorModule && design[drovex::bbudesign::kTransparentLearn.offset] == 1;
        const bool scheduleAllowed = fullAccess && !transparent;

        json::Object descriptor;
        // The collection's request URI names the list, so the type is appended to point at the
        // operation itself; the single form's URI already does.
        descriptor[JC::SELF][JC::URI] =
            json::String(collection ? target.uri + "/" + JC::TYPE_LEARN : target.uri);
        descriptor[JC::SELF][JC::TYPE] = json::String(JC::TYPE_OPERATION);
        // Built from the controller rather than cut from target.uri, because the two forms end in
        // different paths.
        descriptor[JC::UPON][JC::URI] = json::String(
            support::controllerUri(target.serverId, target.controllerText) + "/" + JC::ENERGYPACK);
        descriptor[JC::UPON][JC::TYPE] = json::String(JC::TYPE_ENERGYPACK);
        json::Object& p = descriptor[JC::PROPERTIES];
        p[JC::TYPE] = json::String(JC::TYPE_LEARN);
        p[JC::SUB_TYPE] = json::String(JC::NONE);
        if (collection) {
            p[JC::ACTION] = texts({JC::ACTION_START, JC::ACTION_STOP, JC::ACTION_SCHEDULE});
            p[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
            p[JC::STATE] = json::String(JC::NONE);
            // Same order as the actions above: START, STOP, SCHEDULE. STOP is never offered as
            // allowed, although the collection's POST accepts it without effect.
            p[JC::IS_ALLOWED] = booleans({fullAccess, false, scheduleAllowed});
            p[JC::IS_REBOOT_REQUIRED] = booleans({false, false, false});
        } else {
            // Only the single form reports whether a learn cycle is running; the collection gives
            // a fixed state.
            const bool active = statusRecord.flag(drovex::bbustatus::kLearnActive);
            p[JC::STATE] = json::String(active ? JC::ACTIVE_U : JC::STATE_NOT_RUNNING);
            p[JC::ACTION] = texts({JC::ACTION_START, JC::ACTION_SCHEDULE});
            p[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
            p[JC::IS_ALLOWED] = booleans({fullAccess, scheduleAllowed});
            // The length follows the allowed modes listed below, one for a capacitor module and
            // four otherwise, not the two actions.
            p[JC::IS_REBOOT_REQUIRED] =
                capacitorModule ? booleans({false}) : booleans({false, false, false, false});
            json::Object& parameters = descriptor[JC::PARAMETERS];
            parameters[JC::MAX_DELAY_HOUR] = json::UInt64(MAX_DELAY_HOURS);
            parameters[JC::ALLOWED_MODE] =
                capacitorModule ? texts({JC::AUTO})
                                : texts({JC::AUTO, JC::DISABLED_U, JC::MANUAL, JC::ALERT_ONLY});
        }
        reply.success();
        // The collection wraps its one descriptor in an array with a matching count of 1; the
        // single form returns the bare object.
        if (collection) {
            json::Array values;
            values.Insert(descriptor);
            response[JC::VALUE_S] = values;
            response[JC::COUNT] = json::UInt64(1);
        } else {
            response[JC::VALUE] = descriptor;
        }
        return reply.status();
    } catch (...) {
        // Whatever is thrown above, in the reads or while building the JSON, ends here as an
        // internal failure and does not reach the caller.
        utils::formatted_log_t(utils::ERROR, "plugins::BatteryPlugin LEARN descriptor failed");
        return reply.internalFailure();
    }
}

} // namespace plugins
