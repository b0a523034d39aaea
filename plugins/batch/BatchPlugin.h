#pragma once

// The batch plugin: several REST calls in one request.
//
//     POST /servers/0/batch
//     {"requests": [{"uri": "<prefix>/servers/0/session", "verb": "GET",
//                    "header": {"contentType": "application/json"}, "body": {}}]}
//
// answers {"responses": [{"response": {"body": <answer>}, "request": <echo with "id">}]}.
// Each sub-request runs in-process on this thread, one after the other, and
// is authenticated like a request of its own with the caller's session
// (BatchRules.h says which resources a batch may not reach). A batch holds
// at most `batch_max_requests` sub-requests in at most `batch_max_body_size`
// bytes, and answers at most `batch_max_answer_size` bytes: past a bound it
// is refused with 413, never cut. Its answer is due within
// `max_event_response_time` seconds: an event poll among its sub-requests
// waits no longer.

#include "plugins/framework/BasePlugin.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT BatchPlugin : public BasePlugin {
public:
    BatchPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~BatchPlugin() override;

    static const RouteTable<BatchPlugin>& routes();

private:
    http::HTTPCommand::HTTPStatus_ batchEndPoint(const RequestTarget& params, const json::Object& request,
                                                 json::Object& response);
    // Runs one sub-request, its answer due at `due`; false (and `answer`
    // left empty) when it is refused or no plugin serves it.
    bool runSubRequest(const std::string& verb, const std::string& uri, const json::Object& body,
                       http::HTTPCommand::Clock::time_point due, json::Object& answer) const;
};

} // namespace plugins
