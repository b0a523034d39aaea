#pragma once

// The pieces of an operation descriptor, the document every GET of the
// controller operations answers under "value":
//
//   {"self": {"uri": <request URI>, "type": "OPERATION"},
//    "upon": {"uri": <controller URI>, "type": "CONTROLLER"},
//    "properties": {"type", "subType", "action", ... in the operation's order},
//    "parameters": {...}}                      (some operations, some of the time)
//
// Each operation builds "properties" in its own order; "isAllowed" and
// "isRebootRequired" hold one entry per "action" entry.

#include "plugins/support/Reply.h"

#include "json/Array.h"
#include "json/Object.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace plugins {
namespace model {

// {"uri": uri, "type": type}
json::Object uriAndType(const std::string& uri, const std::string& type);

// The descriptor's first two members.
json::Object descriptorHead(const std::string& requestUri, const std::string& controllerUri,
                            const std::string& uponType);

json::Array texts(std::initializer_list<const char*> values);
json::Array flags(const std::vector<bool>& values);
// One false per entry of `actions`.
json::Array notRebootRequired(const json::Array& actions);

// 200 with "status" and then "value" = the descriptor (an earlier failure stays).
http::HTTPCommand::HTTPStatus_ answerDescriptor(support::Reply& reply, json::Object& response,
                                                const json::Object& descriptor);

} // namespace model
} // namespace plugins
