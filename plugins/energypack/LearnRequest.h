#pragma once

// What a LEARN request asks of the energy pack, decided from its body and
// the properties record read before (BBUProperties, 32 bytes): the fields it
// changes in `properties` (every other byte stays as read), whether the
// record is written, whether a learn cycle is started, or the refusal.
//
//   scheduleLearn       the "parameters" of SCHEDULE on .../operations/LEARN
//   scheduleOperations  the flat body of SCHEDULE on .../Operations
//
// A member missing where it is required is refused as one of another kind
// is, and so is a date that does not parse. A member of another kind than the plan reads is refused
// as a value out of range is, unless the form converts it (below).

#include "plugins/support/BodyContract.h"

#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace energypack {

struct LearnPlan {
    // Each refusal is one answer of the catalogue (support::Reply).
    enum Refusal {
        NONE,
        INVALID_PARAMETER,           // 400, 5002 "Invalid URI Parameter"
        INVALID_PARAMETER_NOT_FOUND, // 404, 5002
        NOT_ALLOWED,                 // 400, 69637 "Operation is either not allowed or not supported"
        NOT_ALLOWED_NOT_FOUND,       // 404, 69637
    };
    bool write = false; // write the properties record
    bool start = false; // then start a learn cycle
    Refusal refusal = NONE;

    static LearnPlan refused(Refusal why);
};

// SCHEDULE of .../operations/LEARN. Mode AUTO (letter case ignored) sets
// learnMode 0 and the fields given: "interval" {"value" weeks above 0,
// "unit" "WEEK"}, "delayInHours" (whole hours, 0 to 168), "nextLearnDateTime"
// (local time; from the controller's base of 2000-01-01 up to 2^32 seconds
// later) with "startImmediately"; DISABLED sets learnMode 1 only; MANUAL
// starts a learn cycle and writes nothing. Invalid values: 400 (a missing or
// unknown mode 404) with 5002. A mode of another kind reads as the empty
// text; an interval, value, unit, delay, "startImmediately" or
// "nextLearnDateTime" of another kind is invalid (never read as none, 0 or
// false).
// The body of POST .../operations/LEARN, checked before the energy pack is
// read: START or SCHEDULE (else 400 {69637}), and of the schedule's members
// the delay in whole hours of 0 to 168, "startImmediately" a truth value and
// "nextLearnDateTime" a text (else 400 {5002}).
HUBREX_EXPORT const support::BodyContract& learnBody();
// The flat body of POST .../energypack/Operations, checked by its handler
// once the energy pack has answered: an action that is a text (else 400
// {69637}) of START, STOP or SCHEDULE (else 404 {69637}), and the schedule's
// "mode" a text, "interval" {"value": a number, "unit": a text} and "delay"
// of the six numbers "year" to "second"; nothing beside them (400 {69637}).
HUBREX_EXPORT const support::BodyContract& collectionBody();

HUBREX_EXPORT LearnPlan scheduleLearn(const json::Object& parameters, std::vector<std::uint8_t>& properties);

// SCHEDULE of .../Operations: "mode" "AUTO", "disabled" or "MANUAL" (exact;
// else 404 69637), "interval" {"value" weeks, "unit" "WEEK"} and "delay"
// {year, month, day, hour, minute, second} whose sum is the delay in hours,
// all required; a bad unit, an interval beyond 32 bits of seconds, a delay
// outside 0..168 or a member of another kind answers 400 69637. Writes learnMode, learnInterval and
// learnDelayHours.
HUBREX_EXPORT LearnPlan scheduleOperations(const json::Object& body, std::vector<std::uint8_t>& properties);

} // namespace energypack
} // namespace plugins
