#pragma once

// The opening of a request on a controller's element, the one place where a
// bad target is refused. Each resource states in an OpeningPolicy the steps
// it takes, in its order, and what each bad value answers; the frame runs
// them and the first that fails answers through the Reply:
//
//     static const model::OpeningPolicy policy = {
//         {model::OpeningStep::Server, model::OpeningStep::Table, model::OpeningStep::Controller}};
//     model::OpenedTarget target;
//     if (!model::openTarget(*getHTTPCommand(), params, policy, reply, target)) {
//         return reply.status();
//     }
//
// The steps and their answers (the policy's defaults):
//   Server      an empty "{server_id}"                 400 {69633, "Schema validation error"}
//   Table       no command table                       500 {5057, "Repository Not Initialized"}
//               (or the policy's answer, 200 {5057})
//   Controller  "{controller_id}" no decimal within     404 {69633, ...}
//               16 bits (a controller the server does not have reads as past them)
//   Element     the policy's element no decimal within  404 {69633, ...}
//               its identifier's range
// A limit wider than the identifier's lets a value through that the
// resource's own reads then answer (an element not found); no value is cut
// down to another element's.

#include "plugins/framework/RequestTarget.h"
#include "plugins/support/Reply.h"

#include "http/HTTPCommand.h"

#include "hubrex_export.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

enum class OpeningStep : std::uint8_t { Server, Table, Controller, Element };

// Any decimal value, however long: for the resources that only ask for digits.
constexpr std::uint64_t ANY_DECIMAL = std::numeric_limits<std::uint64_t>::max();

struct OpeningPolicy {
    std::vector<OpeningStep> steps;
    support::Reply::Answer badServer = &support::Reply::schemaValidationError;
    support::Reply::Answer badController = &support::Reply::schemaValidationErrorNotFound;
    std::uint64_t controllerLimit = MAX_CONTROLLER_INDEX;
    // The value of the path the Element step reads; its limit, 0 for its
    // identifier's own.
    PathValue element = PathValue::Controller;
    std::uint64_t elementLimit = 0;
    support::Reply::Answer badElement = &support::Reply::schemaValidationErrorNotFound;
    support::Reply::Answer noTable = &support::Reply::repositoryNotInitialized;
};

// The policy's element once the Element step passed: its number read within
// the policy's limit, which may be wider than its kind's.
class OpenedElement {
public:
    OpenedElement() = default;
    OpenedElement(PathValue which, std::uint32_t value) : m_which(which), m_number(value) {}

    // The element as an id of `Kind`: false when the policy's element is of
    // another kind or its number lies past the kind's range (for the
    // resource to answer as its own element not found).
    template <class Kind> bool as(ids::Of<Kind>& id) const
    {
        if (!namesKind<Kind>(m_which) || m_number > Kind::maximum) {
            return false;
        }
        id = ids::Of<Kind>(static_cast<typename Kind::Value>(m_number));
        return true;
    }
    // The number within the policy's limit, for a resource whose limit
    // goes past its kind's and that answers such a number itself.
    std::uint32_t number() const { return m_number; }

private:
    PathValue m_which = PathValue::Controller;
    std::uint32_t m_number = 0;
};

// What the opening read, the texts as they came: what every handler takes
// from its request before its own steps (model::HandlerTarget).
struct OpenedTarget {
    std::string uri;      // the request URI as the client sent it
    std::string session;  // the session identifier as text
    std::string serverId; // "{server_id}", or this server's identifier
    std::string controllerText;
    std::string elementText; // the policy's element, when it has an Element step
    // The controller once its step passed, for a limit within 32 bits (with
    // ANY_DECIMAL the resource reads the number it takes from the path).
    ids::Controller controllerId;
    OpenedElement element;                       // once the Element step passed
    const _COMMAND_HELPER_INFO* table = nullptr; // once the Table step passed
};

// Reads the request's URI, session and path values into `target` and runs
// the policy's steps; false once one answered.
HUBREX_EXPORT bool openTarget(const http::HTTPCommand& command, const RequestTarget& params,
                              const OpeningPolicy& policy, support::Reply& reply, OpenedTarget& target);

// Runs the policy's steps over a target already read (the second part of an
// opening that makes a check of its own between its steps).
HUBREX_EXPORT bool checkTarget(const RequestTarget& params, const OpeningPolicy& policy,
                               support::Reply& reply, OpenedTarget& target);

} // namespace model
} // namespace plugins
