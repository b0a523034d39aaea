// The registries of remote authenticators and the records for the repository.
#include "AuthTestSupport.h"

#include "http/FCGIHTTPCommand.h"
#include "plugins/auth/RemoteLoginInfo.h"
#include "plugins/auth/RemoteServerRecords.h"
#include "plugins/framework/RemoteAuthenticator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using http::HTTPCommand;

class FakeRemote : public plugins::RemoteAuthenticator {
public:
    static plugins::RemoteAuthenticator* create() { return new FakeRemote(); }
    static std::string Type()
    {
        // Asking for the type name also maps login type HOST of agent kind 31 to FAKE. The lookups
        // below depend on this side effect: without it create("HOST", 31) would have no map to go
        // through.
        registerRemoteLoginMethod(31, {{"HOST", "FAKE"}});
        return "FAKE";
    }
    HTTPCommand::HTTPStatus_ authenticate(const json::Object&, std::string&, utils::System::AccessLevel_&,
                                          int&, std::string&, std::string) override
    {
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
    void authenticationInfo(json::Object& entry, json::Object& status) override
    {
        entry["type"] = json::String("FAKE");
        status["code"] = json::UInt64(0);
        status["description"] = json::String("success");
    }
};

class RemoteAuthenticators : public ::testing::Test {
protected:
    // The registries are static and outlive a test. Both tests first expect an empty registry, so
    // what one registers must be gone before the next starts.
    void TearDown() override { plugins::RemoteAuthenticator::clearRegistries(); }
};

TEST_F(RemoteAuthenticators, CreatedByLoginTypeAndAgentKind)
{
    EXPECT_EQ(nullptr, plugins::RemoteAuthenticator::create("HOST", 31));
    const plugins::RemoteAuthenticatorRegistration<FakeRemote> registration;
    // create() hands out an object made with new, so the caller has to own it.
    std::unique_ptr<plugins::RemoteAuthenticator> made(plugins::RemoteAuthenticator::create("HOST", 31));
    EXPECT_NE(nullptr, made);
    // Kind 31 has a map but no LDAP entry in it; kinds 2 and -1 have no map at all. Each case
    // gives null, not an error.
    EXPECT_EQ(nullptr, plugins::RemoteAuthenticator::create("LDAP", 31));
    EXPECT_EQ(nullptr, plugins::RemoteAuthenticator::create("HOST", 2));
    EXPECT_EQ(nullptr, plugins::RemoteAuthenticator::create("HOST", -1));
    // The first map of an agent kind stays.
    plugins::RemoteAuthenticator::registerRemoteLoginMethod(31, {{"LDAP", "FAKE"}});
    // The second map is dropped whole, not merged into the first, so LDAP remains unknown for kind
    // 31.
    EXPECT_EQ(nullptr, plugins::RemoteAuthenticator::create("LDAP", 31));
}

TEST_F(RemoteAuthenticators, LoginInfoWithoutAndWithKinds)
{
    std::unique_ptr<HTTPCommand> command(
        http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), authtest::URI_PREFIX));
    json::Object none;
    // Having no authenticator is not an HTTP failure: the call still succeeds, and only the status
    // code 1 in the body tells the client.
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, plugins::auth::remoteLoginInfo(*command, none, "esx-7"));
    const json::Object& noneView = none;
    EXPECT_EQ(1u, static_cast<const json::UInt64&>(noneView["status"][0]["code"]).Value());
    EXPECT_EQ("Login not supported",
              static_cast<const json::String&>(noneView["status"][0]["description"]).Value());
    EXPECT_TRUE(static_cast<const json::Array&>(noneView["value"]["properties"]["authentications"]).Empty());
    EXPECT_EQ(
        "en-US",
        static_cast<const json::String&>(noneView["value"]["properties"]["supportedLocales"][0]).Value());

    // Registered only now, so the same command and server name give the other answer. The expected
    // 0 and FAKE are what FakeRemote::authenticationInfo writes.
    const plugins::RemoteAuthenticatorRegistration<FakeRemote> registration;
    json::Object some;
    plugins::auth::remoteLoginInfo(*command, some, "esx-7");
    const json::Object& someView = some;
    EXPECT_EQ(0u, static_cast<const json::UInt64&>(someView["status"][0]["code"]).Value());
    EXPECT_EQ("FAKE",
              static_cast<const json::String&>(someView["value"]["properties"]["authentications"][0]["type"])
                  .Value());
}

TEST(RemoteServerRecords, LoginRecordHoldsTheTextsInTheirFields)
{
    drovex::RemoteServerRecord record;
    // Filled with a non-zero pattern so that the zero bytes and text terminators checked below
    // must come from fillLoginRecord, not from memory that happened to be zero.
    std::memset(&record, 0x5a, sizeof record);
    ASSERT_TRUE(plugins::auth::fillLoginRecord(record, "token", "esx-7", "10.0.0.7", "root", "secret"));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    EXPECT_EQ(1u, bytes[0]);
    // The number is stored low byte first: 5989 is 0x1765, so byte 4 holds 0x65 (101) and byte 5
    // holds 0x17 (23), and 101 + 23 * 256 = 5989.
    EXPECT_EQ(5989u, static_cast<unsigned>(bytes[4] | bytes[5] << 8));
    // The offsets fix the layout byte by byte: 6 to 134 leaves 128 bytes for the token, 262 to 302
    // leaves 40 for the address. Moving or resizing a field breaks these checks.
    EXPECT_STREQ("token", reinterpret_cast<const char*>(bytes + 6));
    EXPECT_STREQ("esx-7", reinterpret_cast<const char*>(bytes + 134));
    EXPECT_STREQ("10.0.0.7", reinterpret_cast<const char*>(bytes + 262));
    EXPECT_STREQ("root", reinterpret_cast<const char*>(bytes + 302));
    EXPECT_STREQ("secret", reinterpret_cast<const char*>(bytes + 558));
    EXPECT_STREQ("veltrax/veltraxbk13", reinterpret_cast<const char*>(bytes + 814));
    EXPECT_STREQ("root/interop", reinterpret_cast<const char*>(bytes + 1070));
    EXPECT_EQ(0u, bytes[1326]);
    EXPECT_EQ(0u, bytes[1327]);
}

TEST(RemoteServerRecords, TextsThatDoNotFitAreRefused)
{
    drovex::RemoteServerRecord record;
    // The terminator needs a byte too: 39 characters fill the 40-byte address field, 40 are one
    // too many. The same holds for 128 in the server name and 256 in the password.
    EXPECT_TRUE(plugins::auth::fillLoginRecord(record, "t", "s", std::string(39, 'a'), "u", "p"));
    EXPECT_FALSE(plugins::auth::fillLoginRecord(record, "t", "s", std::string(40, 'a'), "u", "p"));
    EXPECT_FALSE(plugins::auth::fillLoginRecord(record, "t", std::string(128, 's'), "a", "u", "p"));
    EXPECT_FALSE(plugins::auth::fillLoginRecord(record, "t", "s", "a", "u", std::string(256, 'p')));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i) {
        // The first call had filled the record, so zeros here show that a refusal leaves neither
        // old texts nor a half-written record behind.
        ASSERT_EQ(0u, bytes[i]) << "byte " << i;
    }
    ASSERT_TRUE(plugins::auth::fillLogoutRecord(record, "token", "esx-7"));
    // A logout names the session and the server only: the number that a login sets to 5989 and the
    // user field stay zero.
    EXPECT_EQ(0u, bytes[4]);
    EXPECT_STREQ("esx-7", reinterpret_cast<const char*>(bytes + 134));
    EXPECT_EQ(0u, bytes[302]);
}

TEST(RemoteServerRecords, WithoutRepositoryNothingIsLoaded)
{
    drovex::RemoteServerRecord record;
    plugins::auth::fillLogoutRecord(record, "token", "esx-7");
    // The record itself is well formed, so false comes from the absent repository; both calls
    // report it by their result.
    EXPECT_FALSE(plugins::auth::loadRemoteServer(record));
    EXPECT_FALSE(plugins::auth::unloadRemoteServer(record));
}

} // namespace
