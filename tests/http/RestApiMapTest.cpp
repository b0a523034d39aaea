// Lookup of request keys in collections of REST API templates. Templates that
// differ literal-versus-variable at one segment and literal-versus-literal at
// a later one are not ordered consistently by RestApi::operator<, so a
// std::map keyed by it can miss them; RestApiMap must find every one,
// whatever the order of registration.
#include "http/RestApiMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using http::RestApi;
using http::RestApiMap;

// Built on first use: keys log when they are made, and the log must not
// start before the test program has set it up.
const std::vector<RestApi>& templates()
{
    static const std::vector<RestApi> list = {
        {RestApi::GET, "/servers/{server_id}", true},
        {RestApi::GET, "/servers/{server_id}/controllers/{controller_id}", true},
        {RestApi::GET, "/servers/{server_id}/controllers/{controller_id}/alarm", true},
        {RestApi::GET, "/servers/{server_id}/operations/uploadfile", true},
        {RestApi::GET, "/servers/summary/status", true},
        {RestApi::POST, "/servers/{server_id}/login", false},
        {RestApi::GET, "/controller/{controller_id}/alarm", true},
        {RestApi::GET, "/a/{x}/c", true},
        {RestApi::GET, "/a/b/d", true},
        {RestApi::GET, "/a/z/a", true},
    };
    return list;
}

struct Lookup {
    RestApi::RestVerb_ verb;
    std::string path;
    std::string found; // template URI, empty for no match
};

const std::vector<Lookup> LOOKUPS = {
    {RestApi::GET, "/servers/0/controllers/2", "/servers/{server_id}/controllers/{controller_id}"},
    {RestApi::GET, "/servers/0/Controllers/2/ALARM",
     "/servers/{server_id}/controllers/{controller_id}/alarm"},
    {RestApi::GET, "/servers/SUMMARY/status", "/servers/summary/status"},
    {RestApi::GET, "/servers/summary", "/servers/{server_id}"},
    {RestApi::GET, "/servers/0/operations/uploadFile", "/servers/{server_id}/operations/uploadfile"},
    {RestApi::POST, "/servers/0/login", "/servers/{server_id}/login"},
    {RestApi::POST, "/servers/0", ""},
    {RestApi::PUT, "/servers/0/controllers/2", ""},
    {RestApi::GET, "/controller/5/alarm", "/controller/{controller_id}/alarm"},
    {RestApi::GET, "/a/z/c", "/a/{x}/c"},
    {RestApi::GET, "/a/b/c", "/a/{x}/c"},
    {RestApi::GET, "/a/b/d", "/a/b/d"},
    {RestApi::GET, "/a/z/a", "/a/z/a"},
    {RestApi::GET, "/a/q/d", ""},
    {RestApi::GET, "/a/b", ""},
    {RestApi::GET, "/servers/0/controllers", ""},
    // A request segment "{x}" facing a template variable matches nothing there.
    {RestApi::GET, "/servers/{x}/controllers/2", ""},
    // White space makes another literal (as nginx decodes %20, %09, ...):
    // the path reaches no template, or a variable in its place.
    {RestApi::GET, "/servers/0/controllers/2/alarm ", ""},
    {RestApi::GET, "/servers/0/controllers/2/\talarm", ""},
    {RestApi::GET, "/servers/summary\r/status", ""},
    {RestApi::GET, "/a/b\v/d", ""},
    {RestApi::GET, "/a/z\f/a", ""},
    {RestApi::GET, "/a/b /c", "/a/{x}/c"},
    // A stored template finds itself.
    {RestApi::GET, "/a/{x}/c", "/a/{x}/c"},
};

TEST(RestApiMapTest, FindsEveryTemplateWhateverTheRegistrationOrder)
{
    std::vector<RestApi> order = templates();
    std::mt19937 random(5);
    for (int round = 0; round < 60; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        RestApiMap<std::string> map;
        for (const RestApi& key : order) {
            ASSERT_TRUE(map.insert({key, key.get_uri()}).second) << key.to_string();
        }
        for (const Lookup& lookup : LOOKUPS) {
            RestApi request(lookup.verb, lookup.path, true);
            auto it = map.find(request);
            std::string found = it == map.end() ? "" : it->second;
            EXPECT_EQ(found, lookup.found) << request.to_string() << " in round " << round;
            EXPECT_EQ(map.count(request), lookup.found.empty() ? 0u : 1u);
        }
    }
}

// The same set defeats a std::map ordered by RestApi::operator< for some
// registration order: the reason RestApiMap exists.
TEST(RestApiMapTest, HistoricOrderingMissesTemplatesOfThisSet)
{
    std::vector<RestApi> order = {templates()[7], templates()[8], templates()[9]};
    std::sort(order.begin(), order.end(),
              [](const RestApi& a, const RestApi& b) { return a.get_uri() < b.get_uri(); });
    bool missed = false;
    do {
        std::map<RestApi, int> historic;
        for (const RestApi& key : order) {
            historic.emplace(key, 0);
        }
        for (const char* path : {"/a/z/c", "/a/b/c", "/a/b/d", "/a/z/a"}) {
            missed = missed || historic.find(RestApi(RestApi::GET, path, true)) == historic.end();
        }
    } while (std::next_permutation(order.begin(), order.end(), [](const RestApi& a, const RestApi& b) {
        return a.get_uri() < b.get_uri();
    }));
    EXPECT_TRUE(missed);
}

TEST(RestApiMapTest, EquivalentTemplateCountsAsPresent)
{
    struct Case {
        std::string first;
        std::string second;
        bool secondAdded;
    } cases[] = {
        {"/a/{x}", "/a/{y}", false}, {"/a/{x}", "/A/{x}", false},  {"/a/{x}", "/a/b", false},
        {"/a/b", "/a/{x}", false},   {"/a/{x}/c", "/a/b/d", true}, {"/a/{x}", "/a/{x}/c", true},
        {"/a/b", "/a/c", true},
    };
    for (const Case& c : cases) {
        RestApiMap<int> map;
        ASSERT_TRUE(map.insert({RestApi(RestApi::GET, c.first, true), 1}).second);
        auto result = map.insert({RestApi(RestApi::GET, c.second, false), 2});
        EXPECT_EQ(result.second, c.secondAdded) << c.first << " then " << c.second;
        if (!c.secondAdded) {
            EXPECT_EQ(result.first->first.get_uri(), c.first);
            EXPECT_EQ(result.first->second, 1);
            EXPECT_EQ(map.findEquivalent(RestApi(RestApi::GET, c.second, true)), result.first);
        }
        // Another verb is another key.
        EXPECT_TRUE(map.insert({RestApi(RestApi::PUT, c.second, true), 3}).second);
    }
}

TEST(RestApiMapTest, IterationIsOrderedAndEntriesCanBeReplaced)
{
    RestApiMap<int> map;
    map[RestApi(RestApi::POST, "/b", true)] = 1;
    map[RestApi(RestApi::GET, "/b/c", true)] = 2;
    map[RestApi(RestApi::GET, "/b/{x}", true)] = 3; // equivalent to /b/c: same entry
    map[RestApi(RestApi::GET, "/a/{x}/z", true)] = 4;
    map[RestApi(RestApi::GET, "/A/b/c", true)] = 5;
    std::vector<std::string> keys;
    for (const auto& entry : map) {
        keys.push_back(entry.first.to_string() + "=" + std::to_string(entry.second));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"GET /a/{x}/z=4", "GET /A/b/c=5", "GET /b/c=3", "POST /b=1"}));

    // Replacing a registration: erase the equivalent entry, insert the newer one.
    auto old = map.findEquivalent(RestApi(RestApi::GET, "/b/{id}", true));
    ASSERT_NE(old, map.end());
    map.erase(old);
    EXPECT_TRUE(map.insert({RestApi(RestApi::GET, "/b/{id}", true), 6}).second);
    const RestApiMap<int>& constMap = map;
    auto found = constMap.find(RestApi(RestApi::GET, "/b/7", true));
    ASSERT_NE(found, constMap.end());
    EXPECT_EQ(found->second, 6);

    RestApi::ParameterMap values;
    found->first.get_parameter_values(RestApi(RestApi::GET, "/b/7", true), values);
    EXPECT_EQ(values, (RestApi::ParameterMap{{"{id}", "7"}}));
}

// A copy finds in its own entries, whatever becomes of the map it came from.
TEST(RestApiMapTest, CopiesFindTheirOwnEntries)
{
    auto source = std::make_unique<RestApiMap<std::string>>();
    for (const RestApi& key : templates()) {
        source->insert({key, key.get_uri()});
    }
    RestApiMap<std::string> copied(*source);
    RestApiMap<std::string> assigned;
    assigned[RestApi(RestApi::GET, "/x/{y}", true)] = "replaced";
    assigned = *source;
    source->erase(source->find(RestApi(RestApi::GET, "/a/b/c", true)));
    source->clear();
    source.reset();
    RestApiMap<std::string> moved(std::move(copied));
    for (RestApiMap<std::string>* map : {&moved, &assigned}) {
        for (const Lookup& lookup : LOOKUPS) {
            auto it = map->find(RestApi(lookup.verb, lookup.path, true));
            EXPECT_EQ(it == map->end() ? "" : it->second, lookup.found) << lookup.path;
        }
        EXPECT_EQ(map->end(), map->find(RestApi(RestApi::GET, "/x/1", true)));
    }
}

} // namespace
