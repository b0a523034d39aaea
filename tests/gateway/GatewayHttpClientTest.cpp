// The gateway's HTTP client where no peer is needed: an interrupted client
// sends nothing, and no answer leaves the answer as it was.
#include "gateway/HttpClient.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GatewayHttpClient, AnInterruptedClientSendsNothing)
{
    gateway::HttpClient client(false);
    client.interrupt();
    EXPECT_TRUE(client.isInterrupted());
    gateway::RemoteAnswer answer;
    EXPECT_TRUE(client.send(gateway::HttpClient::GET, "127.0.0.1:1/x", "", "", answer));
    EXPECT_EQ(answer.status, 0);
    EXPECT_TRUE(client.upload("127.0.0.1:1/x", gateway::UploadFile(), "", answer));
    EXPECT_EQ(answer.status, 0);
}

TEST(GatewayHttpClient, NoAnswerLeavesTheAnswer)
{
    gateway::HttpClient client(false);
    gateway::RemoteAnswer answer;
    answer.body = "unchanged";
    EXPECT_FALSE(client.send(gateway::HttpClient::GET, "127.0.0.1:1/x", "", "", answer));
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.body, "unchanged");
}

TEST(GatewayHttpClient, TheFirstCookiePair)
{
    EXPECT_EQ(gateway::firstCookiePair(" SESSIONID=abc; Path=/; HttpOnly\r\n"), "SESSIONID=abc");
    EXPECT_EQ(gateway::firstCookiePair("other=1"), "other=1");
}

} // namespace
