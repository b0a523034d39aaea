/*
 * Builds the body contracts that the operations' POST rows carry: which members a body may hold,
 * of what kind and size, and which answer refuses a bad one. Each function keeps its contract in a
 * function-local static, built on the first call, and returns a reference that stays valid for
 * later callers. Patrol read, security, Torvane and behaviour spell out their members, while the
 * others go through byHandler, which checks little more than the action and leaves the rest to the
 * handler.
 */
#include "plugins/controlleroperations/ControllerOperationBodies.h"

#include "plugins/controlleroperations/BehaviorSwitches.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/WholeRecords.h"

#include <string>
#include <utility>
#include <vector>

namespace plugins {
namespace ctrlops {

namespace {

using JC = constants::JsonConstants;
using support::Reply;

// The most bytes of a key id: its field holds 256, of which the controller
// answers 255 back (the last is the end of its text).
constexpr std::size_t KEY_ID_BYTES = 255;

} // namespace

const support::BodyContract& patrolReadBody()
{
    // Only the action is required here; the other rules apply to members that are present. The
    // path ending in "[]" addresses the elements of the exclusion list, while the rule without it
    // covers the list itself.
    static const support::BodyContract contract = {
        {support::required(support::oneOf(JC::ACTION, {JC::ACTION_START, JC::ACTION_STOP, JC::ACTION_PAUSE,
                                                       JC::ACTION_RESUME, JC::ACTION_SCHEDULE})),
         support::object(JC::PARAMETERS), support::text(support::parameterPath(JC::MODE)),
         support::whole(support::parameterPath(JC::MAX_CONCURRENCY), 1, 255),
         support::boolean(support::parameterPath(JC::IS_INCLUDE_SSD)),
         support::boolean(support::parameterPath("startImmediately")),
         support::text(support::parameterPath(JC::START_TIME)),
         support::distinct(support::array(support::parameterPath(JC::EXCLUDE_VIRTUAL_DRIVES))),
         support::text(support::parameterPath(JC::EXCLUDE_VIRTUAL_DRIVES) + "[]")},
        support::Closed::No,
        std::string(),
        &Reply::invalidUriParameter,
    };
    // A copy of the contract with an offer added, so it must be declared after the one it copies.
    // The member rule fixes the absolute range, 1 to 255, and the offer ties SCHEDULE to what the
    // descriptor gives: with an offered maximum of 64, a value of 200 fits the range but exceeds
    // the offer.
    static const support::BodyContract offered = [] {
        support::BodyContract made = contract;
        made.offers = {
            {JC::ACTION_SCHEDULE, JC::MAX_CONCURRENCY, JC::MAX_CONCURRENCY, support::Bound::AtMost}};
        return made;
    }();
    return offered;
}

const support::BodyContract& securityBody()
{
    namespace key = drovex::createkey;
    // The limits for the key, pass phrase and verification come from the widths of the record
    // fields they are written to, so a changed layout moves the limit with it. The key id uses
    // KEY_ID_BYTES instead, one less than its field. The three members that carry key material are
    // also wrapped in secret; a new one of that sort needs the same.
    static const support::BodyContract contract = {
        {support::required(support::oneOf(JC::ACTION, {"ENABLE", "DISABLE", "CHANGE", "UNLOCK"})),
         support::object(JC::PARAMETERS), support::text(support::parameterPath(JC::MODE)),
         support::atMost(support::line(support::parameterPath(JC::SECURITY_KEY_ID)), KEY_ID_BYTES),
         support::secret(
             support::atMost(support::line(support::parameterPath(JC::SECURITY_KEY)), key::kKey.width)),
         support::secret(
             support::atMost(support::line(support::parameterPath("passPhrase")), key::kPassPhrase.width)),
         // The old key of CHANGE; UNLOCK's handler takes at most 32 bytes of it.
         support::secret(support::atMost(support::line(support::parameterPath("verification")),
                                         drovex::changekey::kVerification.width))},
        support::Closed::No,
        std::string(),
        &Reply::invalidUriParameter,
    };
    return contract;
}

const support::BodyContract& torvaneBody()
{
    const std::string drives = JC::VIRTUAL_DRIVES;
    // The list and its elements have separate rules: the first requires the array and forbids
    // repeats, the second requires each entry to be text. A list naming one drive twice is
    // therefore refused before the handler runs.
    static const support::BodyContract contract = {
        {support::required(support::oneOf(JC::ACTION, {JC::ACTION_ASSIGN})),
         support::required(support::distinct(support::array(drives))), support::text(drives + "[]")},
        support::Closed::No,
        std::string(),
        &Reply::missingExpectedParameters,
    };
    return contract;
}

const support::BodyContract& behaviorBody()
{
    // Built from a default contract, so the closed setting keeps its default, unlike the contracts
    // above that pass Closed::No.
    static const support::BodyContract contract = [] {
        support::BodyContract made;
        made.members = {support::required(support::oneOf(JC::ACTION, {JC::ACTION_CHANGE})),
                        support::required(support::object(JC::PARAMETERS)),
                        support::required(support::text(support::parameterPath(JC::MODE)))};
        // The switches sit one level deeper than the mode, in a "parameters" object inside
        // "parameters", hence the path built from that same name.
        for (support::MemberRule& rule : switchRules(support::parameterPath(JC::PARAMETERS))) {
            made.members.push_back(std::move(rule));
        }
        made.refusal = &Reply::operationNotAllowed;
        // A change the descriptor does not offer is one the controller does not take.
        made.stateRefusal = &Reply::operationNotAllowed;
        return made;
    }();
    return contract;
}

namespace {

// The action of `actions` and "parameters" an object, checked by the handler.
support::BodyContract byHandler(std::vector<std::string> actions, Reply::Answer refusal)
{
    // "parameters" is not required by this rule, only held to be an object when given; a contract
    // that needs it present must add its own rule, as personalityBody does.
    return support::checkedByHandler({support::action(std::move(actions)), support::object(JC::PARAMETERS)},
                                     refusal);
}

} // namespace

const support::BodyContract& consistencyCheckBody()
{
    // The offer compares the exclusions of a SCHEDULE with the drives its descriptor lists, on top
    // of the handler's own checks.
    static const support::BodyContract contract = [] {
        support::BodyContract made = byHandler({JC::ACTION_SCHEDULE}, &Reply::invalidUriParameter);
        // Its descriptor's maxConcurrency is the schedule's setting, no bound.
        made.offers = {
            {JC::ACTION_SCHEDULE, JC::EXCLUDE_VIRTUAL_DRIVES, JC::VIRTUAL_DRIVE_S,
             support::Bound::ListedDrives},
        };
        return made;
    }();
    return contract;
}

const support::BodyContract& profileBody()
{
    static const support::BodyContract contract = byHandler({JC::ACTION_CHANGE}, &Reply::operationNotAllowed);
    return contract;
}

const support::BodyContract& pinnedCacheBody()
{
    static const support::BodyContract contract = byHandler({"DISCARD"}, &Reply::operationNotAllowed);
    return contract;
}

const support::BodyContract& personalityBody()
{
    static const support::BodyContract contract = [] {
        support::BodyContract made = byHandler({JC::ACTION_CHANGE}, &Reply::operationNotAllowed);
        // Adds a required rule beside the optional one from byHandler, so a CHANGE without
        // "parameters" is refused here and the handler can count on the object.
        made.members.push_back(support::required(support::object(JC::PARAMETERS)));
        return made;
    }();
    return contract;
}

const support::BodyContract& configurationBody()
{
    static const support::BodyContract contract = [] {
        // Two refusals apply: an action other than these two gets the missing-parameters answer,
        // while a valid action that the present state rules out gets the one set below.
        support::BodyContract made =
            byHandler({JC::ACTION_CLEAR, JC::ACTION_PURGE}, &Reply::missingExpectedParameters);
        // A clear or purge the controller's configuration does not allow now
        // is answered as the operating system's volume refuses one.
        made.stateRefusal = &Reply::operationNotAllowed;
        return made;
    }();
    return contract;
}

} // namespace ctrlops
} // namespace plugins
