#pragma once

// The command handler of the web front. Constructing it starts the plugin
// manager, destroying it shuts the plugin manager down. `process` answers a
// body the HTTP command could not take (400, 413) and otherwise routes the
// command: to the gateway manager in a gateway installation, else to the
// plugin manager's dispatch; a gateway installation whose gateway library is
// not loaded answers 500 {5069, "Gateway error"}. An exception that reaches
// here is logged and goes on to the job, which answers its ready-made 500.

#include "launcher/HTTPCommandHandler.h"

#include "hubrex_export.h"

namespace launcher {

class HUBREX_EXPORT RESTHTTPCommandHandler : public http::HTTPCommandHandler {
public:
    RESTHTTPCommandHandler();
    ~RESTHTTPCommandHandler() override;
    RESTHTTPCommandHandler(const RESTHTTPCommandHandler&) = delete;
    RESTHTTPCommandHandler& operator=(const RESTHTTPCommandHandler&) = delete;

    void process(http::HTTPCommand* command) override;
    // The plugin manager's `wakeWaitingRequests`.
    void wakeWaitingRequests() override;

private:
    void shutdown();
};

} // namespace launcher
