#include "plugins/energypack/LearnRequest.h"

#include "common/JsonConstants.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EnergyPack.h"
#include "plugins/support/MemberReads.h"
#include "utils/Conversion.h"
#include "utils/DateTime.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <cmath>
#include <ctime>
#include <exception>
#include <string>

namespace plugins {
namespace energypack {

using JC = constants::JsonConstants;
namespace bbuproperties = drovex::bbuproperties;

namespace {

const double SECONDS_PER_WEEK = 604800.0;
const double MAX_FIELD_SECONDS = 4294967295.0; // the largest 32-bit count
const std::int64_t TIME_SPAN = std::int64_t{1} << 32;
const char* const DELAY_PARTS[] = {JC::YEAR, JC::MONTH, JC::DAY, JC::HOUR, JC::MINUTE, JC::SECOND};

// Weeks as a 32-bit count of seconds, the field's unit: taken whole or
// refused (utils::Conversion::toWholeSteps), so 0.000001 weeks (0.6 s) and
// 5e-324 weeks are refused, never cut to 0, and a count beyond 2^32 - 1 is
// refused before it becomes an integer.
bool weeksToSeconds(double weeks, std::uint32_t& seconds)
{
    std::uint64_t whole = 0;
    if (!utils::Conversion::toWholeSteps(weeks, SECONDS_PER_WEEK, MAX_FIELD_SECONDS, whole)) {
        return false;
    }
    seconds = static_cast<std::uint32_t>(whole);
    return true;
}

// A delay in whole hours, 0 to 168: the field counts hours, the unit the
// delay is given in, so a fraction (-0.5, 168.9) is refused, never cut to 0
// or 168.
bool delayHours(double hours, std::uint8_t& delay)
{
    if (!(hours >= 0.0 && hours <= bbuproperties::kMaxDelayHours) || std::trunc(hours) != hours) {
        return false;
    }
    delay = static_cast<std::uint8_t>(hours);
    return true;
}

// The local date and time as seconds after the controller's base; false
// outside base .. base + 2^32 - 1, and for a text that is no date.
bool controllerSeconds(const std::string& text, std::uint32_t& seconds)
{
    std::tm local{};
    if (!utils::DateTime::readIsoString(text, local)) {
        return false;
    }
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) {
        return false;
    }
    std::int64_t base = 0;
    utils::DateTime::getY2kTime(base);
    const std::int64_t offset = static_cast<std::int64_t>(t) - base;
    if (offset < 0 || offset >= TIME_SPAN) {
        return false;
    }
    seconds = static_cast<std::uint32_t>(offset);
    return true;
}

} // namespace

const support::BodyContract& learnBody()
{
    const std::string parameter = std::string(JC::PARAMETERS) + ".";
    static const support::BodyContract contract = {
        {support::refusedWith(
             support::required(support::oneOf(JC::ACTION, {JC::ACTION_START, JC::ACTION_SCHEDULE})),
             &support::Reply::operationNotAllowed),
         support::object(JC::PARAMETERS),
         support::whole(parameter + JC::DELAY_HOUR, 0, bbuproperties::kMaxDelayHours),
         support::boolean(parameter + JC::START_IMMEDIATLEY), support::text(parameter + JC::NEXT_LEARN_TIME)},
        support::Closed::No,
        std::string(),
        &support::Reply::invalidUriParameter,
    };
    return contract;
}

const support::BodyContract& collectionBody()
{
    static const support::BodyContract contract = [] {
        const std::string interval = std::string(JC::INTERVAL) + ".";
        const std::string delay = std::string(JC::DELAY) + ".";
        support::BodyContract made = support::checkedByHandler(
            {support::required(support::text(JC::ACTION)),
             support::refusedWith(
                 support::oneOf(JC::ACTION, {JC::ACTION_START, JC::ACTION_STOP, JC::ACTION_SCHEDULE}),
                 &support::Reply::operationNotAllowedNotFound),
             support::text(JC::MODE), support::closed(support::object(JC::INTERVAL)),
             support::number(interval + JC::VALUE, -HUGE_VAL, HUGE_VAL), support::text(interval + JC::UNIT),
             support::closed(support::object(JC::DELAY))},
            &support::Reply::operationNotAllowed, support::Closed::Yes);
        for (const char* part : DELAY_PARTS) {
            made.members.push_back(support::number(delay + part, -HUGE_VAL, HUGE_VAL));
        }
        return made;
    }();
    return contract;
}

LearnPlan LearnPlan::refused(Refusal why)
{
    LearnPlan plan;
    plan.refusal = why;
    return plan;
}

LearnPlan scheduleLearn(const json::Object& parameters, std::vector<std::uint8_t>& bytes)
{
    using support::memberOf;
    const drovex::MutableRecord properties(bytes.data(), bytes.size());
    // 14. The mode, upper-cased; a non-text is the empty text.
    if (!memberOf(parameters, JC::MODE)) {
        return LearnPlan::refused(LearnPlan::INVALID_PARAMETER_NOT_FOUND);
    }
    std::string mode = support::textAt(parameters, JC::MODE);
    utils::StringHelper::to_upper(mode);
    LearnPlan plan;
    // 15. DISABLED writes the mode alone; MANUAL starts a learn cycle.
    if (mode == JC::DISABLED_U) {
        properties.set(bbuproperties::kLearnMode, bbuproperties::kModeDisabled);
        plan.write = true;
        return plan;
    }
    if (mode == JC::MANUAL) {
        plan.start = true;
        return plan;
    }
    if (mode != JC::AUTO) {
        return LearnPlan::refused(LearnPlan::INVALID_PARAMETER_NOT_FOUND);
    }
    properties.set(bbuproperties::kLearnMode, bbuproperties::kModeAuto);
    const LearnPlan invalid = LearnPlan::refused(LearnPlan::INVALID_PARAMETER);
    // 16. The interval, in weeks: an interval that is no object, a value
    // that is no number or a unit that is no text is refused, never read as
    // no interval.
    const support::StrictMember<const json::Object*> intervalMember =
        support::strictObject(memberOf(parameters, JC::INTERVAL));
    if (intervalMember.refused()) {
        return invalid;
    }
    const json::Object& interval = support::objectAt(parameters, JC::INTERVAL);
    if (memberOf(interval, JC::VALUE)) {
        const json::Number* weeks = json::find<json::Number>(interval, JC::VALUE);
        std::uint32_t seconds = 0;
        if (weeks == nullptr || !(weeks->Value() > 0.0) || support::textAt(interval, JC::UNIT) != JC::WEEK ||
            !weeksToSeconds(weeks->Value(), seconds)) {
            return invalid;
        }
        properties.set(bbuproperties::kLearnInterval, seconds);
    }
    // 17. The delay in hours; a delay that is no number ("12", true) is
    // refused, never read as 0 hours.
    const support::StrictMember<double> hours =
        support::strictNumber(memberOf(parameters, JC::DELAY_HOUR), -HUGE_VAL, HUGE_VAL);
    if (hours.refused()) {
        return invalid;
    }
    if (hours.valid()) {
        std::uint8_t delay = 0;
        if (!delayHours(hours.value, delay)) {
            return invalid;
        }
        properties.set(bbuproperties::kLearnDelayHours, delay);
    }
    // 18. "startImmediately" of another kind (1, "true") is refused, never
    // read as false.
    const support::StrictMember<bool> startNow =
        support::strictBoolean(memberOf(parameters, JC::START_IMMEDIATLEY));
    if (startNow.refused()) {
        return invalid;
    }
    // 19. The next learn cycle, stored as given (the delay stays apart); a
    // time that is no text is refused.
    if (memberOf(parameters, JC::NEXT_LEARN_TIME)) {
        const json::String* time = json::find<json::String>(parameters, JC::NEXT_LEARN_TIME);
        std::uint32_t next = 0;
        if (time == nullptr || !controllerSeconds(time->Value(), next)) {
            return invalid;
        }
        properties.set(bbuproperties::kNextLearnTime, next);
        plan.start = startNow.orIfAbsent(false);
    }
    plan.write = true;
    return plan;
}

LearnPlan scheduleOperations(const json::Object& body, std::vector<std::uint8_t>& bytes)
{
    using support::memberOf;
    const drovex::MutableRecord properties(bytes.data(), bytes.size());
    const LearnPlan notAllowed = LearnPlan::refused(LearnPlan::NOT_ALLOWED);
    // Every member is required, read in this order: the first missing one,
    // or the first of another kind, is refused.
    const support::StrictMember<std::string> modeText = support::strictText(memberOf(body, JC::MODE));
    if (!modeText.valid()) {
        return notAllowed;
    }
    // 4. The mode, compared exactly.
    const std::string& mode = modeText.value;
    std::uint8_t learnMode = 0;
    if (mode == JC::AUTO) {
        learnMode = bbuproperties::kModeAuto;
    } else if (mode == JC::DISABLED) {
        learnMode = bbuproperties::kModeDisabled;
    } else if (mode == JC::MANUAL) {
        learnMode = bbuproperties::kModeManual;
    } else {
        return LearnPlan::refused(LearnPlan::NOT_ALLOWED_NOT_FOUND);
    }
    // 5. The interval, in weeks.
    const support::StrictMember<const json::Object*> interval =
        support::strictObject(memberOf(body, JC::INTERVAL));
    if (!interval.valid()) {
        return notAllowed;
    }
    const support::StrictMember<double> weeks =
        support::strictNumber(memberOf(*interval.value, JC::VALUE), -HUGE_VAL, HUGE_VAL);
    if (!weeks.valid()) {
        return notAllowed;
    }
    const support::StrictMember<std::string> unit = support::strictText(memberOf(*interval.value, JC::UNIT));
    if (!unit.valid()) {
        return notAllowed;
    }
    std::uint32_t seconds = 0;
    if (unit.value != JC::WEEK || !weeksToSeconds(weeks.value, seconds)) {
        return notAllowed;
    }
    // 6. The delay: its six members added as plain numbers.
    const support::StrictMember<const json::Object*> delay = support::strictObject(memberOf(body, JC::DELAY));
    if (!delay.valid()) {
        return notAllowed;
    }
    double hours = 0.0;
    for (const char* part : DELAY_PARTS) {
        const support::StrictMember<double> value =
            support::strictNumber(memberOf(*delay.value, part), -HUGE_VAL, HUGE_VAL);
        if (!value.valid()) {
            return notAllowed;
        }
        hours += value.value;
    }
    std::uint8_t delayValue = 0;
    if (!delayHours(hours, delayValue)) {
        return notAllowed;
    }
    properties.set(bbuproperties::kLearnMode, learnMode);
    properties.set(bbuproperties::kLearnInterval, seconds);
    properties.set(bbuproperties::kLearnDelayHours, delayValue);
    LearnPlan plan;
    plan.write = true;
    return plan;
}

} // namespace energypack
} // namespace plugins
