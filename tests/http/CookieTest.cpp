// Cookies as the factory makes them from request texts, and as they are
// written back; session identifiers.
#include "http/Cookie.h"
#include "http/CookieRegistration.h"
#include "http/SessionCookie.h"
#include "http/SessionID.h"
#include "http/TimedCookie.h"
#include "utils/DateTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// Already in canonical form, lower case with dashes, so it compares equal to what to_string()
// returns.
const std::string ID = "1b4e28ba-2fa1-41d2-883f-0016d3cca427";
const std::string NIL = "00000000-0000-0000-0000-000000000000";

// One request text and what the factory must make of it. `written` is expected both from
// to_string() and from the conversion to std::string.
struct CookieCase {
    std::string text;
    http::Cookie::CookieType_ type;
    std::string name;
    std::string value;
    std::string path;
    std::string written;
};

class CookieFactoryTest : public ::testing::TestWithParam<CookieCase> {};

TEST_P(CookieFactoryTest, MakesTheCookieOfItsClass)
{
    const CookieCase& c = GetParam();
    std::unique_ptr<http::Cookie> cookie(http::Cookie::create(c.text));
    ASSERT_NE(cookie, nullptr);
    EXPECT_EQ(cookie->get_type(), c.type);
    EXPECT_EQ(cookie->get_name(), c.name);
    EXPECT_EQ(cookie->get_value(), c.value);
    EXPECT_EQ(cookie->get_path(), c.path);
    EXPECT_EQ(cookie->to_string(), c.written);
    EXPECT_EQ(static_cast<std::string>(*cookie), c.written);
}

// The written form is built from the parsed fields, not from the text: Secure is dropped, blanks
// around name and value go, and a missing path becomes "/". Each piece must split at "=" into
// exactly two parts. "Path=/a=b" gives three, so the path stays "/"; "a=b=c" and "novalue" give
// three and one, so the name and value stay empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, CookieFactoryTest,
    ::testing::Values(CookieCase{"SESSIONID=" + ID, http::Cookie::SESSION_COOKIE, "SESSIONID", ID, "/",
                                 "SESSIONID=" + ID + "; Path=/;HttpOnly"},
                      CookieCase{"SESSIONID=" + ID + "; Path=/rest; HttpOnly; Secure",
                                 http::Cookie::SESSION_COOKIE, "SESSIONID", ID, "/rest",
                                 "SESSIONID=" + ID + "; Path=/rest;HttpOnly"},
                      // Another letter case is another cookie.
                      CookieCase{"sessionid=" + ID, http::Cookie::TIMED_COOKIE, "sessionid", ID, "/",
                                 "sessionid=" + ID + "; Path=/;HttpOnly"},
                      CookieCase{" theme = dark ;Path=/gui", http::Cookie::TIMED_COOKIE, "theme", "dark",
                                 "/gui", "theme=dark; Path=/gui;HttpOnly"},
                      // "Path " with a blank before "=" is not the path attribute.
                      CookieCase{"theme=dark; Path =/gui", http::Cookie::TIMED_COOKIE, "theme", "dark", "/",
                                 "theme=dark; Path=/;HttpOnly"},
                      CookieCase{"theme=dark; Path=/a=b", http::Cookie::TIMED_COOKIE, "theme", "dark", "/",
                                 "theme=dark; Path=/;HttpOnly"},
                      // A value holding "=" leaves the cookie nameless, and it is never written.
                      CookieCase{"a=b=c", http::Cookie::TIMED_COOKIE, "", "", "/", ""},
                      CookieCase{"novalue", http::Cookie::TIMED_COOKIE, "", "", "/", ""},
                      CookieCase{"", http::Cookie::TIMED_COOKIE, "", "", "/", ""}));

// The name alone decides the class: a SESSIONID cookie with an unreadable value is still a session
// cookie, but its identifier is nil. Braces, capitals and missing dashes are accepted and
// normalized to the canonical text.
TEST(SessionCookieTest, IdentifierIsCanonicalOrNil)
{
    struct {
        std::string value;
        std::string id;
    } cases[] = {
        {ID, ID},
        {"{1B4E28BA-2FA1-41D2-883F-0016D3CCA427}", ID},
        {"1B4E28BA2FA141D2883F0016D3CCA427", ID},
        {"not-a-session", NIL},
        {"", NIL},
    };
    for (const auto& c : cases) {
        std::unique_ptr<http::Cookie> cookie(http::Cookie::create("SESSIONID=" + c.value));
        ASSERT_NE(cookie, nullptr) << c.value;
        // This has to be an ASSERT, because the static_cast below is valid only for a session
        // cookie.
        ASSERT_EQ(cookie->get_type(), http::Cookie::SESSION_COOKIE) << c.value;
        EXPECT_EQ(static_cast<http::SessionCookie&>(*cookie).getSessionId().to_string(), c.id) << c.value;
    }
}

// Null is how this class tells the factory that a text belongs to another class. The name is
// compared with its letter case, so "SessionId" is refused, and "a=b=c" is refused because it has
// no name at all.
TEST(SessionCookieTest, CreateFromTextRefusesOtherNames)
{
    EXPECT_EQ(http::SessionCookie::create(std::string("theme=dark")), nullptr);
    EXPECT_EQ(http::SessionCookie::create(std::string("SessionId=" + ID)), nullptr);
    EXPECT_EQ(http::SessionCookie::create(std::string("a=b=c")), nullptr);
}

TEST(SessionCookieTest, ConstructorsFillNameValueAndPath)
{
    http::SessionCookie fresh;
    EXPECT_EQ(fresh.get_name(), "SESSIONID");
    EXPECT_EQ(fresh.get_path(), "/");
    EXPECT_EQ(fresh.get_value(), fresh.getSessionId().to_string());
    // 32 hexadecimal digits and 4 dashes make 36 characters.
    EXPECT_EQ(fresh.get_value().size(), 36u);

    http::SessionCookie given(http::SessionID(ID), "/rest");
    EXPECT_EQ(given.to_string(), "SESSIONID=" + ID + "; Path=/rest;HttpOnly");
    EXPECT_EQ(given.getSessionId(), http::SessionID(ID));
}

TEST(TimedCookieTest, ExpiresAttributeSetsTheExpiry)
{
    utils::DateTime when("2015-Mar-07 09:05:03 UTC");
    // The expiry is written by DateTime and parsed back by the cookie, so the test depends on the
    // two agreeing on one text form.
    std::unique_ptr<http::Cookie> cookie(
        http::Cookie::create("theme=dark; Path=/gui; Expires=" + when.to_string()));
    ASSERT_NE(cookie, nullptr);
    auto& timed = static_cast<http::TimedCookie&>(*cookie);
    ASSERT_NE(timed.get_expiration_time(), nullptr);
    EXPECT_EQ(timed.get_expiration_time()->to_string(), "2015-Mar-07 09:05:03 UTC");
    // The expiry follows HttpOnly after a blank, without a semicolon between them.
    EXPECT_EQ(timed.to_string(), "theme=dark; Path=/gui;HttpOnly Expires=2015-Mar-07 09:05:03 UTC");
}

// The steps share one cookie and their order matters: the refused forms come first, while the
// expiry is still null, so a null afterwards proves that they set nothing.
TEST(TimedCookieTest, ExpiryAttributeForms)
{
    http::TimedCookie cookie("theme", "dark", "/");
    EXPECT_EQ(cookie.get_expiration_time(), nullptr);
    EXPECT_EQ(cookie.to_string(), "theme=dark; Path=/;HttpOnly");

    cookie.set_expiration_time_value("Expires=a=b"); // three parts: unchanged
    EXPECT_EQ(cookie.get_expiration_time(), nullptr);
    // Two parts, but the attribute name is not "Expires", so the expiry stays unset.
    cookie.set_expiration_time_value("Expiry=2015-Mar-07 09:05:03 UTC");
    EXPECT_EQ(cookie.get_expiration_time(), nullptr);
    cookie.set_expiration_time_value("Expires"); // from the empty text: now
    ASSERT_NE(cookie.get_expiration_time(), nullptr);
    cookie.set_expiration_time_value("Expires=2015-Mar-07 09:05:03 UTC");
    EXPECT_EQ(cookie.get_expiration_time()->to_string(), "2015-Mar-07 09:05:03 UTC");

    http::TimedCookie copy(cookie);
    ASSERT_NE(copy.get_expiration_time(), nullptr);
    // The copy holds a DateTime of its own: the pointers differ while the written texts are equal.
    // A shared pointer would tie the copy to the lifetime of the original.
    EXPECT_NE(copy.get_expiration_time(), cookie.get_expiration_time());
    EXPECT_EQ(copy.to_string(), cookie.to_string());

    // A nameless cookie is written as nothing, expiry or not.
    http::TimedCookie nameless("a=b=c; Expires=2015-Mar-07 09:05:03 UTC");
    EXPECT_NE(nameless.get_expiration_time(), nullptr);
    EXPECT_EQ(nameless.to_string(), "");
}

// A cookie class registered between the two built-in ones takes the texts
// that the session cookie refuses.
class PrefixCookie : public http::TimedCookie {
public:
    static constexpr CookieType_ Type = static_cast<CookieType_>(3);
    explicit PrefixCookie(const std::string& text) : TimedCookie(text) {}
    static http::Cookie* create(const std::string& text)
    {
        // Returning null passes the text on to the next class in type order. "x-mode=1" starts
        // with "x-" and is taken; "mode=1" starts with "mo" and ends up as a timed cookie.
        if (text.compare(0, 2, "x-") != 0) {
            return nullptr;
        }
        return new PrefixCookie(text);
    }
    CookieType_ get_type() const override { return Type; }
};

TEST(CookieRegistrationTest, RegisteredClassIsTriedInTypeOrder)
{
    {
        // The registration object is gone before the first cookie is made, so this also shows that
        // the entry outlives the object that added it.
        http::CookieRegistration<PrefixCookie> registration;
    }
    std::unique_ptr<http::Cookie> custom(http::Cookie::create("x-mode=1"));
    std::unique_ptr<http::Cookie> session(http::Cookie::create("SESSIONID=" + ID));
    std::unique_ptr<http::Cookie> other(http::Cookie::create("mode=1"));
    // An empty method under the same type takes the class out again. It runs before the assertions
    // because a failed ASSERT leaves the test at once, and the class would then stay registered
    // for the tests that follow.
    http::Cookie::registerCreateMethod(PrefixCookie::Type, http::Cookie::CreateMethod());

    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->get_type(), PrefixCookie::Type);
    EXPECT_EQ(session->get_type(), http::Cookie::SESSION_COOKIE);
    EXPECT_EQ(other->get_type(), http::Cookie::TIMED_COOKIE);
    std::unique_ptr<http::Cookie> afterwards(http::Cookie::create("x-mode=1"));
    EXPECT_EQ(afterwards->get_type(), http::Cookie::TIMED_COOKIE);
}

TEST(SessionIDTest, TextFormsAndOrder)
{
    EXPECT_EQ(http::SessionID("{1B4E28BA-2FA1-41D2-883F-0016D3CCA427}"), http::SessionID(ID));
    EXPECT_EQ(http::SessionID("").to_string(), NIL);
    // The last group has 11 digits instead of 12, so the whole text counts as unreadable and gives
    // nil.
    EXPECT_EQ(http::SessionID("1b4e28ba-2fa1-41d2-883f-0016d3cca42").to_string(), NIL);
    EXPECT_LT(http::SessionID(NIL), http::SessionID(ID));
    // An identifier must not be less than itself, as ordered containers require of their keys.
    EXPECT_FALSE(http::SessionID(ID) < http::SessionID(ID));

    std::set<std::string> made;
    for (int i = 0; i < 50; ++i) {
        // Each default construction makes a new identifier, which converts to its text. Parsing
        // that text must give the same text back, and the 50 texts must all differ for the set to
        // reach 50.
        std::string id = http::SessionID();
        EXPECT_EQ(http::SessionID(id).to_string(), id) << "not canonical: " << id;
        made.insert(id);
    }
    EXPECT_EQ(made.size(), 50u);
    // The log form keeps the first 8 characters and replaces the rest with dots.
    EXPECT_EQ(http::SessionID(ID).to_log_string(), "1b4e28ba...");
}

} // namespace
