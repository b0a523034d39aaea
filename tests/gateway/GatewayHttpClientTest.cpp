// The gateway's HTTP client where no peer is needed: an interrupted client
// sends nothing, and a download whose file cannot be made answers 500.
#include "gateway/HttpClient.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GatewayHttpClient, AnInterruptedClientSendsNothing)
{
    gateway::HttpClient client(false, testsupport::processHome().path());
    client.interrupt();
    EXPECT_TRUE(client.isInterrupted());
    std::string cookie, location, link, answer;
    long status = 0;
    EXPECT_TRUE(client.sendRequest(gateway::HttpClient::GET, "127.0.0.1:1/x", "", cookie, location, link, "",
                                   answer, status));
    EXPECT_EQ(status, 0);
}

TEST(GatewayHttpClient, ADownloadWhoseFileCannotBeMadeAnswers500)
{
    gateway::HttpClient client(false, testsupport::processHome().path() + "/no/such/folder");
    std::string cookie, location, link, answer;
    long status = 0;
    EXPECT_TRUE(client.sendRequest(gateway::HttpClient::GET, "127.0.0.1:1/x", "", cookie, location, link,
                                   "/report/r1.txt", answer, status));
    EXPECT_EQ(status, 500);
}

TEST(GatewayHttpClient, NoAnswerLeavesTheStatus)
{
    gateway::HttpClient client(false, testsupport::processHome().path());
    std::string cookie, location, link, answer;
    long status = 0;
    EXPECT_FALSE(client.sendRequest(gateway::HttpClient::GET, "127.0.0.1:1/x", "", cookie, location, link, "",
                                    answer, status));
    EXPECT_EQ(status, 0);
}

} // namespace
