#include "utils/ServerIdentity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ServerIdentityTest, WorkedOutOnceAndKeptUntilRefreshed)
{
    int derivations = 0;
    std::string interfaceId = "001b213a4f5c";
    utils::ServerIdentity identity([&] {
        ++derivations;
        return interfaceId;
    });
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

} // namespace
