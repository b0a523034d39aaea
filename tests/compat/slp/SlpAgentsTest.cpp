// Both roles of the layer over real sockets in the tests' private network:
// our user agent against our service agent in another process and against
// the Python peer, our service agent against the peer's user agent, the TCP
// fallback both ways, and the failures the callers must see.
#include "compat/slp/PrivateNetwork.h"
#include "compat/slp/SlpNetwork.h"
#include "compat/slp/SlpPeer.h"
#include "compat/slp/SlpServiceAgent.h"
#include "compat/slp/slp.h"

#include "json/Elements.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

::testing::Environment* const network =
    ::testing::AddGlobalTestEnvironment(new slptest::PrivateNetworkEnvironment);

const std::string OUR_TYPE = "service:x-mgmt.orlune:orvik";

// A service agent in a process of its own (SlpAgentProbe).
class AgentProcess {
public:
    // Starts the probe with its stdin and stdout on pipes and returns once it has printed
    // something or ended. If a pipe cannot be made, the banner stays empty, so a caller that
    // compares the banner notices the failure.
    AgentProcess(const std::string& interface, const std::string& url, const std::string& attributes)
    {
        int input[2];
        int output[2];
        // Close-on-exec keeps the raw pipe ends out of the probe, while the dup2 copies on 0 and 1
        // survive the exec. If the probe inherited input[1], closing m_stdin in the destructor
        // would never give it an end of file.
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(input[0], 0);
            ::dup2(output[1], 1);
            ::execl(ORVIK_SLP_AGENT_PROBE, ORVIK_SLP_AGENT_PROBE, interface.c_str(), url.c_str(),
                    attributes.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        m_stdin = input[1];
        char buffer[64] = {};
        // Blocks until the probe writes its banner. Since the parent's copy of output[1] is
        // already closed, a probe that dies early, for instance with 127 after a failed exec, ends
        // the read with 0 and leaves an empty banner.
        const ssize_t size = ::read(output[0], buffer, sizeof buffer - 1);
        ::close(output[0]);
        m_banner = size > 0 ? std::string(buffer, static_cast<std::size_t>(size)) : std::string();
    }
    ~AgentProcess()
    {
        // The closed pipe is the only stop signal the probe gets, so this has to come before
        // waitpid, which waits without a limit.
        if (m_stdin >= 0) {
            ::close(m_stdin);
        }
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    const std::string& banner() const { return m_banner; }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    std::string m_banner;
};

// Record that the callbacks fill through their cookie. A caller can keep it on the stack because
// the tests read it as soon as the search call returns.
struct Found {
    std::vector<std::string> urls;
    std::vector<SLPError> errors;
    std::string attributes;
    int attributeCalls = 0;
    SLPError lastAttributeError = SLP_OK;
    // Starts as SLP_OK so that a test expecting a refusal also fails when the nested call was
    // never made.
    SLPError nestedCall = SLP_OK;
};

SLPBoolean collectUrl(SLPHandle, const char* url, unsigned short, SLPError error, void* cookie)
{
    auto* found = static_cast<Found*>(cookie);
    found->errors.push_back(error);
    // The closing call carries no URL, so one service found gives one entry in urls but two in
    // errors.
    if (url != nullptr) {
        found->urls.push_back(url);
    }
    return SLP_TRUE;
}

SLPBoolean collectAttributes(SLPHandle, const char* attributes, SLPError error, void* cookie)
{
    auto* found = static_cast<Found*>(cookie);
    ++found->attributeCalls;
    found->lastAttributeError = error;
    // A null list must not overwrite the one received: the last call arrives after the attributes
    // and would otherwise erase them.
    if (attributes != nullptr) {
        found->attributes = attributes;
    }
    return SLP_TRUE;
}

void ignoreReport(SLPHandle, SLPError, void*) {}

class SlpAgentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        slp::Settings settings;
        settings.interfaceName = slptest::HOST_IP;
        // A search collects replies for a fixed time per round (nothing says
        // that the last one is in): a second leaves the other process room
        // to answer late on a loaded machine, and a search costs two rounds.
        settings.roundWaitMs = 1000;
        // Configured before the handle is opened and before any agent starts, so that everything
        // in the test runs on the private network's interface.
        slp::configure(settings);
        ASSERT_EQ(SLPOpen("en", SLP_FALSE, &handle), SLP_OK);
    }
    void TearDown() override
    {
        // The handle is still null when SetUp ended before SLPOpen succeeded, because GoogleTest
        // runs TearDown even then.
        if (handle != nullptr) {
            SLPClose(handle);
        }
        // The service agent is one instance for the whole process, so services left registered
        // would show up in the next test's searches.
        slp::ServiceAgent::instance().stop();
    }

    // Searches for the type, then asks for the attributes of each URL in the order found. Lists
    // are joined and calls added up over all URLs, but lastAttributeError keeps only the value of
    // the final URL.
    Found findAll(const std::string& type)
    {
        Found found;
        EXPECT_EQ(SLPFindSrvs(handle, type.c_str(), nullptr, nullptr, collectUrl, &found), SLP_OK);
        // The attribute requests wait until the service search has returned, since the handle
        // refuses calls from inside its own callback.
        for (const std::string& url : found.urls) {
            Found attributes;
            SLPFindAttrs(handle, url.c_str(), "", "", collectAttributes, &attributes);
            found.attributes += attributes.attributes;
            found.attributeCalls += attributes.attributeCalls;
            found.lastAttributeError = attributes.lastAttributeError;
        }
        return found;
    }

    SLPHandle handle = nullptr;
};

TEST_F(SlpAgentsTest, OurUserAgentFindsOurServiceAgentInAnotherProcess)
{
    const std::string url = "service:x-test:a://192.0.2.3:9000";
    const std::string attributes = "(ip=192.0.2.3))(server={\"a\":\"b c\"})";
    AgentProcess agent(slptest::OTHER_IP, url, attributes);
    // Must hold before the search starts: the probe prints its banner first, and a search sent
    // earlier could miss the agent.
    ASSERT_EQ(agent.banner(), "registered 0\n");
    const Found found = findAll("service:x-test");
    EXPECT_EQ(found.urls, std::vector<std::string>{url});
    EXPECT_EQ(found.errors, (std::vector<SLPError>{SLP_OK, SLP_LAST_CALL}));
    EXPECT_EQ(found.attributes, attributes);
    EXPECT_EQ(found.attributeCalls, 2) << "the list, then the last call";
    EXPECT_EQ(found.lastAttributeError, SLP_LAST_CALL);
}

TEST_F(SlpAgentsTest, AnAttributeListLargerThanADatagramComesOverTcp)
{
    const std::string url = "service:x-test:a://192.0.2.3:9000";
    // The 3000-character value alone makes the list too long for one datagram, so getting it back
    // whole proves that the client switched to TCP.
    const std::string attributes = "(ip=192.0.2.3))(server={\"d\":\"" + std::string(3000, 'y') + "\"})";
    AgentProcess agent(slptest::OTHER_IP, url, attributes);
    ASSERT_EQ(agent.banner(), "registered 0\n");
    EXPECT_EQ(findAll("service:x-test").attributes, attributes);
}

TEST_F(SlpAgentsTest, ServicesTooManyForAMulticastReplyAreFoundOverTcp)
{
    std::vector<std::string> urls;
    for (int port = 9001; port <= 9008; ++port) {
        urls.push_back("service:x-test:a://192.0.2.1:" + std::to_string(port));
        ASSERT_EQ(
            SLPReg(handle, urls.back().c_str(), 65535, "service", "(a=1)", SLP_TRUE, ignoreReport, nullptr),
            SLP_OK);
    }
    // This process plays both roles here: the agent has to answer while the same process is
    // blocked in the search. Comparing whole vectors also checks that the URLs come in
    // registration order and without duplicates.
    const Found found = findAll("service:x-test");
    EXPECT_EQ(found.urls, urls);
    // One "(a=1)" for each of the eight ports 9001 to 9008, joined by findAll.
    EXPECT_EQ(found.attributes, "(a=1)(a=1)(a=1)(a=1)(a=1)(a=1)(a=1)(a=1)");
}

TEST_F(SlpAgentsTest, OurUserAgentConvergesOnThePeer)
{
    const std::string url = "service:x-mgmt.orlune:orvik://192.0.2.2:9000";
    const std::string attributes = "(ip=192.0.2.2))(server={\"properties\":{\"displayId\":\"peer\"}})";
    // The second service has another type and must not appear among the URLs found.
    slptest::SlpPeer peer(slptest::PEER_IP,
                          {{url, attributes}, {"service:wbem:https://192.0.2.2:5989", "(x=1)"}});
    const Found found = findAll(OUR_TYPE);
    EXPECT_EQ(found.urls, std::vector<std::string>{url});
    EXPECT_EQ(found.attributes, attributes);
    EXPECT_EQ(peer.count("SrvRqst"), 2) << "asked again with the peer as previous responder";
    EXPECT_EQ(peer.count("AttrRqst"), 1);
    // Three requests reach the peer, two for services and one for attributes. Only the first
    // service request and the attribute request get an answer, which makes 2.
    EXPECT_EQ(peer.count("answered"), 2) << "the repeated request stays unanswered";
}

TEST_F(SlpAgentsTest, AnAgentSpeaksOnlyForItsOwnHost)
{
    const std::string own = "service:x-test:a://192.0.2.2:9000";
    const std::string other = "service:x-test:a://192.0.2.3:9000";
    {
        // One agent lists its own URL and one of another host.
        slptest::SlpPeer peer(slptest::PEER_IP, {{own, "(a=1)"}, {other, "(a=2)"}});
        // The inner scope ends this peer before the next one starts; still running, it would
        // answer the second search with its own URL and the list would not be empty.
        EXPECT_EQ(findAll("service:x-test").urls, std::vector<std::string>{own});
    }
    // An agent listening at 192.0.2.3 whose replies leave from 192.0.2.2: its
    // URL names a host other than the sender of every reply.
    slptest::SlpPeer impostor(slptest::OTHER_IP, {{other, "(a=2)"}}, slptest::PEER_IP);
    const Found found = findAll("service:x-test");
    EXPECT_TRUE(found.urls.empty());
    // A reply that is dropped leaves no trace in the callback: the search looks the same as one
    // that found nothing.
    EXPECT_EQ(found.errors, std::vector<SLPError>{SLP_LAST_CALL});
    Found attributes;
    EXPECT_EQ(SLPFindAttrs(handle, other.c_str(), "", "", collectAttributes, &attributes),
              SLP_NETWORK_TIMED_OUT)
        << "the attribute reply comes from another address";
    EXPECT_EQ(attributes.attributes, "");
    // Rules out the trivial reason for the timeout, a request that never arrived. The count is a
    // lower bound because the request may be repeated.
    EXPECT_GE(impostor.count("AttrRqst"), 1) << "it was asked, and answered";
    EXPECT_EQ(
        SLPFindAttrs(handle, "service:x-test:a://peer.example:9000", "", "", collectAttributes, &attributes),
        SLP_PARAMETER_BAD)
        << "a URL that names no address cannot be checked against its replies";
}

TEST_F(SlpAgentsTest, ThePeersUserAgentFindsOurRegistrationByteForByte)
{
    const std::string url = "service:x-mgmt.orlune:orvik://192.0.2.1:9000";
    // The second pass registers the same URL with a 2500-character description. It has to replace
    // the first registration, as the answer must still hold exactly one URL and now the longer
    // list.
    for (const std::string& description : {std::string("{\"os\":\"Debian\"}"), std::string(2500, 'z')}) {
        const std::string attributes = "(ip=192.0.2.1))(server=" + description + ")";
        ASSERT_EQ(SLPReg(handle, url.c_str(), 65535, "service", attributes.c_str(), SLP_TRUE, ignoreReport,
                         nullptr),
                  SLP_OK);
        const json::Object answer = slptest::SlpPeer::find(slptest::PEER_IP, OUR_TYPE);
        const json::Array& urls = answer["urls"];
        ASSERT_EQ(urls.Size(), 1u);
        EXPECT_EQ(urls[0].CastTo<json::String>().Value(), url);
        EXPECT_EQ(answer["attributes"][url].CastTo<json::String>().Value(), attributes);
    }
    // One deregistration is enough after two registrations of the same URL, and a second one finds
    // nothing left to remove.
    EXPECT_EQ(SLPDereg(handle, url.c_str(), ignoreReport, nullptr), SLP_OK);
    EXPECT_FALSE(slp::ServiceAgent::instance().listening()) << "the last deregistration stops the listener";
    EXPECT_EQ(SLPDereg(handle, url.c_str(), ignoreReport, nullptr), SLP_INVALID_REGISTRATION);
}

TEST_F(SlpAgentsTest, APortTakenByAnotherAgentFailsTheRegistrationButNotTheSearch)
{
    // Holds TCP port 427 on the host address until the test ends, so the agent cannot take it when
    // the registration makes it start.
    slp::net::Descriptor other = slp::net::tcpSocket();
    in_addr address{};
    ASSERT_TRUE(slp::net::parseAddress(slptest::HOST_IP, address));
    ASSERT_TRUE(slp::net::bindTo(other.get(), address, 427, true));
    ASSERT_EQ(::listen(other.get(), 1), 0);
    // Set to SLP_OK beforehand, so the later comparison shows that the callback really ran and
    // carried the same error as the return value.
    SLPError reported = SLP_OK;
    const auto report = [](SLPHandle, SLPError error, void* cookie) {
        *static_cast<SLPError*>(cookie) = error;
    };
    EXPECT_EQ(
        SLPReg(handle, "service:x-test:a://192.0.2.1:1", 65535, "", "(a=1)", SLP_TRUE, report, &reported),
        SLP_NETWORK_INIT_FAILED);
    EXPECT_EQ(reported, SLP_NETWORK_INIT_FAILED);
    EXPECT_FALSE(slp::ServiceAgent::instance().listening());
    Found found;
    EXPECT_EQ(SLPFindSrvs(handle, "service:x-test", nullptr, nullptr, collectUrl, &found), SLP_OK);
    // Searching needs no listener of our own: it ends normally with just the last call, not with
    // an error.
    EXPECT_EQ(found.errors, std::vector<SLPError>{SLP_LAST_CALL});
}

// Calls back into the handle that is running the callback and keeps the result in nestedCall;
// whatever the inner search might collect is thrown away.
SLPBoolean nestedSearch(SLPHandle handle, const char*, unsigned short, SLPError, void* cookie)
{
    auto* found = static_cast<Found*>(cookie);
    Found ignored;
    found->nestedCall = SLPFindSrvs(handle, "service:x", nullptr, nullptr, collectUrl, &ignored);
    return SLP_FALSE;
}

TEST_F(SlpAgentsTest, AHandleIsRefusedInsideItsOwnCallbackAndBadCallsAreRefused)
{
    Found found;
    // No agent offers this type, so the callback runs for the last call alone, which is enough to
    // try the nested search.
    EXPECT_EQ(SLPFindSrvs(handle, "service:x-nothing", nullptr, nullptr, nestedSearch, &found), SLP_OK);
    EXPECT_EQ(found.nestedCall, SLP_HANDLE_IN_CALLBACK);
    SLPHandle other = nullptr;
    EXPECT_EQ(SLPOpen("de", SLP_FALSE, &other), SLP_LANGUAGE_NOT_SUPPORTED);
    EXPECT_EQ(SLPOpen("en", SLP_TRUE, &other), SLP_NOT_IMPLEMENTED);
    EXPECT_EQ(SLPReg(handle, "no url", 65535, "", "", SLP_TRUE, ignoreReport, nullptr),
              SLP_INVALID_REGISTRATION);
    EXPECT_EQ(SLPFindSrvs(handle, nullptr, nullptr, nullptr, collectUrl, &found), SLP_PARAMETER_BAD);
    EXPECT_EQ(SLPFindAttrs(handle, "no url", "", "", collectAttributes, &found), SLP_PARSE_ERROR);
    EXPECT_EQ(SLPFindAttrs(handle, "service:x://192.0.2.3:1", "", "", collectAttributes, &found),
              SLP_NETWORK_TIMED_OUT);
}

} // namespace
