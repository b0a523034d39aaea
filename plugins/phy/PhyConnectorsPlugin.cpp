// The PHY and connector plugin: its REST table and the start, the child
// lists and the list answer that its handlers share.
#include "plugins/phy/PhyConnectorsPlugin.h"

#include "plugins/model/OpeningFrame.h"
#include "plugins/model/PhyRecords.h"
#include "plugins/phy/SpeedBodies.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "utils/System.h"
#include "json/Elements.h"

namespace plugins {

using constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;
using HTTP = http::HTTPCommand;

PhyConnectorsPlugin::PhyConnectorsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // Every plugin object binds the same static table, so a route is added or changed in routes()
    // alone.
    bindRoutes(this, routes());
}

PhyConnectorsPlugin::~PhyConnectorsPlugin()
{
    LOG_FUNCTION_ENTRY();
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. elementPathsKeepTexts also searches it by handler and goes by the first row it
// finds, so a handler whose paths a list builds must not stand in two rows with different
// templates.
const RouteTable<PhyConnectorsPlugin>& PhyConnectorsPlugin::routes()
{
    using P = PhyConnectorsPlugin;
    // Declared before the table because the table's initializer puts it in front of each path.
    static const std::string c = "/servers/{server_id}/controllers/{controller_id}";
    static const RouteTable<P> table = {
        {http::RestApi::GET, c + "/phys/{phy_id}/operations/LINK-SPEED", Access::Session,
         &P::getControllerPhyLinkSpeed, Terms::ContentByAccess},
        {http::RestApi::POST, c + "/phys/{phy_id}/operations/LINK-SPEED", Access::Full,
         &P::setControllerPhyLinkSpeed, phy::linkSpeedBody()},
        {http::RestApi::GET, c + "/phys", Access::Session, &P::getControllerPhys},
        {http::RestApi::GET, c + "/phys/{phy_id}", Access::Session, &P::getControllerPhyInfo},
        {http::RestApi::GET, c + "/connectors", Access::Session, &P::getControllerConnectors},
        {http::RestApi::GET, c + "/connectors/{connector_id}", Access::Session,
         &P::getControllerConnectorInfo},
        {http::RestApi::GET, c + "/connectors/{connector_id}/phys", Access::Session,
         &P::getControllerConnectorSpecificPhys},
        {http::RestApi::GET, c + "/phys/{phy_id}/operations", Access::Session,
         &P::getControllerSpecificPhyOperations, Terms::ContentByAccess},
        {http::RestApi::GET, c + "/lanes", Access::Session, &P::getControllerLanes},
        {http::RestApi::GET, c + "/lanes/{lane_id}", Access::Session, &P::getControllerLane},
        {http::RestApi::GET, c + "/lanes/{lane_id}/operations/LANE-SPEED", Access::Session,
         &P::getControllerLaneOperation, Terms::ContentByAccess},
        {http::RestApi::POST, c + "/lanes/{lane_id}/operations/LANE-SPEED", Access::Full,
         &P::setControllerLaneOperation, phy::laneSpeedBody()},
    };
    return table;
}

// Collects the opening steps this request needs, lets model::openTarget run them, copies the
// result into `target` and ends with the read of the controller record. On false the reply already
// holds the answer, so a caller just returns reply.status().
bool PhyConnectorsPlugin::start(const RequestTarget& params, support::Reply& reply, bool checkServerId,
                                std::optional<PathValue> element, BadId badId, Target& target,
                                Bytes& ctrlInfo) const
{
    model::OpeningPolicy policy;
    // Without this step an empty server id is not answered here; setControllerPhyLinkSpeed starts
    // that way.
    if (checkServerId) {
        policy.steps.push_back(model::OpeningStep::Server);
    }
    policy.steps.push_back(model::OpeningStep::Table);
    policy.steps.push_back(model::OpeningStep::Controller);
    // The lists pass no element, so neither the step nor the kind of path value is set for them.
    if (element) {
        policy.steps.push_back(model::OpeningStep::Element);
        policy.element = *element;
    }
    // A number that does not fit is answered like one that is no number.
    policy.badController = badId == BadId::InvalidElement ? &support::Reply::invalidElementId
                                                          : &support::Reply::schemaValidationErrorNotFound;
    // One BadId covers both numbers, so a bad controller id and a bad element id get the same kind
    // of answer.
    policy.badElement = policy.badController;
    model::OpenedTarget opened;
    const bool opens = model::openTarget(*getHTTPCommand(), params, policy, reply, opened);
    // The texts and the table are copied before the outcome is looked at, so `target` takes over
    // what the opening filled in even when it failed.
    target.uri = opened.uri;
    target.session = opened.session;
    target.serverId = opened.serverId;
    target.controllerText = opened.controllerText;
    target.elementText = opened.elementText;
    target.table = opened.table;
    target.fullAccess = params.access().full;
    // This return must come before the numbers are taken: a failed opening need not have produced
    // a controller number, and the table that the last read goes through may not be there either.
    if (!opens) {
        return false;
    }
    target.controllerId = static_cast<std::uint16_t>(opened.controllerId.value());
    target.element = opened.element.number();
    return readRecord(target, reply, target.table->getControllerInfo, drovex::ctrlinfo::kSize, ctrlInfo);
}

// The read function gets a bare pointer and no length, so `size` must be the full size of the
// record that `read` writes; a smaller value would let it write past the buffer.
bool PhyConnectorsPlugin::readRecord(const Target& target, support::Reply& reply, RecordRead read,
                                     std::size_t size, Bytes& record) const
{
    // Drops whatever the caller's buffer held, so bytes the read does not fill are zero and not
    // left over from an earlier record.
    record.assign(size, 0);
    // A null entry means the command table does not offer this read; it is answered here because
    // calling it would be undefined.
    if (read == nullptr) {
        reply.repositoryNotInitialized();
        return false;
    }
    // Zero is success. Any other status is turned into the answer by answerCommandFailure, which
    // gets the request URI to go with it.
    const int status =
        read(target.controllerId, record.data(), target.serverId.c_str(), target.session.c_str());
    if (status != 0) {
        support::answerCommandFailure(reply, *target.table, status, target.uri);
        return false;
    }
    return true;
}

// For reads whose failure the caller handles itself, since no reply is passed in. After false the
// record still has `size` bytes, but their content must not be relied on.
bool PhyConnectorsPlugin::recordRead(const Target& target, RecordRead read, std::size_t size, Bytes& record)
{
    record.assign(size, 0);
    // The null test has to stand first: && then skips the call when the table has no such entry.
    return read != nullptr &&
           read(target.controllerId, record.data(), target.serverId.c_str(), target.session.c_str()) == 0;
}

// The order of the two calls matters: target.table is set by start, and || evaluates the second
// read, which goes through that table, only once start has succeeded.
bool PhyConnectorsPlugin::startAtPhy(const RequestTarget& params, support::Reply& reply, BadId badId,
                                     Target& target, Bytes& ctrlInfo, Bytes& phys) const
{
    if (!start(params, reply, true, PathValue::Phy, badId, target, ctrlInfo) ||
        !readRecord(target, reply, target.table->getControllerPhyConnectionsInfo,
                    drovex::phyconnections::kSize, phys)) {
        return false;
    }
    // PHY numbers count from zero, so with 8 entries 0 to 7 pass and 8 is answered as not found.
    // getControllerPhyInfo indexes the entries with target.element and relies on this check.
    if (target.element >= model::phyEntries(phys).size()) {
        reply.elementNotFoundAt(target.uri);
        return false;
    }
    return true;
}

// Session, server, controller, table and access stay those of the list request; only what names
// the element changes. For element 5 the text becomes "5" and the number 5.
PhyConnectorsPlugin::Target PhyConnectorsPlugin::elementTarget(const Target& target, const std::string& uri,
                                                               std::uint32_t element)
{
    Target found = target;
    found.uri = uri;
    found.elementText = std::to_string(element);
    found.element = element;
    return found;
}

// Tries the handler's template on a sample path, with "0" standing for any element number. The
// base /servers/0/controllers/1/phys, matched for getControllerPhyInfo, gives server "0" and
// controller "1"; the result is true only if `target` holds these same texts.
bool PhyConnectorsPlugin::elementPathsKeepTexts(const Target& target, ElementHandler handler,
                                                const std::string& base) const
{
    // An element path is made of the request path as sent: another case of a
    // literal keeps the route, but an escape or a dot segment, which this
    // request's path shows resolved, can take the element's GET to other
    // texts or to another route.
    for (const Route<PhyConnectorsPlugin>& route : routes()) {
        // The handler pointer identifies the row, and the first row that has it decides the
        // result.
        if (route.handler == handler) {
            http::RestApi::ParameterMap values;
            return http::RestApi::matchSegments(http::RestApi::splitSegments(route.uriTemplate),
                                                http::RestApi::splitSegments(base + "/0"),
                                                &values) == http::RestApi::Match::EQUAL &&
                   values[RequestTarget::SERVER_ID] == target.serverId &&
                   values[RequestTarget::CONTROLLER_ID] == target.controllerText;
        }
    }
    // A handler without a row gives false, which sends elementValues to child requests.
    return false;
}

// Chooses one way for the whole list: build each document in place, or ask for each by a child
// request. The choice can be made once because the element paths differ only in their last number.
json::Array PhyConnectorsPlugin::elementValues(const Target& target, ElementHandler handler,
                                               const std::vector<std::uint32_t>& elements,
                                               const ElementBuild& build) const
{
    json::Array documents;
    // With nothing to build, the path work is skipped and the list is simply empty.
    if (elements.empty()) {
        return documents;
    }
    const std::string base = childBase();
    if (!elementPathsKeepTexts(target, handler, base)) {
        for (const std::uint32_t element : elements) {
            json::Object child;
            // A sub-request: the element's path is made of the texts this
            // request was sent with, and only the dispatch can tell which
            // route and values they name; each entry is what that GET answers.
            if (support::getChild(*this, base + "/" + std::to_string(element), json::Object(), child) ==
                HTTP::HTTP_SUCCESS_OK) {
                // Other statuses add nothing, so the array can be shorter than `elements`.
                documents.Insert(child[JsonConstants::VALUE]);
            }
        }
        return documents;
    }
    // childBase() has the URI prefix cut off, but an element's "self" URI carries it, so it is put
    // back here. The child requests above take the path without it.
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix() + base + "/";
    // The position counts within `elements` and is not the element's number: for the elements 4
    // and 6, element 6 has position 1. A builder finds its entry by position when its entries run
    // parallel to `elements`.
    for (std::size_t position = 0; position < elements.size(); ++position) {
        const std::uint32_t element = elements[position];
        // A fresh object for each element, so nothing carries over from one that `build` refused.
        json::Object value;
        if (build(elementTarget(target, prefix + std::to_string(element), element), position, value)) {
            documents.Insert(std::move(value));
        }
    }
    return documents;
}

// The count is passed separately and not taken from the array, because elementValues may leave
// elements out; "count" can therefore be larger than the number of "values".
PhyConnectorsPlugin::Status PhyConnectorsPlugin::answerList(support::Reply& reply, json::Object& response,
                                                            std::uint64_t count, json::Array values)
{
    const Status status = reply.success();
    response[JsonConstants::COUNT] = json::UInt64(count);
    response[JsonConstants::VALUE_S] = std::move(values);
    return status;
}

// Uses the controller's text as matched and not its number, so links repeat the identifier the
// client sent. Server "0" and controller "1" give the prefix followed by /servers/0/controllers/1.
std::string PhyConnectorsPlugin::controllerUri(const Target& target)
{
    return utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" + target.serverId +
           "/controllers/" + target.controllerText;
}

// The query goes first, because a trailing slash stands in front of it:
// /servers/0/controllers/1/phys/?a=b becomes .../phys/ and then .../phys.
std::string PhyConnectorsPlugin::childBase() const
{
    std::string path = utils::Conversion::trimPrefixURI(getHTTPCommand()->getRequestURI());
    const std::size_t query = path.find('?');
    if (query != std::string::npos) {
        path.erase(query);
    }
    // Removes repeated slashes too. The test for empty must come first, since back() on an empty
    // string is undefined.
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// Only this host's address is lowered; the server id is compared as given, so it matches in lower
// case only. setControllerPhyLinkSpeed uses the result to choose between its two success answers.
bool PhyConnectorsPlugin::isLocalServer(const std::string& serverId)
{
    std::string local = utils::System::get_instance()->getMACAddress();
    utils::StringHelper::to_lower(local);
    return serverId == "0" || serverId == local;
}

json::Object PhyConnectorsPlugin::healthOptimal()
{
    json::Object health;
    health[JsonConstants::STATE] = json::String(JsonConstants::HEALTH_OPTIMAL);
    return health;
}

// Collection, type and operation of one descriptor: constants of each caller.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object PhyConnectorsPlugin::speedDescriptor(const Target& target, const std::string& collection,
                                                  const std::string& uponType, const std::string& operation,
                                                  bool allowed)
{
    json::Object descriptor;
    // "self" is the operation's own URI, so target.uri must name the operation. A caller that
    // answers another path first makes a fitting target with elementTarget.
    descriptor[JsonConstants::SELF][JsonConstants::URI] = json::String(target.uri);
    descriptor[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_OPERATION);
    // "upon" points at the whole collection, such as .../controllers/1/phys, and not at the single
    // element.
    descriptor[JsonConstants::UPON][JsonConstants::URI] =
        json::String(controllerUri(target) + "/" + collection);
    descriptor[JsonConstants::UPON][JsonConstants::TYPE] = json::String(uponType);
    // A reference into the descriptor, so the members set below need no copying back.
    json::Object& properties = descriptor[JsonConstants::PROPERTIES];
    properties[JsonConstants::TYPE] = json::String(operation);
    properties[JsonConstants::SUB_TYPE] = json::String(JsonConstants::NONE);
    // The action, its permission and its reboot flag are separate arrays with one entry each, all
    // for the same action. A second action would need an entry in each of the three, in the same
    // order.
    json::Array actions;
    actions.Insert(json::String(JsonConstants::ACTION_SET));
    properties[JsonConstants::ACTION] = actions;
    properties[JsonConstants::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    json::Array isAllowed;
    isAllowed.Insert(json::Boolean(allowed));
    properties[JsonConstants::IS_ALLOWED] = isAllowed;
    json::Array rebootRequired;
    rebootRequired.Insert(json::Boolean(false));
    properties[JsonConstants::IS_REBOOT_REQUIRED] = rebootRequired;
    properties[JsonConstants::STATE] = json::String(JsonConstants::NONE);
    return descriptor;
}

} // namespace plugins
