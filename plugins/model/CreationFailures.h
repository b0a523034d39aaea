#pragma once

// The refusals of the creations of drive groups and virtual drives. A
// creation's steps answer them on the request's Reply and return, as every
// other answer is returned; nothing in a creation throws to answer, and a
// fault that no step expects leaves the handler for the request core's 500.
// - refuseCreation: 408 with the refusal's code and the text "File : <file>
//   Line : <line> Exception : <message>", logged as an error. The file and
//   line are values of the refusal (a CreationSource), those that its answer
//   has always named, so that moving code never changes an answer.
// - refuseTooFewDrives: 400 with code 2 and the message alone, for a request
//   that gives its RAID level (or its spans) fewer drives than the level
//   takes: the client's to mend, so the answer names what is wrong and no
//   source of the server; logged as a warning.
// - refuseCreationRequest: the same 400 with code 2 and the message alone,
//   for the other mistakes of a request (the spans' shape, a virtual drive's
//   name, size or stripe, no virtual drive, more drives than the controller
//   offers), answered before anything is sent; logged as a warning.
// - creationUnreadable: 408 without a status object, for a request the
//   creation cannot read (a "parameters" that is no array, a member of
//   another kind where the creation takes one kind only, a name the
//   vocabulary does not hold).
//
//     const model::CreationSource REFUSAL{"DriveGroupsPlugin.cpp", 42};
//     return model::refuseCreation(reply, REFUSAL, 2, "Error. Insufficient drives for the Raid Level");

#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace model {

// The file and line a creation refusal's text names.
struct CreationSource {
    const char* file;
    unsigned int line;
};

HUBREX_EXPORT support::Reply::Status refuseCreation(support::Reply& reply, const CreationSource& source,
                                                    unsigned int code, const std::string& message);

HUBREX_EXPORT support::Reply::Status refuseTooFewDrives(support::Reply& reply, const std::string& message);

HUBREX_EXPORT support::Reply::Status refuseCreationRequest(support::Reply& reply, const std::string& message);

// `why` goes to the log.
HUBREX_EXPORT support::Reply::Status creationUnreadable(support::Reply& reply, const std::string& why);

} // namespace model
} // namespace plugins
