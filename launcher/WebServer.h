#pragma once

// A web server of the process: `start` runs it on the calling thread until it
// stops; `stop` may be called from any thread.

#include "hubrex_export.h"

namespace http {

class HUBREX_EXPORT WebServer {
public:
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual ~WebServer();

    // The FastCGI web front of this process.
    static WebServer* get_instance();
};

} // namespace http
