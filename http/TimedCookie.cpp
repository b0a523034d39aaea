/*
 * Adds an optional expiry to a cookie, where a null pointer means there is none. The expiry comes
 * from a constructor argument or from parsed text, which set_expiration_time_value interprets
 * field by field, and to_string writes it out. Copying a cookie duplicates its expiry, so the two
 * can change independently.
 */
#include "http/TimedCookie.h"

#include "http/Text.h"
#include "utils/DateTime.h"
#include "utils/Logger.h"

namespace http {

const std::string TimedCookie::COOKIE_EXPIRATION_KEY = "Expires";

TimedCookie::TimedCookie(const std::string& name, const std::string& value, const std::string& path)
    : Cookie(name, value, path)
{
    LOG_FUNCTION_ENTRY();
}

TimedCookie::TimedCookie(const std::string& name, const std::string& value, const utils::DateTime& expiration,
                         const std::string& path)
    : Cookie(name, value, path), m_expiration(std::make_unique<utils::DateTime>(expiration))
{
    LOG_FUNCTION_ENTRY();
}

TimedCookie::TimedCookie(const std::string& text) : Cookie(text)
{
    LOG_FUNCTION_ENTRY();
    if (text.empty()) {
        return;
    }
    for (const std::string& field : splitFields(text)) {
        // The prefix only preselects: "ExpiresX=1" gets through here, but the exact name check in
        // the callee ignores it. When several fields match, the last one wins.
        if (text::startsWith(field, COOKIE_EXPIRATION_KEY)) {
            set_expiration_time_value(field);
        }
    }
}

TimedCookie::TimedCookie(const TimedCookie& other)
    : Cookie(other),
      m_expiration(other.m_expiration ? std::make_unique<utils::DateTime>(*other.m_expiration) : nullptr)
{
}

TimedCookie& TimedCookie::operator=(const TimedCookie& other)
{
    if (this != &other) {
        Cookie::operator=(other);
        // The new expiry is made before the old one is freed; a source without one clears this
        // cookie's.
        m_expiration = other.m_expiration ? std::make_unique<utils::DateTime>(*other.m_expiration) : nullptr;
    }
    return *this;
}

// Defined here because unique_ptr needs the complete DateTime to delete it, and the header only
// declares that class.
TimedCookie::~TimedCookie() = default;

Cookie* TimedCookie::create(const std::string& name, const std::string& value, const std::string& path)
{
    return new TimedCookie(name, value, path);
}

Cookie* TimedCookie::create(const std::string& name, const std::string& value,
                            const utils::DateTime& expiration, const std::string& path)
{
    return new TimedCookie(name, value, expiration, path);
}

Cookie* TimedCookie::create(const std::string& text)
{
    LOG_FUNCTION_ENTRY();
    return new TimedCookie(text);
}

std::string TimedCookie::to_string() const
{
    std::string text = Cookie::to_string();
    if (!get_name().empty() && m_expiration) {
        text += " " + COOKIE_EXPIRATION_KEY + KEY_VALUE_SEPARATOR + m_expiration->to_string();
    }
    return text;
}

void TimedCookie::set_expiration_time_value(const std::string& attribute)
{
    LOG_FUNCTION_ENTRY();
    // "Expires=" gives two pieces, the second empty, so it acts like a bare "Expires"; a further
    // equals sign gives three pieces and changes nothing.
    std::vector<std::string> parts = text::split(attribute, KEY_VALUE_SEPARATOR.c_str());
    if (parts.size() == 1 && parts[0] == COOKIE_EXPIRATION_KEY) {
        m_expiration = std::make_unique<utils::DateTime>(std::string());
    } else if (parts.size() == 2 && parts[0] == COOKIE_EXPIRATION_KEY) {
        m_expiration = std::make_unique<utils::DateTime>(parts[1]);
    }
}

} // namespace http
