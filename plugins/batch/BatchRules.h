#pragma once

// What a batch may run. Its sub-requests are authenticated like requests of
// their own; the server's internal resources ("/event_", "/user_",
// "/nextEventSubscriptionUri_"), the batch itself and the login resource (a batched login would echo its
// password in the answer) are refused and answer like a path that no plugin serves.

#include "http/RestApi.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace batch {

// True when the registered REST API may not run inside a batch.
HUBREX_EXPORT bool refusedInBatch(const http::RestApi& registered);

// The path of a sub-request as the web front would pass it: the part before
// "?" in lower case, and the query separately.
HUBREX_EXPORT void splitSubRequestPath(const std::string& path, std::string& lowerPath, std::string& query);

} // namespace batch
} // namespace plugins
