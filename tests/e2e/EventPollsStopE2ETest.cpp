// A stop with many long polls open: the real program behind nginx, 125
// sessions of one host account (each registered for events at its login),
// four polls each (as many as a session may hold) and 500 in all, waiting
// with a longest wait of 120 s, then SIGTERM. The stop wakes the polls first,
// so the server ends long before their own time-out would have ended them,
// in order (exit status 0: under the sanitizers a leak would make it 1), and
// every poll gets the answer of a poll woken by the shut-down with nothing
// queued: the lost-event answer, 404. The waiting polls are parked: they
// hold no thread of the server, which soon holds no more threads than
// before the polls came. One program start; the polls are plain sockets to
// nginx on this one thread.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/OpenRequests.h"

#include "LocalAccount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

using e2e::E2EServer;

namespace {

const int SESSIONS = 125;
const int POLLS_PER_SESSION = 4;
const int POLLS = SESSIONS * POLLS_PER_SESSION;
// The polls' own longest wait: far beyond the bound on the stop below, so the
// test cannot pass by the polls running out.
const int POLL_MAX_SECONDS = 120;
const std::chrono::seconds POLLS_WAITING_LIMIT(60);
const std::chrono::seconds STOP_BOUND(30);
const char* const WAIT_LINE = "start of event-subscription wait";
// Threads beyond those the server held before the polls: the request
// threads that served the polls end within seconds once idle; a few the
// load may start stay (the thread of the parked requests among them).
const int SPARE_THREADS = 16;
const std::chrono::seconds THREADS_LIMIT(60);

// The server's threads (/proc), -1 when unknown.
int threadsOf(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 8, "Threads:") == 0) {
            return std::atoi(line.c_str() + 8);
        }
    }
    return -1;
}

// A logged-in session: its cookie header and its first poll URI.
struct Session {
    std::string cookie;
    std::string poll;
};

// Logs the account in `count` times, four at a time (the server lets only a
// few logins of one account wait at once); a failed login leaves its session
// empty.
std::vector<Session> logIn(E2EServer& server, const authtest::LocalAccount& account, int count)
{
    const int clients = 4;
    std::vector<std::future<std::vector<Session>>> made;
    for (int client = 0; client < clients; ++client) {
        const int share = count / clients + (client < count % clients ? 1 : 0);
        made.push_back(std::async(std::launch::async, [&server, &account, share] {
            std::vector<Session> sessions;
            for (int i = 0; i < share; ++i) {
                const e2e::HttpResponse login = server.request(
                    "POST", "/servers/0/login", e2e::hostLoginWithEvents(account.name(), account.password()));
                Session session;
                if (login.status == 200) {
                    session.cookie = login.cookie();
                    session.poll = e2e::textOf(e2e::parse(login)["value"]["uris"]["eventMonitoring"]);
                }
                sessions.push_back(session);
            }
            return sessions;
        }));
    }
    std::vector<Session> sessions;
    for (std::future<std::vector<Session>>& share : made) {
        for (const Session& session : share.get()) {
            sessions.push_back(session);
        }
    }
    return sessions;
}

} // namespace

TEST(EventPollsStop, ASigtermWithFiveHundredPollsOpenEndsTheServerLongBeforeThePollsTimeOut)
{
    // Each poll holds a client connection here and in nginx and a FastCGI
    // connection in nginx and in the server (which inherits this limit).
    if (!e2e::raiseOpenFileLimit(8192, 4 * POLLS)) {
        GTEST_SKIP() << "the open-file limit is too low for " << POLLS << " polls";
    }
    authtest::LocalAccount account;
    if (!account.created()) {
        GTEST_SKIP() << account.why();
    }

    e2e::ServerOptions options;
    options.plugins["libEventInjectorPlugin.so"] = ORVIK_E2E_EVENT_INJECTOR;
    for (const char* file : {"alertspec.json", "alertparam.ini"}) {
        options.files[std::string("conf/languages/en-US/") + file] =
            std::string(ORVIK_E2E_ALERT_TEXTS) + "/" + file;
    }
    // A read-only account never takes the last place: one more than it needs.
    options.settings = {{"max_user_count", std::to_string(SESSIONS + 1)},
                        {"max_event_response_time", std::to_string(POLL_MAX_SECONDS)},
                        {"event_grouping_time_gap", "1"},
                        // The debug line that tells a poll waits (below).
                        {"log_level", "16"}};
    E2EServer server(options);
    server.start();
    const std::vector<Session> sessions = logIn(server, account, SESSIONS);
    for (const Session& session : sessions) {
        ASSERT_FALSE(session.cookie.empty()) << "a login failed";
    }

    // The request threads of the logins end once idle.
    const auto loggedIn = std::chrono::steady_clock::now();
    while (threadsOf(server.serverPid()) > 0 && std::chrono::steady_clock::now() - loggedIn < THREADS_LIMIT) {
        const int before = threadsOf(server.serverPid());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (threadsOf(server.serverPid()) >= before) {
            break;
        }
    }
    const int idleThreads = threadsOf(server.serverPid());
    ASSERT_GT(idleThreads, 0);

    // Nothing is queued: every poll waits for a new event.
    const int port = e2e::portOf(server.url("/"));
    std::vector<e2e::OpenRequest> polls(POLLS);
    const auto firstPoll = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < polls.size(); ++i) {
        const Session& session = sessions[i / POLLS_PER_SESSION];
        const std::string request = "GET " + session.poll +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + session.cookie +
                                    "\r\nConnection: close\r\n\r\n";
        ASSERT_TRUE(e2e::sendRequest(polls[i], port, request));
    }

    // A poll logs this line under the queue lock right before its wait,
    // which alone releases that lock: once every poll has logged it, all of
    // them wait.
    std::size_t waiting = 0;
    while (std::chrono::steady_clock::now() - firstPoll < POLLS_WAITING_LIMIT) {
        waiting = e2e::occurrences(server.logText(), WAIT_LINE);
        if (waiting >= static_cast<std::size_t>(POLLS)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_EQ(static_cast<std::size_t>(POLLS), waiting) << "polls waiting in the server";
    int threads = threadsOf(server.serverPid());
    const auto allWaiting = std::chrono::steady_clock::now();
    while (threads > idleThreads + SPARE_THREADS &&
           std::chrono::steady_clock::now() - allWaiting < THREADS_LIMIT) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        threads = threadsOf(server.serverPid());
    }
    EXPECT_LE(threads, idleThreads + SPARE_THREADS)
        << POLLS << " polls wait; " << idleThreads << " threads before";
    std::cout << "server threads: " << idleThreads << " before the polls, " << threads << " while " << POLLS
              << " wait" << std::endl;

    const auto stopStart = std::chrono::steady_clock::now();
    const int exitStatus = server.stopServer();
    const auto stopEnd = std::chrono::steady_clock::now();
    const auto stopTook = std::chrono::duration_cast<std::chrono::milliseconds>(stopEnd - stopStart);
    EXPECT_EQ(0, exitStatus) << server.serverOutput();
    EXPECT_LT(stopTook, STOP_BOUND) << "the stop took " << stopTook.count() << " ms";
    // The first poll, left alone, would have answered this long after it was sent.
    EXPECT_LT(stopEnd - firstPoll, std::chrono::seconds(POLL_MAX_SECONDS));
    std::cout << "stop with " << POLLS << " polls open: " << stopTook.count() << " ms" << std::endl;

    e2e::readAnswers(polls, std::chrono::steady_clock::now() + std::chrono::seconds(30));
    std::map<std::string, int> statuses;
    for (const e2e::OpenRequest& open : polls) {
        ++statuses[e2e::statusOf(open.answer)];
    }
    e2e::closeAll(polls);
    const std::map<std::string, int> woken = {{"404", POLLS}};
    EXPECT_EQ(woken, statuses) << "first answer: " << polls.front().answer;
}
