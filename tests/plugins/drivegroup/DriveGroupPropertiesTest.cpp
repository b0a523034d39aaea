// The properties of a drive group as the drive-group document and the
// drive-group list show them, from a hand-built array-helper entry: the whole
// "properties" object of both documents, the texts of the codes, the
// encryption and the counting of drives and spares over spans.
#include "plugins/model/DriveGroupProperties.h"

#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace plugins::model;

// Hands addDriveGroupProperties a builder over a local object and returns that object, so the
// tests read the members in the order the builder added them.
json::Object driveGroupProperties(const json::UnknownElement& entry, const DriveGroupFacts& facts,
                                  const DriveGroupStyle& style)
{
    json::Object properties;
    json::ObjectBuilder builder(properties);
    addDriveGroupProperties(builder, entry, facts, style);
    return properties;
}

// The same wrapping for addDriveGroupUris: the base is the group's own path, and the link kind
// decides which members are added.
json::Object driveGroupUris(const std::string& base, DriveGroupLinks links)
{
    json::Object uris;
    json::ObjectBuilder builder(uris);
    addDriveGroupUris(builder, base, links);
    return uris;
}

// Expected documents pass through the reader as well, so the line breaks and spacing of the raw
// strings have no part in a comparison.
json::Object parseText(const std::string& text)
{
    std::istringstream in(text);
    json::Object object;
    json::Reader::Read(object, in);
    return object;
}

// Comparing written text checks more than the values: members in another order give another text,
// so the expected strings must list them in the order the code adds them.
std::string textOf(const json::Object& object)
{
    std::ostringstream out;
    json::Writer::Write(object, out);
    return out.str();
}

// A RAID 10 group over two spans: an absent drive (65535) in the first, the
// dedicated spare 17 listed under both spans.
const char* const SPANNED_ENTRY = R"({
  "name": 3, "displayValue": "3", "locality": "NATIVE", "raidLevel": "10", "type": "NORMAL",
  "encryptionType": 1, "dataProtection": 8, "diskCachePolicy": 2, "emulation": 1,
  "freeSpaceCount": 2, "isTransportReady": true,
  "storage": {"free": {"value": 1, "unit": "TB"}},
  "powerSavingOptions": ["T10SUPPORT"], "setting": {"powerSavingPolicy": ["AUTO"]},
  "current": {"powerSavingPolicy": ["MAX"]},
  "logicalDriveInfo": [{"targetId": 4, "state": 2}],
  "span": [
    {"arrayRef": 3,
     "participatingDrives": [{"deviceId": 13, "uri": "/p/13"}, {"deviceId": 65535, "uri": "/p/65535"}],
     "spares": [{"deviceId": 17, "uri": "/p/17"}]},
    {"arrayRef": 4,
     "participatingDrives": [{"deviceId": 15, "uri": "/p/15"}, {"deviceId": 16, "uri": "/p/16"}],
     "spares": [{"deviceId": 17, "uri": "/p/17"}]}
  ]})";

// Each value follows from SPANNED_ENTRY or the facts. The absent drive 65535 still counts, giving
// 4 devices and [2, 2] per span, but its place in "physicalDevices" holds an empty text instead of
// its uri. Spare 17 appears under both spans and counts once. Protection code 8 reads TYPE2, cache
// code 2 DISABLED and emulation code 1 ENABLED, while "size" is the entry's "storage" object.
const char* const SPANNED_PROPERTIES = R"({
  "displayId": "3", "raidLevel": "10", "displayRaidLevel": "10", "locality": "NATIVE",
  "size": {"free": {"value": 1, "unit": "TB"}},
  "health": {"state": "NEED-ATTENTION"},
  "virtualDriveCount": 1, "physicalDeviceCount": 4, "dedicatedHotSpareCount": 1,
  "physicalDeviceCountInSpan": [2, 2], "freeSpaceCount": 2, "encryption": "FDE", "type": "NORMAL",
  "protection": "TYPE2", "diskCachePolicy": "DISABLED", "emulation": "ENABLED",
  "powerSavingOptions": ["T10SUPPORT"], "setting": {"powerSavingPolicy": ["AUTO"]},
  "current": {"powerSavingPolicy": ["MAX"]},
  "powerSavingPolicyMismatchReason": "UNKNOWN", "isTransportReady": true,
  "physicalDevices": ["/p/13", "", "/p/15", "/p/16"]})";

// The facts are what the caller passes in beside the entry. The health text occurs nowhere in the
// entry, so meeting it in the result shows that it came through the facts. Encryption is worked
// out with security on, which lets type 1 read as FDE.
DriveGroupFacts factsOf(const json::UnknownElement& entry)
{
    DriveGroupFacts facts;
    facts.displayId = "3";
    facts.health = parseText(R"({"state": "NEED-ATTENTION"})");
    facts.encryption = encryptionOf(entry, true);
    facts.isTransportReady = booleanOf(entry, "isTransportReady");
    return facts;
}

// The default style gives the document form, in which the mismatch reason stands before
// "isTransportReady". The whole object is compared as text, so an added, lost or moved member
// fails here.
TEST(DriveGroupProperties, DocumentFormOfASpannedGroup)
{
    const json::UnknownElement entry(parseText(SPANNED_ENTRY));
    const json::Object properties = driveGroupProperties(entry, factsOf(entry), DriveGroupStyle());
    EXPECT_EQ(textOf(parseText(SPANNED_PROPERTIES)), textOf(properties));
}

// In the document form the mismatch reason is member 19, counted from 0, and "isTransportReady"
// member 20. The list style swaps these two and leaves "physicalDevices" last at 21. A new
// property added before them shifts all three indexes.
TEST(DriveGroupProperties, ListFormPutsTransportReadyFirstAndCountsAsUInt64)
{
    const json::UnknownElement entry(parseText(SPANNED_ENTRY));
    DriveGroupStyle style;
    style.transportReadyFirst = true;
    style.virtualDriveCountAsUInt64 = true;
    style.spareIdsBy16Bits = true;
    const json::Object properties = driveGroupProperties(entry, factsOf(entry), style);
    std::vector<std::string> names;
    for (const json::Object::Member& member : properties) {
        names.push_back(member.name);
    }
    EXPECT_EQ("isTransportReady", names[19]);
    EXPECT_EQ("powerSavingPolicyMismatchReason", names[20]);
    EXPECT_EQ("physicalDevices", names[21]);
    // UInt64 and Number are distinct element types, so the type is checked before the value. With
    // the default style the same count is read as a Number, as the test of missing members does.
    EXPECT_TRUE(properties["virtualDriveCount"].Is<json::UInt64>());
    EXPECT_EQ(1u, properties["virtualDriveCount"].CastTo<json::UInt64>().Value());
}

// An empty entry must still give a full set of properties: copied objects become null, counts
// become 0 and the per-span list is empty. The code texts are those of code 0, the first row of
// the table in CodeTexts.
TEST(DriveGroupProperties, MissingMembersReadAsEmptyValues)
{
    const json::UnknownElement entry(json::Object{});
    DriveGroupFacts facts;
    const json::Object p = driveGroupProperties(entry, facts, DriveGroupStyle());
    EXPECT_TRUE(p["size"].Is<json::Null>());
    EXPECT_TRUE(p["setting"].Is<json::Null>());
    EXPECT_EQ(0, p["freeSpaceCount"].CastTo<json::Number>().Value());
    EXPECT_EQ(0, p["virtualDriveCount"].CastTo<json::Number>().Value());
    EXPECT_EQ(0u, p["physicalDeviceCountInSpan"].CastTo<json::Array>().Size());
    EXPECT_EQ("NONE", p["protection"].CastTo<json::String>().Value());
    EXPECT_EQ("UNCHANGED", p["diskCachePolicy"].CastTo<json::String>().Value());
}

// Fractions are cut off, so 8.9 reads as 8. A code without a text falls back differently by kind:
// protection gives "NONE", as for 4, while disk cache and emulation give an empty text. The
// spellings are uneven, TYPE_1 and TYPE_3 but TYPE2, and are compared exactly.
TEST(DriveGroupProperties, CodeTexts)
{
    struct Case {
        double code;
        const char* protection;
        const char* diskCache;
        const char* emulation;
    };
    for (const Case& c : {Case{0, "NONE", "UNCHANGED", "DEFAULT"}, Case{1, "TYPE_1", "ENABLED", "ENABLED"},
                          Case{2, "TYPE2", "DISABLED", ""}, Case{3, "TYPE_3", "", ""},
                          Case{4, "NONE", "", ""}, Case{8, "TYPE2", "", ""}, Case{8.9, "TYPE2", "", ""},
                          // Taken on 16 bits: 65537 is 1, 65544 is 8.
                          Case{65537, "TYPE_1", "ENABLED", "ENABLED"}, Case{65544, "TYPE2", "", ""}}) {
        EXPECT_EQ(c.protection, protectionText(codeOf(c.code))) << c.code;
        EXPECT_EQ(c.diskCache, diskCacheText(codeOf(c.code))) << c.code;
        EXPECT_EQ(c.emulation, emulationText(codeOf(c.code))) << c.code;
    }
}

// Without security the answer is NONE whatever the type, as the second row shows. Type 257 gives
// FDE like 1, its low 8 bits. Type 256 gives CTRL although its low 8 bits are 0, so the check for
// "no encryption" looks at more than those bits.
TEST(DriveGroupProperties, Encryption)
{
    struct Case {
        double type;
        bool security;
        const char* encryption;
    };
    for (const Case& c : {Case{0, true, "NONE"}, Case{1, false, "NONE"}, Case{1, true, "FDE"},
                          Case{2, true, "CTRL"}, Case{257, true, "FDE"}, Case{256, true, "CTRL"}}) {
        json::Object entry;
        entry["encryptionType"] = json::Number(c.type);
        EXPECT_EQ(c.encryption, encryptionOf(json::UnknownElement(entry), c.security)) << c.type;
    }
}

// Most links append a segment to the group's path, but "controllers" cuts the last three segments
// off it: ".../controllers/0/drivegroups/2" becomes ".../controllers".
TEST(DriveGroupProperties, UrisOfAGroup)
{
    const json::Object withService = driveGroupUris("/p/servers/0/controllers/0/drivegroups/2",
                                                    DriveGroupLinks::NativeWithConfigurationService);
    EXPECT_EQ(textOf(parseText(R"({
      "freeSpaces": "/p/servers/0/controllers/0/drivegroups/2/freeSpaces",
      "controllers": "/p/servers/0/controllers",
      "physicalDevices": "/p/servers/0/controllers/0/drivegroups/2/physicalDevices",
      "spares": "/p/servers/0/controllers/0/drivegroups/2/spares",
      "virtualDrives": "/p/servers/0/controllers/0/drivegroups/2/virtualDrives",
      "operations": "/p/servers/0/controllers/0/drivegroups/2/operations",
      "configurationService": "/p/servers/0/controllers/0/drivegroups/2/configurationService"})")),
              textOf(withService));
    // Six links are the seven above without "configurationService". This base is too short to hold
    // a controllers path, so only links that append to it are looked at.
    const json::Object without = driveGroupUris("/p/dg/2", DriveGroupLinks::Native);
    EXPECT_EQ(6u, without.Size());
    EXPECT_EQ("/p/dg/2/freeSpaces", without["freeSpaces"].CastTo<json::String>().Value());
    EXPECT_EQ("/p/dg/2/operations", without["operations"].CastTo<json::String>().Value());
    // A foreign group links only what answers for it before an import.
    EXPECT_EQ(textOf(parseText(R"({
      "controllers": "/p/servers/0/controllers",
      "physicalDevices": "/p/servers/0/controllers/0/drivegroups/f4/physicalDevices",
      "spares": "/p/servers/0/controllers/0/drivegroups/f4/spares",
      "virtualDrives": "/p/servers/0/controllers/0/drivegroups/f4/virtualDrives"})")),
              textOf(driveGroupUris("/p/servers/0/controllers/0/drivegroups/f4", DriveGroupLinks::Foreign)));
}

} // namespace
