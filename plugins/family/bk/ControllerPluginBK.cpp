/*
 * Binds the family's REST resources to their handlers and builds the controller document from the
 * controller's records. A GET of the document enters at getControllerInfo, which validates the
 * request; document is the second entry, for a target already resolved. Both meet in
 * answerDocument, which opens command-table access, and go on to buildControllerDocument, which
 * reads the controller record once and runs the section writers over one shared context. The
 * success status has to be set on the response before that, so that it comes first. The kind found
 * on the way travels back through a string, because the building functions are static and have no
 * plugin object to store it in.
 */
#include "plugins/family/bk/ControllerPluginBK.h"

#include "plugins/family/bk/BKControllerKind.h"
#include "plugins/family/bk/BKWriteBodies.h"
#include "plugins/family/bk/ControllerPropertiesChange.h"
#include "plugins/family/bk/CountsSection.h"
#include "plugins/family/bk/FirmwareLimitsSection.h"
#include "plugins/family/bk/HardwareSection.h"
#include "plugins/family/bk/IdentitySection.h"
#include "plugins/family/bk/PropertiesSection.h"
#include "plugins/family/bk/SchedulesLinksSection.h"
#include "plugins/family/bk/SupportSection.h"
#include "plugins/family/common/BKDocumentContext.h"
#include "plugins/family/common/CommandTableAccess.h"
#include "plugins/family/common/HealthInterfacesSection.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/model/FirmwareFlashChecks.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/BuiltMember.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PriorPathChecks.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Builder.h"
#include "json/Elements.h"

#include <cstring>

namespace plugins {

using JC = constants::JsonConstants;

ControllerPluginBK::ControllerPluginBK(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

ControllerPluginBK::~ControllerPluginBK()
{
    LOG_FUNCTION_ENTRY();
}

// The table and the path strings are function-local statics, built on the first call and then
// shared by every plugin object, so nothing specific to one request may go into a row.
const RouteTable<ControllerPluginBK>& ControllerPluginBK::routes()
{
    using http::RestApi;
    using P = ControllerPluginBK;
    // The paths differ by a single letter: "controller" here is the prefix of
    // /configurationservice and /diag, while the plural below serves the document itself and the
    // firmware flash.
    static const std::string bkController = "/servers/{server_id}/bk/controller/{controller_id}";
    static const std::string bkControllers = "/servers/{server_id}/bk/controllers/{controller_id}";
    static const std::string controller = "/servers/{server_id}/controllers/{controller_id}";
    static const std::string cacheable = "/bk/controller/{controller_id}/cacheableLogicalDrives";
    // A row gives method, path, who may call, and handler; each POST and PUT row also ends in the
    // contract for its body. For example, bkController + "/diag" becomes
    // "/servers/{server_id}/bk/controller/{controller_id}/diag".
    static const RouteTable<P> table = {
        {RestApi::GET, bkControllers, Access::Session, &P::getControllerInfo},
        {RestApi::GET, bkController + "/configurationservice", Access::Session, &P::getConfigurationService},
        {RestApi::GET, controller + "/getTime", Access::InProcess, &P::getControllerTime},
        {RestApi::POST, controller + "/setTime", Access::InProcessFullOrMonitor, &P::setControllerTime,
         support::noBody()},
        {RestApi::GET, bkController + "/diag", Access::Session, &P::getControllerDiagInfo,
         &support::serverIdGiven, Terms::SessionCookie | Terms::ContentByAccess},
        {RestApi::GET, cacheable, Access::Session, &P::getManageCacheInfo, Terms::ContentByAccess},
        {RestApi::POST, cacheable, Access::Full, &P::enableCaching, bk::cacheableDrivesBody()},
        {RestApi::POST, bkControllers + "/operations/fw-flash", Access::Full, &P::postFirmwareFlash,
         model::flashBody(model::FlashLine::BK)},
        {RestApi::PUT, controller, Access::Full, &P::updateControllerProp, bk::propertiesBody()},
    };
    return table;
}

void ControllerPluginBK::setControllerKind(const drovex::ConstRecord& ctrlInfo)
{
    LOG_FUNCTION_ENTRY();
    applyKind(bk::controllerKindOf(ctrlInfo));
}

// Keeps the kind text and the five flags in step. Each flag is assigned rather than just raised,
// so a second call clears the earlier kind, and a text that matches none of the constants leaves
// all five false.
void ControllerPluginBK::applyKind(const std::string& kind)
{
    m_controllerKind = kind;
    m_isPZK = kind == bk::KIND_PZK;
    m_isHVN = kind == bk::KIND_HVN;
    m_isBK = kind == bk::KIND_BK;
    m_isYGV = kind == bk::KIND_YGV;
    m_isIBK = kind == bk::KIND_IBK;
}

// Decided from the record alone, not from m_isYGV, so it can be asked before a kind has been
// applied.
bool ControllerPluginBK::isYGVController(const drovex::ConstRecord& ctrlInfo)
{
    LOG_FUNCTION_ENTRY();
    return bk::isSoftwareRaid(ctrlInfo);
}

std::string ControllerPluginBK::getBehaviorConfigOption(const bk::Bytes& autoConfig)
{
    LOG_FUNCTION_ENTRY();
    drovex::ConstRecord record(autoConfig.data(), autoConfig.size());
    // The option text is looked up by a 16-bit value, so the field is narrowed here; bits above
    // the low 16 would not take part.
    return bk::behaviorConfigOptionText(
        static_cast<std::uint16_t>(record.get(drovex::autoconfig::kAutoCfgOption)));
}

std::string ControllerPluginBK::getBehaviorSmartMode(const bk::Bytes& autoConfig)
{
    LOG_FUNCTION_ENTRY();
    drovex::ConstRecord record(autoConfig.data(), autoConfig.size());
    // Just 1, 2 and 3 have a text of their own; 0 or 4, for example, falls through to the default
    // text.
    switch (record.get(drovex::autoconfig::kSmartMode)) {
    case 1:
        return JC::DISABLED_U;
    case 2:
        return JC::SMART_MODE_UNIT_ATTENTION;
    case 3:
        return JC::SMART_MODE_RECOVERED_ERROR;
    default:
        return JC::VALUE_DEFAULT;
    }
}

void ControllerPluginBK::populateMaxLimit(json::Object& maxLimit, std::uint8_t behaviourMode,
                                          const drovex::ConstRecord& ctrlInfo)
{
    json::ObjectBuilder builder(maxLimit);
    bk::populateMaxLimit(builder, behaviourMode, ctrlInfo);
}

namespace {

// The sections of "properties" after the controller's ids; false when a
// failed read ends the document there (the failure is in "status").
bool writePropertySections(bk::BKDocumentContext& context, json::ObjectBuilder& properties)
{
    // Members appear in the order of these calls. Counts and properties are the two sections that
    // can end the document; what was written before them stays in the response.
    bk::writeIdentity(context, properties);
    bk::writePersonalityAndProfile(context, properties);
    bk::writeHealthAndInterfaces(context, properties);
    if (!bk::writeCounts(context, properties)) {
        return false;
    }
    bk::writeSupportSecurityCluster(context, properties);
    bk::writeFirmwareAndLimits(context, properties);
    bk::writeHardware(context, properties);
    if (!bk::writeProperties(context, properties)) {
        return false;
    }
    bk::writeSchedules(context, properties);
    return true;
}

} // namespace

http::HTTPCommand::HTTPStatus_ ControllerPluginBK::buildControllerDocument(bk::BKControllerAccess& access,
                                                                           const DocumentRequest& request,
                                                                           json::Object& response,
                                                                           std::string& kind)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    reply.success();
    // The context is set up over this zero-filled buffer before the record is read. The read below
    // fills the same buffer, which is why context.ctrlInfo can be used afterwards without being
    // set again.
    bk::Bytes ctrlInfo(drovex::ctrlinfo::kSize, 0);
    bk::BKDocumentContext context(access, ctrlInfo, reply);
    context.serverId = request.serverId;
    context.controllerIdText = request.controllerIdText;
    context.requestUri = request.requestUri;
    context.uriPrefix = request.uriPrefix;
    context.selfUri = family::controllerSelfUri(request);

    support::BuiltMember value(response, JC::VALUE, request.valueTextDepth);
    family::writeDocumentSelf(request, value.builder());
    {
        // The inner block ends the life of the "properties" builder before the links are added, so
        // the links become a sibling of "properties" inside the value.
        json::ObjectBuilder properties = value.builder().AddObject(JC::PROPERTIES);
        // Written before the first controller read, so a document whose read fails still says
        // which controller it is about.
        family::writeDocumentIds(request, properties);
        int status = access.getControllerInfo(ctrlInfo);
        if (status != 0) {
            bk::writeCommandFailure(context, status);
            return reply.status();
        }
        // Handed to the caller before the sections run, so the kind is known even when a later
        // section ends the document early. After a failed record read it stays as the caller
        // passed it.
        kind = bk::controllerKindOf(context.ctrlInfo);
        context.kind = kind;
        context.softwareRaid = bk::isSoftwareRaid(context.ctrlInfo);
        if (!writePropertySections(context, properties)) {
            return reply.status();
        }
    }
    // Reached when every section went through; a document ended early has no links.
    bk::writeLinks(context, value.builder());
    return reply.success();
}

http::HTTPCommand::HTTPStatus_ ControllerPluginBK::answerDocument(const BasePlugin& plugin,
                                                                  const DocumentRequest& request,
                                                                  const std::string& session,
                                                                  json::Object& response, std::string& kind)
{
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    // Without a command table no controller can be reached, so the answer is the bare document
    // frame with the not-initialized status, and kind is left untouched.
    if (table == nullptr) {
        family::writeDocumentFrame(request, response);
        return support::Reply(response).repositoryNotInitialized();
    }
    // The controller id is unwrapped without a test, so callers must pass a request that has
    // already been validated.
    bk::CommandTableAccess access(*table, plugin, request.controllerId.value(), request.serverId, session);
    // Has to precede the build, since the sections read through this access object.
    access.useHealthSpec(request.healthSpec);
    return buildControllerDocument(access, request, response, kind);
}

http::HTTPCommand::HTTPStatus_ ControllerPluginBK::document(const BasePlugin& plugin,
                                                            const model::DocumentTarget& target,
                                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply(response).success(); // "status" leads the document
    // Needed for the call and then dropped: this static entry has no object whose kind could be
    // updated.
    std::string kind;
    return answerDocument(plugin, family::documentRequestOf(target), target.session, response, kind);
}

http::HTTPCommand::HTTPStatus_ ControllerPluginBK::getControllerInfo(const RequestTarget& params,
                                                                     const json::Object& /*request*/,
                                                                     json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    reply.success();
    DocumentRequest document;
    // On false the refusal is already in the reply, and the controller is not contacted.
    if (!family::readDocumentRequest(params, *getHTTPCommand(), response, reply, document)) {
        return reply.status();
    }
    std::string kind;
    const http::HTTPCommand::HTTPStatus_ status =
        answerDocument(*this, document, support::sessionIdText(*getHTTPCommand()), response, kind);
    // An empty kind means the command table was missing or the controller record could not be
    // read. Applying it would wipe the kind and flags this object holds, so they are kept.
    if (!kind.empty()) {
        applyKind(kind);
    }
    return status;
}

} // namespace plugins
