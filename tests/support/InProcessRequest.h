#pragma once

// Running a request in-process through the plugin manager, as a clone of a
// command that carries a session's cookie, under the URI prefix "/api" of
// the plugin test configuration (PluginTestSetUp.h).
//
//     const testsupport::Answer answer =
//         testsupport::runInProcess(session, http::RestApi::GET, "/servers/0/controllers/0");

#include "http/FCGIHTTPCommand.h"
#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "http/SessionID.h"
#include "launcher/Hubrex.h"
#include "json/Object.h"

#include <memory>
#include <string>

namespace testsupport {

struct Answer {
    int status = 0;
    json::Object body;
    std::string location; // the "Location" header, when one was set
};

inline Answer runInProcess(const http::SessionID& session, http::RestApi::RestVerb_ verb,
                           const std::string& path, const json::Object& request = json::Object())
{
    std::unique_ptr<http::HTTPCommand> parent(http::FCGIHTTPCommand::create(
        http::SessionCookie::create(session, http::Cookie::getCookieDefaultPath()), "/api"));
    std::unique_ptr<http::HTTPCommand> command(parent->clone(http::RestApi(verb, path, true), request));
    launcher::Hubrex::get_instance()->execute(command.get());
    Answer answer;
    answer.status = command->getResponseStatus();
    answer.body = command->getResponseBody();
    answer.location = command->getResponseHeader("Location");
    return answer;
}

} // namespace testsupport
