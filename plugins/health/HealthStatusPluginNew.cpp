// The health status resource: its REST table, the request checks and the
// dispatch to the serving function of the element type.
#include "plugins/health/HealthStatusPluginNew.h"

#include "plugins/health/RecommendedHealthOperationsBuilder.h"
#include "plugins/model/ControllerHealth.h"
#include "plugins/model/DriveGroupHealth.h"
#include "plugins/model/DriveHealth.h"
#include "plugins/model/EnergyPackHealth.h"
#include "plugins/model/HealthSpecCache.h"
#include "plugins/model/HealthUri.h"
#include "plugins/model/ServerHealth.h"
#include "plugins/model/VirtualDriveHealth.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "utils/StringHelper.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <strings.h>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

// The body's members are read strictly: one missing or of another kind
// (where the type needs it) refuses the body.

// The element's id, read strictly: a whole "displayId" number of 16 bits.
// Nothing is cut: 0.9 or 65556 names no element, never another one.
bool displayIdMember(const json::Object& body, std::uint16_t& id)
{
    const support::StrictMember<std::uint64_t> read =
        support::strictWhole(support::memberOf(body, JC::DISPLAY_ID), 0, 0xFFFF);
    if (!read.valid()) {
        return false;
    }
    id = static_cast<std::uint16_t>(read.value);
    return true;
}

// The id the "uri" below the controller ("/physicalDevices/8") names: the
// type's collection (letter case aside) and the id in decimal digits alone,
// of 16 bits, as decimal writes it; "f" before it names a foreign virtual drive where `foreignName`
// allows it. False for any other tail.
// The id and its foreign flag: a number and a bool, which the compiler will not swap (a false report).
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool idOfTail(const std::string& tail, const char* collection, bool foreignName, std::uint16_t& id,
              bool& foreign)
{
    const std::string head = "/" + std::string(collection) + "/";
    if (tail.size() <= head.size() || ::strncasecmp(tail.c_str(), head.c_str(), head.size()) != 0) {
        return false;
    }
    std::string digits = tail.substr(head.size());
    foreign = foreignName && digits[0] == 'f';
    if (foreign) {
        digits.erase(0, 1);
    }
    const json::UnknownElement text{json::String(digits)};
    const support::StrictMember<std::uint64_t> read = support::strictDecimalText(&text, 0, 0xFFFF);
    // The id as written in decimal, without leading zeros.
    if (!read.valid() || std::to_string(read.value) != digits) {
        return false;
    }
    id = static_cast<std::uint16_t>(read.value);
    return true;
}

// The optional "deviceId" beside the "uri": absent, or the id the uri names
// as a text of decimal digits alone or as a whole number. An id that names
// another element than the uri is refused, so the health answered is always
// the one of the element the caller names.
bool deviceIdAgrees(const json::Object& body, std::uint16_t id)
{
    const json::UnknownElement* element = support::memberOf(body, JC::DEVICE_ID);
    if (element == nullptr) {
        return true;
    }
    const support::StrictMember<std::uint64_t> read = element->Is<json::String>()
                                                          ? support::strictDecimalText(element, 0, 0xFFFF)
                                                          : support::strictWhole(element, 0, 0xFFFF);
    return read.valid() && read.value == id;
}

// The members the type needs beside the common ones: the element's id and
// its flag (a virtual drive's foreign name, a server's "cluster"). A drive
// and a virtual drive are named by the uri alone; a virtual drive's optional
// "isForeign" agrees with it.
// The type and the tail: two members of one body, read side by side.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool typeMembers(const json::Object& body, const std::string& type, const std::string& tail,
                 std::uint16_t& id, bool& flag)
{
    if (type == JC::TYPE_DRIVEGROUP) {
        std::uint16_t named = 0;
        bool foreign = false;
        return displayIdMember(body, id) && idOfTail(tail, JC::DRIVE_GROUPS, false, named, foreign) &&
               named == id;
    }
    if (type == JC::TYPE_PHYSICALDEVICE) {
        bool foreign = false;
        return idOfTail(tail, JC::PHYSICAL_DEVICES, false, id, foreign) && deviceIdAgrees(body, id);
    }
    if (type == JC::TYPE_VIRTUALDRIVE) {
        const support::StrictMember<bool> foreign =
            support::strictBoolean(support::memberOf(body, JC::IS_FOREIGN));
        return !foreign.refused() && idOfTail(tail, JC::VIRTUAL_DRIVES, true, id, flag) &&
               foreign.orIfAbsent(flag) == flag && deviceIdAgrees(body, id);
    }
    if (type == JC::TYPE_SERVER) {
        const json::Boolean* cluster = json::find<json::Boolean>(body, JC::CLUSTER);
        flag = cluster != nullptr && cluster->Value();
        return cluster != nullptr;
    }
    return true;
}

// The types a health is served for, in upper case.
const std::vector<std::string>& servedTypes()
{
    static const std::vector<std::string> types = {
        JC::TYPE_ENERGYPACK,     JC::TYPE_CONNECTOR, JC::TYPE_CONTROLLER,   JC::TYPE_DRIVEGROUP,
        JC::TYPE_PHYSICALDEVICE, JC::TYPE_SERVER,    JC::TYPE_SERVERDETAIL, JC::TYPE_VIRTUALDRIVE};
    return types;
}

bool isServedType(const std::string& type)
{
    return std::find(servedTypes().begin(), servedTypes().end(), type) != servedTypes().end();
}

// The body: the element's type, whether details are asked for and its uri,
// with the members of its type each of its kind ("deviceId" a text or a
// number, checked with the uri). Checked by the handler once the path's
// values have answered, refused 400 {69633}.
const support::BodyContract& healthBody()
{
    static const support::BodyContract contract = support::checkedByHandler(
        {support::required(support::text(JC::TYPE)), support::required(support::boolean(JC::DETAILS)),
         support::required(support::text(JC::URI)), support::whole(JC::DISPLAY_ID, 0, 0xFFFF),
         support::boolean(JC::IS_FOREIGN), support::boolean(JC::CLUSTER)},
        &support::Reply::schemaValidationError);
    return contract;
}

} // namespace

HealthStatusPluginNew::HealthStatusPluginNew(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

HealthStatusPluginNew::~HealthStatusPluginNew()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<HealthStatusPluginNew>& HealthStatusPluginNew::routes()
{
    using http::RestApi;
    using P = HealthStatusPluginNew;
    static const RouteTable<P> table = {
        {RestApi::POST, "/servers/{server_id}/controllers/{controller_id}/health", Access::Session,
         &P::getHealth, healthBody()},
    };
    return table;
}

HealthStatusPluginNew::Status HealthStatusPluginNew::getHealth(const RequestTarget& params,
                                                               const json::Object& body,
                                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-4. The path's values.
    Request r;
    // Decimal digits of a controller index, never cut down to another one.
    // The value only carries the request: the body's "uri" names the element
    // (a server's health comes through controller 0, also on a server
    // without it), so a controller the server lacks is read as written, not
    // as the dispatch marked it.
    const ControllerId controller(params.controller().text());
    utils::formatted_log_t(utils::DEBUG, "controllerId = %1%") % controller.text();
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, r.serverId)) {
        return reply.status();
    }
    if (!controller.inRange()) {
        return reply.invalidUriParameterNotFound();
    }
    r.controller = controller.id();
    r.controllerText = controller.text();
    // 5. The health-spec file, read on every request (parsed again when it changed).
    const std::shared_ptr<const json::Object> spec = model::currentLocaleHealthSpec();
    if (spec == nullptr) {
        return reply.internalFailure();
    }
    r.spec = spec.get();
    r.requestUri = getHTTPCommand()->getRequestURI();
    r.session = support::sessionIdText(*getHTTPCommand());
    r.table = support::commandTable();
    const std::unique_ptr<support::RecommendedOperations> operations =
        health::recommendedHealthOperations(*this);
    r.operations = operations.get();
    // 6. The common members, then the type's own.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    const json::String* type = json::find<json::String>(body, JC::TYPE);
    const json::Boolean* details = json::find<json::Boolean>(body, JC::DETAILS);
    const json::String* uri = json::find<json::String>(body, JC::URI);
    r.type = type->Value();
    utils::StringHelper::to_upper(r.type);
    r.details = details->Value();
    // A type that names no element whose health is served names nothing to
    // answer for: refused, never answered as a health.
    if (!isServedType(r.type)) {
        const support::RuleBreach breach = {
            JC::TYPE, support::takenBy(support::oneOf(JC::TYPE, servedTypes())) + ", letter case aside",
            support::givenAs(*support::memberOf(body, JC::TYPE))};
        utils::formatted_log_t(utils::WARNING, "%1% refused: %2%") % r.requestUri % breach.text();
        return reply.refusedBecause(&support::Reply::schemaValidationError, breach.text());
    }
    model::ElementUri element;
    if (!model::checkElementUri(uri->Value(), r.serverId,
                                model::isServerType(r.type) ? std::string() : r.controllerText, element)) {
        return reply.schemaValidationError();
    }
    r.uri = element.uri;
    r.tail = element.tail;
    std::uint16_t id = 0;
    bool flag = false;
    if (!typeMembers(body, r.type, r.tail, id, flag)) {
        utils::formatted_log_t(utils::ERROR, "health request body refused: the members of %1%") % r.type;
        return reply.schemaValidationError();
    }
    // 7. The serving function of the type (a condition the health-spec file
    // lacks answers 500 {1, "failure"} from there).
    if (r.type == JC::TYPE_ENERGYPACK) {
        return model::energyPackHealthStatus(r, response);
    }
    if (r.type == JC::TYPE_CONNECTOR) {
        return getConnectorHealthStatus(r, response);
    }
    if (r.type == JC::TYPE_CONTROLLER) {
        model::TableDriveRecords drives(r);
        return model::controllerHealthStatus(r, drives, response);
    }
    if (r.type == JC::TYPE_DRIVEGROUP) {
        return model::driveGroupHealthStatus(r, ids::DriveGroup(id), response);
    }
    if (r.type == JC::TYPE_PHYSICALDEVICE) {
        return model::physicalDeviceHealthStatus(r, ids::Device(id), response);
    }
    if (r.type == JC::TYPE_SERVER) {
        return model::serverHealthStatus(r, flag, response);
    }
    if (r.type == JC::TYPE_SERVERDETAIL) {
        return model::serverDetailHealthStatus(r, response);
    }
    // A number past the target ids names no virtual drive (once there is a
    // command table to look in).
    if (r.table != nullptr && id > MAX_TARGET_ID) {
        return reply.elementNotFoundAtNotFound(r.requestUri);
    }
    return model::virtualDriveHealthStatus(r, ids::Target(static_cast<std::uint8_t>(id)), flag, response);
}

} // namespace plugins
