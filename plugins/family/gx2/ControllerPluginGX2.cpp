/*
 * Connects the GX2 REST resources to a per-request plugin object. Construction binds the rows of
 * routes() to this object, and a matching GET then runs one of three handlers. The controller
 * document is delegated here to gx2::answerDocument with the GX2 line selected. The flash handler
 * depends on m_builders, which is fixed at construction.
 */
#include "plugins/family/gx2/ControllerPluginGX2.h"

#include "plugins/family/common/GXLineDocumentRequest.h"

#include "utils/Logger.h"

namespace plugins {

// The builders are copied into a const member, so the caller's set need not outlive this
// constructor.
ControllerPluginGX2::ControllerPluginGX2(http::HTTPCommand* command, const BasePluginProxy* proxy,
                                         const GX2Builders& builders)
    : BasePlugin(command, proxy), m_builders(builders)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

ControllerPluginGX2::~ControllerPluginGX2()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<ControllerPluginGX2>& ControllerPluginGX2::routes()
{
    using http::RestApi;
    using P = ControllerPluginGX2;
    // Both statics are built once, on the first call, and then shared by later requests. The path
    // must be declared before the table because two rows append to it.
    static const std::string gx2Controller = "/servers/{server_id}/gx2/controller/{controller_id}";
    static const RouteTable<P> table = {
        {RestApi::GET, gx2Controller, Access::Session, &P::getControllerInfo},
        {RestApi::GET, gx2Controller + "/flashUtilization", Access::Session, &P::getFlashDetails},
        {RestApi::GET, gx2Controller + "/configurationservice", Access::Session, &P::getConfigurationService},
    };
    return table;
}

http::HTTPCommand::HTTPStatus_ ControllerPluginGX2::getControllerInfo(const RequestTarget& params,
                                                                      const json::Object& /*request*/,
                                                                      json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return gx2::answerDocument(*this, *getHTTPCommand(), params, gx3::DocumentLine::GX2, nullptr, response);
}

} // namespace plugins
