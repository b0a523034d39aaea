// Alert indications end to end in the test's private network: the library,
// loaded like the CIM broker loads it, logs in to the CIM server fixture on
// a host address, subscribes, and the fixture's indications reach the event
// callback as event records of that host; an indication naming the host
// but sent from another address never does.
#include "CimTestHome.h"
#include "compat/cim/CimServerFixture.h"
#include "compat/slp/PrivateNetwork.h"
#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"
#include "repository/CimInterface.h"
#include "support/TempHome.h"
#include "support/WaitFor.h"
#include "utils/System.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

const char* const HOST = slptest::PEER_IP;      // the VMware host (fixture)
const char* const INTRUDER = slptest::OTHER_IP; // another fixture that sends in the host's name

// Owns copies of the record bytes and the host text, so a test can inspect an alert long after the
// callback that delivered it has returned.
struct Alert {
    std::vector<std::uint8_t> record;
    std::string host;
};

// Guards g_alerts, which onAlert fills during delivery while the test body reads it. SetUp and
// alerts() take the same lock.
std::mutex g_mutex;
std::condition_variable g_arrived;
std::vector<Alert> g_alerts;

// Copies kSize bytes from the notice, so the pointer must cover at least that many. The copy is
// appended under the lock before waiters are woken, which means a woken alerts() call finds it in
// place.
int onAlert(const drovex::EventNotice* notice, const char* host)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(notice);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_alerts.push_back({std::vector<std::uint8_t>(bytes, bytes + drovex::eventnotice::kSize), host});
    g_arrived.notify_all();
    return 0;
}

class OstrelAlerts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // An early return leaves s_host null, and SetUp reads that as the reason to skip. The
        // interface is added after the network is entered, because || stops at the first failure.
        if (!slptest::enterPrivateNetwork() || !slptest::addHostInterface(slptest::HOST_IP)) {
            return;
        }
        // One certificate set covers both addresses, since both servers below are built from it.
        s_certificates = new cimtest::Certificates(cimtest::makeCertificates({HOST, INTRUDER}));
        cimtest::installClientIdentity(*s_certificates);
        cimtest::ServerOptions options;
        options.port = repository::kCimPort;
        options.requireClientCertificate = true;
        options.address = HOST;
        s_host = new cimtest::CimServer(*s_certificates, options);
        // The same options are reused with another address, so the second server differs from the
        // first in nothing but where it listens and sends from.
        options.address = INTRUDER;
        s_intruder = new cimtest::CimServer(*s_certificates, options);
        s_library = ::dlopen(ORVIK_OSTREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        void* symbol = s_library != nullptr ? ::dlsym(s_library, "processCIMCmd") : nullptr;
        // dlsym returns an object pointer, and copying its bytes avoids a direct cast to a
        // function pointer. A failed load or lookup copies null, which SetUp then asserts on.
        std::memcpy(&s_process, &symbol, sizeof(symbol));
    }

    static void TearDownTestSuite()
    {
        // After a skipped setup these pointers are still null and delete does nothing. The servers
        // go before the certificates they were built from.
        delete s_intruder;
        delete s_host;
        if (s_certificates != nullptr) {
            cimtest::removeCertificates(*s_certificates);
            delete s_certificates;
        }
    }

    void SetUp() override
    {
        // Tested before s_process, because the library is not loaded when the network setup fails.
        // In the other order a skip would turn into a failure.
        if (s_host == nullptr) {
            GTEST_SKIP() << "no private network: " << slptest::privateNetworkProblem();
        }
        ASSERT_NE(nullptr, s_process) << ::dlerror();
        std::lock_guard<std::mutex> lock(g_mutex);
        g_alerts.clear();
    }

    // Waits until `count` alerts arrived (or a generous limit passed); a copy of them.
    static std::vector<Alert> alerts(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        // The predicate is checked before sleeping and after every wakeup, so alerts that came
        // early count and spurious wakeups do not. The result is ignored: after a timeout the copy
        // is simply shorter, and the caller's size check reports it.
        g_arrived.wait_for(lock, testsupport::WAIT_LIMIT, [count] { return g_alerts.size() >= count; });
        return g_alerts;
    }

    static cimtest::Certificates* s_certificates;
    static cimtest::CimServer* s_host;
    static cimtest::CimServer* s_intruder;
    static void* s_library;
    static repository::ProcessCimCmdFn s_process;
};

cimtest::Certificates* OstrelAlerts::s_certificates = nullptr;
cimtest::CimServer* OstrelAlerts::s_host = nullptr;
cimtest::CimServer* OstrelAlerts::s_intruder = nullptr;
void* OstrelAlerts::s_library = nullptr;
repository::ProcessCimCmdFn OstrelAlerts::s_process = nullptr;

// Reads four bytes in little-endian order. The caller must keep at + 4 within the record.
std::uint32_t u32(const std::vector<std::uint8_t>& record, std::size_t at)
{
    return std::uint32_t(drovex::loadLE(record.data() + at, 4));
}

TEST_F(OstrelAlerts, IndicationsOfTheSubscribedHostReachTheCallback)
{
    repository::CimConnectParams params;
    // Clears the fields that are not set below. The strcpy calls do not check lengths, so a longer
    // text must still fit its field.
    std::memset(&params, 0, sizeof(params));
    std::strcpy(params.host, "esx-host");
    std::strcpy(params.ipAddress, HOST);
    params.port = repository::kCimPort;
    std::strcpy(params.cimNamespace, "root/veltraxbk13");
    std::strcpy(params.cimInteropNamespace, "root/interop");
    std::strcpy(params.userName, "writer");
    std::strcpy(params.password, "writer-pw");
    void* handle = nullptr;
    ASSERT_EQ(0, s_process(&params, &handle, repository::CIM_CONNECT));
    // For this operation the first argument is the callback itself, passed as an untyped pointer,
    // and the handle must come from the successful connect above.
    ASSERT_EQ(0, s_process(reinterpret_cast<void*>(&onAlert), &handle, repository::CIM_SUBSCRIBE));

    std::string local;
    utils::System::get_instance()->getServerIp(local);
    // Host address, "_ORVIK_" and local address form the filter name. The intruder's indication
    // below carries this same name, so the sender's address is what sets it apart.
    const std::string filterName = std::string(HOST) + "_ORVIK_" + local;
    // From another address in the host's name: answered, never passed on.
    EXPECT_EQ(std::vector<int>{200},
              s_intruder->sendIndications("{\"sequence\": 99, \"destination\": \"http://" + local +
                                          ":5991/test\", \"filterName\": \"" + filterName + "\"}"));
    // This one comes from the right host but with the unknown-class variant. The 200 says that it
    // was answered; whether it was passed on shows in the count and sequences checked below.
    EXPECT_EQ(std::vector<int>{200},
              s_host->sendIndications("{\"variant\": \"unknown-class\", \"sequence\": 98}"));
    const std::vector<std::string> variants = {"plain", "case", "no-description", "long-args"};
    for (std::size_t i = 0; i < variants.size(); ++i) {
        // Sequences run from 1 to 4 in sending order, so entry i of the received alerts must carry
        // i + 1.
        EXPECT_EQ(std::vector<int>{200}, s_host->sendIndications("{\"variant\": \"" + variants[i] +
                                                                 "\", \"ctrlId\": 67108865, \"sequence\": " +
                                                                 std::to_string(i + 1) + "}"));
    }
    const std::vector<Alert> received = alerts(variants.size());
    // A stray 98 or 99 cannot hide: either the count exceeds four, or one of the four entries
    // fails its sequence check.
    ASSERT_EQ(variants.size(), received.size());
    for (std::size_t i = 0; i < received.size(); ++i) {
        SCOPED_TRACE(variants[i]);
        const std::vector<std::uint8_t>& record = received[i].record;
        EXPECT_EQ(HOST, received[i].host);
        EXPECT_EQ(i + 1, u32(record, 12)) << "sequence from the identifier";
        // 67108865 is 0x04000001, the ctrlId put into the message above.
        EXPECT_EQ(67108865u, u32(record, 4));
        EXPECT_EQ(60u, u32(record, 16));
        EXPECT_EQ(113u, u32(record, 20));
        const std::string description(reinterpret_cast<const char*>(record.data() + 140));
        EXPECT_EQ(variants[i] == "no-description" ? "" : "Fixture alert " + std::to_string(i + 1),
                  description);
        // Argument bytes start at offset 44. For "long-args" the byte at 44 + 95 = 139 must be 96,
        // the last one before the description at 140; for the other variants the first byte must
        // be 7.
        EXPECT_EQ(variants[i] == "long-args" ? 96 : 7, record[44 + (variants[i] == "long-args" ? 95 : 0)]);
    }

    // Unsubscribing needs the handle, so it comes before the disconnect. The empty status list
    // that follows shows that the host had nobody left to send to.
    EXPECT_EQ(0, s_process(nullptr, &handle, repository::CIM_UNSUBSCRIBE));
    EXPECT_TRUE(s_host->sendIndications("{}").empty()) << "no subscription left on the host";
    EXPECT_EQ(0, s_process(nullptr, &handle, repository::CIM_DISCONNECT));
}

} // namespace
