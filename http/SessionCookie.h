#pragma once

// The cookie "SESSIONID" that carries the identifier of a login session.

#include "http/Cookie.h"
#include "http/SessionID.h"

#include "http_export.h"

#include <cstddef>
#include <string>

namespace http {

class HTTP_EXPORT SessionCookie : public Cookie {
public:
    static const std::string COOKIE_SESSION_ID_KEY; // "SESSIONID"
    static const std::string SAME_SITE_STRICT;      // "SameSite=Strict"
    static const std::string SECURE;                // "Secure"
    static constexpr CookieType_ Type = SESSION_COOKIE;

    // Name "SESSIONID", path "/", a new random identifier.
    SessionCookie();
    SessionCookie(const SessionID& sessionId, const std::string& path);
    // Parses the text as any cookie; the identifier is made from the value.
    explicit SessionCookie(const std::string& text);
    ~SessionCookie() override;

    // Heap copies made with the constructors; the caller owns them. The form
    // from text returns null unless the cookie's name is exactly "SESSIONID".
    static Cookie* create(const SessionID& sessionId, const std::string& path);
    static Cookie* create();
    static Cookie* create(const std::string& text);
    // A cookie that tells the browser to drop its "SESSIONID" of `path`:
    // "SESSIONID=; Path=<path>;HttpOnly; SameSite=Strict; Max-Age=0;
    // Expires=Thu, 01 Jan 1970 00:00:00 GMT" (and "; Secure" behind an
    // HTTPS front). Its identifier is the nil one.
    static Cookie* createExpired(const std::string& path);

    // How many cookies of a request's Cookie header are named "SESSIONID",
    // whatever their values (one that is no identifier counts as well).
    static std::size_t countIn(const std::string& cookieHeader);
    // The one session a request's Cookie header names: the cookie of its
    // only "SESSIONID" mark, as create(text) makes it; null when the header
    // has no such mark or more than one (countIn), or when its one mark is
    // no cookie. The web front and the request core both read a request's
    // session through this. The caller owns the cookie.
    static SessionCookie* soleIn(const std::string& cookieHeader);
    // Adds one Cookie header line of a request to the header made of its
    // earlier lines: a request that sends several lines sends one list,
    // joined with "; " as the lines of one header are.
    static void addHeaderLine(std::string& cookieHeader, const std::string& line);

    CookieType_ get_type() const override { return Type; }
    // "SESSIONID=<identifier>; Path=<path>;HttpOnly; SameSite=Strict", and
    // "; Secure" behind an HTTPS front: the browser sends the session back
    // with this site's own requests only, and over TLS only when it came
    // over TLS. Empty for a cookie without a name.
    std::string responseText(bool secureFront) const override;
    const SessionID& getSessionId() const { return m_sessionId; }

private:
    SessionID m_sessionId;
    bool m_expired = false;
};

} // namespace http
