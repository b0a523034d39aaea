/*
 * Exercises the two halves of the server directory separately. One is a registry that pairs
 * numeric keys with identifiers, the other a list of server nodes looked up by key. The registry
 * test appends no nodes and the node tests register no identifiers, so neither half relies on the
 * other here.
 */
#include "repository/ServerDirectory.h"

#include "repository/RepositoryStatus.h"

#include <gtest/gtest.h>

#include <memory>

namespace repository {
namespace {

// Makes a node for the directory to own; key 0 stands for the local server, any other key for a
// remote one.
std::unique_ptr<ServerNode> node(int key, int session)
{
    auto n = std::make_unique<ServerNode>();
    n->serverKey = key;
    n->remote = key != 0;
    n->sessionNumber = session;
    return n;
}

TEST(ServerDirectory, RegistryKeysGrowAndIdentifiersCompareWithoutCase)
{
    ServerDirectory servers;
    EXPECT_EQ(servers.getNextServerKey(), 0);
    // The next key is asked for again at each call, because it advances only once a key is added:
    // 0, then 1, then 2.
    servers.addServerKey(servers.getNextServerKey(), "0A:1B:2C:3D:4E:5F");
    servers.addServerKey(servers.getNextServerKey(), "remote-host");
    EXPECT_EQ(servers.getServerKeyFromId("0a:1b:2c:3d:4e:5f"), 0);
    // The text "0" also finds key 0, although that server was registered under another identifier.
    EXPECT_EQ(servers.getServerKeyFromId("0"), 0);
    EXPECT_EQ(servers.getServerKeyFromId("REMOTE-HOST"), 1);
    EXPECT_EQ(servers.getServerKeyFromId("elsewhere"), STATUS_UNKNOWN_SERVER);
    EXPECT_EQ(servers.getServerCount(), 2);
    EXPECT_EQ(servers.getNextServerKey(), 2);
    std::string id;
    EXPECT_TRUE(servers.getServerIdFromKey(1, id));
    EXPECT_EQ(id, "remote-host");
    EXPECT_FALSE(servers.getServerIdFromKey(7, id));
}

TEST(ServerDirectory, NodesAreFoundByTheFullKey)
{
    // Keys 1 and 257 share their low 8 bits; each must find its own node.
    ServerDirectory servers;
    servers.appendNode(node(0, 0));
    servers.appendNode(node(1, 0));
    servers.appendNode(node(257, 0));
    ASSERT_NE(servers.findNode(257), nullptr);
    EXPECT_EQ(servers.findNode(257)->serverKey, 257);
    EXPECT_EQ(servers.findNode(1)->serverKey, 1);
    // 513 is 2 * 256 + 1, so it shares the low 8 bits too, but no node has that key.
    EXPECT_FALSE(servers.hasNode(513));
}

TEST(ServerDirectory, DeleteVMNodeRemovesMatchingSessionsButNeverTheFirstNode)
{
    ServerDirectory servers;
    servers.appendNode(node(1, 0)); // the head, even though it matches
    servers.appendNode(node(1, 1));
    servers.appendNode(node(1, 0));
    servers.appendNode(node(2, 0));
    // Of the nodes behind the head only the third matches both key and session; the second differs
    // in its session.
    servers.deleteVMNode(1, 0);
    ASSERT_NE(servers.findNode(1), nullptr);
    // Had the head been removed, only the node with session 1 would be left for key 1.
    EXPECT_EQ(servers.findNode(1)->sessionNumber, 0) << "the first node stays";
    EXPECT_TRUE(servers.hasNode(2));
    servers.clear();
    EXPECT_TRUE(servers.empty());
    EXPECT_EQ(servers.getServerCount(), 0);
}

} // namespace
} // namespace repository
