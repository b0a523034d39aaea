// The repository's CIM broker with the CIM command library itself in the
// install home's lib/ folder, in the test's private network: a VMware host
// (the CIM server fixture on its CIM port, running commands on its own
// controller simulator) is taken on, lists the controllers of its
// simulator, and its controller reads travel through InvokeCommandEx
// without reaching the local controllers.
#include "SimulatedRepository.h"

#include "CimTestHome.h"
#include "compat/cim/CimServerFixture.h"
#include "compat/slp/PrivateNetwork.h"
#include "repository/CimInterface.h"
#include "repository/RepositoryStatus.h"
#include "support/TempHome.h"
#include "support/WaitFor.h"
#include "json/Elements.h"

#include <boost/filesystem.hpp>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace repository::test {
namespace {

namespace fs = boost::filesystem;

const char* const HOST = slptest::PEER_IP;
constexpr uint32_t kControllerInfo = 0x01010000;

// Both objects are created and deleted by VmwareHost. A null g_host after its SetUp means that the
// network could not be set up, and the tests skip on it.
cimtest::Certificates* g_certificates = nullptr;
cimtest::CimServer* g_host = nullptr;

// The network, the certificates, the settings and the host, before any
// test reads the settings.
class VmwareHost : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!slptest::enterPrivateNetwork() || !slptest::addHostInterface(slptest::HOST_IP)) {
            return;
        }
        g_certificates = new cimtest::Certificates(cimtest::makeCertificates({HOST}));
        cimtest::installClientIdentity(*g_certificates);
        testsupport::TempHome& home = testsupport::processHome();
        fs::create_directories(home.file("lib"));
        const std::string link = home.file(std::string("lib/") + kCimLibraryFile);
        // create_symlink fails when the path already exists, so a link left from before is removed
        // first. Removing a path that does not exist is no error.
        fs::remove(link);
        fs::create_symlink(ORVIK_OSTREL_LIBRARY, link);
        cimtest::ServerOptions options;
        options.address = HOST;
        options.port = kCimPort;
        options.requireClientCertificate = true;
        options.simulatorLibrary = ORVIK_SIMULATOR_LIBRARY;
        g_host = new cimtest::CimServer(*g_certificates, options);
    }

    void TearDown() override
    {
        // The server goes before the certificates it was built from. Both pointers may be null
        // here if the network setup failed.
        delete g_host;
        if (g_certificates != nullptr) {
            cimtest::removeCertificates(*g_certificates);
            delete g_certificates;
        }
    }
};

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new VmwareHost);

// Fields not set here stay zero. The server id is the address text itself, so a test can find the
// key again with getServerKeyFromId(HOST); the password is the one thing that the tests vary.
drovex::RemoteServerRecord vmwareHost(const char* password)
{
    drovex::RemoteServerRecord r{};
    r.brokerType = 1;
    r.port = kCimPort;
    std::strcpy(r.sessionToken, "tokA");
    std::strcpy(r.serverId, HOST);
    std::strcpy(r.ipAddress, HOST);
    std::strcpy(r.userName, "writer");
    std::strcpy(r.password, password);
    std::strcpy(r.cimNamespace, "root/veltraxbk13");
    std::strcpy(r.cimInteropNamespace, "root/interop");
    return r;
}

class OstrelBroker : public SimulatedRepository {
protected:
    void SetUp() override
    {
        if (g_host == nullptr) {
            GTEST_SKIP() << "no private network: " << slptest::privateNetworkProblem();
        }
        start(smallHardware(), allEditions(), 0);
        // The host lives for the whole program, so requests logged by an earlier test are dropped
        // before this one counts its own.
        g_host->clearLog();
    }

    // Takes the host on and returns the status of the cache creation. The key is registered under
    // the server id first, since the cache is created for that key; an id that is already known
    // keeps its key.
    int load(drovex::RemoteServerRecord record)
    {
        int key = repo().servers().getServerKeyFromId(record.serverId);
        if (key == STATUS_UNKNOWN_SERVER) {
            key = repo().servers().getNextServerKey();
            repo().servers().addServerKey(key, record.serverId);
        }
        return repo().createRemoteServerCache(record, key, record.sessionToken);
    }
};

TEST_F(OstrelBroker, AVmwareHostAnswersWithItsSimulatorsControllers)
{
    ASSERT_EQ(0, load(vmwareHost("writer-pw")));
    const int key = repo().servers().getServerKeyFromId(HOST);
    uint16_t indexes[64] = {};
    uint8_t count = 0;
    ASSERT_EQ(0, repo().getControllerIndexList(indexes, &count, key, "tokA"));
    // Asserted rather than expected, because indexes[0] is used below and means nothing when the
    // list is empty.
    ASSERT_GT(count, 0) << "the controllers that the host's simulator lists";

    // Cleared after the host was taken on, so the trace count below covers nothing but the read
    // that follows.
    clearTrace();
    DcmdRead info(indexes[0], kControllerInfo, 2384, 0);
    ASSERT_EQ(0, info.run(key, "tokA"));
    // The buffer is compared with zeros of the same size, so one byte that is not zero is enough
    // to show that data came back.
    EXPECT_NE(std::vector<uint8_t>(info.data.size(), 0), info.data) << "controller data from the host";
    EXPECT_EQ(0u, traceCount(kControllerInfo)) << "nothing reached the local controllers";
    std::size_t invoked = 0;
    for (const json::Object& request : g_host->requests()) {
        // The log was last cleared in SetUp, so commands sent while the host was taken on count as
        // well. That is why the check asks for at least one and not for an exact number.
        invoked += static_cast<const json::String&>(request["method"]).Value() == "InvokeCommandEx" ? 1 : 0;
    }
    EXPECT_GE(invoked, 1u);
}

std::mutex g_mutex;
std::condition_variable g_arrived;
int g_alerts = 0;

// Ignores the event itself and counts the call under the lock, so the waiting test sees the new
// value when it wakes.
int countingClient(void*, const char*, int)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_alerts;
    g_arrived.notify_all();
    return 0;
}

TEST_F(OstrelBroker, AnAlertOfTheHostReachesTheRepositorysClients)
{
    // Registered before the host is taken on, so a client is already in place when the first alert
    // can arrive.
    const int id = repo().registerForEventCallBack(countingClient, 1);
    ASSERT_EQ(0, load(vmwareHost("writer-pw")));
    EXPECT_EQ(std::vector<int>{200}, g_host->sendIndications("{\"sequence\": 5}"));
    std::unique_lock<std::mutex> lock(g_mutex);
    EXPECT_TRUE(g_arrived.wait_for(lock, testsupport::WAIT_LIMIT, [] { return g_alerts > 0; }));
    // countingClient takes the same mutex, so it is released before unregistering; a late callback
    // can then finish instead of blocking on the test.
    lock.unlock();
    EXPECT_EQ(0, repo().unRegisterForEventCallBack(static_cast<uint16_t>(id)));
}

TEST_F(OstrelBroker, AWrongPasswordTakesNoHostOn)
{
    // Any status other than 0 passes. The test does not pin the exact error code.
    EXPECT_NE(0, load(vmwareHost("not-the-password")));
}

} // namespace
} // namespace repository::test
