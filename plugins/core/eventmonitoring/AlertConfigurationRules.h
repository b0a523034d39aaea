#pragma once

// The kinds and ranges of what an update of the alert configuration stores,
// and of the actions a test mail takes: a global rule's severity (one of the
// severity names) and action names (texts); an action's name and type
// (texts; the name not empty, and no two actions of one list named alike)
// and whether it runs (a truth value); and of an e-mail action its SMTP
// server (a text, not empty), sender and recipients (mail addresses,
// utils/MailAddress.h), login (texts), authentication (an object with a text
// type) and port (1 to 65535). Absent members pass: which must be there is
// the update's or the test's own check. The other members of an action of
// another type are stored as sent.
//
// Each check answers the first member at fault (support::RuleBreach), which
// the refusal names in its second status.

#include "plugins/support/BodyRules.h"

#include "json/Object.h"

#include <optional>
#include <string>

namespace plugins {
namespace alertconfig {

// The first member of the body's "global" and "actions" (each read when
// present) that leaves its kind or range.
std::optional<support::RuleBreach> updateBreach(const json::Object& body);

// The first member of a list of actions that leaves its kind or range;
// `path` is where the list stands in its body ("actions",
// "parameters.actions"), for the breach's path.
std::optional<support::RuleBreach> actionsBreach(const json::Array& actions, const std::string& path);

} // namespace alertconfig
} // namespace plugins
