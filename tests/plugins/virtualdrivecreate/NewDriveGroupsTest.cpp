// New drive groups of POST .../virtualdrives in process over
// ScanCommandTable: the checks of each element and the refusals of what the
// records cannot hold as one table (nothing may reach the controller), the
// captured addConfigurationData buffer of one group with two virtual drives
// against one laid out by hand, two groups sharing a spare, and the request
// that names nothing.
#include "drivegroup/ArrayScanFixture.h"
#include "drivegroup/ConfigBuilder.h"

#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using drivegrouptest::Answer;
using drivegrouptest::ArrayScanFixture;
using drivegrouptest::ConfigBuilder;
using drivegrouptest::FakeDrive;
using drivegrouptest::LdSpec;
using drivegrouptest::ScanState;
using Bytes = std::vector<std::uint8_t>;

const std::string VIRTUAL_DRIVES = "/servers/0/controllers/0/virtualdrives";
constexpr std::uint16_t DRIVE_4K = 50;

json::Object parseText(const std::string& text)
{
    std::istringstream in(text);
    json::Object object;
    json::Reader::Read(object, in);
    return object;
}

void put(Bytes& b, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t i = 0; i < width; ++i) {
        b.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t get(const Bytes& b, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= std::uint64_t{b.at(offset + i)} << (8 * i);
    }
    return value;
}

std::string drive(int d)
{
    return "\"" + launcher::Preferences::get_instance()->get_uri_prefix() +
           "/servers/0/controllers/0/physicaldevices/" + std::to_string(d) + "\"";
}

std::string list(const std::vector<int>& values, const std::function<std::string(int)>& item)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i ? ", " : "") + item(values[i]);
    }
    return text;
}

// One element of "parameters": a new drive group over `drives` in spans of
// `spans`, its virtual drives (JSON texts) and spares.
std::string
group(const std::string& level, const std::vector<int>& drives, const std::vector<int>& spans,
      const std::string& virtualDrives = "{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}}",
      const std::vector<int>& spares = {}, const std::string& groupExtra = "")
{
    return "{\"driveGroup\": {\"raidLevel\": \"" + level + "\", \"physicalDevices\": [" +
           list(drives, drive) + "], \"spanDrives\": [" +
           list(spans, [](int n) { return std::to_string(n); }) + "]" + groupExtra +
           "}, \"virtualDrives\": [" + virtualDrives + "], \"spares\": [" +
           list(spares, [](int d) { return "{\"physicalDevice\": " + drive(d) + "}"; }) + "]}";
}

// A request of these elements of "parameters".
std::string body(const std::vector<std::string>& elements)
{
    std::string all;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        all += (i ? ", " : "") + elements[i];
    }
    return "{\"parameters\": [" + all + "]}";
}

std::vector<int> range(int first, int count)
{
    std::vector<int> drives;
    for (int i = 0; i < count; ++i) {
        drives.push_back(first + i);
    }
    return drives;
}

// A Brimlok controller in the 288-byte form: array 0 over drives 60, 61 with
// logical drives 0 and 1, target id 2 in use as the controller says; drives
// 8 to 45 unconfigured (8 to 10 smaller), each holding the few GB the
// requests ask for, drive 50 of 4096-byte blocks.
class VirtualDriveCreation : public ArrayScanFixture {
protected:
    void SetUp() override
    {
        ArrayScanFixture::SetUp();
        prepare();
    }

    void prepare()
    {
        state().reset();
        for (std::uint16_t d = 8; d <= 45; ++d) {
            FakeDrive member;
            member.sizeInBlocks = d <= 10 ? 9000000 : 10000000;
            member.sequence = static_cast<std::uint16_t>(0x100 + d);
            state().drives[d] = member;
        }
        FakeDrive large;
        large.sizeInBlocks = 1000000;
        large.blockSize = 4096;
        large.sequence = 0x150;
        state().drives[DRIVE_4K] = large;
        state().configuration = ConfigBuilder()
                                    .array(0, 500000, {60, 61})
                                    .logicalDrive(LdSpec::of(0, 1, 2).span(0, 0, 1000))
                                    .logicalDrive(LdSpec::of(1, 1, 2).span(0, 1000, 1000))
                                    .bytes();
        // Fewest and most drives of RAID 0, 1, 5, 1E, 6, 10 (most: 0x53C), 50, 60.
        const unsigned limits[][2] = {{1, 32}, {2, 2}, {3, 32}, {3, 32}, {3, 32}, {4, 0}, {6, 32}, {6, 32}};
        Bytes words(16, 0);
        for (std::size_t k = 0; k < 8; ++k) {
            put(words, 2 * k, 2, (limits[k][0] & 0xF) | (limits[k][1] << 4));
        }
        state().ctrlInfoBytes[0x760] = words;
        state().ctrlInfoBytes[0x53C] = {32};
        state().mfcTreatR1EAsR10 = 0;
        state().mfcBytes[10] = {9}; // default stripe: 256 KB
        state().mfcBytes[14] = {1}; // write back forced
        state().usedTargetIds = {2};
    }

    Answer post(const std::string& text)
    {
        return request(VIRTUAL_DRIVES, http::RestApi::POST, parseText(text));
    }

    // A configuration whose virtual drives hold every target id.
    static ConfigBuilder allTargetIdsUsed()
    {
        ConfigBuilder config;
        config.array(0, 500000, {60, 61});
        for (int tid = 0; tid < 256; ++tid) {
            config.logicalDrive(LdSpec::of(static_cast<std::uint8_t>(tid), 0, 2).span(0, 0, 1));
        }
        return config;
    }

    // A configuration whose arrays hold the references 0 to 254.
    static ConfigBuilder oneArrayRefFree()
    {
        ConfigBuilder config;
        for (int ref = 0; ref < 255; ++ref) {
            config.array(static_cast<std::uint16_t>(ref), 1000, {static_cast<std::uint16_t>(100 + ref)});
        }
        return config;
    }
};

TEST_F(VirtualDriveCreation, EachElementIsCheckedAndNothingIsSentOnARefusal)
{
    const std::string oneGb = "{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}}";
    auto vd = [](const std::string& members) {
        return "{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}, " + members + "}";
    };
    const ConfigBuilder allIdsUsed = allTargetIdsUsed();
    ConfigBuilder twoIdsFree; // 254 and 255; 255 is never handed out
    twoIdsFree.array(0, 500000, {60, 61});
    for (int tid = 0; tid < 254; ++tid) {
        twoIdsFree.logicalDrive(LdSpec::of(static_cast<std::uint8_t>(tid), 0, 2).span(0, 0, 1));
    }
    const ConfigBuilder oneRefFree = oneArrayRefFree();
    const std::function<void(ScanState&)> none = [](ScanState&) {};
    const std::function<void(ScanState&)> noFamily = [](ScanState& s) {
        s.failures["getControllerGenName"] = 3;
    };

    struct Case {
        const char* what;
        std::string body;
        int status;
        std::int64_t code; // -1: no status object
        const char* ending;
        std::function<void(ScanState&)> setUp;
    } cases[] = {
        // N1, for one element and for every element of several.
        {"N1 no spans", body({group("1", {8, 9}, {})}), 400, 2, "Invalid Input", none},
        {"N1 no drives", body({group("1", {}, {2})}), 400, 2, "Invalid Input", none},
        {"N1 first of two names nothing", body({"{\"virtualDrives\": [" + oneGb + "]}", group("1", {8, 9}, {2})}),
         400, 2, "Invalid Input", none},
        {"N1 second of two", body({group("1", {8, 9}, {2}), group("1", {10, 11}, {})}), 400, 2, "Invalid Input",
         none},
        // N2: an exception for one element, Invalid Input for several.
        {"N2 one element", body({group("1", {8, 9}, {2})}), 408, 1, "Error. Maximum volume already configured",
         [&](ScanState& s) { s.configuration = allIdsUsed.bytes(); }},
        {"N2 several", body({group("1", {8, 9}, {2}), group("1", {10, 11}, {2})}), 400, 2, "Invalid Input",
         [&](ScanState& s) { s.configuration = allIdsUsed.bytes(); }},
        // N3.
        {"N3 controller information", body({group("1", {8, 9}, {2})}), 500, 0x10003, "",
         [](ScanState& s) { s.failures["getControllerInfo"] = 3; }},
        // N4 against the limits of all the drives listed.
        {"N4 RAID 5 over 2", body({group("5", {8, 9}, {2})}), 400, 2,
         "Error. Insufficient drives for the Raid Level", none},
        {"N4 RAID 10 over 2", body({group("10", {8, 9}, {1, 1})}), 400, 2,
         "Error. Insufficient drives for the Raid Level", none},
        {"N4 in the second group", body({group("0", {8}, {1}), group("6", {9, 10}, {2})}), 400, 2,
         "Error. Insufficient drives for the Raid Level", none},
        // The drives each span needs, also without a family name.
        {"RAID 6 over 2, no family", body({group("6", {8, 9}, {2})}), 400, 2,
         "Error. Insufficient drives for the array", noFamily},
        {"RAID 1 over 1, no family", body({group("1", {8}, {1})}), 400, 2,
         "Error. Insufficient drives for the array", noFamily},
        {"RAID 50 spans of 1, no family", body({group("50", {8, 9}, {1, 1})}), 400, 2,
         "Error. Insufficient drives for the array", noFamily},
        {"RAID 60 spans of 2", body({group("60", {8, 9, 10, 11, 12, 13}, {2, 2, 2})}), 400, 2,
         "Error. Insufficient drives for the array", none},
        // N5, the second group finding what the first left.
        {"N5 one element", body({group("0", {8, 9}, {1, 1})}), 408, 1,
         "Error. Maximum number array is already configured",
         [&](ScanState& s) { s.configuration = oneRefFree.bytes(); }},
        {"N5 second group", body({group("0", {8}, {1}), group("0", {9}, {1})}), 408, 1,
         "Error. Maximum number array is already configured",
         [&](ScanState& s) { s.configuration = oneRefFree.bytes(); }},
        // N6, N7.
        {"N6 unknown drive", body({group("1", {8, 99}, {2})}), 408, 1, "Error. Problem getting Pd Info", none},
        {"N7 unknown spare", body({group("1", {8, 9}, {2}, oneGb, {98})}), 408, 1,
         "Error fethcing Spare PD information ", none},
        {"N7 unknown spare of several", body({group("1", {8, 9}, {2}), group("1", {10, 11}, {2}, oneGb, {98})}),
         408, 1, "Error fethcing Spare PD information ", none},
        // N8: a name the vocabulary does not hold.
        {"N8 read policy", body({group("1", {8, 9}, {2}, vd("\"setting\": {\"readPolicy\": \"read-ahead\"}"))}),
         408, -1, "", none},
        {"N8 cluster access", body({group("1", {8, 9}, {2}, vd("\"clusterAccess\": \"BOTH\""))}), 408, -1, "",
         none},
        // A new group without a virtual drive would hold its drives where no
        // list shows them.
        {"no virtual drive", body({group("1", {8, 9}, {2}, "")}), 400, 2, "Invalid Input", none},
        {"no virtual drive in the second group", body({group("1", {8, 9}, {2}), group("1", {10, 11}, {2}, "")}),
         400, 2, "Invalid Input", none},
        // What the records cannot hold: Invalid Input before anything is built.
        {"33 drives in a span", body({group("0", range(8, 33), {33})}), 400, 2, "Invalid Input", none},
        {"9 spans", body({group("0", range(8, 9), {1, 1, 1, 1, 1, 1, 1, 1, 1})}), 400, 2, "Invalid Input", none},
        {"fewer drives than spans", body({group("0", {8}, {1, 1})}), 400, 2, "Invalid Input", none},
        {"span total above the drives", body({group("0", {8, 9, 10}, {2, 2})}), 400, 2, "Invalid Input", none},
        {"spans that differ", body({group("0", {8, 9, 10, 11}, {3, 1})}), 400, 2, "Invalid Input", none},
        {"spans that take fewer drives", body({group("10", {8, 9, 10, 11}, {1, 1})}), 400, 2, "Invalid Input",
         none},
        {"span count not a number",
         body({"{\"driveGroup\": {\"raidLevel\": \"0\", \"physicalDevices\": [" + drive(8) +
               "], \"spanDrives\": [\"1\"]}, \"virtualDrives\": [" + oneGb + "]}"}),
         400, 2, "Invalid Input", none},
        {"name of 16", body({group("1", {8, 9}, {2}, vd("\"name\": \"sixteen-letters!\""))}), 400, 2,
         "Invalid Input", none},
        // A name the record would hold cut at its NUL.
        {"name holding a NUL", body({group("1", {8, 9}, {2}, vd("\"name\": \"ab\\u0000cd\""))}), 400, 2,
         "Invalid Input", none},
        // A stripe given names one: without a unit or a value, or with a
        // fraction, it is no stripe, never the controller's default one.
        {"stripe without a unit",
         body({group("1", {8, 9}, {2}, vd("\"stripeSize\": {\"value\": 64, \"unit\": \"\"}"))}), 400, 2,
         "Invalid Input", none},
        {"stripe without members", body({group("1", {8, 9}, {2}, vd("\"stripeSize\": {}"))}), 400, 2,
         "Invalid Input", none},
        {"stripe without a value", body({group("1", {8, 9}, {2}, vd("\"stripeSize\": {\"unit\": \"KB\"}"))}),
         400, 2, "Invalid Input", none},
        {"stripe with a fraction",
         body({group("1", {8, 9}, {2}, vd("\"stripeSize\": {\"value\": 64.5, \"unit\": \"KB\"}"))}), 400, 2,
         "Invalid Input", none},
        {"unit XB",
         body({group("1", {8, 9}, {2}, "{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"XB\"}}}")}), 400, 2,
         "Invalid Input", none},
        {"negative size",
         body({group("1", {8, 9}, {2}, "{\"size\": {\"storage\": {\"value\": -1, \"unit\": \"GB\"}}}")}), 400, 2,
         "Invalid Input", none},
        {"size no number",
         body({group("1", {8, 9}, {2}, "{\"size\": {\"storage\": {\"value\": \"1\", \"unit\": \"GB\"}}}")}), 400,
         2, "Invalid Input", none},
        {"size of more blocks than 64 bits hold",
         body({group("1", {8, 9}, {2}, "{\"size\": {\"storage\": {\"value\": 1e10, \"unit\": \"PB\"}}}")}),
         400, 2, "Invalid Input", none},
        {"size null",
         body({group("1", {8, 9}, {2}, "{\"size\": {\"storage\": {\"value\": null, \"unit\": \"GB\"}}}")}), 400,
         2, "Invalid Input", none},
        // 2 KB of 4096-byte blocks: a stripe of no whole block.
        {"stripe rounding unit 0",
         body({group("0", {DRIVE_4K}, {1}, vd("\"stripeSize\": {\"value\": 1, \"unit\": \"KB\"}"))}), 400, 2,
         "Invalid Input", none},
        {"RAID 1 over 3 per span", body({group("1", {8, 9, 10}, {3})}), 400, 2, "Invalid Input", none},
        // More virtual drives than free target ids: as N2, an exception for
        // one element and Invalid Input for several.
        {"more virtual drives than target ids, one element",
         body({group("1", {8, 9}, {2}, oneGb + ", " + oneGb)}), 408, 1, "Error. Maximum volume already configured",
         [&](ScanState& s) {
             s.configuration = twoIdsFree.bytes();
             s.usedTargetIds.clear();
         }},
        {"more virtual drives than target ids",
         body({group("1", {8, 9}, {2}), group("1", {10, 11}, {2}, oneGb + ", " + oneGb)}), 400, 2,
         "Invalid Input", [&](ScanState& s) {
             s.configuration = twoIdsFree.bytes();
             s.usedTargetIds.clear();
         }},
        // No parameters at all: 408 without a body.
        {"no parameters", "{\"type\": \"ADVANCED\"}", 408, -1, "", none},
        // One spare named by three groups of 8 arrays.
        {"a spare for 24 arrays",
         body({group("0", range(8, 8), {1, 1, 1, 1, 1, 1, 1, 1}, oneGb, {40}),
                  group("0", range(16, 8), {1, 1, 1, 1, 1, 1, 1, 1}, oneGb, {40}),
                  group("0", range(24, 8), {1, 1, 1, 1, 1, 1, 1, 1}, oneGb, {40})}),
         400, 2, "Invalid Input", none},
    };
    for (const Case& c : cases) {
        prepare();
        c.setUp(state());
        const Answer answer = post(c.body);
        EXPECT_EQ(c.status, answer.status) << c.what << ": " << text(answer.body);
        if (c.code < 0) {
            EXPECT_TRUE(answer.body.Empty()) << c.what << ": " << text(answer.body);
        } else if (answer.body.Find("status") != answer.body.end()) {
            EXPECT_EQ(std::uint64_t(c.code), code(answer.body)) << c.what;
            const std::string d = description(answer.body);
            const std::string end = c.ending;
            EXPECT_TRUE(d.size() >= end.size() && d.compare(d.size() - end.size(), end.size(), end) == 0)
                << c.what << ": " << d;
        } else {
            ADD_FAILURE() << c.what << ": no status object";
        }
        EXPECT_TRUE(state().added.empty()) << c.what;
    }
}

// A refusal the controller causes answers 408 with its message, then a
// second status that says what to do about it, and names no source file of
// the server; a fault that no step expects is the server's, answered 500 as
// every handler's is, never a 408.
TEST_F(VirtualDriveCreation, RefusalsSayWhatToDoAndAnUnexpectedFaultIsTheServers)
{
    const std::string oneGb = "{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}}";
    const std::string member = "the controller could not read a drive that \"physicalDevices\" names: name "
                               "only drives the controller lists under physicalDevices";
    const std::string spare = "the controller could not read a spare drive that the request names: name only "
                              "drives the controller lists under physicalDevices";
    const std::function<void(ScanState&)> none = [](ScanState&) {};
    struct Case {
        const char* what;
        std::string body;
        std::string description;
        std::string reason;
        std::function<void(ScanState&)> setUp;
    } cases[] = {
        {"member drive", body({group("1", {8, 99}, {2})}), "Error. Problem getting Pd Info", member, none},
        {"spare of one group", body({group("1", {8, 9}, {2}, oneGb, {98})}),
         "Error fethcing Spare PD information ", spare, none},
        {"spare of several", body({group("1", {8, 9}, {2}), group("1", {10, 11}, {2}, oneGb, {98})}),
         "Error fethcing Spare PD information ", spare, none},
        {"no target id", body({group("1", {8, 9}, {2})}), "Error. Maximum volume already configured",
         "the controller has no target id left for another virtual drive: delete a virtual drive, or ask for "
         "fewer",
         [&](ScanState& s) { s.configuration = allTargetIdsUsed().bytes(); }},
        {"no array reference", body({group("0", {8, 9}, {1, 1})}),
         "Error. Maximum number array is already configured",
         "the controller has fewer free drive groups than the request has spans: delete a drive group, or "
         "ask for "
         "fewer spans",
         [&](ScanState& s) { s.configuration = oneArrayRefFree().bytes(); }},
    };
    for (const Case& c : cases) {
        prepare();
        c.setUp(state());
        const Answer answer = post(c.body);
        EXPECT_EQ(408, answer.status) << c.what << ": " << text(answer.body);
        EXPECT_EQ(1u, code(answer.body)) << c.what;
        EXPECT_EQ(c.description, description(answer.body)) << c.what;
        EXPECT_EQ(c.reason, reason(answer.body)) << c.what;
        EXPECT_EQ(std::string::npos, text(answer.body).find("File :")) << c.what;
        EXPECT_TRUE(state().added.empty()) << c.what;
    }

    // Too few drives for the RAID level is the request's to mend: 400 with
    // the message alone, no source of the server in it.
    const struct {
        const char* what;
        std::string body;
        std::string description;
    } tooFew[] = {
        {"admission", body({group("5", {8, 9}, {2})}), "Error. Insufficient drives for the Raid Level"},
        {"drives per span", body({group("60", {8, 9, 10, 11, 12, 13}, {2, 2, 2})}),
         "Error. Insufficient drives for the array"},
    };
    for (const auto& c : tooFew) {
        prepare();
        const Answer answer = post(c.body);
        EXPECT_EQ(400, answer.status) << c.what << ": " << text(answer.body);
        EXPECT_EQ(2u, code(answer.body)) << c.what;
        EXPECT_EQ(c.description, description(answer.body)) << c.what;
        EXPECT_TRUE(state().added.empty()) << c.what;
    }

    prepare();
    state().onConfigurationRead = [] { throw std::runtime_error("no step expects this"); };
    const Answer answer = post(body({group("1", {8, 9}, {2})}));
    state().onConfigurationRead = nullptr;
    EXPECT_EQ(500, answer.status) << text(answer.body);
    EXPECT_EQ(1u, code(answer.body));
    EXPECT_EQ("failure", description(answer.body));
    EXPECT_TRUE(state().added.empty());
}

// RAID 5 over drives 11 to 13 with a spare, two virtual drives of 1000
// blocks per drive each (2,000 blocks = 1,000 KB): the stripe of 128 blocks
// takes 104 off each, and the last drive gets what the rounding took off
// both: 896 blocks from 0, then 1,152 from 896.
TEST_F(VirtualDriveCreation, OneGroupWithTwoVirtualDrivesInThe288Form)
{
    const std::string drives =
        "{\"name\": \"alpha\", \"size\": {\"storage\": {\"value\": 1000, \"unit\": \"KB\"}},"
        " \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}, \"initialization\": \"FULL\","
        " \"setting\": {\"readPolicy\": \"READ-AHEAD\", \"writePolicy\": \"WRITE-BACK\","
        " \"ioCachePolicy\": \"CACHED-IO\", \"accessPolicy\": \"READ-ONLY\"}},"
        "{\"name\": \"beta\", \"size\": {\"storage\": {\"value\": 1000, \"unit\": \"KB\"}},"
        " \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}, \"clusterAccess\": \"EXCLUSIVE\"}";
    const Answer answer = post(body({group("5", {11, 12, 13}, {3}, drives, {14},
                                           ", \"diskCachePolicy\": \"ENABLED\", \"encryption\": \"FDE\","
                                           " \"protection\": \"TYPE2\"")}));
    ASSERT_EQ(201, answer.status) << text(answer.body);
    EXPECT_EQ(0u, code(answer.body));
    ASSERT_EQ(1u, state().added.size());

    Bytes expected(32 + 288 + 2 * 256 + 40, 0);
    put(expected, 0, 4, expected.size());
    put(expected, 4, 2, 1);   // arrays
    put(expected, 6, 2, 288); // their form
    put(expected, 8, 2, 2);   // logical drives
    put(expected, 10, 2, 256);
    put(expected, 12, 2, 1); // spares
    put(expected, 14, 2, 40);
    const std::size_t a = 32;
    put(expected, a + 0, 8, 10000000);
    put(expected, a + 8, 1, 3);
    put(expected, a + 10, 2, 1); // the lowest free reference
    for (int j = 0; j < 3; ++j) {
        put(expected, a + 32 + 8 * j, 2, 11 + j);
        put(expected, a + 34 + 8 * j, 2, 0x10B + j);
        put(expected, a + 36 + 8 * j, 1, 24);
    }
    struct Ld {
        std::uint8_t tid;
        const char* name;
        std::uint8_t cache, access, init, cluster;
        std::uint64_t start, blocks;
    } lds[] = {
        {3, "alpha", 4 | 17 | 96, 2, 2, 0, 0, 896}, // ids 0, 1 configured, 2 in use
        {4, "beta", 0, 0, 0, 4, 896, 1152},
    };
    for (int i = 0; i < 2; ++i) {
        const std::size_t l = 32 + 288 + 256 * i;
        put(expected, l + 0, 1, lds[i].tid);
        for (std::size_t c = 0; lds[i].name[c] != '\0'; ++c) {
            put(expected, l + 4 + c, 1, static_cast<std::uint8_t>(lds[i].name[c]));
        }
        put(expected, l + 0x14, 1, lds[i].cache);
        put(expected, l + 0x15, 1, lds[i].access);
        put(expected, l + 0x16, 1, 1); // disk cache enabled
        put(expected, l + 0x19, 1, lds[i].cluster);
        put(expected, l + 0x20, 1, 5); // PRL
        put(expected, l + 0x21, 1, 3); // qualifier of RAID 5
        put(expected, l + 0x23, 1, 7); // 64 KB
        put(expected, l + 0x24, 1, 3);
        put(expected, l + 0x25, 1, 1);
        put(expected, l + 0x26, 1, 3);
        put(expected, l + 0x27, 1, lds[i].init);
        put(expected, l + 0x2A, 1, 1); // FDE on a BK controller
        put(expected, l + 0x31, 1, 8); // TYPE2
        put(expected, l + 0x40, 8, lds[i].start);
        put(expected, l + 0x48, 8, lds[i].blocks);
        put(expected, l + 0x50, 2, 1);
    }
    const std::size_t sp = 32 + 288 + 2 * 256;
    put(expected, sp + 0, 2, 14);
    put(expected, sp + 2, 2, 0x10E);
    put(expected, sp + 4, 1, 1);
    put(expected, sp + 7, 1, 1);
    put(expected, sp + 8, 2, 1);
    const Bytes& sent = state().added[0];
    ASSERT_EQ(expected.size(), sent.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(int(expected[i]), int(sent[i])) << "byte " << i;
    }
}

// Two groups: RAID 1 over 8, 9 (spares 20 and 21) and RAID 10 over 10 to 13
// in two spans (spare 20). The groups take the free references and target
// ids in request order; drive 20 becomes one spare of all three arrays, the
// later group's in front.
TEST_F(VirtualDriveCreation, TwoGroupsShareASpareAndTakeReferencesAndIdsInOrder)
{
    const std::string oneGb = "{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}}";
    const Answer answer = post(body({group("1", {8, 9}, {2}, oneGb, {21, 20}),
                                     group("10", {10, 11, 12, 13}, {2, 2}, oneGb + ", " + oneGb, {20})}));
    ASSERT_EQ(201, answer.status) << text(answer.body);
    ASSERT_EQ(1u, state().added.size());
    const Bytes& sent = state().added[0];
    ASSERT_EQ(32u + 3 * 288 + 3 * 256 + 2 * 40, sent.size());
    EXPECT_EQ(3u, get(sent, 4, 2));
    EXPECT_EQ(3u, get(sent, 8, 2));
    EXPECT_EQ(2u, get(sent, 12, 2));

    struct Array {
        std::uint16_t ref;
        std::uint8_t drives;
        std::uint16_t first;
        std::uint64_t size;
    } arrays[] = {{1, 2, 8, 9000000}, {2, 2, 10, 9000000}, {3, 2, 12, 9000000}};
    for (int k = 0; k < 3; ++k) {
        const std::size_t a = 32 + 288 * k;
        EXPECT_EQ(arrays[k].size, get(sent, a, 8)) << k;
        EXPECT_EQ(arrays[k].drives, get(sent, a + 8, 1)) << k;
        EXPECT_EQ(arrays[k].ref, get(sent, a + 10, 2)) << k;
        EXPECT_EQ(arrays[k].first, get(sent, a + 32, 2)) << k;
        EXPECT_EQ(arrays[k].first + 1u, get(sent, a + 40, 2)) << k;
    }
    struct Ld {
        std::uint8_t tid, prl, spans;
        std::uint16_t ref0, ref1;
        std::uint64_t start, blocks;
    } lds[] = {
        {3, 1, 1, 1, 0, 0, 2097152},       // RAID 1 keeps the size per drive
        {4, 1, 2, 2, 3, 0, 1048576},       // RAID 10: recorded as 1, the size split over two spans
        {5, 1, 2, 2, 3, 1048576, 1048576}, // after the first on the same spans
    };
    for (int i = 0; i < 3; ++i) {
        const std::size_t l = 32 + 3 * 288 + 256 * i;
        EXPECT_EQ(lds[i].tid, get(sent, l, 1)) << i;
        EXPECT_EQ(lds[i].prl, get(sent, l + 0x20, 1)) << i;
        EXPECT_EQ(2u, get(sent, l + 0x24, 1)) << i;
        EXPECT_EQ(lds[i].spans, get(sent, l + 0x25, 1)) << i;
        EXPECT_EQ(lds[i].start, get(sent, l + 0x40, 8)) << i;
        EXPECT_EQ(lds[i].blocks, get(sent, l + 0x48, 8)) << i;
        EXPECT_EQ(lds[i].ref0, get(sent, l + 0x50, 2)) << i;
        if (lds[i].spans == 2) {
            EXPECT_EQ(lds[i].start, get(sent, l + 0x58, 8)) << i;
            EXPECT_EQ(lds[i].blocks, get(sent, l + 0x60, 8)) << i;
            EXPECT_EQ(lds[i].ref1, get(sent, l + 0x68, 2)) << i;
        }
    }
    // One record per drive in ascending device id.
    const std::size_t sp = 32 + 3 * 288 + 3 * 256;
    EXPECT_EQ(20u, get(sent, sp, 2));
    EXPECT_EQ(0x114u, get(sent, sp + 2, 2));
    EXPECT_EQ(1u, get(sent, sp + 4, 1));
    ASSERT_EQ(3u, get(sent, sp + 7, 1));
    EXPECT_EQ(2u, get(sent, sp + 8, 2));
    EXPECT_EQ(3u, get(sent, sp + 10, 2));
    EXPECT_EQ(1u, get(sent, sp + 12, 2));
    EXPECT_EQ(21u, get(sent, sp + 40, 2));
    ASSERT_EQ(1u, get(sent, sp + 47, 1));
    EXPECT_EQ(1u, get(sent, sp + 48, 2));
}

// The virtual drives of each new group against what its drives hold at its
// level: RAID 1 over drives 8 and 9 (9,000,000 blocks, 4,500,000 KB each)
// holds 4,500,000 KB. A group that does not hold its drives, alone or
// after one that does, is refused as a free space refuses it and nothing
// reaches the controller.
TEST_F(VirtualDriveCreation, VirtualDrivesLargerThanTheirGroupHoldsAreRefusedBeforeAnythingIsSent)
{
    const auto sized = [](const std::string& value, const char* unit) {
        return "{\"size\": {\"storage\": {\"value\": " + value + ", \"unit\": \"" + unit + "\"}}}";
    };
    struct Case {
        const char* what;
        std::string body;
        bool fits;
    } cases[] = {
        {"full", body({group("1", {8, 9}, {2}, sized("4500000", "KB"))}), true},
        {"a KB more", body({group("1", {8, 9}, {2}, sized("4500001", "KB"))}), false},
        {"two that do not fit together",
         body({group("1", {8, 9}, {2}, sized("2250000", "KB") + ", " + sized("2250001", "KB"))}), false},
        {"the second group too small",
         body({group("1", {8, 9}, {2}), group("1", {11, 12}, {2}, sized("5000001", "KB"))}), false},
        {"RAID 6 over 4", body({group("6", {11, 12, 13, 14}, {4}, sized("10000001", "KB"))}), false},
        {"65536 GB", body({group("1", {8, 9}, {2}, sized("65536", "GB"))}), false},
        {"4294967296 GB", body({group("1", {8, 9}, {2}, sized("4294967296", "GB"))}), false},
    };
    for (const Case& c : cases) {
        prepare();
        const Answer answer = post(c.body);
        if (c.fits) {
            EXPECT_EQ(201, answer.status) << c.what << ": " << text(answer.body);
            EXPECT_EQ(1u, state().added.size()) << c.what;
            continue;
        }
        EXPECT_EQ(400, answer.status) << c.what << ": " << text(answer.body);
        EXPECT_EQ(32u, code(answer.body)) << c.what;
        EXPECT_EQ("Error. volume size specified is more than max Ld size allowed for this config",
                  description(answer.body))
            << c.what;
        EXPECT_TRUE(state().added.empty()) << c.what;
    }
}

// Without a stripe unit: the manufacturing default on a BK controller, 64
// KB on any other family whose name is read.
TEST_F(VirtualDriveCreation, TheStripeWithoutAUnitFollowsTheFamily)
{
    const struct {
        const char* family;
        std::uint8_t code;
    } cases[] = {{"BK", 9}, {"GX3", 7}, {"ZQ", 7}};
    for (const auto& c : cases) {
        state().added.clear();
        state().generation = c.family;
        const Answer answer = post(body({group("1", {8, 9}, {2})}));
        ASSERT_EQ(201, answer.status) << c.family << ": " << text(answer.body);
        ASSERT_EQ(1u, state().added.size()) << c.family;
        EXPECT_EQ(c.code, get(state().added[0], 32 + 288 + 0x23, 1)) << c.family;
    }
}

// RAID 1E over three drives of a GX3 controller in the 544-byte form: the
// level recorded as 17 over (blocks / 3) x 2 per drive; encryption, cluster
// access and spares are a BK controller's only.
TEST_F(VirtualDriveCreation, RaidOneEOnAGx3ControllerInTheExtendedForm)
{
    state().generation = "GX3";
    state().configuration = ConfigBuilder(true).array(0, 500000, {60, 61}).bytes();
    state().failures["getLDQueryList"] = 1046; // no pass-through
    const Answer answer = post(body({group("1E", {11, 12, 13}, {3},
                                           "{\"size\": {\"storage\": {\"value\": 3, \"unit\": \"GB\"}},"
                                           " \"clusterAccess\": \"EXCLUSIVE\"}",
                                           {14}, ", \"encryption\": \"FDE\"")}));
    ASSERT_EQ(201, answer.status) << text(answer.body);
    ASSERT_EQ(1u, state().added.size());
    const Bytes& sent = state().added[0];
    ASSERT_EQ(32u + 544 + 256, sent.size());
    EXPECT_EQ(544u, get(sent, 6, 2));
    EXPECT_EQ(0u, get(sent, 12, 2)) << "no spare on a GX3 controller";
    EXPECT_EQ(3u, get(sent, 32 + 8, 2));
    EXPECT_EQ(1u, get(sent, 32 + 12, 2));
    const std::size_t l = 32 + 544;
    EXPECT_EQ(0u, get(sent, l, 1)) << "the configuration's free ids when the list fails";
    EXPECT_EQ(17u, get(sent, l + 0x20, 1));
    EXPECT_EQ(0u, get(sent, l + 0x21, 1));
    EXPECT_EQ(0u, get(sent, l + 0x19, 1));
    EXPECT_EQ(0u, get(sent, l + 0x2A, 1));
    EXPECT_EQ(7u, get(sent, l + 0x23, 1));
    EXPECT_EQ(4194304u, get(sent, l + 0x48, 8)); // 6,291,456 / 3 x 2
}

// A request whose elements name no new drive group and no free space would
// create nothing: it is refused and nothing reaches the controller, where
// an empty configuration once answered 201 for no virtual drive at all.
TEST_F(VirtualDriveCreation, ARequestNamingNothingIsRefusedAndSendsNothing)
{
    state().configuration = ConfigBuilder(false).array(0, 500000, {60, 61}).bytes();
    for (
        const char* nothing : {
            R"({"parameters": []})",
            R"({"parameters": [{}]})",
            R"({"parameters": [{"driveGroup": {}}]})",
            R"({"parameters": [{"uponFreeSpace": ""}]})",
            R"({"parameters": [{"virtualDrives": []}, {"driveGroup": {}}]})",
            // A simple request whose type is not written "SIMPLE".
            R"({"type": "simple", "parameters": [{"groupId": 1, "raidId": 0, "physicalDevicePerDriveGroup": 2, "virtualDriveCount": 1}]})",
            R"({"type": "", "parameters": [{"groupId": 1}]})",
        }) {
        state().added.clear();
        const Answer answer = post(nothing);
        EXPECT_EQ(400, answer.status) << nothing << " " << text(answer.body);
        EXPECT_TRUE(state().added.empty()) << nothing;
    }
}

} // namespace
