// GET /servers/{server_id}/controller/{controller_id}/arrayhelper: the array
// scan of one controller (plugins/model/ArrayHelperScan.h has its steps).
#include "plugins/drivegroup/DriveGroupHelper.h"

#include "plugins/model/ArrayHelperScan.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"

namespace plugins {

using Status = http::HTTPCommand::HTTPStatus_;

DriveGroupHelper::DriveGroupHelper(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // Ties the shared route table to this object, so the handler named there runs on this
    // instance.
    bindRoutes(this, routes());
}

DriveGroupHelper::~DriveGroupHelper()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<DriveGroupHelper>& DriveGroupHelper::routes()
{
    using http::RestApi;
    using P = DriveGroupHelper;
    // One table serves all instances. It is static because routes() returns a reference, which
    // must outlive the call.
    static const RouteTable<P> table = {
        {RestApi::GET, "/servers/{server_id}/controller/{controller_id}/arrayhelper", Access::Session,
         &P::scanAllArrays},
    };
    return table;
}

Status DriveGroupHelper::scanAllArrays(const RequestTarget& params, const json::Object& /*request*/,
                                       json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // The ids go on as the request gave them, with no check here; scanArrays gets `reply` to
    // answer a failure.
    const model::ArrayScanTarget target{params.serverId(), params.controller(),
                                        support::sessionIdText(*getHTTPCommand()),
                                        getHTTPCommand()->getRequestURI()};
    // An empty document means the scan did not succeed, and the status is then taken from `reply`.
    if (const model::ArrayHelperCache::Document document = model::scanArrays(target, reply)) {
        // Copies the document, so later changes to `response` do not reach the one the scan
        // returned.
        response = *document;
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
    return reply.status();
}

} // namespace plugins
