#pragma once

// The "value" of a controller document of the GX line: the GX3 document,
// and the GX2 and ZQ documents for their DocumentLine. Each is "self",
// "properties" led by the request's ids and then the members the
// controller's records give, and the document's links beside them. The
// value takes its place before it is built (where a frame written earlier
// stands, else after the members the response has), so a failure's
// "status" added later follows it; it is built through
// support::BuiltMember, as text or as a tree (request.valueTextDepth).

#include "plugins/family/common/BKControllerAccess.h"
#include "plugins/family/common/ControllerDocumentRequest.h"
#include "plugins/family/common/GX3IdentitySection.h"
#include "plugins/support/Reply.h"

#include "json/Builder.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <functional>

namespace plugins {
namespace gx3 {

// The members of "properties" after the ids; false once it answered a
// failure through the document's reply, the properties ending there.
using PropertiesWriter = std::function<bool(DocumentContext& context, json::ObjectBuilder& properties)>;
// "uris" beside "properties".
using LinksWriter = void (*)(const DocumentContext& context, json::ObjectBuilder& value);

// Builds response["value"]: "self", then "properties" with the ids, the
// controller's record read and `writeProperties`, then `writeLinks`. A
// record that cannot be read is answered through `reply` (its description
// names the request URI) and ends the properties after the ids. False when
// the value ended early: the members given so far stay, closed.
HUBREX_EXPORT bool buildDocumentValue(bk::BKControllerAccess& access,
                                      const family::ControllerDocumentRequest& request, DocumentLine line,
                                      support::Reply& reply, json::Object& response,
                                      const PropertiesWriter& writeProperties, LinksWriter writeLinks);

// The manufacturing defaults record into `mfcDefaults` (sized by this);
// zeros and false when it cannot be read (logged).
HUBREX_EXPORT bool readMfcDefaults(bk::BKControllerAccess& access, bk::Bytes& mfcDefaults);

} // namespace gx3
} // namespace plugins
