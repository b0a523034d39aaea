// The energy pack plugin: its REST table and the pieces its handlers share.
#include "plugins/energypack/BatteryPlugin.h"

#include "plugins/energypack/LearnRequest.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

BatteryPlugin::BatteryPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // Connects the shared table to this object, so a handler called for a route works on this
    // plugin's command.
    bindRoutes(this, routes());
}

BatteryPlugin::~BatteryPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<BatteryPlugin>& BatteryPlugin::routes()
{
    using http::RestApi;
    using P = BatteryPlugin;
    // Declared before `table` because the paths below are built from it on the first call. The GET
    // routes ask for a session, the POST routes for full access.
    static const std::string pack = "/servers/{server_id}/controllers/{controller_id}/energypack";
    static const RouteTable<P> table = {
        {RestApi::GET, pack, Access::Session, &P::getEnergyPackInfo},
        {RestApi::GET, pack + "/Operations", Access::Session, &P::getEnergyPackOperations,
         Terms::ContentByAccess},
        {RestApi::POST, pack + "/Operations", Access::Full, &P::setEnergyPackOperations,
         energypack::collectionBody()},
        {RestApi::GET, pack + "/operations/LEARN", Access::Session, &P::getEnergyPackOperationLearn,
         Terms::ContentByAccess},
        {RestApi::POST, pack + "/operations/LEARN", Access::Full, &P::setEnergyPackOperationLearn,
         energypack::learnBody()},
    };
    return table;
}

// Supplies this plugin's own command and URI to the static overload, which also serves callers
// that answer under a different URI.
void BatteryPlugin::readRequest(const RequestTarget& params, Target& target) const
{
    readRequest(*getHTTPCommand(), params, getHTTPCommand()->getRequestURI(), target);
}

// Copies texts only and validates nothing. `controllerId` and `table` stay unset until
// readControllerId and reachTable have run.
void BatteryPlugin::readRequest(const http::HTTPCommand& command, const RequestTarget& params,
                                const std::string& uri, Target& target)
{
    target.uri = uri;
    target.serverId = params.serverId();
    target.controllerText = params.controller().text();
    target.session = support::sessionIdText(command);
}

// Has to succeed before energyPackPresent or commandFailure is called, as both dereference
// `target.table` unchecked.
bool BatteryPlugin::reachTable(support::Reply& reply, Target& target)
{
    target.table = support::commandTable();
    if (target.table == nullptr) {
        reply.repositoryNotInitialized();
        return false;
    }
    return true;
}

// False has two meanings, told apart by `read`: nonzero means the command failed, 0 means the
// controller answered but has no energy pack. Callers have to test `read` before they answer.
bool BatteryPlugin::energyPackPresent(const Target& target, int& read)
{
    std::vector<std::uint8_t> ctrlInfo(drovex::ctrlinfo::kSize, 0);
    read = target.table->getControllerInfo(target.controllerId.value(), ctrlInfo.data(),
                                           target.serverId.c_str(), target.session.c_str());
    // The status is tested first, so the flag is never taken from the buffer of a failed command.
    return read == 0 &&
           drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size()).flag(drovex::ctrlinfo::kHwEnergyPack);
}

BatteryPlugin::Status BatteryPlugin::commandFailure(support::Reply& reply, const Target& target, int status)
{
    return support::answerCommandFailure(reply, *target.table, status, target.uri);
}

// Works as a chain in which each step either fills part of `target` or answers the request. After
// false, `reply` already holds the answer and the caller must only return it; after true, the
// table and controller id are set and an energy pack is present.
bool BatteryPlugin::readLearnTarget(const RequestTarget& params, support::Reply& reply, Target& target) const
{
    readRequest(params, target);
    // The order decides the answer: the table is checked before the controller id, so with no
    // table and a bad controller id the missing table is reported. The `||` also keeps later steps
    // from overwriting an earlier answer.
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, target.serverId) ||
        !reachTable(reply, target) || !support::readControllerId(params, reply, target.controllerId)) {
        return false;
    }
    int read = 0;
    if (!energyPackPresent(target, read)) {
        // A failed command is answered with its status, a controller without an energy pack as an
        // element not found at the request URI.
        if (read != 0) {
            commandFailure(reply, target, read);
        } else {
            reply.elementNotFoundAt(target.uri);
        }
        return false;
    }
    return true;
}

} // namespace plugins
