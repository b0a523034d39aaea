// The configuration every test process of this folder runs with, written
// into the process's temporary install home before anything reads it.
#include "AuthTestSupport.h"
#include "FakeAuthenticator.h"

#include "launcher/Hubrex.h"
#include "plugins/auth/LoginThrottle.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class AuthConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write("conf/Orvik.conf",
                                         "installation_type = 1\n"
                                         "bypassAuthentication = 0\n"
                                         "session_timeout = 60\n"
                                         "batch_max_requests = 6\n"
                                         "batch_max_body_size = 16384\n"
                                         "batch_max_answer_size = 8192\n"
                                         "max_user_count = " +
                                             std::to_string(authtest::MAX_USER_COUNT) +
                                             "\n"
                                             "uri_prefix = " +
                                             authtest::URI_PREFIX +
                                             "\n"
                                             "ldap_mode = true\n"
                                             "ldap_server = 127.0.0.1\n"
                                             "dn_details = {\"DN\": [{\"key\": \"DC\", \"values\": "
                                             "\"corp\"}, {\"key\": \"uid\", \"values\": \"u\"}, "
                                             "{\"key\": \"ou\", \"values\": \"Staff\"}]}\n"
                                             "vendor_domain = " +
                                             authtest::VENDOR_DOMAIN + "\n");
        // The built-in plugins and authenticators register on the plugin
        // manager's first use.
        launcher::Hubrex::get_instance();
        authtest::registerFakeAuthenticator();
    }
};

// Every test starts with a login throttle that knows no key and lets the
// refusals of the tests through without a wait; the tests of the throttle
// set their own policy.
class FreshThrottle : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        plugins::auth::LoginThrottle::Policy lenient;
        lenient.failuresBeforeWait = 1000000;
        lenient.clientFailuresBeforeWait = 1000000;
        lenient.accountFailuresBeforeWait = 1000000;
        lenient.attemptsAtOnce = 1000;
        plugins::auth::LoginThrottle::process().restart(lenient);
    }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new AuthConfiguration);

const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshThrottle);
    return true;
}();

} // namespace
