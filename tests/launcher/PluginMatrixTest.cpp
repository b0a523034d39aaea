/*
 * Checks the text table that formatPluginMatrix builds from rows of call counts and times. Each
 * test fills PluginMatrixRow values by hand and compares whole lines, so padding, borders and the
 * place of a line are fixed to the character.
 */
#include "launcher/PluginMatrix.h"

#include <gtest/gtest.h>

namespace {

using launcher::formatPluginMatrix;
using launcher::PluginMatrixRow;

TEST(PluginMatrix, NarrowTableUsesTheMinimumWidths)
{
    PluginMatrixRow row;
    row.verb = "GET";
    row.uri = "/a";
    // Set here because a row left alone shows Yes, as the rows of the next test do.
    row.restricted = false;
    row.pluginName = "AlarmPlugin";
    row.pluginVersion = "1.00.00";
    row.count = 4;
    row.totalMicroseconds = 10; // average 2 (integer division)
    const std::vector<std::string> lines = formatPluginMatrix({row});

    ASSERT_EQ(7u, lines.size());
    const std::string border = "+--------+----+------------+-------------+----------+---------+---------+";
    EXPECT_EQ(border, lines[0]);
    EXPECT_EQ("| HTTP   | URI| RESTRICTED | PLUG-IN NAME| VERSION  | **COUNT |    *AVG |", lines[1]);
    EXPECT_EQ(border, lines[2]);
    EXPECT_EQ("| GET    | /a | No         | AlarmPlugin | 1.00.00  |       4 |       2 |", lines[3]);
    EXPECT_EQ(border, lines[4]);
    EXPECT_EQ("*AVG = Average time taken in microseconds", lines[5]);
    EXPECT_EQ("**COUNT = Number of times the API is being invoked", lines[6]);
}

TEST(PluginMatrix, ColumnsWidenToTheLongestUriAndName)
{
    PluginMatrixRow longName;
    longName.verb = "DELETE";
    longName.uri = "/servers/{server_id}";
    longName.pluginName = "TwentyCharPluginName"; // 20 characters: a column of 21
    longName.pluginVersion = "1.00.00";
    PluginMatrixRow unused; // never called: average 0
    unused.verb = "POST";
    unused.uri = "/x";
    unused.pluginName = "P";
    unused.pluginVersion = "1.00.00";
    const std::vector<std::string> lines = formatPluginMatrix({longName, unused});

    EXPECT_EQ(
        "| HTTP   | URI                 | RESTRICTED | PLUG-IN NAME        | VERSION  | **COUNT |    *AVG |",
        lines[1]);
    EXPECT_EQ(
        "| DELETE | /servers/{server_id}| Yes        | TwentyCharPluginName| 1.00.00  |       0 |       0 |",
        lines[3]);
    // The second row stands at index 5, not 4, because a border follows each row. Its average is 0
    // and not a division by its zero count.
    EXPECT_EQ(
        "| POST   | /x                  | Yes        | P                   | 1.00.00  |       0 |       0 |",
        lines[5]);
    // The borders widen with the columns: 21 for the URI, which is the 20 characters of
    // /servers/{server_id} and a leading space.
    EXPECT_EQ(lines[0].size(), lines[1].size());
}

} // namespace
