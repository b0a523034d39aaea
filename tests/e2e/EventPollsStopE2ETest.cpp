// A stop with many long polls open: the real program behind nginx, logins
// bypassed (every request runs in the one bypass session, which the event
// injector registers for events), 500 polls of the event resource waiting
// with a longest wait of 120 s, then SIGTERM. The stop wakes the polls first,
// so the server ends long before their own time-out would have ended them,
// in order (exit status 0: under the sanitizers a leak would make it 1), and
// every poll gets the answer of a poll woken by the shut-down with nothing
// queued: the lost-event answer, 404. One program start; the polls are plain
// sockets to nginx on this one thread.
#include "e2e/support/E2EServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

using e2e::E2EServer;

namespace {

const int POLLS = 500;
// The polls' own longest wait: far beyond the bound on the stop below, so the
// test cannot pass by the polls running out.
const int POLL_MAX_SECONDS = 120;
const std::chrono::seconds POLLS_WAITING_LIMIT(60);
const std::chrono::seconds STOP_BOUND(30);
const char* const WAIT_LINE = "start of event-subscription wait";

// The port in "http://127.0.0.1:PORT/...".
int portOf(const std::string& url)
{
    const std::size_t colon = url.find(':', url.find("//"));
    return std::stoi(url.substr(colon + 1));
}

// A request sent on a connection of its own, its answer read later.
struct OpenPoll {
    int socket = -1;
    std::string answer;
    bool ended = false;
};

int connectTo(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

bool sendAll(int socket, const std::string& text)
{
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t written = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (written <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(written);
    }
    return true;
}

// Reads every connection until nginx closes it or the deadline passes.
void readAnswers(std::vector<OpenPoll>& polls, std::chrono::steady_clock::time_point deadline)
{
    char buffer[4096];
    for (;;) {
        std::vector<pollfd> watched;
        std::vector<OpenPoll*> owners;
        for (OpenPoll& open : polls) {
            if (!open.ended && open.socket >= 0) {
                watched.push_back({open.socket, POLLIN, 0});
                owners.push_back(&open);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (watched.empty() || left.count() <= 0) {
            return;
        }
        if (::poll(watched.data(), watched.size(), static_cast<int>(left.count())) <= 0) {
            return;
        }
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].revents == 0) {
                continue;
            }
            const ssize_t got = ::recv(watched[i].fd, buffer, sizeof(buffer), 0);
            if (got > 0) {
                owners[i]->answer.append(buffer, static_cast<std::size_t>(got));
            } else {
                owners[i]->ended = true;
            }
        }
    }
}

// "404" of "HTTP/1.1 404 Not Found\r\n...", "" without a status line.
std::string statusOf(const std::string& answer)
{
    if (answer.compare(0, 5, "HTTP/") != 0) {
        return "";
    }
    const std::size_t space = answer.find(' ');
    return space == std::string::npos ? "" : answer.substr(space + 1, 3);
}

std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) {
        ++count;
    }
    return count;
}

} // namespace

TEST(EventPollsStop, ASigtermWithFiveHundredPollsOpenEndsTheServerLongBeforeThePollsTimeOut)
{
    // Each poll holds a client connection here and in nginx and a FastCGI
    // connection in nginx and in the server (which inherits this limit).
    rlimit files{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &files));
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 8192);
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &files));
    if (files.rlim_cur < static_cast<rlim_t>(4 * POLLS)) {
        GTEST_SKIP() << "the open-file limit (" << files.rlim_max << ") is too low for " << POLLS << " polls";
    }

    e2e::ServerOptions options;
    options.plugins["libEventInjectorPlugin.so"] = ORVIK_E2E_EVENT_INJECTOR;
    for (const char* file : {"alertspec.json", "alertparam.ini"}) {
        options.files[std::string("conf/languages/en-US/") + file] =
            std::string(ORVIK_E2E_ALERT_TEXTS) + "/" + file;
    }
    options.settings = {{"bypassAuthentication", "true"},
                        {"request_max_thread_count", std::to_string(POLLS + 20)},
                        {"max_event_response_time", std::to_string(POLL_MAX_SECONDS)},
                        {"event_grouping_time_gap", "1"},
                        // The debug line that tells a poll waits (below).
                        {"log_level", "16"}};
    E2EServer server(options);
    server.start();
    const e2e::HttpResponse registered = server.request("POST", "/servers/0/testevents/register", "{}");
    ASSERT_EQ(200, registered.status) << registered.body;

    // Nothing is queued: every poll waits for a new event.
    const std::string request = std::string("GET ") + E2EServer::URI_PREFIX +
                                "/servers/0/eventMonitoring/0 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Connection: close\r\n\r\n";
    const int port = portOf(server.url("/"));
    std::vector<OpenPoll> polls(POLLS);
    const auto firstPoll = std::chrono::steady_clock::now();
    for (OpenPoll& open : polls) {
        open.socket = connectTo(port);
        ASSERT_LE(0, open.socket);
        ASSERT_TRUE(sendAll(open.socket, request));
    }
    // A poll logs this line under the queue lock right before its wait,
    // which alone releases that lock: once every poll has logged it, all of
    // them wait.
    std::size_t waiting = 0;
    while (std::chrono::steady_clock::now() - firstPoll < POLLS_WAITING_LIMIT) {
        waiting = occurrences(server.logText(), WAIT_LINE);
        if (waiting >= static_cast<std::size_t>(POLLS)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_EQ(static_cast<std::size_t>(POLLS), waiting) << "polls waiting in the server";

    const auto stopStart = std::chrono::steady_clock::now();
    const int exitStatus = server.stopServer();
    const auto stopEnd = std::chrono::steady_clock::now();
    const auto stopTook = std::chrono::duration_cast<std::chrono::milliseconds>(stopEnd - stopStart);
    EXPECT_EQ(0, exitStatus) << server.serverOutput();
    EXPECT_LT(stopTook, STOP_BOUND) << "the stop took " << stopTook.count() << " ms";
    // The first poll, left alone, would have answered this long after it was sent.
    EXPECT_LT(stopEnd - firstPoll, std::chrono::seconds(POLL_MAX_SECONDS));
    std::cout << "stop with " << POLLS << " polls open: " << stopTook.count() << " ms" << std::endl;

    readAnswers(polls, std::chrono::steady_clock::now() + std::chrono::seconds(30));
    std::map<std::string, int> statuses;
    for (OpenPoll& open : polls) {
        ++statuses[statusOf(open.answer)];
        ::close(open.socket);
    }
    const std::map<std::string, int> woken = {{"404", POLLS}};
    EXPECT_EQ(woken, statuses) << "first answer: " << polls.front().answer;
}
