// The local registration and the IP-change monitor with host facts and a
// server document the test changes: what is registered at start-up, and
// that a poll re-registers on any change and only then.
#include "DiscoveryEnvironment.h"

#include "discovery/LocalRegistration.h"
#include "discovery/Pelorin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

namespace {

using discovery::LocalRegistration;

// Stands in for the SLP side and keeps what LocalRegistration asks of it as lines of text, in call
// order. Its calls report success, so the tests see the sequence of requests and not how failures
// are handled.
class RecordingPelorin : public discovery::Pelorin {
public:
    std::uint16_t registerSLPService(const std::string& description, bool isUpdate,
                                     const std::string& url) override
    {
        // The word "update" marks a re-registration, so a comparison of the text also checks the
        // flag.
        calls.push_back(std::string("register ") + (isUpdate ? "update " : "") + url + " " + description);
        return 0;
    }
    std::uint16_t deRegisterSLPService(const std::string& url) override
    {
        calls.push_back("deregister " + url);
        return 0;
    }
    std::vector<discovery::DiscoveredServer> discoveredServers() override { return {}; }
    bool isDiscoveryRunning() override { return false; }
    bool removeSpecificServer(const std::string& ip) override
    {
        calls.push_back("remove " + ip);
        return true;
    }
    void stop() override {}
    std::vector<std::string> calls;
};

const char* const DOCUMENT =
    R"({"properties":{"displayId":"storage-01","os":{"name":"Debian GNU/Linux","network":)"
    R"({"nics":[{"ipv4":"192.0.2.1"}]}}}})";
// Spelled out by hand because discoverytest::write would keep the blank in "Debian GNU/Linux",
// which the registration drops.
const std::string COMPACT =
    R"({"properties":{"displayId":"storage-01","os":{"name":"DebianGNU/Linux","network":{"nics":[{"ipv4":"192.0.2.1"}]}}}})";

class LocalRegistrationTest : public ::testing::Test {
protected:
    // Created on first use, so a test can change the host facts and the document before the
    // registration exists. The callback reads `documentText` and `answers` at each call, which
    // lets a later change reach the next poll.
    LocalRegistration& registration()
    {
        if (!m_registration) {
            m_registration.reset(new LocalRegistration(pelorin, [this](json::Object& document) {
                document = discoverytest::parse(documentText);
                return answers;
            }));
        }
        return *m_registration;
    }
    // The compact text without its line breaks, as the tests compare it.
    static std::string flat(std::string text)
    {
        // The registered text may still hold line breaks, as its compaction is expected to take
        // out tabs and spaces.
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        return text;
    }
    std::vector<std::string> flatCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& call : pelorin.calls) {
            calls.push_back(flat(call));
        }
        return calls;
    }

    discoverytest::FixedHost hostFacts;
    discovery::ScopedDiscoveryHost scopedHost{hostFacts};
    RecordingPelorin pelorin;
    std::string documentText = DOCUMENT;
    bool answers = true;
    // Declared last and so destroyed first, while the Pelorin, the document and the host facts it
    // works with still exist.
    std::unique_ptr<LocalRegistration> m_registration;
};

TEST_F(LocalRegistrationTest, RegistersTheCompactDescriptionAndStartsTheMonitor)
{
    registration().registerServiceDiscovery();
    // Built from the primary address of the host facts and the configured listening port.
    const std::string url = "service:x-mgmt.orlune:orvik://192.0.2.1:9000";
    EXPECT_EQ(flatCalls(), std::vector<std::string>{"register " + url + " " + COMPACT})
        << "tabs and spaces removed, also inside string values";
    EXPECT_EQ(flat(LocalRegistration::storedDescription()), COMPACT);
    EXPECT_EQ(registration().registrationUrl(), url);
    EXPECT_TRUE(registration().monitorRunning());
    registration().stop();
    EXPECT_FALSE(registration().monitorRunning());
}

TEST_F(LocalRegistrationTest, APollReRegistersOnAnyChangeAndOnlyThen)
{
    registration().registerServiceDiscovery();
    // With the monitor stopped, the polls that follow are the test's own, and clearing the calls
    // drops the start-up registration.
    registration().stop();
    pelorin.calls.clear();
    registration().pollOnce();
    EXPECT_TRUE(pelorin.calls.empty()) << "unchanged";

    // The address stays the same and the display name changes, which is enough for a full round:
    // withdraw, remove, register again. Old and new URL are equal here.
    documentText =
        R"({"properties":{"displayId":"renamed","os":{"network":{"nics":[{"ipv4":"192.0.2.1"}]}}}})";
    registration().pollOnce();
    const std::string oldUrl = "service:x-mgmt.orlune:orvik://192.0.2.1:9000";
    ASSERT_EQ(pelorin.calls.size(), 3u);
    EXPECT_EQ(pelorin.calls[0], "deregister " + oldUrl);
    EXPECT_EQ(pelorin.calls[1], "remove 192.0.2.1") << "the old address, cut out of the old URL";
    // write() can give the expected text because this document has no blanks inside its strings.
    EXPECT_EQ(flat(pelorin.calls[2]),
              "register update " + oldUrl + " " + discoverytest::write(discoverytest::parse(documentText)));
    pelorin.calls.clear();

    // Now the address changes too. The withdrawal must still use the URL registered before, and
    // the new registration the new address.
    hostFacts.primary = "198.51.100.4";
    documentText =
        R"({"properties":{"displayId":"renamed","os":{"network":{"nics":[{"ipv4":"198.51.100.4"}]}}}})";
    registration().pollOnce();
    ASSERT_EQ(pelorin.calls.size(), 3u);
    EXPECT_EQ(pelorin.calls[0], "deregister " + oldUrl);
    // rfind with position 0 can match at the very start alone, so this is a prefix test.
    EXPECT_EQ(
        flat(pelorin.calls[2]).rfind("register update service:x-mgmt.orlune:orvik://198.51.100.4:9000 {", 0),
        0u);
    EXPECT_EQ(registration().registrationUrl(), "service:x-mgmt.orlune:orvik://198.51.100.4:9000");
    pelorin.calls.clear();

    // "{}" differs from the stored document, so a poll that ignored the failed read would withdraw
    // and register again.
    answers = false;
    documentText = "{}";
    registration().pollOnce();
    EXPECT_TRUE(pelorin.calls.empty()) << "a failed read is skipped";
}

TEST_F(LocalRegistrationTest, ADocumentWithoutNicsGainsThemAndTheFirstPollReRegisters)
{
    // The registration adds an empty os.network.nics to its copy of this document. The poll reads
    // the document afresh without those members, finds it different from the stored one and goes
    // through a round, which gives one call at start-up and three from the poll.
    documentText = R"({"properties":{"displayId":"storage-01"}})";
    registration().registerServiceDiscovery();
    registration().stop(); // after the monitor's first poll
    const std::string url = "service:x-mgmt.orlune:orvik://192.0.2.1:9000";
    const std::vector<std::string> calls = flatCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "register " + url +
                            R"( {"properties":{"displayId":"storage-01","os":{"network":{"nics":[]}}}})")
        << "registered although its document lists no NIC, with the members made on it";
    EXPECT_EQ(calls[1], "deregister " + url);
    EXPECT_EQ(calls[2], "remove 192.0.2.1");
    // The second registration carries the document as read, without the added members.
    EXPECT_EQ(calls[3], "register update " + url + R"( {"properties":{"displayId":"storage-01"}})");
}

TEST_F(LocalRegistrationTest, AHostWithOnlyALocalAddressIsNotRegistered)
{
    hostFacts.primary = "127.0.0.1";
    // Again a document without NICs, so that the first poll sees a difference and acts.
    documentText = R"({"properties":{"displayId":"storage-01"}})";
    registration().registerServiceDiscovery();
    EXPECT_TRUE(registration().monitorRunning()) << "the monitor still runs";
    registration().stop(); // after the monitor's first poll, which sees a change
    EXPECT_TRUE(registration().isOnlyLocalReg());
    // The URL is formed and withdrawn even for the loopback address; the register call is what is
    // left out, both at start-up and in the poll.
    EXPECT_EQ(pelorin.calls,
              (std::vector<std::string>{"deregister service:x-mgmt.orlune:orvik://127.0.0.1:9000",
                                        "remove 127.0.0.1"}))
        << "the old registration goes, nothing is registered";
}

// Without an address of its own the host is described and listed, but not
// announced; the poll that reads the address it gained announces it. A host
// name that cannot be read stops nothing.
TEST_F(LocalRegistrationTest, AHostWithoutAnAddressIsListedAndAnnouncedOnceOneAppears)
{
    // With these empty, FixedHost reports failure for the primary address and the host name, while
    // the address set is still read, as an empty list.
    hostFacts.primary.clear();
    hostFacts.ipv4.clear();
    hostFacts.host.clear();
    // This document already lists a NIC, so nothing is added to it and the first poll finds it
    // equal to the stored one.
    documentText = R"({"properties":{"displayId":"0","os":{"network":{"nics":[{"ipv4":"127.0.0.1"}]}}}})";
    registration().registerServiceDiscovery();
    EXPECT_TRUE(registration().monitorRunning());
    registration().stop(); // after the monitor's first poll, which sees no change
    EXPECT_EQ(flat(LocalRegistration::storedDescription()),
              R"({"properties":{"displayId":"0","os":{"network":{"nics":[{"ipv4":"127.0.0.1"}]}}}})")
        << "listed by GET /servers";
    EXPECT_TRUE(registration().isOnlyLocalReg());
    EXPECT_TRUE(pelorin.calls.empty()) << "nothing announced, nothing withdrawn";

    hostFacts.primary = "192.0.2.1";
    hostFacts.ipv4 = {"192.0.2.1"};
    documentText = DOCUMENT;
    registration().pollOnce();
    const std::string url = "service:x-mgmt.orlune:orvik://192.0.2.1:9000";
    // No withdrawal or removal comes first, as no address was announced before. The call counts as
    // an update although it is the first announcement, because a poll makes it.
    EXPECT_EQ(flatCalls(), std::vector<std::string>{"register update " + url + " " + COMPACT});
    EXPECT_FALSE(registration().isOnlyLocalReg());
    EXPECT_EQ(registration().registrationUrl(), url);
    EXPECT_EQ(flat(LocalRegistration::storedDescription()), COMPACT);
}

} // namespace
