#pragma once

// What a family's controller document is built from besides the
// controller's records, read from the request the same way by every family,
// and the frame every such document starts with.

#include "plugins/framework/RouteTable.h"
#include "plugins/model/ControllerDocuments.h"
#include "plugins/support/Reply.h"

#include "http/HTTPCommand.h"
#include "json/Builder.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plugins {
namespace family {

struct ControllerDocumentRequest {
    std::string serverId;
    std::string controllerIdText; // as it came in the path
    ids::Controller controllerId;
    std::string requestUri;
    std::string uriPrefix;
    bool fullAccess = false; // the diagnostic documents' "isConfigAllowed"
    // 0: the document's "value" is built as a tree; else it is written as
    // text for that depth (support::BuiltMember).
    int valueTextDepth = 0;
    // As model::DocumentTarget::healthSpec.
    std::shared_ptr<const json::Object> healthSpec;
};

// The path values (a bad server id answers 400; a controller id that is
// not a controller index answers 404), the request URI and the URI prefix;
// false once answered. The value is written as text when `response` is the
// one the request sends.
HUBREX_EXPORT bool readDocumentRequest(const RequestTarget& params, http::HTTPCommand& command,
                                       const json::Object& response, support::Reply& reply,
                                       ControllerDocumentRequest& request);

// The request of the document of `target`, asked in process: the
// controller id as the target gives it, else its decimal text; the target's
// request URI, else the controller's own URI.
HUBREX_EXPORT ControllerDocumentRequest documentRequestOf(const model::DocumentTarget& target);

// <prefix>/servers/<server id>/controllers/<controller id as it came>
HUBREX_EXPORT std::string controllerSelfUri(const ControllerDocumentRequest& request);

// The frame every controller document starts with, as a tree:
// "value"."self" {"uri", "type"} and "value"."properties" "displayId" and
// "controllerId".
HUBREX_EXPORT void writeDocumentFrame(const ControllerDocumentRequest& request, json::Object& response);
// The same through the builders of "value" and then of its "properties",
// which the sections go on with:
//     writeDocumentSelf(request, value);
//     json::ObjectBuilder properties = value.AddObject("properties");
//     writeDocumentIds(request, properties);
HUBREX_EXPORT void writeDocumentSelf(const ControllerDocumentRequest& request, json::ObjectBuilder& value);
HUBREX_EXPORT void writeDocumentIds(const ControllerDocumentRequest& request,
                                    json::ObjectBuilder& properties);

} // namespace family
} // namespace plugins
