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
// the refusal names in its second status. What holds of every body is
// declared on the routes' rows (updateBody, testBody); what depends on an
// action's type and on the other actions of the list is checked here.

#include "plugins/support/BodyContract.h"
#include "plugins/support/BodyRules.h"

#include "json/Object.h"

#include <optional>
#include <string>

namespace plugins {
namespace alertconfig {

// PUT .../alertConfiguration: "global" and "actions" and no other member
// (400 {5002}); each rule's severity and actions and each action's name,
// type and whether it runs are there (400 {5002}) and of their kinds (400
// {9099}). Checked by the update itself (updateAlertConfiguration).
const support::BodyContract& updateBody();

// POST .../alertConfiguration/operations/test: "subType", "action" and
// "parameters" there (400 {5002}), and of their kinds, as the actions of
// "parameters"."actions" are (400 {9099}). Checked by the handler.
const support::BodyContract& testBody();

// The first member of a list of actions that leaves its kind or range as
// its type and the other actions of the list decide (a name not empty and
// no other action's, an e-mail action's members); `path` is where the list
// stands in its body ("actions", "parameters.actions"), for the breach's path.
std::optional<support::RuleBreach> actionsBreach(const json::Array& actions, const std::string& path);

} // namespace alertconfig
} // namespace plugins
