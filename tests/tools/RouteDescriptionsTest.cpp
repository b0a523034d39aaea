// The route descriptions table that docs/ROUTES.md joins in.
#include "routes/RouteDescriptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Wraps the text in a stream, which is what readDescriptions takes, so a case needs no file on
// disk.
routes::RouteDescriptions read(const std::string& text)
{
    std::istringstream input(text);
    return routes::readDescriptions(input);
}

TEST(RouteDescriptions, LinesByVerbAndTemplate)
{
    const routes::RouteDescriptions read_ = read("# a comment\tand tabs\n"
                                                 "\n"
                                                 "GET\t/servers/{server_id}\tA server.\n"
                                                 "DELETE\t/servers/{server_id}/login\tLogs out.\n");
    EXPECT_TRUE(read_.faults.empty());
    // Four lines give two entries: the comment, though it holds a tab, and the blank line are
    // passed over without a fault. The key joins verb and template with one blank.
    ASSERT_EQ(2u, read_.byRoute.size());
    EXPECT_EQ("A server.", read_.byRoute.at("GET /servers/{server_id}"));
    EXPECT_EQ("Logs out.", read_.byRoute.at("DELETE /servers/{server_id}/login"));
}

TEST(RouteDescriptions, MalformedAndRepeatedLinesAreFaults)
{
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"no description", "GET\t/a\n"},
        {"an empty description", "GET\t/a\t\n"},
        {"a fourth field", "GET\t/a\tText\tmore\n"},
        {"blanks for tabs", "GET /a Text\n"},
        {"an empty verb", "\t/a\tText\n"},
        {"a route twice", "GET\t/a\tText\nGET\t/a\tOther text\n"},
    };
    for (const auto& c : cases) {
        // Exactly one fault for each case; in the last one the first line is accepted and the
        // second is the fault.
        EXPECT_EQ(1u, read(c.text).faults.size()) << c.what;
    }
    // Lines count from 1, and the fault names the repeating line.
    EXPECT_EQ("line 2: GET /a is described twice", read("GET\t/a\tText\nGET\t/a\tOther\n").faults.at(0));
}

} // namespace
