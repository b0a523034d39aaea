// The SSD-cache virtual drive, POST .../virtualdrives with a "TORVANE2"
// drive, in process over the drive-group tests' command table: the
// configuration sent compared byte for byte with one laid out by hand, the
// level, qualifier and cache-policy rules, the target ids when the in-use
// list cannot be read, and every refusal with nothing sent.
#include "drivegroup/ArrayScanFixture.h"
#include "drivegroup/ConfigBuilder.h"

#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using drivegrouptest::Answer;
using drivegrouptest::ArrayScanFixture;
using drivegrouptest::ConfigBuilder;
using drivegrouptest::FakeDrive;
using drivegrouptest::LdSpec;
using Bytes = std::vector<std::uint8_t>;

const std::string CREATE = "/servers/0/controllers/0/virtualdrives";

// Turns a request literal into the json::Object that post() hands on, so each test can keep its
// body as readable text.
json::Object parseText(const std::string& text)
{
    std::istringstream in(text);
    json::Object object;
    json::Reader::Read(object, in);
    return object;
}

// Writes the low `width` bytes of `value` lowest byte first; higher bits are dropped. 288 (0x120)
// in two bytes becomes 0x20, 0x01. The checked at() makes an offset past the end throw, so a wrong
// layout fails the test and does not write outside the buffer.
void put(Bytes& b, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t i = 0; i < width; ++i) {
        b.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The inverse of put() for fields of up to eight bytes. Each byte is widened to 64 bits before its
// shift, because bytes from the fifth on would otherwise be shifted past the width of an int.
std::uint64_t get(const Bytes& b, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= std::uint64_t(b.at(offset + i)) << (8 * i);
    }
    return value;
}

// The quotes are part of the result, so it can be pasted into JSON as a string value. The prefix
// is read from the preferences on each call and not written out here.
std::string driveUri(int d)
{
    return "\"" + launcher::Preferences::get_instance()->get_uri_prefix() +
           "/servers/0/controllers/0/physicaldevices/" + std::to_string(d) + "\"";
}

// Puts a comma before each entry but the first; an empty list gives an empty string, and so
// "physicalDevices": [] in the request.
std::string uriList(const std::vector<int>& drives)
{
    std::string list;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        list += (i ? "," : "") + driveUri(drives[i]);
    }
    return list;
}

// An SSD-cache virtual drive of `name` and write policy `write`.
std::string cacheDrive(const std::string& name, const std::string& write = "WRITE-BACK")
{
    // Both arguments go in unescaped, so neither may hold a quote or a backslash. The writePolicy
    // key is sent whatever `write` is.
    return "{\"name\": \"" + name + "\", \"type\": \"TORVANE2\", \"setting\": {\"writePolicy\": \"" + write +
           "\"}}";
}

// The request: one drive group of `drives` in spans `spans` (the JSON
// list's inside), the virtual drives and the spares.
std::string ssdRequest(const std::string& level, const std::vector<int>& drives, const std::string& spans,
                       const std::string& virtualDrives, const std::vector<int>& spares = {})
{
    std::string spareList;
    for (std::size_t k = 0; k < spares.size(); ++k) {
        spareList += std::string(k ? "," : "") + "{\"physicalDevice\": " + driveUri(spares[k]) + "}";
    }
    // `spans` is pasted as it stands and not built from numbers, which lets the refusal table send
    // 2.5 or a quoted "2". The "spares" list is present even when there are none.
    return "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"" + level + "\", \"physicalDevices\": [" +
           uriList(drives) + "], \"spanDrives\": [" + spans + "]}, \"virtualDrives\": [" + virtualDrives +
           "], \"spares\": [" + spareList + "]}]}";
}

// A Brimlok controller in the 288-byte form: array 0 over drives 20, 21
// with logical drive 0; drives 8 to 15 unconfigured, 9 the smallest; the
// controller lists target id 1 in use.
class SsdCacheCreation : public ArrayScanFixture {
protected:
    void SetUp() override
    {
        ArrayScanFixture::SetUp();
        // Drive 9 alone is 100 blocks smaller, so an expected size of 1,000,000 shows that the
        // smallest member was taken and not the first. The sequence number is 0x100 plus the id,
        // 0x108 for drive 8, so the two fields cannot be mistaken for each other in the bytes
        // sent.
        for (std::uint16_t d = 8; d <= 15; ++d) {
            FakeDrive drive;
            drive.sizeInBlocks = d == 9 ? 1000000 : 1000100;
            drive.sequence = static_cast<std::uint16_t>(0x100 + d);
            state().drives[d] = drive;
        }
        // Array reference 0 and target id 0 are taken here and id 1 by the list below, so a new
        // group begins at reference 1 and target id 2. The ids expected in the tests rest on this.
        state().configuration = ConfigBuilder()
                                    .array(0, 500000, {20, 21})
                                    .logicalDrive(LdSpec::of(0, 1, 2).span(0, 0, 1000))
                                    .bytes();
        state().usedTargetIds = {1};
    }

    Answer post(const std::string& text) { return request(CREATE, http::RestApi::POST, parseText(text)); }

    // Posts `text`, expects 201 {0, "success"} and returns the configuration sent.
    Bytes created(const std::string& text, const std::string& what)
    {
        // Several tests call this more than once; without the clear, the count of one below would
        // include earlier configurations.
        state().added.clear();
        const Answer answer = post(text);
        // The parameter hides the fixture's text(), hence this->. The checks are EXPECT and not
        // ASSERT because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_EQ(201, answer.status) << what << ": " << this->text(answer.body);
        if (answer.status != 201) {
            // 32 zero bytes, the length of a header, stand in for the configuration when nothing
            // usable was sent. Callers check the size before they read records, so they stop
            // there.
            return Bytes(32, 0);
        }
        EXPECT_EQ(0u, code(answer.body)) << what;
        EXPECT_EQ("success", description(answer.body)) << what;
        EXPECT_EQ(1u, state().added.size()) << what;
        return state().added.empty() ? Bytes(32, 0) : state().added.back();
    }
};

TEST_F(SsdCacheCreation, OneSpanOfTwoDrivesIsSentAsLaidOutByHand)
{
    const Bytes sent = created(ssdRequest("1", {8, 9}, "2", cacheDrive("cache1")), "RAID 1 cache");

    // A 32-byte header, one 288-byte array and one 256-byte logical drive: 576 bytes. All start as
    // zero, so the comparison also holds every field not set below to zero.
    Bytes expected(32 + 288 + 256, 0);
    put(expected, 0, 4, expected.size());
    put(expected, 4, 2, 1);   // one array
    put(expected, 6, 2, 288); // in the form of the configuration read
    put(expected, 8, 2, 1);   // one logical drive
    put(expected, 10, 2, 256);
    // The size of a spare record is sent even without spares; their count at offset 12 stays 0.
    put(expected, 14, 2, 40);
    const std::size_t a = 32;
    put(expected, a + 0, 8, 1000000); // the smaller drive
    put(expected, a + 8, 1, 2);
    put(expected, a + 10, 2, 1); // the first free reference
    // Member entries take 8 bytes each from offset 32 of the array record, the drive id first and
    // its sequence number after it. Drive 9 is thus at a + 40 with 0x109.
    for (int j = 0; j < 2; ++j) {
        put(expected, a + 32 + 8 * j, 2, 8 + j);
        put(expected, a + 34 + 8 * j, 2, 0x108 + j);
        put(expected, a + 36 + 8 * j, 1, 24);
    }
    const std::size_t l = 32 + 288;
    put(expected, l + 0x00, 1, 2); // 0 configured, 1 listed in use
    const std::string name = "cache1";
    for (std::size_t c = 0; c < name.size(); ++c) {
        put(expected, l + 4 + c, 1, static_cast<std::uint8_t>(name[c]));
    }
    put(expected, l + 0x14, 1, 1); // write back
    put(expected, l + 0x20, 1, 1); // RAID 1
    // The request names no stripe size, so this is the value the creation picks itself: code 7,
    // 2^7 = 128 blocks of 512 bytes.
    put(expected, l + 0x23, 1, 7); // 64 KiB
    // Drives per span, followed by the number of spans; the two-span test reads 2 and 2 from the
    // same places.
    put(expected, l + 0x24, 1, 2);
    put(expected, l + 0x25, 1, 1);
    put(expected, l + 0x26, 1, 3);
    put(expected, l + 0x2F, 1, 1);      // the SSD-cache flag
    // 1,000,000 / 128 is 7812.5, and 7812 x 128 = 999,936. Only the span is rounded; the array
    // record above keeps the full 1,000,000. The span's start block at l + 0x40 stays 0.
    put(expected, l + 0x48, 8, 999936); // 1,000,000 down to a multiple of 128
    put(expected, l + 0x50, 2, 1);
    // The sizes must agree before the loop, which indexes both buffers by the expected length. The
    // casts to int make a mismatch print as a number and not as a character.
    ASSERT_EQ(expected.size(), sent.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(int(expected[i]), int(sent[i])) << "byte " << i;
    }
}

TEST_F(SsdCacheCreation, LevelQualifierAndCachePolicyRules)
{
    const std::size_t l1 = 32 + 288; // the logical drive after one array
    // Each case has a single span, so one array record comes before the logical drive and l1 fits
    // them all. `prl`, `rlq`, `drivesPerSpan` and `cache` are the bytes expected at 0x20, 0x21,
    // 0x24 and 0x14 of the logical drive. Forced write back gives 17, which is the 1 of plain
    // write back plus 16.
    struct Case {
        const char* what;
        std::string level;
        std::vector<int> drives;
        std::string spans;
        std::string write;
        unsigned prl, rlq, drivesPerSpan, cache;
    } cases[] = {
        {"RAID 1 over 4 is 1E", "1", {8, 9, 10, 11}, "4", "WRITE-BACK", 17, 0, 4, 1},
        {"RAID 1 over 2", "1", {8, 9}, "2", "WRITE-THRU", 1, 0, 2, 0},
        {"RAID 5 qualifier 3", "5", {8, 9, 10}, "3", "WRITE-BACK", 5, 3, 3, 1},
        {"RAID 0", "0", {8, 9}, "2", "WRITE-BACK", 0, 0, 2, 1},
        {"forced write back masked", "1", {8, 9}, "2", "FORCED-WRITE-BACK", 1, 0, 2, 17},
        {"no write policy", "1", {8, 9}, "2", "", 1, 0, 2, 0},
    };
    for (const Case& c : cases) {
        const Bytes sent = created(ssdRequest(c.level, c.drives, c.spans, cacheDrive("c", c.write)), c.what);
        ASSERT_EQ(l1 + 256, sent.size()) << c.what;
        EXPECT_EQ(c.prl, sent.at(l1 + 0x20)) << c.what;
        EXPECT_EQ(c.rlq, sent.at(l1 + 0x21)) << c.what;
        EXPECT_EQ(c.drivesPerSpan, sent.at(l1 + 0x24)) << c.what;
        EXPECT_EQ(c.drivesPerSpan, sent.at(32 + 8)) << c.what << ": the array's drive count";
        EXPECT_EQ(c.cache, sent.at(l1 + 0x14)) << c.what;
        // The stripe code and the SSD-cache flag must not change with the level or the write
        // policy, so they are constants here and not columns of the table.
        EXPECT_EQ(7u, sent.at(l1 + 0x23)) << c.what;
        EXPECT_EQ(1u, sent.at(l1 + 0x2F)) << c.what;
    }
}

TEST_F(SsdCacheCreation, TwoSpansTwoSparesAndTwoDrives)
{
    // Span 0 takes drives 8, 9 and span 1 drives 10, 11; both spares serve both arrays.
    const Bytes sent = created(
        ssdRequest("1", {8, 9, 10, 11}, "2, 2", cacheDrive("a") + "," + cacheDrive("b"), {12, 13}), "[2,2]");
    // 32 + 576 + 512 + 80 = 1,200 bytes: header, arrays, logical drives, spares, in that order.
    // The offsets computed below depend on it.
    ASSERT_EQ(32u + 2 * 288 + 2 * 256 + 2 * 40, sent.size());
    EXPECT_EQ(2u, get(sent, 4, 2));
    EXPECT_EQ(2u, get(sent, 8, 2));
    EXPECT_EQ(2u, get(sent, 12, 2));
    for (unsigned s = 0; s < 2; ++s) {
        const std::size_t a = 32 + 288 * s;
        EXPECT_EQ(1u + s, get(sent, a + 10, 2)) << "array " << s;
        EXPECT_EQ(8u + 2 * s, get(sent, a + 32, 2)) << "array " << s;
        EXPECT_EQ(9u + 2 * s, get(sent, a + 40, 2)) << "array " << s;
    }
    // Id 0 is configured and id 1 listed in use, so the two drives take the next free ones in
    // request order.
    const unsigned targetIds[] = {2, 3};
    for (unsigned v = 0; v < 2; ++v) {
        const std::size_t l = 32 + 2 * 288 + 256 * v;
        EXPECT_EQ(targetIds[v], sent.at(l)) << "drive " << v;
        EXPECT_EQ(1u, sent.at(l + 0x20)) << "drive " << v;
        EXPECT_EQ(2u, sent.at(l + 0x24)) << "drive " << v;
        EXPECT_EQ(2u, sent.at(l + 0x25)) << "drive " << v;
        // Span entries are 24 bytes each from l + 0x40: start block, block count at + 8, array
        // reference at + 16. The drives of span 1 hold 1,000,100 blocks, which alone would round
        // to 1,000,064; 999,936 is expected for both spans, so the group's smallest drive, 9, sets
        // the size of each.
        for (unsigned s = 0; s < 2; ++s) {
            const std::size_t span = l + 0x40 + 24 * s;
            EXPECT_EQ(0u, get(sent, span, 8)) << "drive " << v << " span " << s;
            EXPECT_EQ(999936u, get(sent, span + 8, 8)) << "every span rounded: drive " << v << " span " << s;
            EXPECT_EQ(1u + s, get(sent, span + 16, 2)) << "drive " << v << " span " << s;
        }
    }
    // Spare records follow the last logical drive. Byte 7 counts the arrays served, and their
    // references, 1 and 2, follow from offset 8.
    for (unsigned k = 0; k < 2; ++k) {
        const std::size_t sp = 32 + 2 * 288 + 2 * 256 + 40 * k;
        EXPECT_EQ(12u + k, get(sent, sp, 2)) << "spare " << k;
        EXPECT_EQ(0x10Cu + k, get(sent, sp + 2, 2)) << "spare " << k;
        EXPECT_EQ(1u, sent.at(sp + 4)) << "dedicated";
        EXPECT_EQ(2u, sent.at(sp + 7)) << "spare " << k;
        EXPECT_EQ(1u, get(sent, sp + 8, 2)) << "spare " << k;
        EXPECT_EQ(2u, get(sent, sp + 10, 2)) << "spare " << k;
    }
}

TEST_F(SsdCacheCreation, ExtendedFormAndAnEntryWithoutVirtualDrives)
{
    // The array record sent has to take the form of the configuration read, so the builder's
    // extended form makes it 544 bytes long.
    state().configuration = ConfigBuilder(true)
                                .array(0, 500000, {20, 21})
                                .logicalDrive(LdSpec::of(0, 1, 2).span(0, 0, 1000))
                                .bytes();
    Bytes sent = created(ssdRequest("1", {8, 9}, "2", cacheDrive("x")), "544 form");
    ASSERT_EQ(32u + 544 + 256, sent.size());
    EXPECT_EQ(544u, get(sent, 6, 2));
    EXPECT_EQ(2u, get(sent, 32 + 8, 2));
    // The reference is at offset 12 of the extended record, not at 10 as in the 288-byte one.
    EXPECT_EQ(1u, get(sent, 32 + 12, 2));
    EXPECT_EQ(1u, sent.at(32 + 544 + 0x2F));

    // The drive group comes from the first element that names one; its
    // empty "virtualDrives" gives the arrays and spares alone.
    sent = created("{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": [" +
                       uriList({8, 9}) + "], \"spanDrives\": [2]}, \"spares\": [{\"physicalDevice\": " +
                       driveUri(12) + "}]}, {\"virtualDrives\": [" + cacheDrive("y") + "]}]}",
                   "no virtual drives");
    // 616 bytes in all: no 256-byte record is added for the drive "y" of the second element.
    ASSERT_EQ(32u + 544 + 40, sent.size());
    EXPECT_EQ(0u, get(sent, 8, 2));
    EXPECT_EQ(1u, get(sent, 12, 2));
}

// When the controller cannot list the target ids in use, each logical drive
// still gets an id of its own from the configuration's free ones.
TEST_F(SsdCacheCreation, WithoutTheInUseListEveryDriveGetsItsOwnTargetId)
{
    // The fixture still holds id 1 as in use, but the failing call keeps that from the creation.
    // Only id 0 of the configuration counts, so the drives get 1, 2 and 3.
    state().failures["getLDQueryList"] = 1046;
    const Bytes sent =
        created(ssdRequest("1", {8, 9}, "2", cacheDrive("a") + "," + cacheDrive("b") + "," + cacheDrive("c")),
                "three drives");
    ASSERT_EQ(32u + 288 + 3 * 256, sent.size());
    for (unsigned v = 0; v < 3; ++v) {
        EXPECT_EQ(1u + v, sent.at(32 + 288 + 256 * v)) << "drive " << v;
    }
}

TEST_F(SsdCacheCreation, RefusalsAnswerAndSendNothing)
{
    const std::string one = cacheDrive("c");
    // 33 ids that SetUp does not add. The answer expected is the 404 of a layout rule and not the
    // 500 of an unknown member, so the span's length is judged before the drives are looked up.
    std::vector<int> many;
    for (int d = 100; d < 133; ++d) {
        many.push_back(d);
    }
    // Rules on the layout answer 404, values of the wrong type or an unknown word 408 without a
    // body, an unknown member 500 and an unknown spare 400. The span rows each isolate one rule
    // over four drives: "3, 1" adds up to four but differs, "3, 3" asks for six, and "1, 1" uses
    // only two.
    struct Case {
        const char* what;
        std::string body;
        int status;
        std::int64_t code; // -1: no status object
        const char* description;
    } cases[] = {
        {"no spans", ssdRequest("1", {8, 9}, "", one), 404, 2, "Invalid Input"},
        {"no drives", ssdRequest("1", {}, "2", one), 404, 2, "Invalid Input"},
        {"no drive group", "{\"parameters\": [{\"driveGroup\": {}, \"virtualDrives\": [" + one + "]}]}", 404,
         2, "Invalid Input"},
        {"nine spans", ssdRequest("0", {8, 9, 10, 11, 12, 13, 14, 15, 16}, "1,1,1,1,1,1,1,1,1", one), 404, 2,
         "Invalid Input"},
        {"33 drives in a span", ssdRequest("0", many, "33", one), 404, 2, "Invalid Input"},
        {"spans that differ", ssdRequest("1", {8, 9, 10, 11}, "3, 1", one), 404, 2, "Invalid Input"},
        {"more span drives than drives", ssdRequest("1", {8, 9, 10, 11}, "3, 3", one), 404, 2,
         "Invalid Input"},
        {"fewer span drives than the records take", ssdRequest("1", {8, 9, 10, 11}, "1, 1", one), 404, 2,
         "Invalid Input"},
        {"name of 16 characters", ssdRequest("1", {8, 9}, "2", cacheDrive("sixteen-letters!")), 404, 2,
         "Invalid Input"},
        {"RAID 1 over 3", ssdRequest("1", {8, 9, 10}, "3", one), 404, 2, "Invalid Input"},
        {"a fraction of a drive in a span", ssdRequest("1", {8, 9}, "2.5", one), 404, 2, "Invalid Input"},
        {"a member drive as its spare", ssdRequest("1", {8, 9}, "2", one, {9}), 404, 2, "Invalid Input"},
        {"span count no number", ssdRequest("1", {8, 9}, "\"2\"", one), 408, -1, ""},
        {"unknown write policy", ssdRequest("1", {8, 9}, "2", cacheDrive("c", "SOMETIMES")), 408, -1, ""},
        {"unknown member drive", ssdRequest("1", {8, 99}, "2", one), 500, 1,
         "Problem getting PD Information"},
        {"unknown spare", ssdRequest("1", {8, 9}, "2", one, {98}), 400, 1,
         "Error fethcing Spare PD information"},
    };
    for (const Case& c : cases) {
        state().added.clear();
        const Answer answer = post(c.body);
        EXPECT_EQ(c.status, answer.status) << c.what << ": " << text(answer.body);
        if (c.code < 0) {
            // For these rows the body itself must be empty; the row's description is not compared.
            EXPECT_TRUE(answer.body.Empty()) << c.what << ": " << text(answer.body);
        } else if (answer.body.Find("status") != answer.body.end()) {
            EXPECT_EQ(std::uint64_t(c.code), code(answer.body)) << c.what;
            EXPECT_EQ(c.description, description(answer.body)) << c.what;
        } else {
            // A body without a status is reported here, so code() and description() are called
            // only when there is one to read.
            ADD_FAILURE() << c.what << ": no status object";
        }
        EXPECT_TRUE(state().added.empty()) << c.what;
    }
}

TEST_F(SsdCacheCreation, ControllerStateRefusals)
{
    // This local hides the fixture's request(), so the test sends through post().
    const std::string request = ssdRequest("1", {8, 9}, "2", cacheDrive("c"));
    // Sends the same valid request each time, so a refusal can only come from the controller state
    // set up just before the call.
    const auto expectRefused = [&](const char* what, int status, std::uint64_t expectedCode,
                                   const std::string& expectedText) {
        state().added.clear();
        const Answer answer = post(request);
        EXPECT_EQ(status, answer.status) << what << ": " << text(answer.body);
        EXPECT_EQ(expectedCode, code(answer.body)) << what;
        EXPECT_EQ(expectedText, description(answer.body)) << what;
        EXPECT_TRUE(state().added.empty()) << what;
    };

    // The steps of this test share one fixture state, so the generation is put back before the
    // next one.
    state().generation = "GX3";
    expectRefused("not a Brimlok controller", 400, 69637, "Operation is either not allowed or not supported");
    state().generation = "BK";

    ConfigBuilder fullIds;
    fullIds.array(0, 500000, {20, 21});
    // Ids 0 to 255 are all the values the one-byte target id can hold.
    for (int tid = 0; tid < 256; ++tid) {
        fullIds.logicalDrive(LdSpec::of(static_cast<std::uint8_t>(tid), 0, 2).span(0, 0, 1));
    }
    state().configuration = fullIds.bytes();
    expectRefused("every target id in use", 400, 1, "Maximum volume already configured");

    ConfigBuilder fullRefs;
    // Each array has a drive of its own, 100 to 355, and there is no logical drive, so this
    // refusal comes from the references and not from the target ids, though its text is the same.
    for (int ref = 0; ref < 256; ++ref) {
        fullRefs.array(static_cast<std::uint16_t>(ref), 1000, {static_cast<std::uint16_t>(100 + ref)});
    }
    state().configuration = fullRefs.bytes();
    expectRefused("every array reference in use", 400, 1, "Maximum volume already configured");

    // Ids 0 and 1 configured, 2 to 254 listed in use: one id left for two drives.
    ConfigBuilder twoIds;
    twoIds.array(0, 500000, {20, 21});
    twoIds.logicalDrive(LdSpec::of(0, 1, 2).span(0, 0, 1));
    state().configuration = twoIds.bytes();
    state().usedTargetIds.clear();
    for (int tid = 2; tid < 255; ++tid) {
        state().usedTargetIds.push_back(static_cast<std::uint8_t>(tid));
    }
    // expectRefused() always posts a single drive, which the one free id, 255, would satisfy, so
    // the two-drive request is posted and checked by hand.
    state().added.clear();
    Answer answer = post(ssdRequest("1", {8, 9}, "2", cacheDrive("a") + "," + cacheDrive("b")));
    EXPECT_EQ(400, answer.status) << text(answer.body);
    EXPECT_EQ(1u, code(answer.body));
    EXPECT_TRUE(state().added.empty());

    // The member drive unreadable in the extended form raises the creation's exception.
    state().usedTargetIds = {1};
    state().configuration = ConfigBuilder(true).bytes();
    // With the 288-byte form the same unknown drive answers 500, as in the refusal table; the form
    // of the configuration read decides which error comes out.
    answer = post(ssdRequest("1", {8, 99}, "2", cacheDrive("c")));
    EXPECT_EQ(408, answer.status) << text(answer.body);
    EXPECT_EQ(1u, code(answer.body));
    EXPECT_EQ("Error. Problem getting Pd Info", description(answer.body));
    EXPECT_NE("", reason(answer.body));
    EXPECT_TRUE(state().added.empty());

    // The configuration read and the add failing: the controller's status as the code.
    state().configuration = ConfigBuilder().bytes();
    state().failures["getConfigurationData"] = 3;
    answer = post(request);
    EXPECT_EQ(500, answer.status) << text(answer.body);
    // The injected status 3 comes back with 0x10000 added.
    EXPECT_EQ(0x10003u, code(answer.body));
    EXPECT_TRUE(state().added.empty());
    // Without this the configuration read would go on failing and the add would not be reached.
    state().failures.clear();
    state().failures["addConfigurationData"] = 3;
    answer = post(request);
    EXPECT_EQ(500, answer.status) << text(answer.body);
    EXPECT_EQ(0x10003u, code(answer.body));
    // Unlike the refusals above, the configuration was sent before the controller turned it down,
    // so one is recorded.
    EXPECT_EQ(1u, state().added.size());
}

} // namespace
