#pragma once

// A cookie of any name other than "SESSIONID", with an optional expiry time
// ("Expires" attribute).

#include "http/Cookie.h"

#include "http_export.h"

#include <memory>
#include <string>

namespace utils {
class DateTime;
}

namespace http {

class HTTP_EXPORT TimedCookie : public Cookie {
public:
    static const std::string COOKIE_EXPIRATION_KEY; // "Expires"
    static constexpr CookieType_ Type = TIMED_COOKIE;

    TimedCookie(const std::string& name, const std::string& value, const std::string& path);
    TimedCookie(const std::string& name, const std::string& value, const utils::DateTime& expiration,
                const std::string& path);
    // Parses the text as any cookie, then every "Expires" attribute.
    explicit TimedCookie(const std::string& text);
    TimedCookie(const TimedCookie& other);
    TimedCookie& operator=(const TimedCookie& other);
    ~TimedCookie() override;

    // Heap copies made with the constructors; the caller owns them. The form
    // from text never returns null.
    static Cookie* create(const std::string& name, const std::string& value, const std::string& path);
    static Cookie* create(const std::string& name, const std::string& value,
                          const utils::DateTime& expiration, const std::string& path);
    static Cookie* create(const std::string& text);

    CookieType_ get_type() const override { return Type; }
    // The cookie text, then " Expires=<time>" when a name and an expiry are set.
    std::string to_string() const override;

    // The expiry, or null when the cookie has none.
    const utils::DateTime* get_expiration_time() const { return m_expiration.get(); }
    // "Expires" gives an expiry made from the empty text, "Expires=<time>"
    // one made from <time>; any other attribute leaves the expiry unchanged.
    void set_expiration_time_value(const std::string& attribute);

private:
    std::unique_ptr<utils::DateTime> m_expiration;
};

} // namespace http
