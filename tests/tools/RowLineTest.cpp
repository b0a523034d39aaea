// Where a route row is declared, from the line its compiler recorded.
#include "routes/RowLine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// Lines 1-14; the table's list closes on line 13.
const std::string SOURCE = "const RouteTable<P>& P::routes()\n"                             // 1
                           "{\n"                                                            // 2
                           "    // a comment with { and \"\n"                               // 3
                           "    static const std::string text = \"}{\";\n"                  // 4
                           "    static const RouteTable<P> table = {\n"                     // 5
                           "        {RestApi::GET, \"/a/{id}\", Access::Session, &P::a},\n" // 6
                           "        {RestApi::POST, text + \"/b\", Access::Full,\n"         // 7
                           "         &P::b},\n"                                             // 8
                           "        /* { a block comment } */\n"                            // 9
                           "        {RestApi::PUT, \"/c\", Access::Full, &P::c, &check},\n" // 10
                           "        {RestApi::DELETE, \"/d\", Access::Full, nullptr},\n"    // 11
                           "        {RestApi::GET, \"/e\", Access::None, &P::e}\n"          // 12
                           "    };\n"                                                       // 13
                           "}\n";                                                           // 14

TEST(RowLine, ElementsOfTheListThatClosesOnTheRecordedLine)
{
    const struct {
        std::size_t index;
        int line;
    } cases[] = {{0, 6}, {1, 7}, {2, 10}, {3, 11}, {4, 12}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.line, routes::rowLine(SOURCE, 13, c.index)) << c.index;
    }
}

// A line that names a row already, a line that closes no brace, an index past
// the rows and a line past the file keep the recorded line.
TEST(RowLine, OtherLinesAreKept)
{
    EXPECT_EQ(7, routes::rowLine(SOURCE, 7, 3));
    EXPECT_EQ(4, routes::rowLine(SOURCE, 4, 0));
    EXPECT_EQ(13, routes::rowLine(SOURCE, 13, 5));
    EXPECT_EQ(40, routes::rowLine(SOURCE, 40, 0));
}

} // namespace
