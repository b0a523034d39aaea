#pragma once

// The web front's check of a request from the front web server, made before
// the upload step and before dispatch, so that a request that a page of
// another origin can make a browser send does no work here:
//   - an Origin or Referer that is present and names another origin than the
//     request's own answers 403 {2, "Request from another site"}: a page on
//     another port or scheme of the same host is another origin. The own
//     origin is what nginx passes: the scheme from HTTPS, the host from
//     HTTP_HOST, the port from HTTP_HOST when it holds one (a front that
//     passes the Host header as the client sent it), else SERVER_PORT (nginx's
//     fastcgi_params passes the host alone);
//   - a request that acts (POST, PUT, DELETE) or writes a file (a GET whose
//     route row says so, writesFile) answers the same 403 when the browser says with
//     Sec-Fetch-Site that it comes from anywhere but this origin
//     ("same-origin") or the user ("none"); a request without the header
//     (curl, scripts, older browsers) is not refused for it;
//   - a request that carries more than one cookie named SESSIONID answers
//     401 {401, "InvalidSession"}, whichever of them names a live session,
//     with a Set-Cookie that expires the session cookie of the path this
//     server sets ("/"): a second one set beside it by a sibling host, a page
//     on another port or a man in the middle of plain HTTP would otherwise
//     decide which session the request is served under. It comes after the
//     two checks above, so that a page of another site cannot have the
//     browser drop the cookie;
//   - a POST, PUT or DELETE with a body answers 415 {2, "Unsupported media
//     type"} unless its Content-Type is application/json (parameters such as
//     "; charset=utf-8" allowed), or multipart/form-data on the two upload
//     paths (support::isUploadPath). So the types a form posts without
//     asking (text/plain, form-urlencoded) never reach a handler. Without a
//     body the same holds for a request that a browser sent (it carries
//     Origin, Referer or Sec-Fetch-Site) with a Content-Type: an empty form
//     acts no more than a full one. Other clients' requests without a body
//     are taken whatever type they name.
// All are answered through the status catalogue, like the front's answers
// to a body it cannot take (400, 413). In-process commands (the clones
// through which plugins call each other, a batch's sub-requests) never come
// here: they carry no browser's headers.

#include "http/HTTPCommand.h"
#include "http/RestApi.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
class PluginHost;
}

namespace launcher {
namespace front {

// The CGI parameters the check reads besides the method and the content type.
extern HUBREX_EXPORT const char* const HOST_PARAMETER;        // "HTTP_HOST"
extern HUBREX_EXPORT const char* const ORIGIN_PARAMETER;      // "HTTP_ORIGIN"
extern HUBREX_EXPORT const char* const REFERER_PARAMETER;     // "HTTP_REFERER"
extern HUBREX_EXPORT const char* const FETCH_SITE_PARAMETER;  // "HTTP_SEC_FETCH_SITE"
extern HUBREX_EXPORT const char* const SERVER_PORT_PARAMETER; // "SERVER_PORT"

// True when `url` (an Origin or a Referer) names the origin of a request
// that came to `host` (a Host header, with or without its port) at
// `serverPort` (the port the front web server took it on; "" when unknown)
// over HTTPS (`https`) or plain HTTP. Schemes and host names are compared
// without letter case, ports as numbers; the request's port is the one in
// `host`, else `serverPort`, else the scheme's own (80, 443), as is a port
// `url` leaves out. A value without "scheme://host" ("null", a bare path)
// names none.
HUBREX_EXPORT bool sameOrigin(const std::string& url, const std::string& host, const std::string& serverPort,
                              bool https);

// True when the route row that `request` matches among the host's REST
// APIs writes a file (Terms::WritesFile: the diagnostic bundles, the
// event-log downloads); false for a request that matches no row, which
// reaches no handler.
HUBREX_EXPORT bool writesFile(const plugins::PluginHost& host, const http::RestApi& request);

// True when a request body of `contentType` is taken: application/json
// anywhere, multipart/form-data on an upload path only.
HUBREX_EXPORT bool acceptedBodyType(const std::string& contentType, bool uploadPath);

// Answers the command (status and body) and returns true when it is
// refused; returns false and answers nothing otherwise, and for a clone.
// The host's REST APIs tell which GETs write a file.
HUBREX_EXPORT bool refuseRequest(const plugins::PluginHost& host, http::HTTPCommand& command);

} // namespace front
} // namespace launcher
