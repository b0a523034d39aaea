#include "plugins/energypack/LearnRequest.h"

#include "common/JsonConstants.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EnergyPack.h"
#include "utils/DateTime.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <cmath>
#include <ctime>
#include <string>

namespace plugins {
namespace energypack {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;
namespace bbuproperties = drovex::bbuproperties;

namespace {

const double SECONDS_PER_WEEK = 604800.0;
const double MAX_FIELD_SECONDS = 4294967295.0; // the largest 32-bit count
const std::int64_t TIME_SPAN = std::int64_t{1} << 32;
const char* const DELAY_PARTS[] = {JC::YEAR, JC::MONTH, JC::DAY, JC::HOUR, JC::MINUTE, JC::SECOND};

bool has(const json::Object& object, const char* name)
{
    return object.Find(name) != object.end();
}

// Weeks as a 32-bit count of seconds; false when the product lies outside
// 0 .. 2^32 - 1 (checked before any conversion to an integer).
bool weeksToSeconds(double weeks, std::uint32_t& seconds)
{
    const double product = weeks * SECONDS_PER_WEEK;
    if (!(product >= 0.0 && product <= MAX_FIELD_SECONDS)) {
        return false;
    }
    seconds = static_cast<std::uint32_t>(product);
    return true;
}

// A delay in hours: above -1 and below 169, truncated toward zero (so -0.5
// is 0 and 168.9 is 168).
bool delayHours(double hours, std::uint8_t& delay)
{
    if (!(hours > -1.0 && hours < bbuproperties::kMaxDelayHours + 1.0)) {
        return false;
    }
    delay = static_cast<std::uint8_t>(std::trunc(hours));
    return true;
}

// The local date and time as seconds after the controller's base; false
// outside base .. base + 2^32 - 1. Throws for a text that is no date.
bool controllerSeconds(const std::string& text, std::uint32_t& seconds)
{
    std::tm local{};
    utils::DateTime::fromIsoString(text, local);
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

LearnPlan LearnPlan::refused(Refusal why, http::HTTPCommand::HTTPStatus_ status)
{
    LearnPlan plan;
    plan.refusal = why;
    plan.refusalStatus = status;
    return plan;
}

LearnPlan scheduleLearn(const json::Object& parameters, std::vector<std::uint8_t>& bytes)
{
    const drovex::MutableRecord properties(bytes.data(), bytes.size());
    json::Object copy = parameters;
    // 14. The mode, upper-cased; a non-text is the empty text.
    if (!has(copy, JC::MODE)) {
        return LearnPlan::refused(LearnPlan::INVALID_PARAMETER, HTTP::HTTP_CLIENT_ERROR_NOT_FOUND);
    }
    std::string mode = static_cast<json::String&>(copy[JC::MODE]).Value();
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
        return LearnPlan::refused(LearnPlan::INVALID_PARAMETER, HTTP::HTTP_CLIENT_ERROR_NOT_FOUND);
    }
    properties.set(bbuproperties::kLearnMode, bbuproperties::kModeAuto);
    const LearnPlan invalid =
        LearnPlan::refused(LearnPlan::INVALID_PARAMETER, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST);
    // 16. The interval, in weeks.
    if (has(copy, JC::INTERVAL)) {
        json::Object& interval = copy[JC::INTERVAL];
        if (has(interval, JC::VALUE)) {
            const double weeks = static_cast<json::Number&>(interval[JC::VALUE]).Value();
            const std::string unit = static_cast<json::String&>(interval[JC::UNIT]).Value();
            std::uint32_t seconds = 0;
            if (!(weeks > 0.0) || unit != JC::WEEK || !weeksToSeconds(weeks, seconds)) {
                return invalid;
            }
            properties.set(bbuproperties::kLearnInterval, seconds);
        }
    }
    // 17. The delay in hours.
    if (has(copy, JC::DELAY_HOUR)) {
        std::uint8_t delay = 0;
        if (!delayHours(static_cast<json::Number&>(copy[JC::DELAY_HOUR]).Value(), delay)) {
            return invalid;
        }
        properties.set(bbuproperties::kLearnDelayHours, delay);
    }
    // 19. The next learn cycle, stored as given (the delay stays apart).
    if (has(copy, JC::NEXT_LEARN_TIME)) {
        std::uint32_t next = 0;
        if (!controllerSeconds(static_cast<json::String&>(copy[JC::NEXT_LEARN_TIME]).Value(), next)) {
            return invalid;
        }
        properties.set(bbuproperties::kNextLearnTime, next);
        if (has(copy, JC::START_IMMEDIATLEY)) {
            plan.start = static_cast<json::Boolean&>(copy[JC::START_IMMEDIATLEY]).Value();
        }
    }
    plan.write = true;
    return plan;
}

LearnPlan scheduleOperations(const json::Object& body, std::vector<std::uint8_t>& bytes)
{
    const drovex::MutableRecord properties(bytes.data(), bytes.size());
    // 4. The mode, compared exactly.
    const std::string mode = static_cast<const json::String&>(body[JC::MODE]).Value();
    std::uint8_t learnMode = 0;
    if (mode == JC::AUTO) {
        learnMode = bbuproperties::kModeAuto;
    } else if (mode == JC::DISABLED) {
        learnMode = bbuproperties::kModeDisabled;
    } else if (mode == JC::MANUAL) {
        learnMode = bbuproperties::kModeManual;
    } else {
        return LearnPlan::refused(LearnPlan::NOT_ALLOWED, HTTP::HTTP_CLIENT_ERROR_NOT_FOUND);
    }
    const LearnPlan notAllowed =
        LearnPlan::refused(LearnPlan::NOT_ALLOWED, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST);
    // 5. The interval, in weeks.
    const json::Object& interval = body[JC::INTERVAL];
    const double weeks = static_cast<const json::Number&>(interval[JC::VALUE]).Value();
    const std::string unit = static_cast<const json::String&>(interval[JC::UNIT]).Value();
    std::uint32_t seconds = 0;
    if (unit != JC::WEEK || !weeksToSeconds(weeks, seconds)) {
        return notAllowed;
    }
    // 6. The delay: its six members added as plain numbers.
    const json::Object& delay = body[JC::DELAY];
    double hours = 0.0;
    for (const char* part : DELAY_PARTS) {
        hours += static_cast<const json::Number&>(delay[part]).Value();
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
