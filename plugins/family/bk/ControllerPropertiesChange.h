#pragma once

// The request of a controller-properties change applied to the 64-byte
// properties record: only the fields the request names change, every other
// byte stays as it was read.

#include "plugins/family/common/BKControllerAccess.h"
#include "plugins/support/BodyContract.h"

#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {
namespace bk {

enum class PropertiesChange {
    Changed,      // at least one member was taken
    NothingNamed, // no member the change knows, or none that applies
    OutOfRange,   // a rate that is no whole number of 0-100, a spin-down time outside 0-65535, or an
                  // unknown SES association type beside other members
};

// Whether the request names no member but those the change takes
// ("operationRate", "abortConsistencyCheckOnError",
// "enableSSDAutoCopyBackOnSMARTError", "powerSaving",
// "SESAssociationTypeInMultiPathConfig"): another one, such as the document's
// "enableNCQ", would be left unwritten while the answer told of success.
HUBREX_EXPORT bool namesOnlyTakenMembers(const json::Object& request);

// Whether every member the change knows is of its kind (the rates and the
// spin-down time numbers, the flags truth values, the SES type a text, the
// two groups objects); absent members pass.
HUBREX_EXPORT bool propertiesRequestKinds(const json::Object& request);

// The body of PUT .../controllers/{controller_id}, checked before the
// change reads the controller: the kinds above (400 {2}), and no member but
// those the change takes, in the body or in "operationRate" and
// "powerSaving" (400 {5002}).
HUBREX_EXPORT const support::BodyContract& propertiesBody();

// Applies `request` to `properties` (the record as read). `sesSelectable`:
// the controller lets the SES association type be chosen. Asked only of a
// request that propertiesRequestKinds accepts (a member of another kind is
// read as false, 0 or the empty text). On OutOfRange the record may be
// partly changed and must not be written.
HUBREX_EXPORT PropertiesChange applyPropertiesRequest(const json::Object& request, bool sesSelectable,
                                                      Bytes& properties);

} // namespace bk
} // namespace plugins
