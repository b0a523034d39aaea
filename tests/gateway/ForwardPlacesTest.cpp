// How many forwards go at once: per managed server and per session, each
// bound on its own, and a place given back is free again.
#include "gateway/ForwardPlaces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gateway::ForwardPlaces;

// Takes a place for each (server, session) in order; whether each was given.
std::vector<bool> takeAll(ForwardPlaces& places,
                          const std::vector<std::pair<std::string, std::string>>& asked,
                          std::vector<std::unique_ptr<ForwardPlaces::Place>>& held)
{
    std::vector<bool> given;
    for (const auto& forward : asked) {
        held.push_back(std::make_unique<ForwardPlaces::Place>(places.take(forward.first, forward.second)));
        given.push_back(static_cast<bool>(*held.back()));
    }
    return given;
}

TEST(ForwardPlaces, ForwardsAreBoundedPerServerAndPerSession)
{
    constexpr std::size_t SERVER = ForwardPlaces::MOST_PER_SERVER;
    constexpr std::size_t SESSION = ForwardPlaces::MOST_PER_SESSION;
    static_assert(SESSION > SERVER, "one session may use a whole server's places");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> asked;
        std::size_t given;
    } cases[] = {
        {"one session, one server: the server's bound",
         std::vector<std::pair<std::string, std::string>>(SERVER + 3, {"192.0.2.9:80", "reader"}), SERVER},
        {"one session over many servers: the session's bound",
         [] {
             std::vector<std::pair<std::string, std::string>> asked;
             for (std::size_t i = 0; i < SESSION + 5; ++i) {
                 asked.emplace_back("192.0.2." + std::to_string(i) + ":80", "reader");
             }
             return asked;
         }(),
         SESSION},
        {"many sessions, one server: the server's bound",
         [] {
             std::vector<std::pair<std::string, std::string>> asked;
             for (std::size_t i = 0; i < SERVER + 5; ++i) {
                 asked.emplace_back("192.0.2.9:80", "session" + std::to_string(i));
             }
             return asked;
         }(),
         SERVER},
    };
    for (const auto& entry : cases) {
        ForwardPlaces places;
        std::vector<std::unique_ptr<ForwardPlaces::Place>> held;
        const std::vector<bool> given = takeAll(places, entry.asked, held);
        std::vector<bool> expected(entry.asked.size(), false);
        std::fill(expected.begin(), expected.begin() + static_cast<long>(entry.given), true);
        EXPECT_EQ(expected, given) << entry.what;
        // Another session, to another server, is not held up by either bound.
        EXPECT_TRUE(places.take("198.51.100.7:80", "admin")) << entry.what;
        // A place given back is free again, for the same server and session.
        held.front().reset();
        EXPECT_TRUE(places.take(entry.asked.front().first, entry.asked.front().second)) << entry.what;
        held.clear();
        EXPECT_EQ(0u, places.taken(entry.asked.front().first)) << entry.what;
    }
}

} // namespace
