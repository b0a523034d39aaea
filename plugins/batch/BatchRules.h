#pragma once

// What a batch may run. Its sub-requests are authenticated like requests of
// their own; the server's internal resources ("/event_", "/user_",
// "/nextEventSubscriptionUri_"), the batch itself and the login resource (a batched login would echo its
// password in the answer) are refused and answer like a path that no plugin serves.

#include "http/RestApi.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace batch {

// True when the registered REST API may not run inside a batch.
HUBREX_EXPORT bool refusedInBatch(const http::RestApi& registered);

// The path of a sub-request as the web front would pass it: the part before
// "?" in lower case, and the query separately.
HUBREX_EXPORT void splitSubRequestPath(const std::string& path, std::string& lowerPath, std::string& query);

// The "body" of a sub-request's echo: empty for a sub-request that did not
// run (refused, unknown or not authenticated: nothing of what it carried goes
// back), otherwise the body sent less every "password" member (any letter
// case) at any depth, in objects and in arrays.
HUBREX_EXPORT json::Object echoedBody(const json::Object& body, bool ran);

} // namespace batch
} // namespace plugins
