#pragma once

// The element "uri" of a health request. The caller names its element by
// URI; the resource takes it without any query and accepts it only when its
// first segment "servers" is followed by the request's own server id and,
// for the elements of a controller, by "controllers" and the request's own
// controller id (segments compared without case; what stands before
// "servers", such as the URI prefix, is not examined). Child requests are
// then built from the path's own values and what follows those segments,
// never from the server and controller text of the body.

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace model {

struct ElementUri {
    std::string uri;  // the caller's text without its query
    std::string tail; // what follows the checked segments: "" or "/physicalDevices/9"
};

// False when the text has no segment "servers" or the segments after it do
// not name `serverId` (and, when `controllerId` is not empty, "controllers"
// and `controllerId`).
HUBREX_EXPORT bool checkElementUri(const std::string& text, const std::string& serverId,
                                   const std::string& controllerId, ElementUri& element);

// Whether an element of `type` is the server ("SYSTEM", "SYSTEMDETAIL"),
// whose URI names no controller.
HUBREX_EXPORT bool isServerType(const std::string& type);

// What follows "servers/<id>/controllers/<id>" in an affected element's URI
// (without query); empty when the URI does not name a controller element.
HUBREX_EXPORT std::string controllerElementTail(const std::string& uri);

} // namespace model
} // namespace plugins
