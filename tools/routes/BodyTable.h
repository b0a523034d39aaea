#pragma once

// The body a write route takes, as docs/ROUTES.md shows it: written from the
// route's declaration (plugins/support/BodyContract.h), the one the server
// checks, so the list and the check cannot part.
//
//     - Refused with 400 with code 5002 "Invalid URI Parameter", before the handler runs.
//     - A member no rule names: refused.
//
//     | Member | Takes | Required or default |
//     |---|---|---|
//     | `action` | "START" | required |
//     | `parameters.locateTimeInSec` | a whole number from 0 to 255 | optional |
//
// One line per member path, in the order the declaration first names it;
// the rules of one path are joined on its line.

#include "plugins/support/BodyContract.h"

#include <string>

namespace routes {

std::string bodyTable(const plugins::support::BodyContract& contract);

} // namespace routes
