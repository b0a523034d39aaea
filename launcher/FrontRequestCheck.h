#pragma once

// The web front's check of a request from the front web server, made before
// the upload step and before dispatch, so that a request that a page of
// another site can make a browser send does no work here:
//   - an Origin or Referer that is present and names another host than the
//     request's Host answers 403 {2, "Request from another site"};
//   - a POST, PUT or DELETE with a body answers 415 {2, "Unsupported media
//     type"} unless its Content-Type is application/json (parameters such as
//     "; charset=utf-8" allowed), or multipart/form-data on the two upload
//     paths (FirmwareUploadStep::isUpload). So the types a form of another
//     site posts without asking (text/plain, form-urlencoded) never reach a
//     handler.
// Both are answered through the status catalogue, like the front's answers
// to a body it cannot take (400, 413). In-process commands (the clones
// through which plugins call each other, a batch's sub-requests) never come
// here: they carry no browser's headers.

#include "http/HTTPCommand.h"

#include "hubrex_export.h"

#include <string>

namespace launcher {
namespace front {

// The CGI parameters the check reads besides the method and the content type.
extern HUBREX_EXPORT const char* const HOST_PARAMETER;    // "HTTP_HOST"
extern HUBREX_EXPORT const char* const ORIGIN_PARAMETER;  // "HTTP_ORIGIN"
extern HUBREX_EXPORT const char* const REFERER_PARAMETER; // "HTTP_REFERER"

// True when `url` (an Origin or a Referer) names the host of `host` (a Host
// header, with or without its port). Host names are compared without letter
// case and without ports; a value without "scheme://host" ("null", a bare
// path) names no host.
HUBREX_EXPORT bool namesHost(const std::string& url, const std::string& host);

// True when a request body of `contentType` is taken: application/json
// anywhere, multipart/form-data on an upload path only.
HUBREX_EXPORT bool acceptedBodyType(const std::string& contentType, bool uploadPath);

// Answers the command (status and body) and returns true when it is
// refused; returns false and answers nothing otherwise, and for a clone.
HUBREX_EXPORT bool refuseRequest(http::HTTPCommand& command);

} // namespace front
} // namespace launcher
