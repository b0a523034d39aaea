#include "http/SessionCookie.h"

#include "utils/Logger.h"

#include <memory>

namespace http {

const std::string SessionCookie::COOKIE_SESSION_ID_KEY = "SESSIONID";
const std::string SessionCookie::SAME_SITE_STRICT = "SameSite=Strict";
const std::string SessionCookie::SECURE = "Secure";

SessionCookie::SessionCookie() : Cookie(COOKIE_SESSION_ID_KEY, std::string(), getCookieDefaultPath())
{
    LOG_FUNCTION_ENTRY();
    set_value(m_sessionId);
}

SessionCookie::SessionCookie(const SessionID& sessionId, const std::string& path)
    : Cookie(COOKIE_SESSION_ID_KEY, sessionId, path), m_sessionId(sessionId)
{
    LOG_FUNCTION_ENTRY();
}

namespace {
const std::string NIL_SESSION_ID = "00000000-0000-0000-0000-000000000000";
}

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
    if (text.empty()) {
        return text;
    }
    text += FIELD_SEPARATOR + " " + SAME_SITE_STRICT;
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
