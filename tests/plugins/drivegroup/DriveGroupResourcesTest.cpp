// The drive-group resources in process over hand-built controller records
// (ScanCommandTable) and the array-helper document the scan builds from
// them: the whole drive-group document, configuration service and free
// space, the forms of a free-space identifier, and the answers to bad path
// values, failed commands and a missing repository.
#include "drivegroup/ArrayScanFixture.h"
#include "drivegroup/ConfigBuilder.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <sstream>

namespace {

using drivegrouptest::Answer;
using drivegrouptest::ArrayScanFixture;
using drivegrouptest::ConfigBuilder;
using drivegrouptest::FakeDrive;
using drivegrouptest::LdSpec;
using drivegrouptest::SpareSpec;
namespace ci = drovex::ctrlinfo;
namespace mfc = drovex::mfcdefaults;

// Request paths start here, without the URI prefix; expected links put a prefix in front of it
// where the resource does so.
const std::string C = "/servers/0/controllers/0";

// Expected documents are pieced together from raw text and parts of real answers, and reading them
// back levels the spacing of the pieces before they are compared.
json::Object parseText(const std::string& text)
{
    std::istringstream in(text);
    json::Object object;
    json::Reader::Read(object, in);
    return object;
}

// An element as JSON text (the text of {"e": element} without its frame).
std::string elementText(const json::UnknownElement& element)
{
    // The element is framed because it may be a bare text, number or null, while the writer is
    // given a whole object here.
    json::Object frame;
    frame["e"] = element;
    std::ostringstream out;
    json::Writer::Write(frame, out);
    const std::string text = out.str();
    // The first colon belongs to the frame, since its key "e" comes before any content, and the
    // last closing brace is the frame's too, even when the element is itself an object. Spacing
    // left around the value does no harm, as callers reparse it, search in it or compare two texts
    // cut the same way.
    const std::size_t start = text.find(':') + 1;
    return text.substr(start, text.rfind('}') - start);
}

// Gives the lowest byte first, as the record fields are filled: le(1024, 2) is {0x00, 0x04}. The
// width must not exceed 8, because a shift by 64 bits or more is undefined.
std::vector<std::uint8_t> le(std::uint64_t value, std::size_t width)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < width; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return bytes;
}

// A Brimlok controller: drive group 0, a mirror of drives 8 and 9 (4096-byte
// blocks) with logical drives 0 and 2 and a hole between them and one at its
// end; drive group 1, a stripe over drives 10 and 11 with a hole at its end;
// a spare dedicated to array 0 and a global one.
class DriveGroupResources : public ArrayScanFixture {
protected:
    // The base set-up runs first, and the state is filled over it. Array 0 is counted in 4096-byte
    // blocks: logical drives cover 0 to 200000 and 400000 to 500000 of 1000000, leaving holes of
    // 200000 and 500000 blocks. Array 1 is free from 500000 to 2000000, which over two striped
    // drives makes 3000000 blocks. The expected sizes in the tests below rest on these numbers.
    void SetUp() override
    {
        ArrayScanFixture::SetUp();
        FakeDrive large;
        large.blockSize = 4096;
        state().drives = {{8, large},        {9, large},        {10, FakeDrive()},
                          {11, FakeDrive()}, {12, FakeDrive()}, {13, FakeDrive()}};
        // Only this spare names an array, so it is the one that group 0 counts as dedicated; the
        // global spare on drive 13 must not raise that count.
        SpareSpec dedicated;
        dedicated.deviceId = 12;
        dedicated.dedicated = true;
        dedicated.arrays = {0};
        SpareSpec global;
        global.deviceId = 13;
        state().configuration = ConfigBuilder()
                                    .array(0, 1000000, {8, 9})
                                    .array(1, 2000000, {10, 11})
                                    .logicalDrive(LdSpec::of(0, 1, 2, "system").span(0, 0, 200000))
                                    .logicalDrive(LdSpec::of(2, 1, 2, "logs").span(0, 400000, 100000))
                                    .logicalDrive(LdSpec::of(1, 0, 2, "data").span(1, 0, 500000))
                                    .spare(dedicated)
                                    .spare(global)
                                    .bytes();
        // Six logical drives allow the target ids 0 to 5. With 0, 1 and 2 taken, the configuration
        // service has 3, 4 and 5 to offer.
        state().maxLds = 6;
        state().mfcTreatR1EAsR10 = 0;
        // Raw bytes by offset in the controller record; the first row fills three neighbouring
        // one-byte fields. The configuration service test expects many of them again under
        // "maxLimit": 32 drives per array, 8 spans, 16 arrays, 2 cluster nodes, 240 drives, 4
        // dedicated and 8 global spares. A change here therefore needs the same change there.
        state().ctrlInfoBytes = {
            {ci::kMaxArms.offset, {32, 8, 16}},    // arms, spans, arrays
            {ci::kMemorySize.offset, le(1024, 2)}, // cache memory
            {ci::kClusterPermitted.offset, {2}},   // cluster nodes
            {ci::kAdapterOperations.offset, le(1u << 26 | 1u << 7, 4)},
            {ci::kLdOperations.offset, le(1u << 1, 4)},
            {ci::kStripeSizeOperationsMin.offset, {7, 8}},
            {ci::kMaxPds.offset, le(240, 2)},
            {ci::kMaxDedHSPs.offset, le(4, 2)},
            {ci::kMaxGlobalHSPs.offset, le(8, 2)},
            {ci::kMaxLdsPerArray.offset, {16}},
            {ci::kMaxConfigurableSSCSize.offset, le(512, 2)},
        };
        // The stripe code 8 is expected back as the default of 128 KB, and the pair 7 and 8 in the
        // controller record as the allowed 64 KB and 128 KB.
        state().mfcBytes = {{mfc::kStripeSize.offset, {8}}, {mfc::kWriteBack.offset, {1, 1, 0, 0}}};
    }

    // Reads the code of the first status entry, which may be held as UInt64 or as Number, and
    // brings both to one type so that a table can compare them.
    static std::uint64_t codeOf(const json::Object& body)
    {
        // The index is written std::size_t{0} because a bare 0 is also a null pointer constant and
        // could be taken for a text key.
        const json::UnknownElement& code = body["status"][std::size_t{0}]["code"];
        return code.Is<json::UInt64>() ? code.CastTo<json::UInt64>().Value()
                                       : static_cast<std::uint64_t>(code.CastTo<json::Number>().Value());
    }
    static std::string string(const json::UnknownElement& element)
    {
        return element.CastTo<json::String>().Value();
    }
    // Accepts both number types, so a test need not know which one a resource uses. A double holds
    // whole numbers exactly up to 2^53, far above the block counts used here.
    static double number(const json::UnknownElement& element)
    {
        return element.Is<json::UInt64>() ? static_cast<double>(element.CastTo<json::UInt64>().Value())
                                          : element.CastTo<json::Number>().Value();
    }
};

// The expected document takes some parts from the scan's entry and spells out the rest. Those
// parts only prove that the resource copies the scan faithfully, not that the scan is right.
TEST_F(DriveGroupResources, DriveGroupDocument)
{
    Answer answer = request(C + "/drivegroups/0");
    ASSERT_EQ(200, answer.status) << text(answer.body);
    // The health is the health resource's own answer; it is shown apart.
    json::Object& properties = answer.body["value"]["properties"];
    EXPECT_TRUE(properties["health"].Is<json::Object>());
    // Nulled in place after its type has been checked, so the member keeps its position and the
    // text comparison meets the "health": null of the expected document.
    properties["health"] = json::Null();
    // Copied from the array-helper entry as they are.
    Answer scanned = scan();
    const json::UnknownElement entry = scanned.body["driveGroup"][std::size_t{0}];
    const json::Object& e = entry;
    const json::Array& drives = e["span"][std::size_t{0}]["participatingDrives"];
    const std::string u = std::string(PREFIX) + C + "/drivegroups/0";
    const json::Object expectedDocument = parseText(R"({
      "status": [{"code": 0, "description": "success"}],
      "value": {
        "self": {"uri": ")" + u + R"(", "type": "DRIVE-GROUP"},
        "properties": {
          "displayId": "0", "raidLevel": "1", "displayRaidLevel": "1", "locality": "NATIVE",
          "size": )" + elementText(e["storage"]) + R"(,
          "health": null, "virtualDriveCount": 2, "physicalDeviceCount": 2, "dedicatedHotSpareCount": 1,
          "physicalDeviceCountInSpan": [2], "freeSpaceCount": 2, "encryption": "NONE", "type": "NORMAL",
          "protection": "NONE", "diskCachePolicy": "UNCHANGED", "emulation": "DEFAULT",
          "powerSavingOptions": )" + elementText(e["powerSavingOptions"]) +
                                                    R"(,
          "setting": )" + elementText(e["setting"]) +
                                                    R"(,
          "current": )" + elementText(e["current"]) +
                                                    R"(,
          "powerSavingPolicyMismatchReason": "UNKNOWN", "isTransportReady": false,
          "physicalDevices": [)" + elementText(drives[0]["uri"]) +
                                                    ", " + elementText(drives[1]["uri"]) + R"(]
        },
        "uris": {
          "freeSpaces": ")" + u + R"(/freeSpaces", "controllers": ")" +
                                                    std::string(PREFIX) + "/servers/0/controllers" + R"(",
          "physicalDevices": ")" + u + R"(/physicalDevices", "spares": ")" +
                                                    u + R"(/spares",
          "virtualDrives": ")" + u + R"(/virtualDrives", "operations": ")" +
                                                    u + R"(/operations",
          "configurationService": ")" + u + R"(/configurationService"
        }
      }})");
    // A text comparison, so the order of the members counts as well as their values.
    EXPECT_EQ(text(expectedDocument), text(answer.body));
    // The drive links above come from the scan itself and would match whichever drives it named;
    // this ties the second one to drive 9.
    EXPECT_NE(std::string::npos, elementText(drives[1]["uri"]).find("/physicalDevices/9"));

    // Not a Brimlok controller: no configuration service linked.
    state().generation = "GX2";
    // The generation is changed only after the first answer was taken, so one set-up serves both
    // kinds of controller. The six links left are the seven of the document above without the
    // configuration service.
    const Answer gx2 = request(C + "/drivegroups/1");
    ASSERT_EQ(200, gx2.status);
    const json::Object& uris = gx2.body["value"]["uris"];
    EXPECT_EQ(6u, uris.Size());
    EXPECT_EQ(uris.end(), uris.Find("configurationService"));
}

// A group name that fits no group, including "00" and "f0", gives 400 with 69634. A malformed
// controller gives 404 and an empty server 400, both with 69633. A failed answer holds "status"
// alone, hence the size of 1.
TEST_F(DriveGroupResources, DriveGroupDocumentFailures)
{
    struct Case {
        std::string path;
        int status;
        std::uint64_t code;
    };
    for (const Case& c : {Case{C + "/drivegroups/7", 400, 69634}, Case{C + "/drivegroups/00", 400, 69634},
                          Case{C + "/drivegroups/f0", 400, 69634},
                          Case{"/servers/0/controllers/1a/drivegroups/0", 404, 69633},
                          Case{"/servers//controllers/0/drivegroups/0", 400, 69633}}) {
        const Answer answer = request(c.path);
        EXPECT_EQ(c.status, answer.status) << c.path;
        EXPECT_EQ(c.code, codeOf(answer.body)) << c.path << text(answer.body);
        EXPECT_EQ(1u, answer.body.Size()) << c.path;
    }
    // The command's own status 3 is reported as 0x10003, that is 0x10000 + 3, with HTTP status
    // 500.
    state().failures["getControllerInfo"] = 3;
    const Answer failed = request(C + "/drivegroups/0");
    EXPECT_EQ(500, failed.status);
    EXPECT_EQ(0x10003u, codeOf(failed.body));
}

// The "configurable" numbers are what is left of a limit: 4 dedicated spares less 1 make 3, and 16
// virtual drives per group less the 2 of group 0 make 14. The controller's total of 6 virtual
// drives does not lower that 14. "allowedConfiguration" has one entry for each of the group's two
// holes, all with the same RAID level and setting.
TEST_F(DriveGroupResources, ConfigurationService)
{
    const Answer answer = request(C + "/drivegroups/0/configurationservice");
    ASSERT_EQ(200, answer.status) << text(answer.body);
    const json::Object& value = answer.body["value"];
    const json::Object& p = value["properties"];
    // The "freeSpaces" member is expected to equal the "values" of the group's free-space list, so
    // the two resources are held to the same entries.
    const Answer freeSpaces = request(C + "/driveGroups/0/freeSpaces");
    const json::Object expectedProperties = parseText(R"({
      "maxLimit": {"physicalDevice": 240, "physicalDevicesPerEnclosure": 64, "physicalDevicesPerArray": 32,
        "globalHotSpare": 8, "dedicatedHotSpare": 4, "array": 16, "virtualDrive": 6, "spansPerVirtualDrive": 8,
        "enclosure": 32, "dedicatedHotSparePerDriveGroup": 16, "virtualDrivePerDriveGroup": 16, "clusterNodes": 2,
        "configurablePhysicalDevice": 16, "torvaneSize": {"value": 512, "unit": "GB"}},
      "configured": {"dedicatedHotSpare": 1, "virtualDrive": 2, "physicalDevices": 4},
      "configurable": {"dedicatedHotSpare": 3, "virtualDrive": 14},
      "isConfigurationAllowed": true,
      "raidLevels": [{"raidId": 0, "raidLevel": "1", "displayRaidLevel": "1", "type": "NORMAL",
                      "isConfigurable": true, "isCarveable": true, "isSpanned": false}],
      "availableTargetIds": [3, 4, 5],
      "freeSpaces": )" + elementText(freeSpaces.body["values"]) +
                                                      R"(,
      "settings": [{"settingId": 1,
        "stripeSize": {"default": {"value": 128, "unit": "KB"},
                       "allowed": [{"value": 64, "unit": "KB"}, {"value": 128, "unit": "KB"}]},
        "initialization": {"default": "NONE", "allowed": ["NONE", "FAST", "FULL"]},
        "encryption": {"default": "NONE", "allowed": ["NONE", "FDE"]},
        "protection": {"default": "NONE", "allowed": ["NONE", "TYPE2"]},
        "readPolicy": {"default": "READ-AHEAD", "allowed": ["NO-READ-AHEAD", "READ-AHEAD"]},
        "writePolicy": {"default": "WRITE-BACK", "allowed": ["WRITE-THRU", "WRITE-BACK", "FORCED-WRITE-BACK"]},
        "ioCachePolicy": {"default": "DIRECT-IO", "allowed": ["DIRECT-IO", "CACHED-IO"]},
        "diskCachePolicy": {"default": "UNCHANGED", "allowed": ["UNCHANGED", "ENABLED", "DISABLED"]},
        "accessPolicy": {"default": "READ-WRITE", "allowed": ["READ-WRITE", "READ-ONLY"]},
        "clusterAccess": {"default": "SHARED", "allowed": ["SHARED", "EXCLUSIVE"]},
        "emulation": {"default": "DEFAULT", "allowed": ["DEFAULT", "DISABLED", "ENABLED", "FORCED-512e"]},
        "powerSavingPolicy": {"default": ["DEFAULT"], "allowed": ["DEFAULT"]}}],
      "allowedConfiguration": [{"raidId": 0, "freeSpaceDisplayId": "0", "settingId": 1},
                               {"raidId": 0, "freeSpaceDisplayId": "1", "settingId": 1}]})");
    EXPECT_EQ(text(expectedProperties), text(p));
    // The link has no URI prefix, unlike the one in the drive-group document, and is written with
    // "driveGroups" and "configurationService" although the request used lower case.
    EXPECT_EQ("/servers/0/controllers/0/driveGroups/0/configurationService", string(value["self"]["uri"]));
    EXPECT_EQ("CONFIGURATION-SERVICE", string(value["self"]["type"]));
    EXPECT_EQ(0u, value["uris"].CastTo<json::Object>().Size());
    // Here "value" comes before "status", the reverse of the drive-group and free-space documents,
    // and clients reading the text would see that order.
    EXPECT_EQ(std::vector<std::string>({"value", "status"}),
              std::vector<std::string>({answer.body.begin()->name, std::next(answer.body.begin())->name}));
}

// No dedicated spares allowed: none per drive group, and the one configured
// leaves the controller one below what it may hold.
TEST_F(DriveGroupResources, ConfigurationServiceWithoutDedicatedSpares)
{
    // With a limit of 0 and one spare configured, the remainder is 0 - 1 = -1, so the subtraction
    // must stay signed and must not be cut off at 0.
    state().ctrlInfoBytes[ci::kMaxDedHSPs.offset] = le(0, 2);
    // Once this field is filled its value is shown as it is; the set-up leaves it out, and the
    // full test above then expects 16.
    state().ctrlInfoBytes[ci::kMaxConfigurablePds.offset] = le(48, 2);
    Answer answer = request(C + "/driveGroups/1/configurationservice");
    ASSERT_EQ(200, answer.status) << text(answer.body);
    const json::Object& p = answer.body["value"]["properties"];
    EXPECT_EQ(0, number(p["maxLimit"]["dedicatedHotSparePerDriveGroup"]));
    EXPECT_EQ(48, number(p["maxLimit"]["configurablePhysicalDevice"]));
    EXPECT_EQ(-1, number(p["configurable"]["dedicatedHotSpare"]));
    // Group 1 holds one logical drive, so 16 - 1 = 15 more may be configured on it.
    EXPECT_EQ(1, number(p["configured"]["virtualDrive"]));
    EXPECT_EQ(15, number(p["configurable"]["virtualDrive"]));
    EXPECT_EQ("0", string(p["raidLevels"][std::size_t{0}]["raidLevel"]));
    const json::Array& allowed = p["allowedConfiguration"];
    ASSERT_EQ(1u, allowed.Size());
    // The identifier joins group and hole as group * 1024 + hole, so hole 0 of group 1 is 1024.
    EXPECT_EQ("1024", string(allowed[0]["freeSpaceDisplayId"]));
}

// An empty server gives code 5002 here, where the drive-group document gives 69633. A group that
// is no number gives 404, while a number without a group gives 400 with 69634.
TEST_F(DriveGroupResources, ConfigurationServiceFailures)
{
    struct Case {
        std::string path;
        int status;
        std::uint64_t code;
    };
    for (const Case& c : {Case{"/servers//controllers/0/driveGroups/0/configurationservice", 400, 5002},
                          Case{"/servers/0/controllers/1a/driveGroups/0/configurationservice", 404, 69633},
                          Case{C + "/driveGroups/x/configurationservice", 404, 69633},
                          Case{C + "/driveGroups/9/configurationservice", 400, 69634},
                          // 256 is no drive group, never drive group 0 on its low 8 bits.
                          Case{C + "/driveGroups/256/configurationservice", 400, 69634}}) {
        const Answer answer = request(c.path);
        EXPECT_EQ(c.status, answer.status) << c.path;
        EXPECT_EQ(c.code, codeOf(answer.body)) << c.path << text(answer.body);
    }
    for (const char* entry :
         {"getMfcDefaults", "getControllerInfo", "getConfigurationAllowedOptions", "getConfigurationData"}) {
        // Assigning the whole map leaves one failing command per round, so each of the four is
        // shown to stop the answer by itself.
        state().failures = {{entry, 3}};
        const Answer answer = request(C + "/driveGroups/0/configurationservice");
        EXPECT_EQ(500, answer.status) << entry;
        EXPECT_EQ(0x10003u, codeOf(answer.body)) << entry;
    }
}

// The size follows from the last hole of group 0: 500000 blocks of 4096 bytes are 2048000000
// bytes, and divided by 2^30 that is 1.9073486328125 GB. The mirror's second drive adds nothing,
// and "512blocks" holds the count in the drive's own 4096-byte blocks.
TEST_F(DriveGroupResources, FreeSpaceDocument)
{
    const Answer answer = request(C + "/drivegroups/0/freespaces/1");
    ASSERT_EQ(200, answer.status) << text(answer.body);
    Answer document = request(C + "/drivegroups/0");
    const json::Object group = document.body["value"]["properties"];
    std::string copied;
    // These properties are taken from the group's own document, so a free space must repeat its
    // group's values in exactly this order.
    for (const char* name : {"encryption", "type", "protection", "diskCachePolicy", "emulation",
                             "powerSavingOptions", "setting", "current", "powerSavingPolicyMismatchReason"}) {
        // The separator goes before every member but the first, since the result is pasted into an
        // object in the expected text.
        copied += std::string(copied.empty() ? "" : ", ") + "\"" + name + "\": " + elementText(group[name]);
    }
    // Links carry the configured URI prefix.
    const std::string links = launcher::Preferences::get_instance()->get_uri_prefix() + C;
    // Hole 1: blocks 500000 to 1000000 of each drive, a mirror of 4096-byte blocks.
    const json::Object expectedDocument = parseText(R"({
      "status": [{"code": 0, "description": "success"}],
      "value": {
        "self": {"uri": ")" + std::string(PREFIX) + C +
                                                    R"(/drivegroups/0/freespaces/1", "type": "FREE-SPACE"},
        "properties": {"displayId": "1", "raidLevel": "1", "displayRaidLevel": "1",
          "size": {"free": {"value": 1.9073486328125, "unit": "GB", "512blocks": 500000}}, )" +
                                                    copied + R"(},
        "uris": {"driveGroup": ")" + links + R"(/driveGroups/0", "controller": ")" +
                                                    links + R"("}}})");
    EXPECT_EQ(text(expectedDocument), text(answer.body));
}

// An identifier is group * 1024 + hole. Under a drive group only the hole part counts: 1025 is
// 1024 + 1 and 66561 is 65 * 1024 + 1, so both mean hole 1 of the group in the path. In the
// controller form 1025 means hole 1 of group 1. A hole that a known group does not have still
// answers 200, with 0 blocks and the unit KB.
TEST_F(DriveGroupResources, FreeSpaceIdentifierForms)
{
    struct Case {
        std::string path;
        int status;
        std::string driveGroup; // "uris"."driveGroup" ends with it
        double blocks;          // "512blocks"
        const char* unit;
    };
    // Hole 0 spans 200000 blocks but is shown as 199936, which is 781 * 256. At 4096 bytes each
    // that is 781 MB, below one GB, hence the unit MB.
    const std::string g0 = C + "/drivegroups/0/freespaces/";
    const std::string c = C + "/freespaces/";
    for (const Case& k : {
             // Drive-group form: the hole from the identifier, the group from the path.
             Case{g0 + "0", 200, "/driveGroups/0", 199936, "MB"},
             Case{g0 + "1", 200, "/driveGroups/0", 500000, "GB"},
             Case{g0 + "1025", 200, "/driveGroups/0", 500000, "GB"},
             Case{g0 + "66561", 200, "/driveGroups/0", 500000, "GB"},
             Case{g0 + "5", 200, "/driveGroups/0", 0, "KB"},
             Case{C + "/drivegroups/1/freespaces/0", 200, "/driveGroups/1", 3000000, "GB"},
             // Controller form: both from the identifier.
             Case{c + "1", 200, "/driveGroups/0", 500000, "GB"},
             Case{c + "1024", 200, "/driveGroups/1", 3000000, "GB"},
             Case{c + "1025", 200, "/driveGroups/1", 0, "KB"},
         }) {
        const Answer answer = request(k.path);
        // An assertion rather than an expectation, because the lines after it read members that a
        // failed answer does not hold.
        ASSERT_EQ(k.status, answer.status) << k.path << text(answer.body);
        const json::Object& value = answer.body["value"];
        const std::string driveGroup = string(value["uris"]["driveGroup"]);
        // Only the end of the link is compared, which keeps the prefix and the controller path out
        // of the table.
        EXPECT_EQ(k.driveGroup, driveGroup.substr(driveGroup.size() - k.driveGroup.size())) << k.path;
        EXPECT_EQ(k.blocks, number(value["properties"]["size"]["free"]["512blocks"])) << k.path;
        EXPECT_EQ(k.unit, string(value["properties"]["size"]["free"]["unit"])) << k.path;
        // The display id repeats the last path segment as it was asked for: 66561 stays "66561"
        // although it was answered as hole 1.
        EXPECT_EQ(k.path.substr(k.path.rfind('/') + 1), string(value["properties"]["displayId"])) << k.path;
    }
}

// The two forms report bad values differently: under a drive group a malformed number gives 404,
// while the controller form keeps HTTP 200 and shows the failure only in the status code.
// 4294967296 is 2^32, the first value beyond 32 bits, and must not wrap round to hole 0. 2048 is 2
// * 1024 and so asks for group 2, which does not exist.
TEST_F(DriveGroupResources, FreeSpaceFailuresByForm)
{
    struct Case {
        std::string path;
        int status;
        std::uint64_t code;
    };
    const std::vector<Case> cases = {
        {C + "/drivegroups/x1/freespaces/0", 404, 69633},
        {"/servers/0/controllers/x1/freespaces/0", 200, 69633},
        // A free-space identifier of no decimal digits is no hole 0.
        {C + "/drivegroups/0/freespaces/abc", 404, 69633},
        {C + "/drivegroups/0/freespaces/-1", 404, 69633},
        {C + "/drivegroups/0/freespaces/4294967296", 404, 69633},
        {C + "/freespaces/abc", 200, 69633},
        {C + "/freespaces/", 200, 69633},
        {C + "/drivegroups/256/freespaces/0", 400, 69634},
        {C + "/freespaces/2048", 400, 69634},
        {"/servers//controllers/0/freespaces/0", 400, 69633},
        {C + "/drivegroups/x1/freespaces", 404, 69633},
        {C + "/drivegroups/2/freespaces", 400, 69634},
    };
    for (const Case& k : cases) {
        const Answer answer = request(k.path);
        EXPECT_EQ(k.status, answer.status) << k.path;
        EXPECT_EQ(k.code, codeOf(answer.body)) << k.path << text(answer.body);
        // Callers of the controller form get HTTP 200 on some failures, so the missing "value" is
        // what sets those answers apart besides the code.
        EXPECT_EQ(answer.body.end(), answer.body.Find("value")) << k.path;
    }
    // The configuration read failing: its own status, by form.
    state().failures["getConfigurationData"] = 3;
    for (const Case& k :
         {Case{C + "/drivegroups/0/freespaces/0", 500, 3}, Case{C + "/freespaces/0", 200, 3},
          Case{C + "/drivegroups/0/freespaces", 500, 3}, Case{C + "/freespaces", 400, 0x10003}}) {
        const Answer answer = request(k.path);
        EXPECT_EQ(k.status, answer.status) << k.path;
        EXPECT_EQ(k.code, codeOf(answer.body)) << k.path << text(answer.body);
    }
}

// The group's list holds its two holes, the controller's list those of both groups in order of
// group and hole: 0 and 1 from group 0, then 1 * 1024 + 0 = 1024 from group 1.
TEST_F(DriveGroupResources, FreeSpaceLists)
{
    const Answer group = request(C + "/drivegroups/0/freespaces");
    ASSERT_EQ(200, group.status) << text(group.body);
    EXPECT_EQ(2, number(group.body["count"]));
    const json::Array& entries = group.body["values"];
    ASSERT_EQ(2u, entries.Size());
    const json::Object& second = entries[1];
    EXPECT_EQ(std::string(PREFIX) + C + "/drivegroups/0/freespaces/1", string(second["self"]["uri"]));
    EXPECT_EQ("1", string(second["properties"]["displayId"]));
    // The list entry and the resource of one free space carry the same size.
    Answer one = request(C + "/drivegroups/0/freespaces/1");
    // Compared as text, so value, unit and block count must all agree between the list entry and
    // the single resource.
    EXPECT_EQ(elementText(one.body["value"]["properties"]["size"]),
              elementText(second["properties"]["size"]));

    const Answer controller = request(C + "/freespaces");
    ASSERT_EQ(200, controller.status) << text(controller.body);
    std::vector<std::string> ids;
    for (const json::UnknownElement& entry : controller.body["values"].CastTo<json::Array>()) {
        ids.push_back(string(entry["properties"]["displayId"]));
    }
    EXPECT_EQ((std::vector<std::string>{"0", "1", "1024"}), ids);
    EXPECT_EQ(3, number(controller.body["count"]));
}

// The code is 5057 for every resource, but the two controller-wide free-space paths answer it with
// HTTP 200 and the others with 500.
TEST_F(DriveGroupResources, MissingRepository)
{
    // The guard needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before the first request is made.
    plugins::support::ScopedCommandTable none(nullptr);
    struct Case {
        std::string path;
        int status;
    };
    for (const Case& k :
         {Case{C + "/drivegroups/0", 500}, Case{C + "/driveGroups/0/configurationservice", 500},
          Case{C + "/drivegroups/0/freespaces", 500}, Case{C + "/drivegroups/0/freespaces/0", 500},
          Case{C + "/freespaces", 200}, Case{C + "/freespaces/0", 200}, Case{C + "/drivegroups", 500}}) {
        const Answer answer = request(k.path);
        EXPECT_EQ(k.status, answer.status) << k.path;
        EXPECT_EQ(5057u, codeOf(answer.body)) << k.path;
    }
}

// These paths answer 200 with an empty object whatever controller or group they name.
TEST_F(DriveGroupResources, LegacyResourcesAnswerAnEmptyDocument)
{
    for (const std::string path :
         {"/controller/7/drivegroups", "/controller/0/drivegroup/3",
          "/controller/0/drivegroup/3/physicaldisks", "/controller/0/drivegroup/3/logicaldrives"}) {
        const Answer answer = request(path);
        EXPECT_EQ(200, answer.status) << path;
        EXPECT_EQ(0u, answer.body.Size()) << path;
    }
    // No configuration was read, so the empty answers do not depend on the records that the set-up
    // filled in.
    EXPECT_EQ(0, state().configurationReads);
}

} // namespace
