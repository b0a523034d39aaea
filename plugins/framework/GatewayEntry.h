#pragma once

// What the request core asks of the Gateway plugin library in a gateway
// installation: the library hands out its gateway manager through its
// export "getInstance", and the REST command handler sends every command
// through it. An interface, so that neither the launcher names the gateway
// nor the gateway the launcher.

#include "http/HTTPCommand.h"

namespace plugins {

class GatewayEntry {
public:
    virtual http::HTTPCommand::HTTPStatus_ execute(http::HTTPCommand* command) = 0;

protected:
    GatewayEntry() = default;
    ~GatewayEntry() = default;
    GatewayEntry(const GatewayEntry&) = delete;
    GatewayEntry& operator=(const GatewayEntry&) = delete;
};

} // namespace plugins
