// The command-table form of the configuration service's reads: the
// configuration copied whole and released on every path, the
// allowed-options entry with its controller and server.

#include "plugins/family/bk/ConfigServiceCommandAccess.h"
#include "plugins/framework/BasePlugin.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using plugins::bk::Bytes;

struct Seen {
    std::uint32_t controller = 0;
    std::string serverId;
    int configStatus = 0;
    int freed = 0;
};
Seen g_seen;

int readConfig(std::uint32_t c, void** out, const char* s, const char*)
{
    g_seen.controller = c;
    g_seen.serverId = s;
    // 40 bytes whose first word states the size, allocated as the repository does.
    auto* block = static_cast<std::uint8_t*>(std::calloc(40, 1));
    drovex::MutableRecord(block, 40).set(0, 4, 40);
    block[39] = 0x5A;
    *out = block;
    return g_seen.configStatus;
}

int freeConfig(void* block)
{
    ++g_seen.freed;
    std::free(block);
    return 0;
}

int allowedOptions(std::uint32_t c, void* out, const char* s, const char*)
{
    g_seen.controller = c;
    g_seen.serverId = s;
    static_cast<std::uint8_t*>(out)[0] = 3;
    return 0;
}

class IdlePlugin : public plugins::BasePlugin {
public:
    IdlePlugin() : BasePlugin(nullptr, nullptr) {}
};

TEST(ConfigServiceCommandAccess, ConfigurationIsCopiedWholeAndAlwaysReleased)
{
    _COMMAND_HELPER_INFO table{};
    table.getConfigurationData = readConfig;
    table.freeConfigurationData = freeConfig;
    table.getConfigurationAllowedOptions = allowedOptions;
    IdlePlugin plugin;
    plugins::bk::ConfigServiceCommandAccess access(table, plugin, 7, "abc", "tok");

    g_seen = Seen();
    Bytes config;
    EXPECT_EQ(0, access.getConfigurationData(config));
    ASSERT_EQ(40u, config.size());
    EXPECT_EQ(0x5A, config[39]);
    EXPECT_EQ(1, g_seen.freed);
    EXPECT_EQ(7u, g_seen.controller);
    EXPECT_EQ("abc", g_seen.serverId);

    // A failed read that left a block: released, nothing handed back.
    g_seen.configStatus = 4;
    EXPECT_EQ(4, access.getConfigurationData(config));
    EXPECT_TRUE(config.empty());
    EXPECT_EQ(2, g_seen.freed);

    Bytes allowed(4, 0xFF);
    EXPECT_EQ(0, access.getConfigurationAllowedOptions(allowed));
    EXPECT_EQ((Bytes{3, 0, 0, 0}), allowed);
}

} // namespace
