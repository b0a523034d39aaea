// The factory part of http::Cookie: the table of create methods, indexed by
// cookie type. The table is built on first use with the two built-in cookie
// classes (SessionCookie, TimedCookie), so it never depends on the order in
// which static objects of different files are constructed; further classes
// register through CookieRegistration.
#include "http/Cookie.h"
#include "http/SessionCookie.h"
#include "http/TimedCookie.h"
#include "utils/Logger.h"

#include <array>

namespace http {

namespace {

using CreateMethodList = std::array<Cookie::CreateMethod, Cookie::COOKIE_TYPE_COUNT>;

Cookie::CreateMethod createFromText(Cookie* (*create)(const std::string&))
{
    return Cookie::CreateMethod(create);
}

// The table with the built-in classes in place. Later registrations replace
// entries of this table, never the other way round.
CreateMethodList& createMethodList()
{
    static CreateMethodList list = [] {
        CreateMethodList builtIn;
        builtIn[SessionCookie::Type] = createFromText(&SessionCookie::create);
        builtIn[TimedCookie::Type] = createFromText(&TimedCookie::create);
        return builtIn;
    }();
    return list;
}

} // namespace

void Cookie::registerCreateMethod(CookieType_ type, const CreateMethod& method)
{
    LOG_FUNCTION_ENTRY();
    if (type < 0 || type >= COOKIE_TYPE_COUNT) {
        return;
    }
    createMethodList()[type] = method;
}

Cookie* Cookie::create(const std::string& text)
{
    LOG_FUNCTION_ENTRY();
    for (const CreateMethod& method : createMethodList()) {
        if (!method) {
            continue;
        }
        if (Cookie* cookie = method(text)) {
            return cookie;
        }
    }
    return nullptr;
}

} // namespace http
