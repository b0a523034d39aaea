// The virtual-drive vocabularies: the reduction of a cache-policy byte to
// its read, write and I/O codes, and one table per text vocabulary, their
// "any other" rows included.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using plugins::LogicalDrivePlugin;
using P = LogicalDrivePlugin;

// One cache-policy byte and the three codes expected from it. The codes keep their bits where they
// stand in the byte, so 0x7D (125) splits into 12 + 17 + 96.
struct Reduction {
    // Wider than a byte so that a failure message prints it as a number, not as a character.
    std::uint16_t byte;
    std::uint16_t read;
    std::uint16_t write;
    std::uint16_t io;
};

TEST(VirtualDriveVocabulary, CachePolicyByteReducesToReadWriteAndIOCodes)
{
    // Bit 0x08 gives read code 12 with or without 0x04. Bit 0x10 counts only beside 0x01, and 0x20
    // and 0x40 only together. 0x02 and 0x80 leave no trace: 0xFF reduces as 0x7D does.
    const std::vector<Reduction> cases = {
        {0x00, 0, 0, 0},  {0x04, 4, 0, 0},    {0x08, 12, 0, 0},   {0x0C, 12, 0, 0}, {0x01, 0, 1, 0},
        {0x10, 0, 0, 0},  {0x11, 0, 17, 0},   {0x13, 0, 17, 0},   {0x20, 0, 0, 0},  {0x40, 0, 0, 0},
        {0x60, 0, 0, 96}, {0x7D, 12, 17, 96}, {0xFF, 12, 17, 96},
    };
    for (const Reduction& c : cases) {
        EXPECT_EQ(c.read, P::getReadPolicy(c.byte)) << c.byte;
        EXPECT_EQ(c.write, P::getWritePolicy(c.byte)) << c.byte;
        EXPECT_EQ(c.io, P::getIOPolicy(c.byte)) << c.byte;
    }
}

using Vocabulary = std::function<std::string(std::uint16_t)>;

// Checks every row even after a mismatch; the name and code in the message tell which row failed.
// The map holds a code once, so a repeated row would be dropped silently.
void expectTexts(const char* name, const Vocabulary& vocabulary,
                 const std::map<std::uint16_t, std::string>& texts)
{
    for (const auto& entry : texts) {
        EXPECT_EQ(entry.second, vocabulary(entry.first)) << name << " " << entry.first;
    }
}

TEST(VirtualDriveVocabulary, PolicyTexts)
{
    // These functions take the reduced code, not the raw byte: byte 0x08 reduces to 12,
    // READ-AHEAD, while a bare 8 reads NO-READ-AHEAD.
    expectTexts("read", P::getReadPolicyStr,
                {{0, "NO-READ-AHEAD"}, {4, "READ-AHEAD"}, {12, "READ-AHEAD"}, {8, "NO-READ-AHEAD"}});
    // 16 has the forced text here, although the reduction turns a lone 0x10 into 0.
    expectTexts("write", P::getWritePolicyStr,
                {{0, "WRITE-THRU"},
                 {1, "WRITE-BACK"},
                 {16, "FORCED-WRITE-BACK"},
                 {17, "FORCED-WRITE-BACK"},
                 {2, "NONE"}});
    expectTexts("io", P::getIOPolicyStr, {{0, "DIRECT-IO"}, {96, "CACHED-IO"}, {32, "DIRECT-IO"}});
    // Codes 13 and 16 border the named 14 and 15 and, like 1 and 4, read as READ-WRITE.
    expectTexts("access", P::getAccessPolicyStr,
                {{0, "READ-WRITE"},
                 {1, "READ-WRITE"},
                 {2, "READ-ONLY"},
                 {3, "BLOCKED"},
                 {4, "READ-WRITE"},
                 {13, "READ-WRITE"},
                 {14, "TRANSPORT-READY"},
                 {15, "HIDDEN"},
                 {16, "READ-WRITE"}});
    expectTexts("disk cache", P::getDiskCachePolicyStr,
                {{0, "UNCHANGED"}, {1, "ENABLED"}, {2, "DISABLED"}, {3, "UNCHANGED"}});
    // The named codes are not contiguous: 8 has its own text, while 254 and 255 share that of 3.
    expectTexts("power saving", P::getPowerSavingPolicy,
                {{0, "DEFAULT"},
                 {1, "AUTO"},
                 {2, "MAX"},
                 {3, "NONE"},
                 {4, "NO-CACHE"},
                 {8, "T10"},
                 {254, "NONE"},
                 {255, "NONE"}});
}

TEST(VirtualDriveVocabulary, StateProtectionAndEmulationTexts)
{
    expectTexts("state", P::getLDStateStr,
                {{0, "OFFLINE"}, {1, "PARTIALLY-DEGRADED"}, {2, "DEGRADED"}, {3, "OPTIMAL"}, {4, ""}});
    // The comparison is exact, so TYPE2 is expected without a hyphen, for 8 as well as for 2.
    expectTexts("protection", P::getProtectionStr,
                {{0, "NONE"}, {1, "TYPE-1"}, {2, "TYPE2"}, {3, "TYPE-3"}, {4, "NONE"}, {8, "TYPE2"}});
    expectTexts("emulation", P::getEmulationStr, {{0, "DEFAULT"}, {1, "DISABLED"}, {2, ""}});
}

} // namespace
