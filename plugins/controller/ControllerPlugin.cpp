/*
 * Answers requests for one controller, handing the controller document, the diagnostic document,
 * the configuration service and the firmware flash to builders taken from the families table. A
 * handler first reads the path ids into a Target, then looks up the generation where it has to
 * choose the family itself, since the family name is derived from it. Each of these steps returns
 * false once the reply holds the answer, so the handler only has to return the reply's status. The
 * helpers are const and share just the builders and the current command; what belongs to one
 * request travels in the Target.
 */
#include "plugins/controller/ControllerPlugin.h"

#include "common/JsonConstants.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/model/FirmwareFlashChecks.h"
#include "plugins/model/OpeningFrame.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/JoinedText.h"
#include "plugins/support/ListEntries.h"
#include "plugins/support/PriorPathChecks.h"
#include "plugins/support/RequestContext.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

using constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

const char* const BK_GENERATION = "BK";
// The type the diagnostic document reports for any generation other than "BK"; the generation
// itself then goes into the subtype.
const char* const GX_TYPE = "GX";
const char* const DIAG = "diag";

} // namespace

// The builders are copied into a const member, so the caller's object may go away and the set
// cannot change during the plugin's life.
ControllerPlugin::ControllerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                                   const ControllerBuilders& builders)
    : BasePlugin(command, proxy), m_builders(builders)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

ControllerPlugin::~ControllerPlugin()
{
    LOG_FUNCTION_ENTRY();
}

// The table is built once, on the first call, and lives until the program ends, so the returned
// reference stays valid. The path text has to be declared before the table whose entries are made
// from it.
const RouteTable<ControllerPlugin>& ControllerPlugin::routes()
{
    using http::RestApi;
    using P = ControllerPlugin;
    static const std::string controller = "/servers/{server_id}/controllers/{controller_id}";
    // The two ContentByAccess resources pass the caller's access level on to builders, so their
    // answers can differ between callers of the same path.
    static const RouteTable<P> table = {
        {RestApi::GET, controller, Access::Session, &P::getControllerInfo},
        {RestApi::DELETE, controller + "/configuration", Access::Full, &P::clearConfiguration,
         support::noBody()},
        {RestApi::GET, controller + "/configurationservice", Access::Session, &P::getConfigurationService},
        {RestApi::GET, controller + "/diag", Access::Session, &P::getControllerDiagInfo,
         Terms::ContentByAccess},
        {RestApi::GET, controller + "/diagnostic", Access::Full, &P::getControllerDiagInDetail,
         &support::serverAndControllerIdsGiven, Terms::WritesFile},
        {RestApi::POST, controller + "/operations/fw-flash", Access::Full, &P::postFirmwareFlash,
         &support::serverAndControllerIdsFound, model::anyFlashBody()},
        {RestApi::GET, controller + "/operations", Access::Session, &P::getControllerOperations,
         Terms::ContentByAccess},
        {RestApi::GET, controller + "/configuration", Access::Session, &P::getConfiguration},
    };
    return table;
}

// Fills the ids of the target but leaves its generation empty; that needs lookUpGeneration
// afterwards. On false the target is untouched.
bool ControllerPlugin::readTarget(const RequestTarget& params, support::Reply& reply,
                                  support::Reply::Answer whenNoServer, Target& target) const
{
    model::OpeningPolicy policy{{model::OpeningStep::Server, model::OpeningStep::Controller}};
    // The caller chooses the answer to a bad server id: the firmware flash gives the not-found
    // variant, the other handlers here the plain validation error.
    policy.badServer = whenNoServer;
    model::OpenedTarget opened;
    if (!model::openTarget(*getHTTPCommand(), params, policy, reply, opened)) {
        return false;
    }
    target.serverId = opened.serverId;
    target.controllerText = opened.controllerText;
    target.controllerId = opened.controllerId;
    return true;
}

// Needs a target that readTarget has filled, because the lookup is keyed by its server and
// controller ids.
bool ControllerPlugin::lookUpGeneration(support::Reply& reply, Target& target) const
{
    return model::lookUpGeneration(target.controllerId, target.serverId,
                                   support::sessionIdText(*getHTTPCommand()),
                                   getHTTPCommand()->getRequestURI(), reply, target.generation);
}

Status ControllerPlugin::getControllerInfo(const RequestTarget& params, const json::Object& /*request*/,
                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    // The order matters: the short circuit keeps the lookup from running with ids that were never
    // read.
    if (!readTarget(params, reply, &support::Reply::schemaValidationError, target) ||
        !lookUpGeneration(reply, target)) {
        return reply.status();
    }
    const std::string family = model::documentFamily(target.generation);
    model::DocumentTarget document = documentTarget(target, family);
    // Set here and not in documentTarget because it depends on the response, which that method
    // does not get.
    document.valueTextDepth = support::ListEntries::writesAhead(*getHTTPCommand(), response) ? 1 : 0;
    return model::answerDocument(m_builders.families.named(family).document, *this, document, response);
}

// The generation is not carried over, so `family` must come from the same target's generation.
model::DocumentTarget ControllerPlugin::documentTarget(const Target& target, const std::string& family) const
{
    model::DocumentTarget document;
    document.serverId = target.serverId;
    document.controllerId = target.controllerId;
    document.controllerText = target.controllerText;
    document.session = support::sessionIdText(*getHTTPCommand());
    document.uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();
    // Its failures name the document's path under the family (.../servers/0/BK/controllers/0).
    document.requestUri = document.uriPrefix + "/" + JsonConstants::SERVERS + "/" + target.serverId + "/" +
                          family + "/" + JsonConstants::CONTROLLERS + "/" + target.controllerText;
    return document;
}

// The parts of `familyPath` are views into the caller's strings; they are joined during the call,
// so they need to live only that long.
Status ControllerPlugin::answerFamily(model::FamilyAnswer answer, const std::string& family,
                                      const RequestTarget& params, const Target& target,
                                      std::initializer_list<std::string_view> familyPath,
                                      const json::Object& request, json::Object& response) const
{
    // The family's answer, its failures naming the family's own path of it.
    model::FamilyTarget familyTarget = model::familyTarget(
        *getHTTPCommand(), target.serverId, params.controller(), support::joinedText(familyPath));
    // The access level comes from the routed request and has to be set before the builder is
    // called.
    familyTarget.access = params.access();
    return model::answerFamily(m_builders.families.named(family).entry(answer), *this, familyTarget, request,
                               response);
}

Status ControllerPlugin::getControllerDiagInfo(const RequestTarget& params, const json::Object& request,
                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    if (!readTarget(params, reply, &support::Reply::schemaValidationError, target)) {
        return reply.status();
    }
    const std::string& uri = getHTTPCommand()->getRequestURI();
    response[JsonConstants::URI] = json::String(uri);
    if (!lookUpGeneration(reply, target)) {
        return reply.status();
    }
    // Set again because the lookup worked on the same response through the reply; the member is
    // present whatever the lookup left there.
    response[JsonConstants::URI] = json::String(uri);
    // For example, "GX3" gives type "GX" with subtype "GX3", while "BK" gives type "BK" and no
    // subtype.
    if (target.generation == BK_GENERATION) {
        response[JsonConstants::CTRL_TYPE] = json::String(BK_GENERATION);
    } else {
        response[JsonConstants::CTRL_TYPE] = json::String(GX_TYPE);
        response[JsonConstants::SUB_TYPE] = json::String(target.generation);
    }
    const std::string family = model::documentFamily(target.generation);
    return answerFamily(model::FamilyAnswer::Diagnostic, family, params, target,
                        {"/", JsonConstants::SERVERS, "/", target.serverId, "/", family, "/",
                         JsonConstants::CONTROLLER, "/", target.controllerText, "/", DIAG},
                        request, response);
}

Status ControllerPlugin::getConfigurationService(const RequestTarget& params, const json::Object& request,
                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "ControllerPlugin:configurationService");
    support::Reply reply(response);
    Target target;
    if (!readTarget(params, reply, &support::Reply::schemaValidationError, target)) {
        return reply.status();
    }
    // No generation is looked up here: the callee gets the whole families table, and the request's
    // own URI instead of a family path.
    return controller::answerConfigurationService(m_builders.families, *this, *getHTTPCommand(),
                                                  target.serverId, params.controller(),
                                                  getHTTPCommand()->getRequestURI(), request, response);
}

Status ControllerPlugin::postFirmwareFlash(const RequestTarget& params, const json::Object& request,
                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "ControllerPlugin:postFirmwareFlash");
    support::Reply reply(response);
    Target target;
    if (!readTarget(params, reply, &support::Reply::schemaValidationErrorNotFound, target) ||
        !lookUpGeneration(reply, target)) {
        return reply.status();
    }
    // The flash has its own mapping from generation to family: a "GX2" controller has its
    // documents built by the ZQ family but is flashed through GX3. Using documentFamily here would
    // pick the wrong builder for it.
    const std::string family = model::flashFamily(target.generation);
    return answerFamily(model::FamilyAnswer::FirmwareFlash, family, params, target,
                        {"/", JsonConstants::SERVERS, "/", target.serverId, "/", family, "/",
                         JsonConstants::CONTROLLERS, "/", target.controllerText, "/",
                         JsonConstants::OPERATIONS, "/", JsonConstants::FW_FLASH},
                        request, response);
}

} // namespace plugins
