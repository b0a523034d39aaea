// The FW-FLASH descriptor in process over a command table of its own, and
// the two pieces it is built from: the walk over an image file's component
// headers and the newest-first order of the uploaded files.
#include "plugins/firmware/FirmwareRequests.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/FirmwareImage.h"
#include "plugins/firmware/FirmwareImageHeaders.h"
#include "plugins/firmware/UploadedFiles.h"
#include "plugins/support/CommandTable.h"
#include "utils/Preferences.h"

#include <gtest/gtest.h>

#include <utime.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

using namespace firmwaretest;

// --- Images ------------------------------------------------------------------------

void putU32(std::string& image, std::size_t at, std::uint32_t value)
{
    // Least significant byte first: 0x1000 is stored as 00 10 00 00. The image must already reach
    // at least four bytes past `at`.
    for (int i = 0; i < 4; ++i) {
        image[at + i] = static_cast<char>(value >> (8 * i));
    }
}

void putText(std::string& image, std::size_t at, const std::string& text)
{
    // Overwrites in place and adds no NUL. The size stays the same only while the text fits:
    // "1234" at 0xFC just fills an image of 0x100 bytes, while a longer text would make it grow.
    image.replace(at, text.size(), text);
}

// A component header at `at`: signature, identifier, length and the offsets
// (from the header) of its build, date and time texts.
void putHeader(std::string& image, std::size_t at, const char* signature, const std::string& id,
               std::uint32_t length, std::uint32_t build, std::uint32_t date, std::uint32_t time)
{
    putText(image, at, std::string(signature, 4));
    // The identifier has 8 bytes before the length field at 0x18. It must be written before the
    // length: the ninth letter of "LONGNAMES" lands on 0x18 and is then overwritten, which leaves
    // "LONGNAME".
    putText(image, at + 0x10, id);
    putU32(image, at + 0x18, length);
    putU32(image, at + 0x1C, build);
    putU32(image, at + 0x20, date);
    putU32(image, at + 0x24, time);
}

// One component of 0x100 bytes at `at` with its texts.
void putComponent(std::string& image, std::size_t at, const char* signature, const std::string& id,
                  std::uint32_t length = 0x100)
{
    // The offsets leave 32 bytes for the build, 16 for the date and the rest for the time. Build
    // and time carry blanks that component() does not expect, so a match also proves that the
    // reader trims them.
    putHeader(image, at, signature, id, length, 0x40, 0x60, 0x70);
    putText(image, at + 0x40, " 7.1." + id + " ");
    putText(image, at + 0x60, "2026-03-01");
    putText(image, at + 0x70, "10:20:30 ");
}

std::string component(const std::string& id)
{
    // The JSON expected for a component made by putComponent() with the same identifier; date and
    // time are joined by a "T".
    return R"({"id":")" + id + R"(","build":"7.1.)" + id +
           R"(","date":"2026-03-01T10:20:30","description":""})";
}

std::string headersOf(const std::string& image)
{
    const std::string path = home() + "/image.rom";
    writeFile(path, image);
    json::Array components;
    plugins::firmware::readFWheaders(path, components);
    // text() takes an object, so the array travels as the member "c". The cut drops the 5
    // characters {"c": in front and the closing brace: {"c":[]} has 8 characters, and substr(5, 2)
    // gives [].
    json::Object wrapped;
    wrapped["c"] = components;
    const std::string all = text(wrapped);
    return all.substr(5, all.size() - 6); // the array alone
}

TEST(ImageHeaders, TheWalkOverComponentHeaders)
{
    // The first component is 0x100 bytes long, so its length field leads the walk exactly to the
    // second header at 0x100.
    std::string chain(0x200, '\0');
    putComponent(chain, 0, "BKFW", "APP");
    putComponent(chain, 0x100, "GXAP", "BIOS");

    std::string badFirst = chain;
    putText(badFirst, 0, "XXXX");
    std::string badLater = chain;
    putText(badLater, 0x100, "ZZZZ");
    // A length of 0 would lead back to the same header; the expected list holds the component
    // once, so the walk has to end there.
    std::string zeroLength = chain;
    putU32(zeroLength, 0x18, 0);
    // The length points to 0x1000 in a file of 0x100 bytes. The component itself still counts, but
    // nothing can follow it.
    std::string pastTheEnd(0x100, '\0');
    putComponent(pastTheEnd, 0, "BKFW", "APP", 0x1000);
    // A header ends at 0x28, after the time offset at 0x24, so 0x27 bytes are one too few even
    // with a valid signature.
    std::string tooShort(0x27, '\0');
    putText(tooShort, 0, "BKFW");

    // Build and date offsets lie beyond the 0x100 bytes and must read as empty texts. The time at
    // 0x50 is valid, so the joined date is "Tx": nothing, the separator, then "x".
    std::string outside(0x100, '\0');
    putHeader(outside, 0, "BKFW", "APP", 0x100, 0x5000, 0xFFFFFFF0, 0x50);
    putText(outside, 0x50, "x");
    // The 60 letters of the build are cut to 49. The date offset 0xC0 points at a NUL and gives an
    // empty text, so the joined date is "T1234".
    std::string longTexts(0x100, '\0');
    putHeader(longTexts, 0, "BKFW", "LONGNAMES", 0x100, 0x40, 0xC0, 0xFC);
    putText(longTexts, 0x40, std::string(60, 'b'));
    putText(longTexts, 0xFC, "1234"); // runs into the end of the file, no NUL

    const struct {
        const char* name;
        std::string image;
        std::string components;
    } cases[] = {
        {"a valid chain", chain, "[" + component("APP") + "," + component("BIOS") + "]"},
        {"no signature first", badFirst, "[]"},
        {"no signature later", badLater, "[" + component("APP") + "]"},
        {"a length of 0", zeroLength, "[" + component("APP") + "]"},
        {"a length past the end", pastTheEnd, "[" + component("APP") + "]"},
        {"fewer bytes than a header", tooShort, "[]"},
        {"texts outside the data", outside, R"([{"id":"APP","build":"","date":"Tx","description":""}])"},
        {"texts over 49 characters", longTexts,
         R"([{"id":"LONGNAME","build":")" + std::string(49, 'b') + R"(","date":"T1234","description":""}])"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.components, headersOf(c.image)) << c.name;
    }
    // An image that cannot be opened leaves the array empty.
    json::Array none;
    plugins::firmware::readFWheaders(home() + "/no-such-image.rom", none);
    EXPECT_TRUE(none.Empty());
}

TEST(UploadedFiles, NewestFirstThenInVisitingOrder)
{
    // The expected lists are not fully sorted: an entry newer than the current first goes to the
    // front, any other goes to the end. For 5, 3, 7, 6, 9 the list grows as 5; 5 3; 7 5 3; 7 5 3
    // 6; 9 7 5 3 6. The 6 stays behind the 3 because it is compared with the 7 alone.
    const struct {
        std::vector<int> visited;
        std::vector<int> listed;
    } cases[] = {
        {{5, 3, 7, 6, 9}, {9, 7, 5, 3, 6}},
        {{4, 4}, {4, 4}},
        {{2, 8, 8, 1}, {8, 2, 8, 1}},
    };
    for (const auto& c : cases) {
        plugins::firmware::NewestFirst files;
        for (std::size_t i = 0; i < c.visited.size(); ++i) {
            json::Object entry;
            entry["time"] = json::Number(c.visited[i]);
            entry["visit"] = json::Number(static_cast<double>(i));
            files.add(c.visited[i], entry);
        }
        std::vector<int> listed;
        for (const json::UnknownElement& entry : files.entries()) {
            listed.push_back(static_cast<int>(entry["time"].CastTo<json::Number>().Value()));
        }
        EXPECT_EQ(c.listed, listed);
    }
    // Equal times keep their visiting order.
    plugins::firmware::NewestFirst same;
    for (int visit : {0, 1}) {
        json::Object entry;
        entry["visit"] = json::Number(visit);
        same.add(4, entry);
    }
    // The second visit stays second, so an equal time must not count as newer.
    EXPECT_EQ(1, same.entries()[1]["visit"].CastTo<json::Number>().Value());
}

// --- The descriptor ----------------------------------------------------------------------

struct InfoState {
    int status = 0;
    std::string generation = "BK";
    int generationStatus = 0;
    std::uint32_t checkWord = 0;
    int calls = 0;
};

InfoState& infoState()
{
    static InfoState state;
    return state;
}

int getControllerInfo(std::uint32_t, void* info, const char*, const char*)
{
    // Counted before the outcome is decided, so failing calls count too.
    ++infoState().calls;
    drovex::MutableRecord record(info, drovex::ctrlinfo::kSize);
    // The check word is filled in even when the status reports a failure. That lets a test prove
    // that the descriptor ignores the record after a failed command.
    record.set(drovex::ctrlinfo::kImageCheckWord, infoState().checkWord);
    return infoState().status;
}

int getControllerGenName(std::uint16_t, char* generation, const char*, const char*)
{
    // Four bytes hold a name of up to three letters and its NUL; a four-letter name would arrive
    // without a terminator. The name is written even when the returned status is a failure.
    std::strncpy(generation, infoState().generation.c_str(), 4);
    return infoState().generationStatus;
}

const char* getErrorDesc(std::uint32_t)
{
    return "0x11005";
}

const _COMMAND_HELPER_INFO* infoTable()
{
    // Static, because the scoped table is given only a pointer to it. Zeroing first leaves every
    // command other than the three set below null.
    static const _COMMAND_HELPER_INFO table = [] {
        _COMMAND_HELPER_INFO t;
        std::memset(&t, 0, sizeof(t));
        t.getControllerInfo = &getControllerInfo;
        t.getControllerGenName = &getControllerGenName;
        t.getErrorDesc = &getErrorDesc;
        return t;
    }();
    return &table;
}

// Seconds since 1970 of a local date and time.
std::time_t localInstant(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: January 2026 is year 126, month 0.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

class FlashDescriptorTest : public FirmwareRequestTest {
protected:
    void SetUp() override
    {
        // The base comes first because its set-up pins the shared firmware folder; the preference
        // set at the end here has to replace that one.
        FirmwareRequestTest::SetUp();
        // The state is static and outlives each test, so settings and call count of an earlier
        // test would otherwise carry over.
        infoState() = InfoState();
        m_table.reset(new plugins::support::ScopedCommandTable(infoTable()));
        // An absolute folder of this test's own, used as it stands.
        m_folder =
            home() + "/flash-descriptor-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string folder = m_folder;
        launcher::Preferences::get_instance()->set_firmware_file_loc(folder);
    }
    void TearDown() override
    {
        m_table.reset();
        FirmwareRequestTest::TearDown();
    }

    // An upload <folder>/<last digit>/<id> last written at `written`.
    void upload(const std::string& id, const std::string& image, std::time_t written)
    {
        // The sub-folder is the identifier's last digit: 0000000013 is stored as 3/0000000013.
        const std::string path = m_folder + "/" + id.substr(id.size() - 1) + "/" + id;
        writeFile(path, image);
        const utimbuf times{written, written};
        // Set after the file is written, since writing would move the modification time to now.
        ASSERT_EQ(0, ::utime(path.c_str(), &times));
    }

    Answer describe(const std::string& controller = "0")
    {
        return run("GET", PREFIX + "/servers/0/controllers/" + controller + "/operations/fw-flash", "");
    }

    std::unique_ptr<plugins::support::ScopedCommandTable> m_table;
    std::string m_folder;
};

TEST_F(FlashDescriptorTest, TheDescriptorListsTheUploadsNewestFirst)
{
    std::string image(0x100, '\0');
    putComponent(image, 0, "BKFW", "APP");
    // The newest file lies in sub-folder 3, the two older ones share sub-folder 0. Only this one
    // starts with a component header, so only its entry is expected to have imageComponents.
    upload("0000000013", image, localInstant(2026, 1, 2, 3, 4, 5));
    upload("0000000010", "no image", localInstant(2025, 11, 12, 13, 14, 15));
    upload("0000000020", "older", localInstant(2025, 1, 1, 0, 0, 1));
    const Answer answer = describe();
    ASSERT_EQ(200, answer.status) << text(answer.body);
    // The whole text is compared, so the order of the members matters as well. Dates and times
    // carry no leading zeros: 03:04:05 on 2 January appears as 2026-1-2T3:4:5.
    EXPECT_EQ(R"({"status":[{"code":0,"description":"success"}],"value":{)"
              R"("self":{"uri":"/api/servers/0/controllers/0/operations/FW-FLASH","type":"OPERATION"},)"
              R"("upon":{"uri":"/api/servers/0/controllers/0","type":"CONTROLLER"},)"
              R"("properties":{"type":"FW-FLASH","subType":"NONE","action":["START"],"isAllowed":[true],)"
              R"("isRebootRequired":[false],"isProgressAvailable":false,"state":"NONE"},)"
              R"("parameters":{"availableFiles":[)"
              R"({"id":"0000000013","name":"0000000013","time":"2026-1-2T3:4:5","imageComponents":[)" +
                  component("APP") +
                  R"(]},)"
                  R"({"id":"0000000010","name":"0000000010","time":"2025-11-12T13:14:15"},)"
                  R"({"id":"0000000020","name":"0000000020","time":"2025-1-1T0:0:1"}]}}})",
              text(answer.body));
    // One descriptor may ask the controller for its information only once.
    EXPECT_EQ(1, infoState().calls);
}

TEST_F(FlashDescriptorTest, RebootOnlyForTheChipThatNeedsIt)
{
    const struct {
        const char* name;
        int status;
        std::uint32_t checkWord;
        bool reboot;
    } cases[] = {
        {"the chip code", 0, drovex::fwimage::kRebootChipCode, true},
        {"another chip", 0, 0x12345678, false},
        {"the controller command fails", 5, drovex::fwimage::kRebootChipCode, false},
    };
    for (const auto& c : cases) {
        infoState().status = c.status;
        infoState().checkWord = c.checkWord;
        const Answer answer = describe();
        EXPECT_EQ(200, answer.status) << c.name;
        EXPECT_EQ(c.reboot, answer.body["value"]["properties"]["isRebootRequired"][std::size_t{0}]
                                .CastTo<json::Boolean>()
                                .Value())
            << c.name;
        EXPECT_TRUE(answer.body["value"]["parameters"]["availableFiles"].CastTo<json::Array>().Empty())
            << "no uploads in a missing folder";
    }
}

// The flash of the GX3 line takes an image type; the descriptor offers its
// range there, and nowhere else (nor where the family cannot be read).
TEST_F(FlashDescriptorTest, TheImageTypeIsOfferedWhereTheFlashNeedsIt)
{
    // Of the names read successfully here, only BK goes without the range. The last case supplies
    // GX3 together with a failure status, so the name must be ignored.
    const struct {
        const char* generation;
        int status;
        const char* parameters;
    } cases[] = {
        {"BK", 0, R"({"availableFiles":[]})"},
        {"GX3", 0, R"({"availableFiles":[],"imageType":{"min":0,"max":255}})"},
        {"GX2", 0, R"({"availableFiles":[],"imageType":{"min":0,"max":255}})"},
        {"ZQ", 0, R"({"availableFiles":[],"imageType":{"min":0,"max":255}})"},
        {"GX3", 5, R"({"availableFiles":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.generation);
        infoState().generation = c.generation;
        infoState().generationStatus = c.status;
        const Answer answer = describe();
        ASSERT_EQ(200, answer.status) << text(answer.body);
        EXPECT_EQ(c.parameters, text(answer.body["value"]["parameters"]));
    }
}

TEST_F(FlashDescriptorTest, BadControllerIdsAndAMissingRepository)
{
    const struct {
        const char* controller;
        int status;
        double code;
    } cases[] = {
        {"1a", 404, 69633},
        {"65536", 404, 69633}, // above a controller index: never wraps to controller 0
        {"4294967296", 404, 69633},
    };
    for (const auto& c : cases) {
        const Answer answer = describe(c.controller);
        EXPECT_EQ(c.status, answer.status) << c.controller;
        EXPECT_EQ(c.code, code(answer.body)) << c.controller;
    }
    // The bad identifiers must be turned down before any controller is asked.
    EXPECT_EQ(0, infoState().calls);
    // The identifier is valid from here on, so the 500 comes from the missing table and not from
    // the path.
    m_table.reset(new plugins::support::ScopedCommandTable(nullptr));
    const Answer missing = describe();
    EXPECT_EQ(500, missing.status);
    EXPECT_EQ(5057, code(missing.body));
}

} // namespace
