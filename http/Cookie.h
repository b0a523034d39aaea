#pragma once

// An HTTP cookie: name, value and path. Request cookies are parsed from the
// "HTTP_COOKIE" parameter through the factory `create`; response cookies are
// written as Set-Cookie lines with `responseText`:
//
//     SESSIONID=<identifier>; Path=/;HttpOnly; SameSite=Strict
//
// A cookie whose text does not parse keeps an empty name; its text is empty
// and it is dropped wherever cookies are written or copied.

#include "http/Functor.h"

#include "http_export.h"

#include <string>
#include <vector>

namespace http {

class HTTP_EXPORT Cookie {
public:
    // The kind of a cookie, which is also the index of its create method.
    enum CookieType_ { SESSION_COOKIE = 0, TIMED_COOKIE = 6, COOKIE_TYPE_COUNT = 7 };

    // Makes a cookie of one class from a cookie text; null when the text is
    // not a cookie of that class.
    using CreateMethod = CBFunctor1wRet<const std::string&, Cookie*>;

    static const std::string FIELD_SEPARATOR;     // ";"
    static const std::string KEY_VALUE_SEPARATOR; // "="
    static const std::string COOKIE_PATH_KEY;     // "Path"
    static const std::string HTTP_ONLY;           // "HttpOnly"

    virtual ~Cookie();

    virtual CookieType_ get_type() const = 0;
    virtual operator std::string() const { return to_string(); }
    // Empty when the name is empty; else "name=value; Path=path;HttpOnly".
    virtual std::string to_string() const;
    // The value of the Set-Cookie line that sends the cookie to a browser;
    // `secureFront` tells whether the front web server speaks HTTPS. The
    // text of to_string here; SessionCookie adds its attributes.
    virtual std::string responseText(bool secureFront) const;

    const std::string& get_name() const { return m_name; }
    const std::string& get_value() const { return m_value; }
    const std::string& get_path() const { return m_path; }

    static const std::string& getCookieDefaultPath();

    // Stores the create method of a cookie class at its type, replacing an
    // earlier one. Out-of-range types are ignored.
    static void registerCreateMethod(CookieType_ type, const CreateMethod& method);
    // Tries the create methods in type order; the first cookie made wins.
    // Null when none makes one. The caller owns the cookie.
    static Cookie* create(const std::string& text);

protected:
    Cookie(const std::string& name, const std::string& value, const std::string& path);
    // Parses "name=value; Path=path; other attributes" (see Cookie.cpp).
    explicit Cookie(const std::string& text);
    Cookie(const Cookie&) = default;
    Cookie& operator=(const Cookie&) = default;

    void set_name(const std::string& name) { m_name = name; }
    void set_value(const std::string& value) { m_value = value; }
    void set_path(const std::string& path) { m_path = path; }

    // The pieces of a cookie text split at ";", each trimmed.
    static std::vector<std::string> splitFields(const std::string& text);

private:
    std::string m_name;
    std::string m_value;
    std::string m_path;
};

} // namespace http
