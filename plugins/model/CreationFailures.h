#pragma once

// The refusals of the creations of drive groups and virtual drives. A
// creation's steps answer them on the request's Reply and return, as every
// other answer is returned; nothing in a creation throws to answer, and a
// fault that no step expects leaves the handler for the request core's 500.
// - refuseCreation: 408 with the refusal's code and its message, followed by
//   a second status of the same code that says what the client can do about
//   it (a controller with no room left, a drive it cannot read); logged as an
//   error. No answer names a source file of the server.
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
//     return model::refuseCreation(reply, 1, model::NO_ROOM_FOR_ARRAYS);

#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace model {

// A refusal the controller's state or reads cause: the message of its first
// status and what to do about it, the text of its second.
struct CreationRefusal {
    const char* message;
    const char* remedy;
};

// Every target id of the controller is taken.
HUBREX_EXPORT extern const CreationRefusal NO_TARGET_ID_LEFT;
// Fewer free drive-group references than the request has spans.
HUBREX_EXPORT extern const CreationRefusal NO_ROOM_FOR_ARRAYS;
// A member drive the request names cannot be read.
HUBREX_EXPORT extern const CreationRefusal MEMBER_DRIVE_UNREADABLE;
// A spare drive the request names cannot be read.
HUBREX_EXPORT extern const CreationRefusal SPARE_DRIVE_UNREADABLE;
// The controller's defaults for new virtual drives cannot be read.
HUBREX_EXPORT extern const CreationRefusal DEFAULTS_UNREADABLE;

HUBREX_EXPORT support::Reply::Status refuseCreation(support::Reply& reply, unsigned int code,
                                                    const CreationRefusal& refusal);

HUBREX_EXPORT support::Reply::Status refuseTooFewDrives(support::Reply& reply, const std::string& message);

HUBREX_EXPORT support::Reply::Status refuseCreationRequest(support::Reply& reply, const std::string& message);

// `why` goes to the log.
HUBREX_EXPORT support::Reply::Status creationUnreadable(support::Reply& reply, const std::string& why);

} // namespace model
} // namespace plugins
