/*
 * Checks how a server's identifier is derived, kept and refreshed, and which names count as this
 * server. The identity under test gets its derivation as a function, so a test can count the calls
 * and change the answer between them.
 */
#include "utils/ServerIdentity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ServerIdentityTest, WorkedOutOnceAndKeptUntilRefreshed)
{
    int derivations = 0;
    std::string interfaceId = "001b213a4f5c";
    // The lambda captures by reference, so a later change to interfaceId reaches the next
    // derivation.
    utils::ServerIdentity identity([&] {
        ++derivations;
        return interfaceId;
    });
    // Construction derives nothing; the first current() does, and the second is answered from the
    // kept value.
    EXPECT_EQ(0, derivations);
    EXPECT_EQ("001b213a4f5c", identity.current());
    EXPECT_EQ("001b213a4f5c", identity.current());
    EXPECT_EQ(1, derivations);

    // A changed interface is seen only by a refresh, which keeps the new value.
    interfaceId = "0";
    EXPECT_EQ("001b213a4f5c", identity.current());
    EXPECT_EQ("0", identity.refreshed());
    EXPECT_EQ(2, derivations);
    EXPECT_EQ("0", identity.current());
    EXPECT_EQ(2, derivations);
}

TEST(ServerIdentityTest, LocalIdentityIsTheSystemsMacIdentifier)
{
    utils::ServerIdentity& local = utils::ServerIdentity::local();
    EXPECT_EQ(&local, &utils::ServerIdentity::local());
    EXPECT_EQ(local.refreshed(), local.current());
    EXPECT_FALSE(local.current().empty());
}

// Both names of this server, and what only looks like one of them.
TEST(ServerIdentityTest, ThisServerGoesByItsLocalNameOrItsIdentifierInAnyCase)
{
    struct Case {
        const char* serverId;
        const char* ownId;
        bool thisServer;
    };
    // "0" matches whatever the own identifier is, while an empty name matches only an empty
    // identifier. The bytes 0xC4 and 0xE4 differ by 0x20, just as 'A' and 'a' do.
    const Case cases[] = {
        {"0", "00-1b-21-3a-4f-5c", true},
        {"0", "", true},
        {"00-1b-21-3a-4f-5c", "00-1b-21-3a-4f-5c", true},
        {"00-1B-21-3A-4F-5C", "00-1b-21-3a-4f-5c", true},
        {"00-1b-21-3a-4f-5c", "00-1B-21-3A-4F-5C", true},
        {"", "", true},
        {"00", "00-1b-21-3a-4f-5c", false},
        {" 0", "00-1b-21-3a-4f-5c", false},
        {"00-1b-21-3a-4f-5d", "00-1b-21-3a-4f-5c", false},
        {"00-1b-21-3a-4f-5c ", "00-1b-21-3a-4f-5c", false},
        {"", "00-1b-21-3a-4f-5c", false},
        // Only A-Z fold: another byte that differs keeps the names apart.
        {"\xc4", "\xe4", false},
    };
    for (const Case& each : cases) {
        // The quotes make a leading or trailing space visible in a failure message.
        EXPECT_EQ(each.thisServer, utils::namesThisServer(each.serverId, each.ownId))
            << "\"" << each.serverId << "\" against \"" << each.ownId << "\"";
    }
    EXPECT_STREQ("0", utils::LOCAL_SERVER_ID);
}

} // namespace
