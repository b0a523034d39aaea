#pragma once

// What an element's operation offers now, checked before its POST sends
// anything. The dispatch of a client's POST of .../operations/<NAME> runs
// the plugin's GET of the same path (the code that builds the operation's
// descriptor) for the same caller, and holds the body to what the element
// offers in its state now:
//
//   - an action the descriptor lists under "properties"."action" with its
//     "isAllowed" false is refused with the route's state refusal (400
//     {69636, "Current state of the target element does not support the
//     operation..."} unless the contract names another);
//   - an action the descriptor does not list is refused with the route's
//     own refusal;
//   - for an allowed action, each member the route's contract declares as
//     bounded by the descriptor (OfferedMember) is held to the offer under
//     "parameters": a value it lists, a number at most its maximum, virtual
//     drives among those it lists. Such a value outside the offer is
//     refused with the route's own refusal.
//
// Each refusal carries a second status of the same code that names the
// action or member, what was given and what the descriptor offers now.
// A descriptor that does not answer 200 (the element is not there, a read
// failed) checks nothing: the handler answers the request as it does.

#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>
#include <vector>

namespace plugins {
namespace support {

// How a descriptor's offer bounds a member of the body.
enum class Bound {
    Listed,       // the member's value is one of the offer's values
    AtMost,       // the member's number is at most the offer's number
    ListedDrives, // every URI of the member's array is one the offer lists
};

// A member of an operation's "parameters" that the descriptor's offer of the
// same name under its "parameters" bounds, for the body of `action`.
struct OfferedMember {
    std::string action;
    std::string member; // under the body's "parameters"
    std::string offer;  // under the descriptor's "parameters"
    Bound bound;
};

// The answers of a refused offer: `refusal` the route's own, `state` (null:
// 400 {69636}) for an action listed but not allowed now.
struct OfferRefusals {
    Reply::Answer refusal = &Reply::operationNotAllowed;
    Reply::Answer state = nullptr;
};

// Whether `body` keeps the offer of `descriptor` (the GET's answer: "value"
// holds "properties" and "parameters"); false once refused on `reply`, for
// the request `what` names.
HUBREX_EXPORT bool keepsDescribedOffer(const json::Object& descriptor, const json::Object& body,
                                       const std::vector<OfferedMember>& members, OfferRefusals refusals,
                                       const std::string& what, Reply& reply);

} // namespace support
} // namespace plugins
