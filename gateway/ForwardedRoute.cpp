/*
 * Derives the flags of a forward from its verb and the registered template; only the upload test
 * looks at the request's own path.
 */
#include "gateway/ForwardedRoute.h"

#include "plugins/support/UploadForm.h"
#include "utils/StringHelper.h"

namespace gateway {

ForwardedRoute classifyRoute(const http::RestApi& registered, const http::RestApi& request)
{
    ForwardedRoute route;
    const http::RestApi::RestVerb_ verb = registered.get_verb();
    const bool loginResource =
        utils::StringHelper::compare_ignore_case(registered.get_uri(), "/servers/{server_id}/login");
    route.login = loginResource && verb == http::RestApi::POST;
    route.logout = loginResource && verb == http::RestApi::DELETE;
    route.upload = verb == http::RestApi::POST && plugins::support::isUploadPath("POST", request.get_uri());
    const http::RestApi::Segments& segments = registered.get_segments();
    // The size test has to come first: with a single segment, size() - 2 would wrap around and
    // index far outside the list.
    route.report = verb == http::RestApi::POST && segments.size() >= 2 &&
                   segments[segments.size() - 2].folded == "operations" && segments.back().folded == "report";
    // Login and logout are exempt, as the other verbs are.
    route.needsFullAccess =
        (verb == http::RestApi::POST || verb == http::RestApi::PUT || verb == http::RestApi::DELETE) &&
        !loginResource;
    return route;
}

} // namespace gateway
