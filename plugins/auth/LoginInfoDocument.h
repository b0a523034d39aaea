#pragma once

// The login-info document of GET /servers/{server_id}/login, shared by the
// local and the remote kinds of login:
//
//     {"status": [{0, "success"} when a kind is offered, else {1, "Login not supported"}],
//      "value": {"self": {"uri", "type": "LOGIN"},
//                "properties": {"authentications": [...], "supportedLocales": [...]},
//                "uris": {} or {"session": <prefix>/servers/<id>/session}}}

#include "http/HTTPCommand.h"
#include "json/Elements.h"

#include <string>

namespace plugins {
namespace auth {

class LoginInfoDocument {
public:
    // Offers the kind's entry when its status code is 0.
    void addKind(const json::Object& entry, const json::Object& status);
    void setLocales(const json::Array& locales) { m_locales = locales; }
    // Writes "status" and "value" into the response; the session URI is
    // added when withSession is true.
    void write(const http::HTTPCommand& command, json::Object& response, const std::string& serverId,
               bool withSession) const;

private:
    json::Array m_authentications;
    json::Array m_locales;
};

} // namespace auth
} // namespace plugins
