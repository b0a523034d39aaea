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
// refused the same way (or with the contract's familyRefusal), before
// anything is sent to it. What the element offers now is checked next, on
// a client's POST of an operation (.../operations/<NAME>): the dispatch runs
// the plugin's GET of the same path, the operation's descriptor, and refuses
// an action it does not allow now or a value outside the offer that `offers`
// names (DescriptorOffer.h), before the handler runs.
//
// A write row whose handler reads no body declares so (noBody: a member of
// any name is refused), and an upload row that its body is a file, not JSON
// (fileBody: no member rule applies, and the upload's handler checks the
// file).

#include "plugins/framework/RequestTarget.h"
#include "plugins/support/BodyRules.h"
#include "plugins/support/DescriptorOffer.h"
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

// What the body is: a JSON object, or an uploaded file (a form) that the
// handler reads and checks itself.
enum class Content { Json, File };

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
    // The answer to a controller of another family where it is not `refusal`.
    Reply::Answer familyRefusal = nullptr;
    // The family a controller of the generation counts to on this route
    // (several generations are flashed alike); null: the generation itself.
    std::string (*familyOf)(const std::string& generation) = nullptr;
    Content content = Content::Json;
    // The members of the body that the operation's descriptor bounds now
    // (DescriptorOffer.h), and the answer to an action it lists but does
    // not allow now where that is not 400 {69636}.
    std::vector<OfferedMember> offers = {};
    Reply::Answer stateRefusal = nullptr;
};

// The path of a member of an operation's "parameters": "parameters.<name>".
HUBREX_EXPORT std::string parameterPath(const std::string& name);

// The required "action" of an operation's body, one of `actions`.
HUBREX_EXPORT MemberRule action(std::vector<std::string> actions);

// A contract of `members` answered with `refusal`, checked by the handler
// (Checked::ByHandler); with Closed::Yes the body holds no other member.
HUBREX_EXPORT BodyContract checkedByHandler(std::vector<MemberRule> members, Reply::Answer refusal,
                                            Closed closed = Closed::No);

// The contract of a write whose handler reads no body: none, or an empty
// object; a member of any name is refused with the route's refusal (400
// {5002}), never left unread as if it had been taken.
HUBREX_EXPORT const BodyContract& noBody();

// The contract of an upload row: the body is a file, checked by the handler.
HUBREX_EXPORT const BodyContract& fileBody();

// The body alone, without the family; false once refused on `reply` and
// logged, for the request `what` names (its path).
HUBREX_EXPORT bool keepsBody(const BodyContract& contract, const json::Object& body, const std::string& what,
                             Reply& reply);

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

// The check of what the element's descriptor offers now: `offered` is the
// rule of one member whose choices or range are the descriptor's. False once
// refused on `reply` with `refusal`, and a second status that names the
// member, what the descriptor offers and what was given.
HUBREX_EXPORT bool keepsOffer(const json::Object& body, const MemberRule& offered, Reply::Answer refusal,
                              const http::HTTPCommand& command, Reply& reply);

// The body alone, without the family: false with the member at fault in `breach`.
HUBREX_EXPORT bool bodyKeepsContract(const BodyContract& contract, const json::Object& body,
                                     RuleBreach& breach);

} // namespace support
} // namespace plugins
