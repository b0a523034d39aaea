#pragma once

// Each user's list of managed servers (the servers a gateway manages for
// that user, each with the login the gateway opens sessions there with), and
// the user's own document. The list lives in the user's list file
// (ManagedServerList), kept apart for users of the same name who logged in
// by different kinds of login; a server can be added only when discovery
// lists it.
//
// "password" of an entry's login never leaves the server through these
// resources, in-process requests included: a batch runs its sub-requests
// in-process for outside clients. The gateway reads stored logins from the
// list itself.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

namespace plugins {

class ManagedServerPlugin : public BasePlugin {
public:
    ManagedServerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);

    //   GET    /managedservers                         the caller's list
    //   POST   /managedservers                         add a server discovery lists
    //   GET    /managedservers/{managedservers_id}     one entry
    //   PUT    /managedservers/{managedservers_id}     replace its "properties"
    //   DELETE /managedservers/{managedservers_id}     remove it
    //   GET    /servers/{server_id}/users/{user_id}    the caller's user document
    //   GET    /servers/{server_id}/users              the users: the caller alone
    static const RouteTable<ManagedServerPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getManagedServers(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
    Status addManagedServers(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
    Status getManagedServer(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status modifyManagedServer(const RequestTarget& params, const json::Object& request,
                               json::Object& response);
    Status deleteManagedServer(const RequestTarget& params, const json::Object& request,
                               json::Object& response);
    Status getUserInfo(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getUsersInfo(const RequestTarget& params, const json::Object& request, json::Object& response);

    // The owner of the session's list ("" without a session): its user,
    // told apart by the kind of login.
    std::string listOwner() const;
    // Whether discovery lists a server whose "displayId" is `id`, ignoring case.
    bool isServerExists(const std::string& id) const;
};

} // namespace plugins
