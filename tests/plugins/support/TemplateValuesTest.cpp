// Template values that could change a child path are refused before any
// plugin or authentication runs.
#include "plugins/support/TemplateValues.h"

#include <gtest/gtest.h>

namespace {

TEST(TemplateValues, UnsafeCharacters)
{
    // Empty text, a space and the two UTF-8 bytes of a non-ASCII letter pass, so bytes above 0x7F
    // must not be taken for control characters, even where char is signed.
    for (const char* value : {"0", "esx-7", "007", "server.example", "", "a b", "\xC3\xA9"}) {
        EXPECT_TRUE(plugins::support::isSafeTemplateValue(value)) << value;
    }
    // One forbidden character is enough, wherever it stands: a question mark, a percent sign, or a
    // control character, DEL (0x7F) included.
    for (const char* value : {"0?x=1", "?", "0%2F", "%", "0\n", "\t", "0\x7F", "\x01"}) {
        EXPECT_FALSE(plugins::support::isSafeTemplateValue(value)) << value;
    }
    // The explicit length keeps the NUL in the string; built from the literal alone it would end
    // at "0", which is accepted.
    EXPECT_FALSE(plugins::support::isSafeTemplateValue(std::string("0\0", 2)));
}

TEST(TemplateValues, OnlyBoundValuesCount)
{
    const http::RestApi registered(http::RestApi::GET, "/servers/{server_id}/controllers/{controller_id}",
                                   true);
    EXPECT_TRUE(plugins::support::templateValuesAreSafe(
        registered, http::RestApi(http::RestApi::GET, "/servers/0/controllers/1", true)));
    EXPECT_FALSE(plugins::support::templateValuesAreSafe(
        registered, http::RestApi(http::RestApi::GET, "/servers/0%25/controllers/1", true)));
    // The server id is acceptable here, so the refusal must come from the second placeholder's
    // value.
    EXPECT_FALSE(plugins::support::templateValuesAreSafe(
        registered, http::RestApi(http::RestApi::GET, "/servers/0/controllers/1\x1b", true)));
}

} // namespace
