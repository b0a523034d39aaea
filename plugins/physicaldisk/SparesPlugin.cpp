#include "plugins/physicaldisk/SparesPlugin.h"

#include "plugins/model/SpareDocument.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "json/Elements.h"

#include <memory>

namespace plugins {

SparesPlugin::SparesPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

SparesPlugin::~SparesPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<SparesPlugin>& SparesPlugin::routes()
{
    using http::RestApi;
    static const std::string spares = "/servers/{server_id}/controllers/{controller_id}/spares";
    static const RouteTable<SparesPlugin> table = {
        {RestApi::GET, spares, Access::Session, &SparesPlugin::getSparesList},
        {RestApi::GET, model::SPARE_ROUTE, Access::Session, &SparesPlugin::getSparesInfo},
    };
    return table;
}

SparesPlugin::Status SparesPlugin::getSparesList(const RequestTarget& params, const json::Object& /*request*/,
                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    std::unique_ptr<model::ControllerSpares> spares;
    const model::OperationReader operations = support::childValueReader(*this);
    if (model::openSpares(operations, params, getHTTPCommand()->getRequestURI(),
                          support::sessionIdText(*getHTTPCommand()), nullptr, spares, reply) == nullptr) {
        return reply.status();
    }
    // 1. Every spare record with a drive, in configuration order, over the
    // records read once for the list.
    const support::ConfigDataView view = spares->configuration();
    json::Array values;
    for (std::size_t i = 0; i < view.spareCount(); ++i) {
        const support::SpareRecordView spare = view.spare(i);
        if (model::isShownSpare(spare)) {
            values.Insert(spares->document(spare));
        }
    }
    // 2.
    reply.success();
    response["count"] = json::UInt64(values.Size());
    response["values"] = values;
    return reply.status();
}

SparesPlugin::Status SparesPlugin::getSparesInfo(const RequestTarget& params, const json::Object& /*request*/,
                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return model::answerSpare(support::childValueReader(*this), params, getHTTPCommand()->getRequestURI(),
                              support::sessionIdText(*getHTTPCommand()), nullptr, response);
}

} // namespace plugins
