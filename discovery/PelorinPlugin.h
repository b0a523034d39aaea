#pragma once

// The REST face of the discovery library: GET "/servers", the known servers
// with the local one marked ("isPivot"), answered without a session, and,
// for the gateway's in-process requests only, the same list with the address
// discovery heard each server at. The proxy's start-up object also reads the
// local server's own document for the registration (LocalRegistration).

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

#include "json/Object.h"

namespace plugins {

class PelorinPlugin : public BasePlugin {
public:
    PelorinPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);

    //   GET /servers               the known servers, no session
    //   GET /discoveredservers_    in-process only: each entry of the list
    //                              with "address" beside its members
    static const RouteTable<PelorinPlugin>& routes();

    // The local server's document: "value" of GET "/servers/" + the lower-case
    // server identifier, run in-process; false when it did not answer 200.
    bool readLocalDocument(json::Object& document) const;

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getDiscoveredServers(const RequestTarget& params, const json::Object& request,
                                json::Object& response);
    Status getServerAddresses(const RequestTarget& params, const json::Object& request,
                              json::Object& response);
};

} // namespace plugins
