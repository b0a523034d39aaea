#pragma once

// In-process requests to the event handler and event documents for the
// event delivery tests, under the URI prefix URI_PREFIX. The programs that
// link EventTestConfiguration.cpp run with small settings (written before
// anything reads the configuration): a queue of at most QUEUE_LIMIT records,
// a grouping gap of 1 s, a longest wait of 3 s (a burst, whose age is
// counted in whole seconds, settles within two naps) and a large batch from
// LARGE_BATCH events.

#include "http/HTTPCommand.h"
#include "http/SessionID.h"
#include "json/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eventtest {

constexpr unsigned int QUEUE_LIMIT = 5;
constexpr unsigned int LARGE_BATCH = 4;
constexpr const char* URI_PREFIX = "/evt/api";

struct Outcome {
    std::unique_ptr<http::HTTPCommand> command;
    http::HTTPCommand::HTTPStatus_ status() const { return command->getResponseStatus(); }
    const json::Object& body() const { return command->getResponseBody(); }
    std::string location() const { return command->getResponseHeader("Location"); }
    // "count" of a poll's answer, and the "typeId"s of its "values".
    std::size_t count() const;
    std::vector<int> typeIds() const;
};

// An in-process child request (as another plugin makes it) carrying the
// session's cookie when one is given.
// `prepare`, if given, sees the command before it runs.
Outcome child(const std::string& verb, const std::string& uri, const json::Object& body = json::Object(),
              const http::SessionID* session = nullptr,
              const std::function<void(http::HTTPCommand&)>& prepare = nullptr);

// A controller event document of the given type for a server.
json::Object eventDocument(int typeId, const std::string& systemId = "0", bool duringBoot = false);
// PUT "/event_" with {"event": document}.
http::HTTPCommand::HTTPStatus_ putEvent(const json::Object& document);
// POST and DELETE "/user_".
http::HTTPCommand::HTTPStatus_ registerSession(const http::SessionID& session);
http::HTTPCommand::HTTPStatus_ unregisterSession(const http::SessionID& session);
// GET /servers/{server}/eventMonitoring/{index} for the session.
Outcome poll(const http::SessionID& session, const std::string& index, const std::string& server = "0");

} // namespace eventtest
