/*
 * Carries a login session both ways between HTTP text and an identifier. For a request,
 * addHeaderLine joins its header lines, soleIn checks with countIn that just one mark is present,
 * and create parses it. For a response, responseText extends the base cookie's text with
 * attributes, and the flag set by createExpired decides whether expiry is among them.
 */
#include "http/SessionCookie.h"

#include "http/Text.h"
#include "utils/Logger.h"

#include <memory>

namespace http {

const std::string SessionCookie::COOKIE_SESSION_ID_KEY = "SESSIONID";
const std::string SessionCookie::SAME_SITE_STRICT = "SameSite=Strict";
const std::string SessionCookie::SECURE = "Secure";

SessionCookie::SessionCookie() : Cookie(COOKIE_SESSION_ID_KEY, std::string(), getCookieDefaultPath())
{
    LOG_FUNCTION_ENTRY();
    // The base is built before m_sessionId exists, so it starts with an empty value; the new
    // identifier can only be put in here.
    set_value(m_sessionId);
}

SessionCookie::SessionCookie(const SessionID& sessionId, const std::string& path)
    : Cookie(COOKIE_SESSION_ID_KEY, sessionId, path), m_sessionId(sessionId)
{
    LOG_FUNCTION_ENTRY();
}

namespace {
const std::string NIL_SESSION_ID = "00000000-0000-0000-0000-000000000000";
// Max-Age for the browsers that read it, Expires for the older ones.
const std::string EXPIRED = "Max-Age=0; Expires=Thu, 01 Jan 1970 00:00:00 GMT";
} // namespace

// Only a cookie named "SESSIONID" reads its value as an identifier; the others
// (which create() refuses) get the nil identifier without parsing a value
// that is no identifier.
SessionCookie::SessionCookie(const std::string& text)
    : Cookie(text), m_sessionId(get_name() == COOKIE_SESSION_ID_KEY ? get_value() : NIL_SESSION_ID)
{
    LOG_FUNCTION_ENTRY();
}

SessionCookie::~SessionCookie() = default;

std::string SessionCookie::responseText(bool secureFront) const
{
    std::string text = to_string();
    // Without a name there is no cookie to extend, and attributes alone would not make one.
    if (text.empty()) {
        return text;
    }
    text += FIELD_SEPARATOR + " " + SAME_SITE_STRICT;
    if (m_expired) {
        text += FIELD_SEPARATOR + " " + EXPIRED;
    }
    if (secureFront) {
        text += FIELD_SEPARATOR + " " + SECURE;
    }
    return text;
}

Cookie* SessionCookie::create(const SessionID& sessionId, const std::string& path)
{
    return new SessionCookie(sessionId, path);
}

Cookie* SessionCookie::create()
{
    return new SessionCookie();
}

Cookie* SessionCookie::createExpired(const std::string& path)
{
    auto cookie = std::make_unique<SessionCookie>(SessionID(NIL_SESSION_ID), path);
    // Empties only the value in the text; m_sessionId keeps the nil identifier given above.
    cookie->set_value(std::string());
    cookie->m_expired = true;
    return cookie.release();
}

std::size_t SessionCookie::countIn(const std::string& cookieHeader)
{
    std::size_t count = 0;
    for (const std::string& piece : text::split(cookieHeader, FIELD_SEPARATOR.c_str())) {
        // The first equals sign ends the name, so "SESSIONID=a=b" counts once, while a bare
        // "SESSIONID" is not counted.
        const std::string::size_type equals = piece.find(KEY_VALUE_SEPARATOR);
        if (equals != std::string::npos && text::trimmed(piece.substr(0, equals)) == COOKIE_SESSION_ID_KEY) {
            ++count;
        }
    }
    return count;
}

SessionCookie* SessionCookie::soleIn(const std::string& cookieHeader)
{
    // Duplicates are refused before any parsing, so the order of two marks cannot decide which
    // session is used.
    if (countIn(cookieHeader) != 1) {
        return nullptr;
    }
    for (const std::string& piece : text::split(cookieHeader, FIELD_SEPARATOR.c_str())) {
        const std::string cookieText = text::trimmed(piece);
        // For other names create gives null and the loop moves on; what it does return is a
        // SessionCookie, which the cast below relies on.
        if (Cookie* cookie = cookieText.empty() ? nullptr : create(cookieText)) {
            return static_cast<SessionCookie*>(cookie);
        }
    }
    return nullptr;
}

void SessionCookie::addHeaderLine(std::string& cookieHeader, const std::string& line)
{
    if (!cookieHeader.empty()) {
        cookieHeader += FIELD_SEPARATOR + " ";
    }
    cookieHeader += line;
}

Cookie* SessionCookie::create(const std::string& text)
{
    LOG_FUNCTION_ENTRY();
    auto cookie = std::make_unique<SessionCookie>(text);
    if (cookie->get_name() != COOKIE_SESSION_ID_KEY) {
        return nullptr;
    }
    return cookie.release();
}

} // namespace http
