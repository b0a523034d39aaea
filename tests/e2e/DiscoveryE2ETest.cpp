// GET "/servers" end to end: the real program with the discovery library
// (plugins/libPelorin.so) behind nginx, in a stand-alone installation whose
// discovery is held to the loopback interface (slp_interface "lo"). Server
// and nginx run in the test's private network namespace (a veth pair gives
// the host its address), so no other SLP agent holds port 427. The list
// answers without a session and with either session, the local server marked;
// and no socket of the server is bound or joined anywhere but the loopback.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ENetworkSessions.h"
#include "e2e/support/E2EServer.h"

#include "json/Elements.h"
#include "json/Writer.h"

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

class DiscoveryE2E : public e2e::NetworkSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!enterNetwork()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        options.plugins["libPelorin.so"] = ORVIK_E2E_PELORIN_LIBRARY;
        startServer(options);
    }

    // The list answered, checked whole: status, a count that matches the
    // values, exactly one entry marked as the local server.
    static void expectServerList(const HttpResponse& answer, const char* who)
    {
        ASSERT_EQ(answer.status, 200) << who << ": " << answer.body;
        json::Object document = parse(answer);
        EXPECT_EQ(numberOf(document["status"][0]["code"]), 0) << who;
        EXPECT_EQ(textOf(document["status"][0]["description"]), "success") << who;
        const json::Array& values = document["values"];
        EXPECT_EQ(numberOf(document["count"]), values.Size()) << who;
        int local = 0;
        for (std::size_t i = 0; i < values.Size(); ++i) {
            const json::Object& properties = values[i]["properties"];
            if (properties["isPivot"].CastTo<json::Boolean>().Value()) {
                ++local;
                EXPECT_FALSE(textOf(properties["displayId"]).empty()) << who;
            }
        }
        EXPECT_EQ(local, 1) << who << ": " << answer.body;
    }
};

TEST_F(DiscoveryE2E, TheListAnswersWithoutASessionAndWithEither)
{
    expectServerList(s_server->get("/servers"), "no session");
    expectServerList(full("GET", "/servers"), "full access");
    expectServerList(readOnly("GET", "/servers"), "read-only");
}

TEST_F(DiscoveryE2E, TheLocalDescriptionIsCompact)
{
    const HttpResponse answer = s_server->get("/servers");
    ASSERT_EQ(answer.status, 200) << answer.body;
    // Every string value of the stored description lost its spaces.
    const std::size_t values = answer.body.find("\"values\"");
    ASSERT_NE(values, std::string::npos);
    json::Object document = parse(answer);
    const json::Array& list = document["values"];
    ASSERT_FALSE(list.Empty());
    std::string text;
    json::Writer::Write(list[0].CastTo<json::Object>(), text);
    for (std::size_t quote = text.find('"'); quote != std::string::npos;) {
        const std::size_t end = text.find('"', quote + 1);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(text.substr(quote, end - quote).find(' '), std::string::npos)
            << text.substr(quote, end - quote);
        quote = text.find('"', end + 1);
    }
}

// "A.B.C.D" of a /proc/net address column ("0100007F:1F90").
std::string addressOf(const std::string& column)
{
    const unsigned long value = std::stoul(column.substr(0, 8), nullptr, 16);
    return std::to_string(value & 0xFF) + "." + std::to_string((value >> 8) & 0xFF) + "." +
           std::to_string((value >> 16) & 0xFF) + "." + std::to_string((value >> 24) & 0xFF);
}

std::set<std::string> socketInodes(int pid)
{
    std::set<std::string> inodes;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = ::opendir(folder.c_str());
    for (dirent* entry = fds ? ::readdir(fds) : nullptr; entry != nullptr; entry = ::readdir(fds)) {
        char target[64] = {};
        const ssize_t size = ::readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        const std::string link(target, size > 0 ? static_cast<std::size_t>(size) : 0);
        if (link.rfind("socket:[", 0) == 0) {
            inodes.insert(link.substr(8, link.size() - 9));
        }
    }
    if (fds != nullptr) {
        ::closedir(fds);
    }
    return inodes;
}

TEST_F(DiscoveryE2E, NoSocketIsBoundOrJoinedBeyondTheLoopback)
{
    const int pid = s_server->serverPid();
    ASSERT_GT(pid, 0);
    const std::set<std::string> inodes = socketInodes(pid);
    int discoverySockets = 0;
    for (const char* table : {"udp", "tcp"}) {
        std::ifstream input("/proc/" + std::to_string(pid) + "/net/" + table);
        std::string line;
        std::getline(input, line);
        while (std::getline(input, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                inode;
            const unsigned long port = std::stoul(local.substr(9), nullptr, 16);
            // The FastCGI socket listens on every address and accepts only the front's
            // (launcher/ListeningSocket).
            if (inodes.count(inode) == 0 || static_cast<int>(port) == s_server->fastcgiPort()) {
                continue;
            }
            const std::string address = addressOf(local);
            const bool loopback = address.rfind("127.", 0) == 0;
            EXPECT_TRUE(loopback || address == "239.255.255.253")
                << table << " socket bound to " << address << " port " << port;
            discoverySockets += (port == 427 || port == 1847) ? 1 : 0;
        }
    }
    EXPECT_GT(discoverySockets, 0) << "the SLP listener is open";

    // The SLP group 239.255.255.253 is joined on the loopback only.
    std::ifstream igmp("/proc/net/igmp");
    std::string line;
    std::string device;
    while (std::getline(igmp, line)) {
        if (!line.empty() && line[0] != '\t' && line[0] != ' ' && line.find(':') != std::string::npos) {
            std::istringstream fields(line);
            std::string index;
            fields >> index >> device;
        } else if (line.find("FDFFFFEF") != std::string::npos) {
            EXPECT_EQ(device, "lo") << "the SLP group joined on " << device;
        }
    }
}

} // namespace
