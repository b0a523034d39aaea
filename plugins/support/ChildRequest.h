#pragma once

// In-process child requests of aggregating and forwarding handlers. A child
// runs through the plugin manager on this thread without authentication;
// its path is built from segments, template values pasted exactly as they
// came in the request path (the request core refuses values that could
// change a path: "?", "%" and control characters).
//
//     const std::string path = support::childPath({"servers", serverId, "bk", "controllers",
//     controllerText}); return support::forwardChild(*this, http::RestApi::GET, path, request, response);

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "json/Elements.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <initializer_list>
#include <string>

namespace plugins {

class BasePlugin;

namespace support {

// "/" + segment + "/" + segment ...
HUBREX_EXPORT std::string childPath(std::initializer_list<std::string> segments);

// Runs the child with a copy of `request` and of `response` as built so far;
// `response` becomes the child's response document. Returns the child's status.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
forwardChild(const BasePlugin& plugin, http::RestApi::RestVerb_ verb, const std::string& path,
             const json::Object& request, json::Object& response);

// GET child with `request` as its body and an empty response document;
// `answer` receives the child's response document. A query in `path`
// ("...?subtype=TORVANE") is the child's query, not part of its path.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ getChild(const BasePlugin& plugin, const std::string& path,
                                                      const json::Object& request, json::Object& answer);

} // namespace support
} // namespace plugins
