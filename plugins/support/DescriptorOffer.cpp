/*
 * Holds a request body to what a descriptor offers: first the action, then the members bounded for
 * that action. The action is looked up among the descriptor's listed actions and their allowed
 * flags, and then each bounded member is compared with the offer named for it. Values are compared
 * through the same text that the refusal shows, so check and message agree. The first mismatch
 * writes one refusal on the reply and ends the check. A part that is absent or of an unexpected
 * type is passed over, which leaves the answer to the handler.
 */
#include "plugins/support/DescriptorOffer.h"

#include "plugins/support/BodyRules.h"

#include "json/Find.h"

#include "utils/Logger.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace plugins {
namespace support {

namespace {

// A value as the second status names it: a text quoted, a number as a
// body rule's text writes it (two numbers are shown alike only when they
// are the same).
std::string shown(const json::UnknownElement& value)
{
    // The quotes also matter for comparing: the text "5" and the number 5 give different results,
    // so one does not match an offer of the other.
    if (value.Is<json::String>()) {
        return '"' + value.CastTo<json::String>().Value() + '"';
    }
    if (value.Is<json::Number>()) {
        return numberText(value.CastTo<json::Number>().Value());
    }
    if (value.Is<json::Boolean>()) {
        return value.CastTo<json::Boolean>().Value() ? "true" : "false";
    }
    return "a value of another kind";
}

// The values of a list offer, each as shown(); an object stands for its
// "uri".
std::vector<std::string> listed(const json::Array& offer)
{
    std::vector<std::string> out;
    for (const json::UnknownElement& element : offer) {
        // An object without a "uri" gives null here and is left out of the offer.
        const json::UnknownElement* value =
            element.Is<json::Object>() ? json::find<json::UnknownElement>(element, "uri") : &element;
        if (value != nullptr) {
            out.push_back(shown(*value));
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& values)
{
    // An empty offer still reads as a sentence in the refusal: "offers none now".
    if (values.empty()) {
        return "none";
    }
    std::string out;
    for (const std::string& value : values) {
        out += (out.empty() ? "" : ", ") + value;
    }
    return out;
}

// A virtual drive's URI from its controller on, in lower case: the same
// drive whatever the prefix and the case of the path's names.
std::string driveKey(const std::string& uri)
{
    // Both sides come from shown(), which puts quotes around texts; they are taken off so that the
    // key ends with the drive's id.
    const std::string quoted = uri.size() >= 2 && uri.front() == '"' ? uri.substr(1, uri.size() - 2) : uri;
    std::string lower(quoted);
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // For example "/api/servers/1/Controllers/2/virtualDrives/3" becomes
    // "/controllers/2/virtualdrives/3". A text without that part is compared whole, in lower case.
    const std::size_t at = lower.rfind("/controllers/");
    return at == std::string::npos ? lower : lower.substr(at);
}

// Logs and writes the refusal, then returns false so that keepsDescribedOffer can return the call
// directly.
bool refused(const std::string& what, Reply& reply, Reply::Answer refusal, const std::string& reason)
{
    utils::formatted_log_t(utils::WARNING, "%1% refused: %2%") % what % reason;
    reply.refusedBecause(refusal, reason);
    return false;
}

// Why the member's value is outside its offer; empty when it is within (or
// the body or the descriptor holds no such member: the contract and the
// handler answer those).
std::string outsideOffer(const OfferedMember& bounded, const json::UnknownElement& value,
                         const json::UnknownElement& offer)
{
    const std::string member = "\"parameters." + bounded.member + "\" ";
    if (bounded.bound == Bound::AtMost) {
        // Without two numbers there is nothing to compare, so the empty reason lets the member
        // pass.
        if (!value.Is<json::Number>() || !offer.Is<json::Number>()) {
            return std::string();
        }
        const double most = offer.CastTo<json::Number>().Value();
        // The maximum itself is within the offer: with 8 offered, 8 passes and 9 is refused.
        return value.CastTo<json::Number>().Value() <= most
                   ? std::string()
                   : member + shown(value) + " is above " + shown(offer) +
                         ", the most the descriptor offers now (" + bounded.offer + ")";
    }
    if (!offer.Is<json::Array>()) {
        return std::string();
    }
    // Both remaining bounds need a list; its texts serve the comparison and the wording of the
    // refusal alike.
    const std::vector<std::string> offered = listed(offer.CastTo<json::Array>());
    const std::string reason = "; the descriptor's " + bounded.offer + " offers " + joined(offered) + " now";
    if (bounded.bound == Bound::Listed) {
        return std::find(offered.begin(), offered.end(), shown(value)) != offered.end()
                   ? std::string()
                   : member + shown(value) + " is not offered" + reason;
    }
    // Listed and AtMost have returned by now, so what follows is for ListedDrives.
    if (!value.Is<json::Array>()) {
        return std::string();
    }
    // Stops at the first drive outside the offer and names it; an empty array names no drive and
    // passes.
    for (const json::UnknownElement& drive : value.CastTo<json::Array>()) {
        const std::string key = driveKey(shown(drive));
        const bool found = std::any_of(offered.begin(), offered.end(),
                                       [&](const std::string& uri) { return driveKey(uri) == key; });
        if (!found) {
            return member + "names " + shown(drive) + ", which is not offered" + reason;
        }
    }
    return std::string();
}

} // namespace

// The descriptor and the body: the request's own pair.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool keepsDescribedOffer(const json::Object& descriptor, const json::Object& body,
                         const std::vector<OfferedMember>& members, OfferRefusals refusals,
                         const std::string& what, Reply& reply)
{
    const json::String* action = json::find<json::String>(body, "action");
    const json::Array* actions = json::find<json::Array>(descriptor, "value", "properties", "action");
    const json::Array* allowed = json::find<json::Array>(descriptor, "value", "properties", "isAllowed");
    // Without an action or the descriptor's two lists there is nothing to hold the body to, so the
    // request goes on to its handler.
    if (action == nullptr || actions == nullptr || allowed == nullptr) {
        return true;
    }
    std::vector<std::string> listedActions;
    std::vector<std::string> allowedNow;
    bool isListed = false;
    bool isAllowed = false;
    for (std::size_t i = 0; i < actions->Size(); ++i) {
        if (!(*actions)[i].Is<json::String>()) {
            continue;
        }
        const std::string name = (*actions)[i].CastTo<json::String>().Value();
        // The two lists are matched by index: isAllowed[i] belongs to actions[i]. A flag that is
        // missing because the list is shorter, or that is not a boolean, counts as not allowed.
        const bool now = i < allowed->Size() && (*allowed)[i].Is<json::Boolean>() &&
                         (*allowed)[i].CastTo<json::Boolean>().Value();
        listedActions.push_back('"' + name + '"');
        if (now) {
            allowedNow.push_back('"' + name + '"');
        }
        if (name == action->Value()) {
            isListed = true;
            // An action listed more than once is allowed if one of its entries is: flags false and
            // true together give true.
            isAllowed = isAllowed || now;
        }
    }
    const std::string given = "\"action\" \"" + action->Value() + "\"";
    // Tested before isAllowed, which is false for an unlisted action too; the other order would
    // give such an action the state refusal.
    if (!isListed) {
        return refused(what, reply, refusals.refusal,
                       given + " is not offered; the descriptor lists " + joined(listedActions));
    }
    if (!isAllowed) {
        // A route that sets no state refusal of its own has null here and gets the general one.
        return refused(what, reply,
                       refusals.state != nullptr ? refusals.state : &Reply::stateDoesNotSupportOperationNow,
                       given + " is not allowed in the element's state now; the descriptor allows " +
                           joined(allowedNow));
    }
    const json::Object* parameters = json::find<json::Object>(body, "parameters");
    const json::Object* offers = json::find<json::Object>(descriptor, "value", "parameters");
    if (parameters == nullptr || offers == nullptr) {
        return true;
    }
    for (const OfferedMember& bounded : members) {
        // The same member may be bounded differently, or not at all, for another action.
        if (bounded.action != action->Value()) {
            continue;
        }
        const json::UnknownElement* value = json::find<json::UnknownElement>(*parameters, bounded.member);
        const json::UnknownElement* offer = json::find<json::UnknownElement>(*offers, bounded.offer);
        // A member the body leaves out, or one the descriptor gives no offer for, is not bounded
        // here.
        if (value == nullptr || offer == nullptr) {
            continue;
        }
        const std::string reason = outsideOffer(bounded, *value, *offer);
        if (!reason.empty()) {
            return refused(what, reply, refusals.refusal, reason);
        }
    }
    return true;
}

} // namespace support
} // namespace plugins
