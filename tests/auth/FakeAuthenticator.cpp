/*
 * Provides an authenticator that decides a login from the request body alone, and builds the
 * bodies that lead to it. Registration ties the class to FAKE_KIND, and the login bodies name the
 * same kind, so it has to be registered before such a login is dispatched. The beginning of the
 * user name picks the behaviour, and the password then decides between refusal and success.
 */
#include "FakeAuthenticator.h"

#include "common/JsonConstants.h"
#include "plugins/auth/Authenticator.h"
#include "plugins/support/LoginCredentials.h"
#include "utils/LogonDeadline.h"
#include "json/Elements.h"

#include <thread>

namespace authtest {

namespace {

using constants::JsonConstants;

class FakeAuthenticator : public plugins::Authenticator {
public:
    static plugins::Authenticator* create() { return new FakeAuthenticator(); }

    http::HTTPCommand::HTTPStatus_ authenticate(const json::Object& request, std::string& userId,
                                                utils::System::AccessLevel_& level, int& errorCode,
                                                std::string& errorText) override
    {
        std::string user;
        std::string password;
        plugins::support::readCredentials(request, user, password);
        userId.clear();
        level = utils::System::UnKnown;
        // Only the delay differs here: the password is still checked afterwards, so "late-1" with
        // the right one succeeds.
        if (user.compare(0, 4, "late") == 0) {
            std::this_thread::sleep_until(utils::LogonDeadline::current());
        }
        // Emptying the password sends even a right one into the refusal below, with the same code
        // 7 and 401; only the note to LogonDeadline sets the two apart.
        if (user.compare(0, 9, "undecided") == 0) {
            utils::LogonDeadline::noteUndecided();
            password.clear();
        }
        if (password != FAKE_PASSWORD) {
            errorCode = 7;
            errorText = "Authentication failure";
            return http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED;
        }
        // The comparison heeds case: "admin-1" gets full access, "Admin-1" read access.
        level = user.compare(0, 5, "admin") == 0 ? utils::System::FULLACCESS : utils::System::READACCESS;
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    void authenticationInfo(json::Object&, json::Object& status) override
    {
        status[JsonConstants::CODE] = json::UInt64(1);
    }
};

} // namespace

void registerFakeAuthenticator()
{
    plugins::Authenticator::registerCreateMethod(FAKE_KIND, http::makeFunctor(&FakeAuthenticator::create));
}

json::Object fakeLogin(const std::string& user, const std::string& password)
{
    json::Object body;
    body[JsonConstants::USERNAME] = json::String(user);
    body[JsonConstants::PASSWORD] = json::String(password);
    body[JsonConstants::AUTHENTICATION][JsonConstants::TYPE] = json::String(FAKE_KIND);
    body[JsonConstants::IS_EVENT_MONITORING_ENABLED] = json::Boolean(false);
    return body;
}

} // namespace authtest
