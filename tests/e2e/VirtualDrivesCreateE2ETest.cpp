// Virtual-drive creation end to end: the real program behind nginx, the
// repository over the controller simulator (fixtures/drive-group-creation-
// hardware.json: two Brimlok controllers of 18 unconfigured drives, the
// first in the 288-byte array form, the second in the 544-byte form), with
// a full-access and a read-only session. Each test clears the controller's
// configuration before it creates.
#include "e2e/VirtualDrivesCreateE2EFixture.h"
#include "e2e/support/E2EJson.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
using vdcreatee2e::controllerPath;
using vdcreatee2e::driveUri;

// An advanced request: one new drive group of `spans` spans of `perSpan`
// drives from device 8 on, `vds` virtual drives of 10 GB, the given spares.
std::string creation(int controller, const std::string& level, int spans, int perSpan, int vds,
                     const std::vector<int>& spares = {}, const std::string& type = "")
{
    // Devices are numbered on from 8 without a gap, span after span: 2 spans of 2 drives name 8,
    // 9, 10 and 11, with spanDrives [2,2]. With perSpan 0 the drive list is empty while spanDrives
    // still has its entries, which one refusal case relies on.
    std::string drives;
    for (int i = 0; i < spans * perSpan; ++i) {
        drives += (i ? "," : "") + driveUri(controller, 8 + i);
    }
    std::string spanList;
    for (int s = 0; s < spans; ++s) {
        spanList += (s ? "," : "") + std::to_string(perSpan);
    }
    std::string virtualDrives;
    for (int v = 0; v < vds; ++v) {
        // The names vd0, vd1 and so on are compared with the records sent. The type member is
        // written only for a non-empty `type`, so an ordinary request carries no such member at
        // all.
        virtualDrives += std::string(v ? "," : "") + "{\"name\": \"vd" + std::to_string(v) + "\"," +
                         (type.empty() ? "" : " \"type\": \"" + type + "\",") +
                         " \"size\": {\"storage\": {\"value\": 10, \"unit\": \"GB\"}},"
                         " \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}";
    }
    std::string spareList;
    for (std::size_t k = 0; k < spares.size(); ++k) {
        spareList +=
            std::string(k ? "," : "") + "{\"physicalDevice\": " + driveUri(controller, spares[k]) + "}";
    }
    // The opening text before the element is 16 characters long and the closing "]}" is 2.
    // RefusalsSendNoConfiguration cuts the bare element out with substr(16, size - 18), so a
    // change to this wrapper, even of a space, has to be made there too.
    return "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"" + level + "\", \"physicalDevices\": [" +
           drives + "], \"spanDrives\": [" + spanList + "]}, \"virtualDrives\": [" + virtualDrives +
           "], \"spares\": [" + spareList + "]}]}";
}

// One RAID 1 group of drives 8 and 9 with a drive of the given size.
std::string sized(const std::string& value, const std::string& unit)
{
    // The value goes into the JSON as it is given, without quotes, so a caller can pass -1 as a
    // number or a quoted "ten" as a string. The unit is put in quotes here.
    return "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": [" +
           driveUri(0, 8) + "," + driveUri(0, 9) +
           "], \"spanDrives\": [2]}, \"virtualDrives\": [{\"name\": \"a\", \"size\":"
           " {\"storage\": {\"value\": " +
           value + ", \"unit\": \"" + unit + "\"}}}]}]}";
}

// Adds nothing to the base; it gives the tests below a suite name of their own.
class VirtualDrivesCreateE2E : public vdcreatee2e::VirtualDrivesCreateE2EBase {};

// Every level the Brimlok controllers take, spanned ones over two or three
// spans, in the 288-byte form (controller 0) and the 544-byte form
// (controller 1): the records sent, and the group and its drives in the
// array scan, the drive-group list and the virtual-drive lists afterwards.
TEST_F(VirtualDrivesCreateE2E, NewDriveGroupsInBothArrayFormsAppearInTheLists)
{
    // The recorded level is that of a single span: 10, 50 and 60 are expected as 1, 5 and 6, and
    // the span depth tells them from the unspanned levels. The row {1, "50", 3, 3, 2, 5} takes
    // drives 8 to 16 and is sent as 32 + 3 * 544 + 2 * 256 = 2176 bytes.
    struct Case {
        int controller;
        const char* level;
        int spans;
        int perSpan;
        int vds;
        unsigned recordedLevel;
    } cases[] = {
        {0, "0", 1, 2, 2, 0},  {1, "0", 1, 1, 1, 0},  {0, "1", 1, 2, 1, 1},  {1, "1", 1, 2, 2, 1},
        {0, "5", 1, 3, 1, 5},  {1, "5", 1, 4, 2, 5},  {0, "6", 1, 4, 2, 6},  {1, "6", 1, 5, 1, 6},
        {0, "10", 2, 2, 2, 1}, {1, "10", 3, 2, 1, 1}, {0, "50", 2, 3, 1, 5}, {1, "50", 3, 3, 2, 5},
        {0, "60", 2, 4, 2, 6}, {1, "60", 2, 4, 1, 6},
    };
    for (const Case& c : cases) {
        const std::string what =
            std::string("RAID ") + c.level + " on controller " + std::to_string(c.controller);
        // The cases on one controller all take drives from 8 on, so the group of the case before
        // has to be gone or its drives would still be in use.
        clear(c.controller);
        const HttpResponse created = full("POST", controllerPath(c.controller) + "/virtualdrives",
                                          creation(c.controller, c.level, c.spans, c.perSpan, c.vds));
        // Must end the test on failure: lastConfiguration gives whatever the simulator was sent
        // last, so after a refused creation the checks below would read an older configuration.
        ASSERT_EQ(201, created.status) << what << ": " << created.body;
        json::Object answer = parse(created);
        EXPECT_EQ(0.0, numberOf(answer["status"][0]["code"])) << what;
        EXPECT_EQ("success", textOf(answer["status"][0]["description"])) << what;

        const std::vector<std::uint8_t> sent = lastConfiguration(c.controller);
        const std::size_t form = c.controller == 0 ? 288 : 544;
        // A 32-byte header, one array record per span, then 256 bytes per virtual drive, with
        // nothing behind them as no spares are asked for. RAID 10 over two spans with two drives
        // on controller 0 gives 32 + 576 + 512 = 1120. The offsets below hold only if this size is
        // right.
        ASSERT_EQ(32 + c.spans * form + c.vds * 256, sent.size()) << what;
        // The header's 16-bit fields: the number of array records at 4, the size of one at 6 and
        // the number of virtual drives at 8.
        EXPECT_EQ(unsigned(c.spans), u16(sent, 4)) << what;
        EXPECT_EQ(form, u16(sent, 6)) << what;
        EXPECT_EQ(unsigned(c.vds), u16(sent, 8)) << what;
        for (int v = 0; v < c.vds; ++v) {
            // The drive records start behind the last array record, so their place depends on both
            // the span count and the array form: with two spans of 288 bytes the first is at 608
            // and the second at 864.
            const std::size_t ld = 32 + c.spans * form + 256 * v;
            EXPECT_EQ(c.recordedLevel, sent.at(ld + 0x20)) << what;
            EXPECT_EQ(unsigned(c.perSpan), sent.at(ld + 0x24)) << what << ": drives per span";
            EXPECT_EQ(unsigned(c.spans), sent.at(ld + 0x25)) << what << ": span depth";
            // Span entries of 24 bytes start at 0x40 of the drive record and hold the array
            // reference 16 bytes in. The controller was cleared, so the references of the new
            // group count from 0 and equal the span number.
            for (int s = 0; s < c.spans; ++s) {
                EXPECT_EQ(unsigned(s), u16(sent, ld + 0x40 + 24 * s + 16)) << what << ": span " << s;
            }
        }

        // Waits for the simulator's events, so that the lists read next already show the new
        // group.
        control("sync");
        const std::vector<vdcreatee2e::ScannedGroup> groups =
            vdcreatee2e::scannedConfiguration(getDocument, c.controller);
        ASSERT_EQ(1u, groups.size()) << what;
        // The scan gives the level as it was requested, "10" for example, although the record sent
        // holds 1 with a span depth of 2.
        EXPECT_EQ(c.level, groups[0].raidLevel) << what;
        std::vector<unsigned> refs;
        std::vector<unsigned> members;
        for (int s = 0; s < c.spans; ++s) {
            refs.push_back(unsigned(s));
        }
        for (int d = 0; d < c.spans * c.perSpan; ++d) {
            members.push_back(8u + unsigned(d));
        }
        EXPECT_EQ(refs, groups[0].arrayRefs) << what;
        EXPECT_EQ(members, groups[0].drives) << what;
        EXPECT_EQ(std::size_t(c.vds), groups[0].targetIds.size()) << what;
    }
}

// The records of one RAID 5 group of drives 8-10 with two virtual drives,
// in the 288-byte array form.
TEST_F(VirtualDrivesCreateE2E, TheRecordsSentForOneGroupWithTwoDrives)
{
    clear(0);
    const HttpResponse created =
        full("POST", controllerPath(0) + "/virtualdrives", creation(0, "5", 1, 3, 2));
    ASSERT_EQ(201, created.status) << created.body;
    const std::vector<std::uint8_t> sent = lastConfiguration(0);
    const std::size_t ld = 32 + 288;
    ASSERT_EQ(ld + 2 * 256, sent.size());
    // The header's first field is the length of the whole configuration, here 32 + 288 + 2 * 256 =
    // 832.
    EXPECT_EQ(sent.size(), u16(sent, 0));
    // The array: reference 0 of three online members 8, 9, 10.
    EXPECT_EQ(3u, sent.at(32 + 8));
    EXPECT_EQ(0u, u16(sent, 32 + 10));
    // Member entries are 8 bytes each and start 32 bytes into the array record, so with the header
    // before it they lie at 64, 72 and 80. The device id is the first two bytes of an entry.
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_EQ(8u + k, u16(sent, 32 + 32 + 8 * k)) << k;
        EXPECT_EQ(24u, sent.at(32 + 32 + 8 * k + 4)) << k;
    }
    // Where the next virtual drive has to start on the array. The first runs from block 0 to
    // 10485760 and the second starts there, so a gap or an overlap between the two fails the test.
    std::uint64_t end = 0;
    for (unsigned v = 0; v < 2; ++v) {
        const std::size_t at = ld + 256 * v;
        EXPECT_EQ(v, sent.at(at)) << "target id of vd" << v;
        // The name is read up to its first zero byte, so this also needs the record to end the
        // name with one.
        EXPECT_EQ("vd" + std::to_string(v), std::string(reinterpret_cast<const char*>(&sent.at(at + 4))));
        EXPECT_EQ(5u, sent.at(at + 0x20)) << v;
        EXPECT_EQ(3u, sent.at(at + 0x24)) << v;
        EXPECT_EQ(1u, sent.at(at + 0x25)) << v;
        EXPECT_EQ(3u, sent.at(at + 0x26)) << v;
        // Start and length are 64-bit fields with the low byte first, at 0x40 and 0x48 in the
        // first span entry. Both count blocks on each member drive, not on the whole virtual
        // drive: 10485760 blocks of 512 bytes are 5 * 2^30 bytes, so a GB is taken as 2^30.
        std::uint64_t start = 0;
        std::uint64_t blocks = 0;
        for (unsigned b = 0; b < 8; ++b) {
            start |= std::uint64_t(sent.at(at + 0x40 + b)) << (8 * b);
            blocks |= std::uint64_t(sent.at(at + 0x48 + b)) << (8 * b);
        }
        // 10 GB over two data drives: 5 GB of 512-byte blocks on each.
        EXPECT_EQ(10485760u, blocks) << v;
        EXPECT_EQ(end, start) << "vd" << v << " starts where the one before ends";
        end = start + blocks;
        EXPECT_EQ(0u, u16(sent, at + 0x50)) << v;
    }
}

// Dedicated spares of one new group, in both array forms: one spare record
// per drive named, serving every array of the group, and each span of the
// group shows them in the array scan.
TEST_F(VirtualDrivesCreateE2E, DedicatedSparesServeTheNewArrays)
{
    // The spares have to lie outside the group's members, which start at 8: RAID 10 over 2 by 2
    // uses 8 to 11, RAID 50 over 2 by 3 uses 8 to 13. Keep to this when adding a case.
    const struct {
        int controller;
        const char* level;
        int spans;
        int perSpan;
        std::vector<int> spares;
    } cases[] = {
        {0, "1", 1, 2, {12}},
        {1, "1", 1, 2, {12}},
        {0, "10", 2, 2, {12, 13}},
        {1, "50", 2, 3, {16}},
    };
    for (const auto& c : cases) {
        const std::string what =
            std::string("RAID ") + c.level + " on controller " + std::to_string(c.controller);
        clear(c.controller);
        const HttpResponse created = full("POST", controllerPath(c.controller) + "/virtualdrives",
                                          creation(c.controller, c.level, c.spans, c.perSpan, 2, c.spares));
        ASSERT_EQ(201, created.status) << what << ": " << created.body;

        const std::vector<std::uint8_t> sent = lastConfiguration(c.controller);
        const std::size_t form = c.controller == 0 ? 288 : 544;
        // Spare records of 40 bytes follow the drive records, and each case creates two drives.
        // For RAID 50 on controller 1 they begin at 32 + 2 * 544 + 512 = 1632, and with one spare
        // the configuration is 1672 bytes long.
        const std::size_t first = 32 + c.spans * form + 2 * 256;
        ASSERT_EQ(first + 40 * c.spares.size(), sent.size()) << what;
        EXPECT_EQ(c.spares.size(), u16(sent, 12)) << what;
        std::vector<unsigned> listed;
        for (std::size_t k = 0; k < c.spares.size(); ++k) {
            const std::size_t at = first + 40 * k;
            listed.push_back(u16(sent, at));
            // Only the lowest bit is checked; the other bits of this byte are left open.
            EXPECT_EQ(1u, sent.at(at + 4) & 1u) << what << ": dedicated";
            ASSERT_EQ(unsigned(c.spans), sent.at(at + 7)) << what << ": serves every array";
            // A set, because the order of the references does not matter. As many different values
            // as there are spans, the highest being spans - 1, can only be 0 to spans - 1, so no
            // array is left out or named twice.
            std::set<unsigned> refs;
            for (int s = 0; s < c.spans; ++s) {
                refs.insert(u16(sent, at + 8 + 2 * s));
            }
            EXPECT_EQ(std::size_t(c.spans), refs.size()) << what;
            EXPECT_EQ(unsigned(c.spans - 1), *refs.rbegin()) << what;
        }
        EXPECT_EQ(std::vector<unsigned>(c.spares.begin(), c.spares.end()), listed) << what;

        control("sync");
        const std::vector<vdcreatee2e::ScannedGroup> groups =
            vdcreatee2e::scannedConfiguration(getDocument, c.controller);
        ASSERT_EQ(1u, groups.size()) << what;
        // Each span must list all the spares: RAID 10 with spares 12 and 13 is expected as {12,
        // 13} twice.
        EXPECT_EQ(std::vector<std::vector<unsigned>>(std::size_t(c.spans),
                                                     std::vector<unsigned>(c.spares.begin(), c.spares.end())),
                  groups[0].spares)
            << what;
        // The drives' own documents must agree with the scan: a member is online, and the first
        // spare is a dedicated one.
        json::Object member = getDocument(controllerPath(c.controller) + "/physicaldevices/8");
        EXPECT_EQ("ONLINE", textOf(member["value"]["properties"]["state"])) << what;
        json::Object spare =
            getDocument(controllerPath(c.controller) + "/physicaldevices/" + std::to_string(c.spares[0]));
        EXPECT_EQ("DEDICATED-HOT-SPARE", textOf(spare["value"]["properties"]["state"])) << what;
    }
}

// The trace is emptied first, so that commands of earlier tests are not counted. 0x04020000 is the
// command that adds a configuration, the one made to fail further down.
TEST_F(VirtualDrivesCreateE2E, ARequestWithoutParametersAnswers408WithoutStatus)
{
    control("trace clear");
    const HttpResponse refused =
        full("POST", controllerPath(0) + "/virtualdrives", "{\"type\": \"ADVANCED\"}");
    EXPECT_EQ(408, refused.status) << refused.body;
    EXPECT_EQ(std::string::npos, refused.body.find("success")) << refused.body;
    EXPECT_EQ("0\n", control("trace count 0x04020000"));
}

TEST_F(VirtualDrivesCreateE2E, ReadOnlySessionIsRefusedAndNothingIsSent)
{
    // Clearing sends commands itself, so it has to come before the trace is emptied. The request
    // is one that succeeds for a full session, which leaves the session as the reason for the
    // refusal, and the empty dump means that no command went out at all, not just no
    // configuration.
    clear(0);
    control("trace clear");
    const HttpResponse refused =
        readOnly("POST", controllerPath(0) + "/virtualdrives", creation(0, "1", 1, 2, 1));
    ASSERT_EQ(403, refused.status) << refused.body;
    EXPECT_EQ(5062.0, numberOf(parse(refused)["status"][0]["code"]));
    EXPECT_EQ("", control("trace dump"));
}

// The controller refusing the configuration (slot 153 failing with 3) is a
// command failure on every path that adds one: 500 with the code of the
// status text and its description; the controller keeps what it had.
TEST_F(VirtualDrivesCreateE2E, TheControllerRefusingTheAddIsACommandFailureOnEveryPath)
{
    // This group takes drives 8 to 10 and leaves space behind its one virtual drive. The cases
    // that make new groups use 11 to 13, so the free-space case finds its hole untouched.
    clear(0);
    ASSERT_EQ(201, full("POST", controllerPath(0) + "/virtualdrives", creation(0, "5", 1, 3, 1)).status);
    control("sync");
    json::Object spaces = getDocument(controllerPath(0) + "/drivegroups/0/freespaces");
    const json::Array& holes = spaces["values"];
    ASSERT_EQ(1u, holes.Size());
    const std::string hole = textOf(holes[0]["self"]["uri"]);
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"one new group",
         "{\"parameters\": [" + vdcreatee2e::newGroupElement(0, "1", {11, 12}, 1, {13}) + "]}"},
        {"several new groups", "{\"parameters\": [" + vdcreatee2e::newGroupElement(0, "1", {11, 12}, 1) +
                                   "," + vdcreatee2e::newGroupElement(0, "0", {13}, 1) + "]}"},
        {"SSD cache",
         "{\"parameters\": [" + vdcreatee2e::newGroupElement(0, "1", {11, 12}, 1, {}, "TORVANE2") + "]}"},
        {"free space", "{\"parameters\": [{\"uponFreeSpace\": \"" + hole +
                           "\", \"virtualDrives\": [{\"name\": \"b\", \"size\": {\"storage\":"
                           " {\"value\": 1, \"unit\": \"GB\"}}}]}]}"},
    };
    // There is no clearing between the cases. They ask for drives 11 to 13 again and again, which
    // works only as long as a refused creation leaves nothing behind.
    for (const auto& c : cases) {
        // The fault is set for this one request and lifted straight after it, so that the reads at
        // the end and later tests do not meet it.
        control("fail 0 0x04020000 3");
        const HttpResponse refused = full("POST", controllerPath(0) + "/virtualdrives", c.body);
        control("clearfaults");
        EXPECT_EQ(500, refused.status) << c.what << ": " << refused.body;
        json::Object answer = parse(refused);
        EXPECT_EQ(69639.0, numberOf(answer["status"][0]["code"])) << c.what;
        // A find result of 0 means that the description begins with this text; what follows it is
        // left open.
        EXPECT_EQ(0u, textOf(answer["status"][0]["description"])
                          .find("Element does not contain the expected parameters"))
            << c.what << ": " << refused.body;
    }
    control("sync");
    const std::vector<vdcreatee2e::ScannedGroup> groups = vdcreatee2e::scannedConfiguration(getDocument, 0);
    // After four refused requests there is still the one group with its one virtual drive, so
    // neither a new group nor a drive on the free space was kept.
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ(1u, groups[0].targetIds.size());
}

// Every kind of request, well formed or not, is refused to a read-only
// session before anything reaches the controller.
TEST_F(VirtualDrivesCreateE2E, ReadOnlySessionIsRefusedOnEveryPath)
{
    // Built by hand, since no group is created in this test. The URI need not lead to anything,
    // because the session is refused before it is looked up.
    const std::string freeSpace =
        std::string(e2e::E2EServer::URI_PREFIX) + controllerPath(0) + "/drivegroups/0/freespaces/0";
    // Several of these requests fail for a full session too, with other answers: 408 without
    // parameters and 404 for the controller id abc. A 403 for them here shows that the permission
    // is checked before the path and the body are judged.
    const struct {
        const char* what;
        std::string path;
        std::string body;
    } cases[] = {
        {"one new group", controllerPath(0) + "/virtualdrives", creation(0, "1", 1, 2, 1, {12})},
        {"several new groups", controllerPath(0) + "/virtualdrives",
         "{\"parameters\": [" + vdcreatee2e::newGroupElement(0, "1", {8, 9}, 1) + "," +
             vdcreatee2e::newGroupElement(0, "0", {10}, 1) + "]}"},
        {"free space", controllerPath(0) + "/virtualdrives",
         "{\"parameters\": [{\"uponFreeSpace\": \"" + freeSpace +
             "\", \"virtualDrives\": [{\"name\": \"a\"}]}]}"},
        {"SSD cache", controllerPath(0) + "/virtualdrives", creation(0, "1", 1, 2, 1, {}, "TORVANE2")},
        {"simple", controllerPath(0) + "/virtualdrives",
         "{\"type\": \"SIMPLE\", \"parameters\": [{\"groupId\": 0, \"raidId\": 1, "
         "\"physicalDevicePerDriveGroup\": 2, \"virtualDriveCount\": 1}]}"},
        {"nothing named", controllerPath(0) + "/virtualdrives", "{\"parameters\": [{}]}"},
        {"no parameters", controllerPath(0) + "/virtualdrives", "{\"type\": \"ADVANCED\"}"},
        {"no body", controllerPath(0) + "/virtualdrives", ""},
        {"controller id no number", "/servers/0/controllers/abc/virtualdrives", creation(0, "1", 1, 2, 1)},
        {"unknown controller", "/servers/0/controllers/9/virtualdrives", creation(0, "1", 1, 2, 1)},
    };
    for (const auto& c : cases) {
        // Emptied for each request, so that a command found in the dump belongs to the case named
        // in the message.
        control("trace clear");
        const HttpResponse refused = readOnly("POST", c.path, c.body);
        ASSERT_EQ(403, refused.status) << c.what << ": " << refused.body;
        json::Object answer = parse(refused);
        EXPECT_EQ(5062.0, numberOf(answer["status"][0]["code"])) << c.what;
        EXPECT_EQ("User does not posses sufficient permission to perform this Operation.",
                  textOf(answer["status"][0]["description"]))
            << c.what;
        EXPECT_EQ("", control("trace dump")) << c.what << ": nothing reaches the controller";
    }
}

// Each row gives the HTTP status and the code in the body, as the two vary separately: RAID 1 over
// 3 drives is 400 with code 2 as an ordinary group, but 404 with code 2 as an SSD cache. The
// 33-drive span names more drives than the controller has and is still expected as 400 with 2, not
// as the 408 with 1 of an absent drive, so the span limit is applied first.
TEST_F(VirtualDrivesCreateE2E, RefusalsSendNoConfiguration)
{
    struct Case {
        const char* what;
        std::string path;
        std::string body;
        int status;
        double code;
    } cases[] = {
        {"non-numeric controller", "/servers/0/controllers/abc/virtualdrives", creation(0, "1", 1, 2, 1), 404,
         69633},
        {"simple request", controllerPath(0) + "/virtualdrives", "{\"type\": \"SIMPLE\", \"parameters\": []}",
         408, 1},
        {"SSD cache of RAID 1 over 3", controllerPath(0) + "/virtualdrives",
         creation(0, "1", 1, 3, 1, {}, "TORVANE2"), 404, 2},
        {"free space that is no URI", controllerPath(0) + "/virtualdrives",
         "{\"parameters\": [{\"uponFreeSpace\": \"x\", \"virtualDrives\": []}]}", 400, 2},
        {"more spans than drives", controllerPath(0) + "/virtualdrives", creation(0, "10", 3, 0, 1), 400, 2},
        {"spans of different counts", controllerPath(0) + "/virtualdrives",
         "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"10\", \"physicalDevices\": [" +
             driveUri(0, 8) + "," + driveUri(0, 9) + "," + driveUri(0, 10) + "," + driveUri(0, 11) +
             "], \"spanDrives\": [3, 1]}, \"virtualDrives\": [{\"name\": \"a\"}]}]}",
         400, 2},
        // Two elements: every one must describe a new drive group.
        {"a first element of two naming nothing", controllerPath(0) + "/virtualdrives",
         "{\"parameters\": [{\"virtualDrives\": []}, " +
             creation(0, "1", 1, 2, 1).substr(16, creation(0, "1", 1, 2, 1).size() - 18) + "]}",
         400, 2},
        {"name over 15 characters", controllerPath(0) + "/virtualdrives",
         "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": [" + driveUri(0, 8) +
             "," + driveUri(0, 9) +
             "], \"spanDrives\": [2]}, \"virtualDrives\": [{\"name\": \"a-name-of-16-char\"}]}]}",
         400, 2},
        {"size unit XB", controllerPath(0) + "/virtualdrives", sized("1", "XB"), 400, 2},
        {"negative size", controllerPath(0) + "/virtualdrives", sized("-1", "GB"), 400, 2},
        {"size no number", controllerPath(0) + "/virtualdrives", sized("\"ten\"", "GB"), 400, 2},
        {"RAID 1 over 3 in a span", controllerPath(0) + "/virtualdrives", creation(0, "1", 1, 3, 1), 400, 2},
        {"nine spans", controllerPath(0) + "/virtualdrives", creation(0, "0", 9, 1, 1), 400, 2},
        {"33 drives in a span", controllerPath(0) + "/virtualdrives", creation(0, "0", 1, 33, 1), 400, 2},
        // The controller's limits (N4), then what each span needs: the
        // request's to mend.
        {"RAID 6 over 2", controllerPath(0) + "/virtualdrives", creation(0, "6", 1, 2, 1), 400, 2},
        {"RAID 60 over three spans of 2", controllerPath(0) + "/virtualdrives", creation(0, "60", 3, 2, 1),
         400, 2},
        {"a drive the controller does not have", controllerPath(0) + "/virtualdrives",
         "{\"parameters\": [" + vdcreatee2e::newGroupElement(0, "1", {8, 99}, 1) + "]}", 408, 1},
    };
    for (const Case& c : cases) {
        // Clearing before each case keeps one that was wrongly accepted from taking the drives of
        // the next. The trace is emptied afterwards, as the deletion sends commands too.
        clear(0);
        control("trace clear");
        const HttpResponse refused = full("POST", c.path, c.body);
        EXPECT_EQ(c.status, refused.status) << c.what << ": " << refused.body;
        EXPECT_EQ(c.code, numberOf(parse(refused)["status"][0]["code"])) << c.what << ": " << refused.body;
        // Only the adding command is counted, so other commands, such as reads made while the
        // request is judged, do not fail the case.
        EXPECT_EQ("0\n", control("trace count 0x04020000")) << c.what;
    }
}

} // namespace
