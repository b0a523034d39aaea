// What a managed server's answer may bring back (GatewayRemotes): a hostile
// instance answering far more than any answer of this system, nested deeper
// or several large answers at once costs the gateway no more memory than its
// bounds, is cut off where the bound is passed, and the client gets the
// gateway failure.
#include "GatewayRemotes.h"

#include "json/Array.h"
#include "json/Elements.h"

#include "support/JsonLines.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

using e2e::GatewayRemotes;

constexpr long MB = 1024 * 1024;

// The value of one "Vm..." line of the server's /proc status, in kB.
long statusKb(int pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":", 0) == 0) {
            return std::stol(line.substr(name.size() + 1));
        }
    }
    return -1;
}

// How far the server's resident memory rose above what it was while `run`
// ran, in MB: its peak is reset first (clear_refs 5).
template <typename Run> long peakRiseMb(Run&& run)
{
    const int pid = GatewayRemotes::server().serverPid();
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
    const long before = statusKb(pid, "VmRSS");
    run();
    return (statusKb(pid, "VmHWM") - before) / 1024;
}

void expectGatewayError(const HttpResponse& answer, const std::string& what)
{
    EXPECT_EQ(answer.status, 500) << what << ": " << answer.body.substr(0, 200);
    json::Object document = parse(answer);
    EXPECT_EQ(numberOf(document["status"][0]["code"]), 5069) << what;
    EXPECT_EQ(textOf(document["status"][0]["description"]), "Gateway error") << what;
}

std::string sentLog()
{
    return GatewayRemotes::hostileLog() + ".sent";
}

std::string release()
{
    return GatewayRemotes::hostileLog() + ".release";
}

// Before each case: fake1 is the hostile instance's again (another test may
// have moved it), and nothing was sent or released.
void freshStart()
{
    std::remove(sentLog().c_str());
    std::remove(release().c_str());
}

// The bytes the hostile instance managed to send of each huge answer,
// once `count` of them are done or cut.
std::vector<long> sent(std::size_t count)
{
    std::vector<long> bytes;
    testsupport::waitFor([&] {
        bytes.clear();
        for (json::Object& line : testsupport::jsonLines(e2e::readFile(sentLog()))) {
            bytes.push_back(static_cast<long>(numberOf(line["sent"])));
        }
        return bytes.size() >= count;
    });
    return bytes;
}

// The answers of `count` requests sent at once.
template <typename Request> std::vector<HttpResponse> atOnce(int count, Request&& request)
{
    std::mutex mutex;
    std::vector<HttpResponse> answers;
    std::vector<std::thread> clients;
    for (int i = 0; i < count; ++i) {
        clients.emplace_back([&] {
            HttpResponse answer = request();
            std::lock_guard<std::mutex> lock(mutex);
            answers.push_back(answer);
        });
    }
    for (std::thread& client : clients) {
        client.join();
    }
    return answers;
}

TEST_F(GatewayRemotes, AnAnswerPastTheSizeBoundIsCutThereAndAnsweredAsAGatewayFailure)
{
    struct Case {
        const char* what;
        std::string query;
    };
    const Case cases[] = {
        {"60 MB declared", "behaviour=huge&bytes=" + std::to_string(60 * MB)},
        {"60 MB undeclared", "behaviour=huge&length=none&bytes=" + std::to_string(60 * MB)},
        {"one 60 MB text", "behaviour=huge&kind=text&length=none&bytes=" + std::to_string(60 * MB)},
        {"4 MB of values", "behaviour=huge&bytes=" + std::to_string(4 * MB)},
    };
    announceFromHostilePeer("fake1");
    for (const Case& c : cases) {
        freshStart();
        HttpResponse answer;
        const long rise = peakRiseMb([&] { answer = readOnly("GET", "/servers/fake1/users?" + c.query); });
        std::cout << c.what << ": the server's peak rose by " << rise << " MB" << std::endl;
        expectGatewayError(answer, c.what);
        EXPECT_LT(rise, 300) << c.what;
        const std::vector<long> bytes = sent(1);
        ASSERT_EQ(bytes.size(), 1u) << c.what;
        // Cut at the bound: what the sockets between hold at most came on.
        EXPECT_LT(bytes[0], 20 * MB) << c.what;
    }
}

TEST_F(GatewayRemotes, ThreeLargeAnswersAtOnceCostNoMoreThanTheBounds)
{
    announceFromHostilePeer("fake1");
    freshStart();
    std::vector<HttpResponse> answers;
    const long rise = peakRiseMb([&] {
        answers = atOnce(3, [] {
            return readOnly("GET", "/servers/fake1/users?behaviour=huge&length=none&bytes=" +
                                       std::to_string(20 * MB));
        });
    });
    std::cout << "three 20 MB answers at once: the server's peak rose by " << rise << " MB" << std::endl;
    for (const HttpResponse& answer : answers) {
        expectGatewayError(answer, "one of three 20 MB answers");
    }
    EXPECT_LT(rise, 300);
    for (const long bytes : sent(3)) {
        EXPECT_LT(bytes, 20 * MB);
    }
}

// Six answers within the bound of one, held together, would hold more than
// all forwards may: each takes its room when its length comes, so the one
// that finds none left is refused before its body, and the others come whole.
TEST_F(GatewayRemotes, AnswersInFlightTogetherStayWithinTheirTotal)
{
    announceFromHostilePeer("fake1");
    freshStart();
    std::mutex mutex;
    std::vector<HttpResponse> answers;
    std::vector<std::thread> clients;
    for (int i = 0; i < 6; ++i) {
        clients.emplace_back([&] {
            HttpResponse answer =
                readOnly("GET", "/servers/fake1/users?behaviour=huge&kind=text&hold=1&bytes=" +
                                    std::to_string(6 * MB));
            std::lock_guard<std::mutex> lock(mutex);
            answers.push_back(answer);
        });
    }
    const bool cut = testsupport::waitFor([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return !answers.empty();
    });
    std::ofstream(release()).put('\n');
    for (std::thread& client : clients) {
        client.join();
    }
    std::remove(release().c_str());
    EXPECT_TRUE(cut) << "no answer was cut while all six were held";
    int whole = 0;
    for (const HttpResponse& answer : answers) {
        if (answer.status == 200) {
            ++whole;
            EXPECT_EQ(textOf(parse(answer)["text"]).size(), static_cast<std::size_t>(6 * MB - 11));
        } else {
            expectGatewayError(answer, "the answer past the total");
        }
    }
    EXPECT_EQ(whole, 5);
}

// A body that is no JSON object, or a head that is too long for the front
// web server to pass on, is no answer: the client gets the gateway failure
// and nothing of it (its Link header neither), never an empty document nor
// the front's own 502.
TEST_F(GatewayRemotes, ABodyThatIsNoJsonOrAHeadTooLongIsAGatewayFailure)
{
    struct Case {
        const char* what;
        std::string query;
        bool passedOn;
    };
    const Case cases[] = {
        {"a JSON object", "behaviour=notjson&body=object", true},
        {"an unclosed object", "behaviour=notjson&body=open", false},
        {"garbage", "behaviour=notjson&body=garbage", false},
        {"a lone surrogate", "behaviour=notjson&body=surrogate", false},
        {"an object and more", "behaviour=notjson&body=trailing", false},
        {"a Link of 100 bytes", "behaviour=longlink&bytes=100", true},
        {"a Link of 5000 bytes", "behaviour=longlink&bytes=5000", false},
    };
    announceFromHostilePeer("fake1");
    for (const Case& c : cases) {
        const HttpResponse answer = readOnly("GET", "/servers/fake1/users?" + c.query);
        if (c.passedOn) {
            EXPECT_EQ(answer.status, 200) << c.what << ": " << answer.body.substr(0, 200);
            EXPECT_EQ(answer.header("Link").rfind("</api/next>; rel=next", 0), 0u) << c.what;
        } else {
            expectGatewayError(answer, c.what);
            EXPECT_EQ(answer.header("Link"), "") << c.what;
        }
    }
}

// Answers of many small values cost what reading them builds, not what
// their bytes weigh: each megabyte of half a million values is cut where its
// parsed size passes the bound of one answer, and many of them at once cost
// the server little. (The forwards to one managed server beyond its places
// are answered busy.)
TEST_F(GatewayRemotes, AnswersOfManySmallValuesAreBoundedByWhatTheyCost)
{
    announceFromHostilePeer("fake1");
    freshStart();
    std::vector<HttpResponse> answers;
    const long rise = peakRiseMb([&] {
        answers = atOnce(48, [] {
            return readOnly("GET", "/servers/fake1/users?behaviour=huge&kind=numbers&bytes=999990");
        });
    });
    int forwarded = 0;
    for (const HttpResponse& answer : answers) {
        forwarded += answer.status == 503 ? 0 : 1;
    }
    std::cout << "48 answers of 500,000 values at once (" << forwarded
              << " forwarded): the server's peak rose by " << rise << " MB" << std::endl;
    EXPECT_GT(forwarded, 0);
    EXPECT_LT(rise, 300);
    for (const HttpResponse& answer : answers) {
        if (answer.status != 503) {
            ASSERT_EQ(answer.status, 500) << answer.body.substr(0, 200);
            expectGatewayError(answer, "an answer of half a million values");
        }
    }
}

TEST_F(GatewayRemotes, AnAnswerNestedPastTheBoundIsAGatewayFailure)
{
    struct Case {
        int depth;
        bool passedOn;
    };
    const Case cases[] = {{8, true}, {31, true}, {32, false}, {100, false}, {100000, false}};
    announceFromHostilePeer("fake1");
    for (const Case& c : cases) {
        const HttpResponse answer =
            readOnly("GET", "/servers/fake1/users?behaviour=deep&depth=" + std::to_string(c.depth));
        if (c.passedOn) {
            EXPECT_EQ(answer.status, 200) << c.depth << ": " << answer.body.substr(0, 200);
            // Passed on whole: every level, down to the empty array.
            const json::Object document = parse(answer);
            const json::UnknownElement* level = &document["a"];
            int levels = 0;
            while (level->Is<json::Array>()) {
                ++levels;
                const json::Array& array = level->CastTo<json::Array>();
                if (array.Size() == 0) {
                    break;
                }
                level = &array[0];
            }
            EXPECT_EQ(levels, c.depth);
        } else {
            expectGatewayError(answer, "depth " + std::to_string(c.depth));
        }
    }
}

} // namespace
