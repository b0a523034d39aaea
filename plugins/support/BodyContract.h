#pragma once

// The body a write route takes, declared beside its row (RouteTable.h) and
// checked by the dispatch before the row's handler runs:
//
//     const support::BodyContract& locateBody()
//     {
//         static const support::BodyContract contract = {
//             {support::required(support::oneOf("action", {"START", "STOP"})),
//              support::closed(support::object("parameters")),
//              support::whole("parameters.locateTimeInSec", 0, 255)},
//             support::Closed::Yes,
//         };
//         return contract;
//     }
//     {RestApi::POST, operations + "/LOCATE", Access::Full, &P::setLocate, locateBody()},
//
// A body that breaks a rule (BodyRules.h: kind, range, required member,
// unknown member, action, count, repeat) is answered with the route's own
// refusal, followed by a second status of the same code that names the member
// by its path in the body, what it takes and what it was given:
//
//     400 [{5002, "Invalid URI Parameter"},
//          {5002, "\"parameters.locateTimeInSec\" takes a whole number from 0 to 255; given 0.25"}]
//
// A route that names a family (/servers/0/bk/..., /servers/0/gx3/...) acts
// only on controllers of that family: a controller of another family is
// refused the same way, before anything is sent to it. What the element
// offers now (its descriptor) stays the handler's to check.

#include "plugins/framework/RequestTarget.h"
#include "plugins/support/BodyRules.h"
#include "plugins/support/Reply.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>
#include <vector>

namespace plugins {
namespace support {

// Whether the body itself may hold members that no rule names.
enum class Closed { No, Yes };

// Where the contract is checked: by the dispatch before the handler runs,
// or by the handler once the openings its resource answers first (the
// element's own reads: a drive that is not there answers so whatever the
// body) have passed, before it sends anything (keepsDeclaredBody).
enum class Checked { BeforeHandler, ByHandler };

struct BodyContract {
    std::vector<MemberRule> members;
    Closed closed = Closed::No;
    // The generation of the controllers the route acts on ("BK", "GX3");
    // empty for every family.
    std::string family;
    // The route's answer to a body it refuses, and to a controller of
    // another family.
    // A rule may answer its own breach otherwise (support::refusedWith).
    Reply::Answer refusal = &Reply::invalidUriParameter;
    Checked checked = Checked::BeforeHandler;
};

// The path of a member of an operation's "parameters": "parameters.<name>".
HUBREX_EXPORT std::string parameterPath(const std::string& name);

// The required "action" of an operation's body, one of `actions`.
HUBREX_EXPORT MemberRule action(std::vector<std::string> actions);

// The contract of a write that reads nothing of its body, and so can take
// none of it wrongly: any body passes (a resource kept for older clients
// that changes nothing, or that answers every request alike).
HUBREX_EXPORT const BodyContract& bodyNotRead();

// A contract of `members` answered with `refusal`, checked by the handler
// (Checked::ByHandler).
HUBREX_EXPORT BodyContract checkedByHandler(std::vector<MemberRule> members, Reply::Answer refusal);
// The same, the body holding no member beside `members` (Closed::Yes).
HUBREX_EXPORT BodyContract closedByHandler(std::vector<MemberRule> members, Reply::Answer refusal);

// The contract's check of `body` for the request `command` (its path values
// `params`); false once refused on `reply`. A family is checked only for a
// controller the request names in range and whose generation reads: the
// handler answers the others as it does.
HUBREX_EXPORT bool keepsContract(const BodyContract& contract, const json::Object& body,
                                 const RequestTarget& params, const http::HTTPCommand& command, Reply& reply);

// The check of a contract checked by the handler (Checked::ByHandler): the
// one `params` carries from its row, on the command's body; true when the
// row declares none.
HUBREX_EXPORT bool keepsDeclaredBody(const RequestTarget& params, const http::HTTPCommand& command,
                                     Reply& reply);

// The body alone, without the family: false with the member at fault in `breach`.
HUBREX_EXPORT bool bodyKeepsContract(const BodyContract& contract, const json::Object& body,
                                     RuleBreach& breach);

} // namespace support
} // namespace plugins
