// Remote servers through the CIM broker, with a stand-in for the CIM command
// library linked into the install home's lib/ folder.
#include "CimDouble.h"
#include "SimulatedRepository.h"

#include "repository/RepositoryStatus.h"
#include "support/TempHome.h"

#include <boost/filesystem.hpp>

#include <atomic>
#include <cstring>
#include <thread>

namespace repository::test {
namespace {

namespace fs = boost::filesystem;

constexpr uint32_t kLdInfo = 0x03020000;

drovex::RemoteServerRecord remote(const char* serverId, const char* token, const char* password = "secret")
{
    drovex::RemoteServerRecord r{};
    r.brokerType = 1;
    r.port = 1234;
    std::strcpy(r.sessionToken, token);
    std::strcpy(r.serverId, serverId);
    std::strcpy(r.ipAddress, "10.0.0.5");
    std::strcpy(r.userName, "root");
    std::strcpy(r.password, password);
    std::strcpy(r.cimNamespace, "root/cimv2");
    std::strcpy(r.cimInteropNamespace, "root/interop");
    return r;
}

// Atomic because clients may be called from other threads. It outlives a test, so the test that
// uses it sets it to zero first.
std::atomic<int> g_alerts{0};

int countingClient(void*, const char*, int)
{
    ++g_alerts;
    return 0;
}

class CimBroker : public SimulatedRepository {
protected:
    void SetUp() override
    {
        m_link = (fs::path(testsupport::processHome().path()) / "lib" / kCimLibraryFile).string();
        // A link left by an earlier run would make create_symlink fail.
        fs::remove(m_link);
        fs::create_symlink(ORVIK_TEST_CIM_DOUBLE, m_link);
        // The counters live in the library, not in the fixture, so they are cleared before the
        // repository starts.
        cimDoubleReset();
        start(smallHardware(), allEditions(), 0);
    }
    void TearDown() override
    {
        // Stops the repository before the library link goes. One test has already called stop()
        // itself, so a second call must do no harm.
        stop();
        fs::remove(m_link);
    }

    // What the command table's load entry does: register the identifier, then create the cache.
    int load(drovex::RemoteServerRecord record)
    {
        // A known identifier keeps its key, so loading it again with another token adds a session
        // to the same server instead of a second server.
        int key = repo().servers().getServerKeyFromId(record.serverId);
        if (key == STATUS_UNKNOWN_SERVER) {
            key = repo().servers().getNextServerKey();
            repo().servers().addServerKey(key, record.serverId);
        }
        return repo().createRemoteServerCache(record, key, record.sessionToken);
    }
    // The server must have been loaded before, since the key is used without a check.
    int unload(drovex::RemoteServerRecord record)
    {
        const int key = repo().servers().getServerKeyFromId(record.serverId);
        return repo().logoutIndirectServerUser(record, key, record.sessionToken);
    }

    std::string m_link;
};

TEST_F(CimBroker, ARemoteServerListsItsControllersAndItsReadsAreCached)
{
    ASSERT_EQ(load(remote("esx-1", "tokA")), 0);
    // Loaded as "esx-1" and found as "ESX-1": the lookup ignores case.
    const int key = repo().servers().getServerKeyFromId("ESX-1");
    EXPECT_EQ(key, 1);

    CimConnectParams connect{};
    cimDoubleLastConnect(&connect);
    EXPECT_EQ(connect.port, kCimPort) << "the record's port is not used";
    EXPECT_STREQ(connect.host, "10.0.0.5");
    EXPECT_STREQ(connect.password, "secret");

    uint16_t indexes[64] = {};
    uint8_t count = 0;
    ASSERT_EQ(repo().getControllerIndexList(indexes, &count, key, "tokA"), 0);
    ASSERT_EQ(count, 2);
    char text[8] = {};
    EXPECT_EQ(repo().getControllerType(1, text, key, "tokA"), 0);
    EXPECT_STREQ(text, "GX3");
    EXPECT_EQ(repo().isDcmdPassThruSupported(0, key, "tokA"), 1);

    DcmdRead first(1, kLdInfo, 384, 0);
    // The token "unknown" is accepted for a read, although the session was opened with tokA.
    ASSERT_EQ(first.run(key, "unknown"), 0);
    EXPECT_EQ(first.param.ctrlId, 0x04000001u) << "the remote controller id";
    DcmdRead second(1, kLdInfo, 384, 0);
    ASSERT_EQ(second.run(key, "tokA"), 0);
    EXPECT_EQ(second.data, first.data);
    EXPECT_EQ(cimDoubleCount(CIM_RUN_COMMAND), 1);

    DcmdRead stranger(1, kLdInfo, 384, 1);
    EXPECT_EQ(stranger.run(key, "tokZ"), STATUS_UNKNOWN_SERVER) << "no session of that token";
    EXPECT_EQ(traceCount(kLdInfo), 0u) << "nothing reached the local controllers";
}

TEST_F(CimBroker, AlertsOfLoadedServersMarkTheirCacheStale)
{
    const int id = repo().registerForEventCallBack(countingClient, 1);
    g_alerts = 0;
    ASSERT_EQ(load(remote("esx-1", "tokA")), 0);
    DcmdRead first(1, kLdInfo, 384, 2);
    ASSERT_EQ(first.run(1, "tokA"), 0);

    // The notice names the controller by its remote id, not by its index 1, and its first argument
    // is the target that was just read.
    drovex::EventNotice notice{};
    notice.ctrlId = 0x04000001;
    notice.detail.code = 81;
    notice.detail.args[0] = 2;
    ASSERT_EQ(cimDoubleSendAlert(&notice, "esx-1"), 1);
    EXPECT_EQ(g_alerts, 1);
    cimDoubleSendAlert(&notice, "esx-unknown");
    EXPECT_EQ(g_alerts, 1) << "alerts of servers that were never loaded are dropped";

    // The first pass finds the entry stale and runs a command, the second is answered from the
    // cache. With the read before the alert that makes two commands.
    for (int i = 0; i < 2; ++i) {
        DcmdRead again(1, kLdInfo, 384, 2);
        ASSERT_EQ(again.run(1, "tokA"), 0);
    }
    EXPECT_EQ(cimDoubleCount(CIM_RUN_COMMAND), 2) << "read again exactly once";
    EXPECT_EQ(repo().unRegisterForEventCallBack(static_cast<uint16_t>(id)), 0);
}

TEST_F(CimBroker, RemovingOneOfTwoSessionsKeepsTheOther)
{
    ASSERT_EQ(load(remote("esx-1", "tokA")), 0);
    ASSERT_EQ(load(remote("esx-1", "tokB")), 0);
    EXPECT_EQ(cimDoubleOpenSessions(), 2);
    ASSERT_EQ(unload(remote("esx-1", "tokA")), 0);
    EXPECT_EQ(cimDoubleOpenSessions(), 1);

    // The session of tokB must still carry commands after the other one is closed.
    DcmdRead withB(0, kLdInfo, 384, 0);
    EXPECT_EQ(withB.run(1, "tokB"), 0);
    DcmdRead withA(0, kLdInfo, 384, 1);
    EXPECT_EQ(withA.run(1, "tokA"), STATUS_UNKNOWN_SERVER);
    EXPECT_EQ(repo().servers().getServerKeyFromId("esx-1"), 1) << "the identifier stays registered";
}

TEST_F(CimBroker, AFailedConnectionAddsNoServer)
{
    EXPECT_EQ(load(remote("esx-2", "tokA", "wrong")), 2305);
    uint16_t indexes[64] = {};
    uint8_t count = 0;
    // load() registers the identifier before it connects, so the controller list is what shows
    // that no server was added.
    const int key = repo().servers().getServerKeyFromId("esx-2");
    EXPECT_EQ(repo().getControllerIndexList(indexes, &count, key, "tokA"), STATUS_UNKNOWN_SERVER);
    EXPECT_EQ(cimDoubleOpenSessions(), 0);
}

TEST_F(CimBroker, CleanUpEndsEverySessionExactlyOnce)
{
    ASSERT_EQ(load(remote("esx-1", "tokA")), 0);
    ASSERT_EQ(load(remote("esx-1", "tokB")), 0);
    ASSERT_EQ(load(remote("esx-2", "tokC")), 0);
    EXPECT_EQ(cimDoubleCount(CIM_SUBSCRIBE), 2) << "one subscription per server";
    // Ends the repository inside the test, so that the counters can be read before the next reset.
    stop();
    EXPECT_EQ(cimDoubleCount(CIM_DISCONNECT), 3);
    // Subscriptions belong to servers and disconnects to sessions, hence two against three.
    EXPECT_EQ(cimDoubleCount(CIM_UNSUBSCRIBE), 2);
    EXPECT_EQ(cimDoubleOpenSessions(), 0);
    // Unsubscribing needs an open handle, so it has to come before the server's last session is
    // closed.
    EXPECT_EQ(cimDoubleBadHandles(), 0);
}

// The main thread adds and removes servers while one thread reads and another sends events.
// Failures on the reader are counted and checked after the join.
TEST_F(CimBroker, ServersComeAndGoWhileOtherThreadsReadAndEventsArrive)
{
    ASSERT_EQ(load(remote("esx-1", "tokA")), 0);
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::thread reader([&] {
        while (!done) {
            DcmdRead local(0, kLdInfo, 384, 1);
            // Local reads have no excuse: whatever happens to remote servers, they must succeed.
            failures += local.run() != 0;
            DcmdRead far(1, kLdInfo, 384, 0);
            const int status = far.run(1, "tokA");
            // A remote read may also meet the two statuses for a missing server or session. Any
            // other error counts as a failure.
            failures += status != 0 && status != STATUS_UNKNOWN_SERVER && status != STATUS_NO_SERVER_NODE;
            uint8_t key[12] = {};
            // The result is ignored. The call only adds one more reader of the cache.
            repo().getDataSizeFromCache(1, kLdInfo, key, 2, "unknown");
        }
    });
    std::thread alerts([&] {
        drovex::EventNotice notice{};
        notice.ctrlId = 0x04000001;
        notice.detail.code = 81;
        while (!done) {
            cimDoubleSendAlert(&notice, "esx-1");
            // Raises a local controller event in step with the remote alerts, so both event paths
            // run together.
            control("event 0 81 kind=8 id=1");
        }
    });
    // Each round adds and removes a whole server, esx-2, and a second session of esx-1, whose
    // first session stays open.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(load(remote("esx-2", "tokB")), 0);
        ASSERT_EQ(load(remote("esx-1", "tokC")), 0);
        ASSERT_EQ(unload(remote("esx-1", "tokC")), 0);
        ASSERT_EQ(unload(remote("esx-2", "tokB")), 0);
    }
    // Both threads loop until this is set, so it has to come before the joins.
    done = true;
    reader.join();
    alerts.join();
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace repository::test
