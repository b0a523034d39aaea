/*
 * Checks a controller-properties request and writes its values into the raw properties record. The
 * kind rules serve both propertiesBody, which adds ranges and closed groups, and
 * propertiesRequestKinds. applyPropertiesRequest relies on the kinds having been checked; it edits
 * the caller's buffer in place, and its result tells whether that buffer may be written to the
 * controller. The member names, RATES and TAKEN are shared by the checks and the change, so a new
 * member has to be added to each place that handles it.
 */
#include "plugins/family/bk/ControllerPropertiesChange.h"

#include "controllerlib/records/CtrlInfo.h"
#include "plugins/support/BodyRules.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "json/Elements.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace plugins {
namespace bk {

namespace {

// These are the JSON names clients send. For the rules, a nested name is joined to its group with
// a dot, as in "powerSaving.spinDownTimeInMin".
const char* const OPERATION_RATE = "operationRate";
const char* const ABORT_CC = "abortConsistencyCheckOnError";
const char* const SSD_COPYBACK = "enableSSDAutoCopyBackOnSMARTError";
const char* const POWER_SAVING = "powerSaving";
const char* const SPIN_DOWN_UNCONFIGURED = "enableSpinDownUnconfigured";
const char* const SPIN_DOWN_HOT_SPARES = "enableSpinDownHS";
const char* const SPIN_DOWN_TIME = "spinDownTimeInMin";
const char* const SES_ASSOCIATION = "SESAssociationTypeInMultiPathConfig";
const char* const SES_BY_PORT = "PORT";
const char* const SES_BY_LUN = "LUN";

// Ties a member of "operationRate" to the record field it is written to.
struct Rate {
    const char* member;
    drovex::Field field;
};

// The kind rules, the range rules and the change all loop over this table, so one new row adds a
// rate to all three.
const Rate RATES[] = {
    {"rebuildPercentage", drovex::ctrlprop::kRebuildRate},
    {"patrolReadPercentage", drovex::ctrlprop::kPatrolReadRate},
    {"bgiPercentage", drovex::ctrlprop::kBgiRate},
    {"ccPercentage", drovex::ctrlprop::kCcRate},
    {"reconPercentage", drovex::ctrlprop::kReconRate},
};

// The members a change takes; the controller document shows more (such as
// "enableNCQ"), which this change cannot write.
const char* const TAKEN[] = {OPERATION_RATE, ABORT_CC, SSD_COPYBACK, POWER_SAVING, SES_ASSOCIATION};

} // namespace

// Looks at the top level only: an unknown name inside "operationRate" or "powerSaving" is not
// noticed here, but by the closed groups of propertiesBody. An empty request passes.
bool namesOnlyTakenMembers(const json::Object& request)
{
    for (json::Object::const_iterator it = request.begin(); it != request.end(); ++it) {
        if (std::find_if(std::begin(TAKEN), std::end(TAKEN),
                         [&](const char* name) { return it->name == name; }) == std::end(TAKEN)) {
            return false;
        }
    }
    return true;
}

namespace {

// The kinds of the members the change knows, each answered 400 {2} when broken.
std::vector<support::MemberRule> kindRules()
{
    // Unbounded limits make these rules ask only for a number. A rate of 150 passes here and is
    // left to the range checks.
    const double any = HUGE_VAL;
    std::vector<support::MemberRule> rules = {
        support::object(OPERATION_RATE),
        support::boolean(ABORT_CC),
        support::boolean(SSD_COPYBACK),
        support::object(POWER_SAVING),
        support::boolean(std::string(POWER_SAVING) + "." + SPIN_DOWN_UNCONFIGURED),
        support::boolean(std::string(POWER_SAVING) + "." + SPIN_DOWN_HOT_SPARES),
        support::number(std::string(POWER_SAVING) + "." + SPIN_DOWN_TIME, -any, any),
        support::text(SES_ASSOCIATION),
    };
    for (const Rate& rate : RATES) {
        rules.push_back(support::number(std::string(OPERATION_RATE) + "." + rate.member, -any, any));
    }
    // Gives each rule its own refusal, so that a wrong kind is not answered with the refusal
    // propertiesBody sets for the contract as a whole.
    for (support::MemberRule& rule : rules) {
        rule = support::refusedWith(std::move(rule), &support::Reply::invalidInput);
    }
    return rules;
}

} // namespace

bool propertiesRequestKinds(const json::Object& request)
{
    // Built once, on the first call, since the rules do not depend on the request.
    static const std::vector<support::MemberRule> rules = kindRules();
    return support::followsRules(request, rules);
}

const support::BodyContract& propertiesBody()
{
    // The kinds first (400 {2}), then the ranges of the rates and the spin
    // down time, and the members no rule names, in the body or in its two
    // groups (400 {5002}), each with a second status naming the member.
    static const support::BodyContract contract = [] {
        support::BodyContract made;
        // With the kinds in front, a rate sent as text is answered 400 {2}, while 101, a number
        // but too large, reaches the range rule and is answered 400 {5002}.
        made.members = kindRules();
        for (const Rate& rate : RATES) {
            made.members.push_back(support::whole(std::string(OPERATION_RATE) + "." + rate.member, 0, 100));
        }
        // applyPropertiesRequest checks the same limits again, for this time and for the rates;
        // change both places together.
        made.members.push_back(support::whole(std::string(POWER_SAVING) + "." + SPIN_DOWN_TIME, 0, 65535));
        made.members.push_back(support::closed(support::object(OPERATION_RATE)));
        made.members.push_back(support::closed(support::object(POWER_SAVING)));
        made.closed = support::Closed::Yes;
        made.refusal = &support::Reply::invalidUriParameter;
        return made;
    }();
    return contract;
}

// Fields are written as they are met, with no rollback. For rebuildPercentage 30 and bgiPercentage
// 101, the 30 is already in the buffer when OutOfRange is returned.
PropertiesChange applyPropertiesRequest(const json::Object& request, bool sesSelectable, Bytes& properties)
{
    drovex::MutableRecord record(properties.data(), properties.size());
    bool changed = false;

    // The members are of their kinds (propertiesRequestKinds holds).
    using support::booleanAt;
    if (const json::Object* rates = json::find<json::Object>(request, OPERATION_RATE)) {
        const json::Object& object = *rates;
        // Only a rate it holds is a change: {} alone names nothing, as an
        // empty "powerSaving" does, and rewrites nothing.
        for (const Rate& rate : RATES) {
            // Looked up without asking for a number, so that strictWhole judges the value and a
            // wrong type does not pass for an absent rate.
            if (const json::UnknownElement* value = json::find<json::UnknownElement>(object, rate.member)) {
                // A whole percent: -0.5 or 33.5 is no rate, never cut to 0 or 33.
                const support::StrictMember<std::uint64_t> percent = support::strictWhole(value, 0, 100);
                if (!percent.valid()) {
                    return PropertiesChange::OutOfRange;
                }
                record.set(rate.field, percent.value);
                changed = true;
            }
        }
    }
    if (const json::UnknownElement* abort = json::find<json::UnknownElement>(request, ABORT_CC)) {
        record.set(drovex::ctrlprop::kAbortCCOnError, booleanAt(*abort) ? 1 : 0);
        changed = true;
    }
    if (const json::UnknownElement* copyback = json::find<json::UnknownElement>(request, SSD_COPYBACK)) {
        record.setFlag(drovex::ctrlprop::kSsdSmartCopyback, booleanAt(*copyback));
        changed = true;
    }
    if (const json::Object* saving = json::find<json::Object>(request, POWER_SAVING)) {
        const json::Object& object = *saving;
        if (const json::UnknownElement* value =
                json::find<json::UnknownElement>(object, SPIN_DOWN_UNCONFIGURED)) {
            record.setFlag(drovex::ctrlprop::kEnableSpinDownUnconfigured, booleanAt(*value));
            changed = true;
        }
        if (const json::UnknownElement* value =
                json::find<json::UnknownElement>(object, SPIN_DOWN_HOT_SPARES)) {
            // The record's flag disables what the member enables, hence the negation: true in the
            // request clears the flag, false sets it.
            record.setFlag(drovex::ctrlprop::kDisableSpinDownHotSpares, !booleanAt(*value));
            changed = true;
        }
        if (const json::UnknownElement* value = json::find<json::UnknownElement>(object, SPIN_DOWN_TIME)) {
            // Whole minutes: 30.5 is no time, never cut to 30.
            const support::StrictMember<std::uint64_t> minutes = support::strictWhole(value, 0, 65535);
            if (!minutes.valid()) {
                return PropertiesChange::OutOfRange;
            }
            record.set(drovex::ctrlprop::kSpinDownTime, minutes.value);
            changed = true;
        }
    }
    if (const json::UnknownElement* ses = json::find<json::UnknownElement>(request, SES_ASSOCIATION)) {
        const std::string type = support::textAt(*ses);
        // "changed" covers only the members handled above, so this block has to stay last. An
        // unknown type on its own falls through and ends as NothingNamed.
        if (type != SES_BY_PORT && type != SES_BY_LUN && changed) {
            // Beside other members an unknown type is no choice: the whole body is refused.
            return PropertiesChange::OutOfRange;
        }
        // Where the type cannot be chosen, "PORT" or "LUN" leaves the record alone: the result is
        // NothingNamed if it came alone, Changed if another member was written.
        if (sesSelectable && (type == SES_BY_PORT || type == SES_BY_LUN)) {
            record.setFlag(drovex::ctrlprop::kSesAssociationByPort, type == SES_BY_PORT);
            changed = true;
        }
    }
    return changed ? PropertiesChange::Changed : PropertiesChange::NothingNamed;
}

} // namespace bk
} // namespace plugins
