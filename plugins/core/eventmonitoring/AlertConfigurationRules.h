#pragma once

// The kinds and ranges of what an update of the alert configuration stores:
// a global rule's severity (one of the severity names) and action names
// (texts); an action's name and type (texts) and whether it runs (a truth
// value); and of an e-mail action its SMTP server, sender, recipients,
// login (texts), authentication (an object with a text type) and port
// (1 to 65535). Absent members pass: which must be there is the update's
// own check. The other members of an action of another type are stored as
// sent.

#include "json/Object.h"

namespace plugins {
namespace alertconfig {

// True when the body's "global" and "actions" (each read when present) keep
// to their kinds and ranges.
bool updateKeepsItsKinds(const json::Object& body);

} // namespace alertconfig
} // namespace plugins
