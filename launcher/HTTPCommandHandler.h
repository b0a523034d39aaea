#pragma once

// Whatever processes a command: decides its response status and body.

#include "http/HTTPCommand.h"

#include "hubrex_export.h"

namespace http {

class HUBREX_EXPORT HTTPCommandHandler {
public:
    virtual ~HTTPCommandHandler();
    virtual void process(HTTPCommand* command) = 0;
    // The web front stops: requests that wait for something that may take
    // long end their waits now, before the front waits for the running ones.
    virtual void wakeWaitingRequests() {}
};

} // namespace http
