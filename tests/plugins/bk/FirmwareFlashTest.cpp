// The firmware flash handler in process over a command table of its own:
// the rows of the flash failure table (HTTP status, status array, uploaded
// file kept or deleted, local or remote flash, reset), and two flashes of
// one controller at once.
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/UploadRecords.h"
#include "support/InProcessRequest.h"
#include "support/PluginTestSetUp.h"
#include "support/TempHome.h"
#include "support/WaitFor.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using http::HTTPCommand;
using http::RestApi;

// Requests are posted in process to the fw-flash route, and the handler behind it calls the
// function table built here instead of a real controller. The stubs answer from one shared
// FlashTableState and write down what they were called with, so a test sets the state, stores an
// upload, posts, and then compares the answer, the counters and the file on disk. SetUp installs
// the table and opens a session before a test; loops over cases reset the state themselves. The
// last test also uses the state's mutex and condition variable to hold one flash open while a
// second is tried. REMOTE is the server id that leads to the remote flash function, where "0"
// leads to the local one.
const char* const REMOTE = "AB:CD:EF:01:02:03";

// What the table answers and what it saw.
struct FlashTableState {
    // The four statuses are what the stubs return; 0 lets the handler go on to its next step.
    int infoStatus = 0;
    int defaultsStatus = 0;
    int flashStatus = 0;
    int resetStatus = 0;
    // Reported in the controller information. With false, a successful flash is expected to be
    // followed by one call of resetController.
    bool selfReset = true;
    // Version of the installed APP component. An image carrying the same text gets the "same
    // version" answer, code 33044.
    std::string appVersion = "50.1.0-0001";
    int localFlashes = 0;
    int remoteFlashes = 0;
    int resets = 0;
    std::uint8_t mode = 0;
    // Starts at a value the handler is not expected to pass, so a later 0 shows that a flash call
    // really stored it. The same holds for mode, which starts at 0 and is expected to become 1.
    std::uint8_t flag = 0xFF;
    std::uint32_t imageSize = 0;
    std::string generation = "BK";
    // When set, a flash waits until `release` is true.
    bool hold = false;
    // True while a call is inside flash(); the test thread waits for it to know that the first
    // flash has got that far.
    bool inFlash = false;
    bool release = false;
    // Guards the fields that flash() writes and the hold and release handshake; `changed` is
    // signalled under it.
    std::mutex mutex;
    std::condition_variable changed;
};

FlashTableState& flashState()
{
    // One object for the whole process, because the table holds plain function pointers that have
    // no other way to reach a test's data.
    static FlashTableState state;
    return state;
}

int getControllerInfo(std::uint32_t, void* buffer, const char*, const char*)
{
    FlashTableState& s = flashState();
    // A failing read returns before the buffer is touched, so the handler gets a status and no
    // record.
    if (s.infoStatus != 0) {
        return s.infoStatus;
    }
    drovex::MutableRecord info(buffer, drovex::ctrlinfo::kSize);
    // Two components are reported with APP in the second slot, so its version is found only by
    // going past the BIOS entry.
    info.set(drovex::ctrlinfo::kImageComponentCount, 2);
    info.setText(drovex::ctrlinfo::kImageComponents + drovex::ctrlinfo::kImageComponentName.offset,
                 drovex::ctrlinfo::kImageComponentName.width, "BIOS");
    // Start of the second entry: the start of the component array plus the size of one entry. The
    // field offsets below are relative to it.
    const std::size_t app = drovex::ctrlinfo::kImageComponents + drovex::ctrlinfo::kImageComponentSize;
    info.setText(app + drovex::ctrlinfo::kImageComponentName.offset,
                 drovex::ctrlinfo::kImageComponentName.width, "APP ");
    info.setText(app + drovex::ctrlinfo::kImageComponentVersion.offset,
                 drovex::ctrlinfo::kImageComponentVersion.width, s.appVersion);
    info.setFlag(drovex::ctrlinfo::kHwPresentMemory, true);
    info.setFlag(drovex::ctrlinfo::kAdapterOperations2SupportResetNow, s.selfReset);
    return 0;
}

int getControllerGenName(std::uint16_t, char* generation, const char*, const char*)
{
    // Copies at most four bytes and fills the rest with NULs, so "BK" and "GX3" arrive terminated.
    // A name of four characters would arrive without its NUL.
    std::strncpy(generation, flashState().generation.c_str(), 4);
    return 0;
}

int getMfcDefaults(std::uint32_t, void*, const char*, const char*)
{
    // Just the status is given; the caller's buffer stays as it was.
    return flashState().defaultsStatus;
}

// Shared body of the local and remote stubs. It counts the call, keeps its arguments, announces
// that it is inside, and returns flashStatus once it may leave.
int flash(bool remote, const void*, std::uint32_t size, std::uint8_t mode, std::uint8_t flag)
{
    FlashTableState& s = flashState();
    std::unique_lock<std::mutex> lock(s.mutex);
    (remote ? s.remoteFlashes : s.localFlashes)++;
    s.mode = mode;
    s.flag = flag;
    s.imageSize = size;
    s.inFlash = true;
    s.changed.notify_all();
    // Returns at once unless hold is set. While it waits the mutex is free, which lets the test
    // thread see inFlash and set release; the predicate also covers a release that came before the
    // wait.
    s.changed.wait(lock, [&s] { return !s.hold || s.release; });
    s.inFlash = false;
    return s.flashStatus;
}

int flashFirmware(std::uint32_t, const void* image, std::uint32_t size, std::uint8_t mode, std::uint8_t flag,
                  const char*, const char*)
{
    return flash(false, image, size, mode, flag);
}

int flashFirmwareUsingDCMD(std::uint32_t, const void* image, std::uint32_t size, std::uint8_t mode,
                           std::uint8_t flag, const char*, const char*)
{
    return flash(true, image, size, mode, flag);
}

int resetController(std::uint32_t, const char*, const char*)
{
    // Counted before the status is returned, so a failing reset would count as well.
    flashState().resets++;
    return flashState().resetStatus;
}

const char* getErrorDesc(std::uint32_t status)
{
    // Two statuses have texts of their own, which lets a test see that the description came from
    // this table. Any other status, such as 9999, gives "Error".
    switch (status) {
    case 5:
        return "0x11005";
    case 105:
        return "0x11007";
    default:
        return "Error";
    }
}

const _COMMAND_HELPER_INFO* flashTable()
{
    // Built once, on the first call, and kept until the process ends, so the pointer handed out
    // stays valid for all tests.
    static const _COMMAND_HELPER_INFO table = [] {
        _COMMAND_HELPER_INFO t;
        // Entries not assigned below stay null. A handler that starts to use another table
        // function needs a stub for it here.
        std::memset(&t, 0, sizeof(t));
        t.getControllerInfo = &getControllerInfo;
        t.getControllerGenName = &getControllerGenName;
        t.getMfcDefaults = &getMfcDefaults;
        t.flashFirmware = &flashFirmware;
        t.flashFirmwareUsingDCMD = &flashFirmwareUsingDCMD;
        t.resetController = &resetController;
        t.getErrorDesc = &getErrorDesc;
        return t;
    }();
    return &table;
}

class FlashConfiguration : public ::testing::Environment {
public:
    // Runs once before the first test. The folder named here has to be the one upload() fills
    // below the process home, or the handler would look for images elsewhere.
    void SetUp() override { testsupport::configurePluginTests("FW_DIR = firmware\n"); }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new FlashConfiguration);

using testsupport::Answer;

class FirmwareFlashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTable();
        // Held by pointer so that the table's scope can start here and end in TearDown, around the
        // whole test body.
        m_table.reset(new plugins::support::ScopedCommandTable(flashTable()));
        m_session =
            launcher::SessionManager::get_instance()->createSession("flasher", utils::System::FULLACCESS);
    }
    void TearDown() override
    {
        m_table.reset();
        launcher::SessionManager::get_instance()->deleteSession(m_session);
    }

    // Puts the answers and counters back to their defaults. Tests with a loop call it per case,
    // since SetUp runs once per test and the counters would otherwise add up over the cases.
    static void resetTable()
    {
        FlashTableState& s = flashState();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.infoStatus = s.defaultsStatus = s.flashStatus = s.resetStatus = 0;
        s.selfReset = true;
        s.appVersion = "50.1.0-0001";
        s.generation = "BK";
        s.localFlashes = s.remoteFlashes = s.resets = 0;
        s.mode = 0;
        s.flag = 0xFF;
        s.hold = s.inFlash = s.release = false;
    }

    // An upload <home>/firmware/<last digit>/<id> holding a signed image with one APP component.
    static std::string upload(const std::string& id, const std::string& version,
                              const char* signature = "BKFW")
    {
        // The zero bytes matter: they end the version text and leave the header fields not set
        // below at 0.
        std::vector<std::uint8_t> image(0x200, 0);
        std::memcpy(image.data(), signature, 4);
        std::memcpy(image.data() + 0x10, "APP", 3);
        // The length is a little-endian 32-bit value at 0x18, so 0x02 in its second byte means
        // 0x200. That is the whole image, and no second component follows.
        image[0x19] = 0x02; // length 0x200
        image[0x1C] = 0x40; // version at 0x40
        std::memcpy(image.data() + 0x40, version.data(), version.size());
        // Stored as the upload step stores it: the image with its record.
        const std::string folder = testsupport::processHome().file("firmware");
        // Clears what an earlier run of the same id may have left, so that the store below starts
        // from nothing.
        plugins::support::removeUpload(folder, id);
        EXPECT_EQ(plugins::support::UploadStore::Stored,
                  plugins::support::storeUpload(folder, id, reinterpret_cast<const char*>(image.data()),
                                                image.size(), plugins::support::uploadClock()));
        // The sub-folder is the last digit of the id: upload 1001 lies at firmware/1/1001.
        return plugins::support::firmwareFilePath(folder, id);
    }

    static bool exists(const std::string& path)
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }

    Answer flashOn(const std::string& server, const std::string& id)
    {
        // Gives {"action": "START", "parameters": {"id": "1001"}}; the id goes as text, not as a
        // number.
        json::Object request;
        request["action"] = json::String("START");
        request["parameters"]["id"] = json::String(id);
        return flashWith(server, request);
    }

    // Posts any body, which the refusal cases need for wrong actions and extra members. The
    // controller in the path is 0 throughout; `server` chooses between local and remote.
    Answer flashWith(const std::string& server, const json::Object& request)
    {
        return testsupport::runInProcess(m_session, RestApi::POST,
                                         "/servers/" + server + "/bk/controllers/0/operations/fw-flash",
                                         request);
    }

    static std::vector<std::pair<double, std::string>> statusArray(const json::Object& body)
    {
        std::vector<std::pair<double, std::string>> entries;
        const json::Array& status = body["status"];
        for (const json::UnknownElement& entry : status) {
            const json::UnknownElement& code = entry["code"];
            // A code can be held as an unsigned integer or as a general number. Both become
            // double, so one comparison with the expected pairs serves either form.
            const double number = code.Is<json::UInt64>()
                                      ? static_cast<double>(code.CastTo<json::UInt64>().Value())
                                      : code.CastTo<json::Number>().Value();
            entries.emplace_back(number, entry["description"].CastTo<json::String>().Value());
        }
        return entries;
    }

    std::unique_ptr<plugins::support::ScopedCommandTable> m_table;
    http::SessionID m_session;
};

// Compared in full with the description that comes with code 33044, so a change of a single
// character in the handler's text fails the test.
const std::string SAME_TEXT =
    "The firmware version and the NVDATA version of the image being flashed is same as "
    "the image already existing on the controller";
const std::string RELOGIN = "Please Logout and Re-login to the server once Reboot is complete.";

TEST_F(FirmwareFlashTest, FlashOutcomes)
{
    // Two rows show rules that are easy to miss. With "same version" the image and the controller
    // both have 50.1.0-0001, yet the flash function is called and the answer is 200, with 33044 in
    // place of success. With "status 105" the answer is 500, but a success entry stands before the
    // error, whereas status 5 gives its own entry alone.
    struct Case {
        const char* name;
        const char* server;
        bool selfReset;
        int flashStatus;
        const char* imageVersion;
        int http;
        // The whole array in order. A successful remote flash has a second entry asking for a new
        // login.
        std::vector<std::pair<double, std::string>> status;
        bool remoteFlash;
        // Expected calls of resetController. "status 105" has selfReset false and still expects 0,
        // because a failed flash is not followed by a reset.
        int resets;
    } cases[] = {
        {"local, resets itself", "0", true, 0, "51.0.0-0001", 200, {{0, "success"}}, false, 0},
        {"local, reset by the host", "0", false, 0, "51.0.0-0001", 200, {{0, "success"}}, false, 1},
        {"remote", REMOTE, true, 0, "51.0.0-0001", 200, {{0, "success"}, {0, RELOGIN}}, true, 0},
        {"remote in lower case",
         "ab:cd:ef:01:02:03",
         false,
         0,
         "51.0.0-0001",
         200,
         {{0, "success"}, {0, RELOGIN}},
         true,
         1},
        {"same version", REMOTE, true, 0, "50.1.0-0001", 200, {{33044, SAME_TEXT}}, true, 0},
        {"status 105", "0", false, 105, "51.0.0-0001", 500, {{0, "success"}, {105, "0x11007"}}, false, 0},
        {"remote status 5", REMOTE, true, 5, "51.0.0-0001", 500, {{5, "0x11005"}}, true, 0},
        {"unmapped status", "0", true, 9999, "51.0.0-0001", 500, {{9999, "Error"}}, false, 0},
    };
    // Raised before use, so the first upload is 1001. The tests keep to separate id ranges and so
    // do not meet each other's files.
    int id = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetTable();
        flashState().selfReset = c.selfReset;
        flashState().flashStatus = c.flashStatus;
        const std::string fileId = std::to_string(++id);
        const std::string path = upload(fileId, c.imageVersion);
        const Answer answer = flashOn(c.server, fileId);
        EXPECT_EQ(c.http, answer.status);
        EXPECT_EQ(c.status, statusArray(answer.body));
        // Both sides are compared as truth values: with 200 the file has to be gone, with 500 it
        // has to be there still.
        EXPECT_EQ(c.http != 200, exists(path)) << "a flash removes the upload, a refused one keeps it";
        // Together with the next check this proves exactly one flash, and that it took the
        // expected path.
        EXPECT_EQ(c.remoteFlash ? 1 : 0, flashState().remoteFlashes);
        EXPECT_EQ(c.remoteFlash ? 0 : 1, flashState().localFlashes);
        EXPECT_EQ(1, flashState().mode);
        EXPECT_EQ(0, flashState().flag);
        EXPECT_EQ(0x200u, flashState().imageSize);
        EXPECT_EQ(c.resets, flashState().resets);
    }
}

TEST_F(FirmwareFlashTest, FailuresBeforeTheFlashKeepTheUpload)
{
    struct Case {
        const char* name;
        int infoStatus;
        int defaultsStatus;
        int http;
        // Compared with the first status entry. Status 5 is answered as 69637, while 9999, which
        // has no mapping, is answered as 1.
        double code;
    } cases[] = {
        {"controller read fails", 5, 0, 500, 69637},
        {"controller read fails unmapped", 9999, 0, 500, 1},
        {"defaults read fails", 0, 5, 500, 69637},
    };
    int id = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both statuses are set for each case, so nothing carries over from the case before, and
        // the flash counter can stay unreset because it is expected to remain 0.
        flashState().infoStatus = c.infoStatus;
        flashState().defaultsStatus = c.defaultsStatus;
        const std::string fileId = std::to_string(++id);
        const std::string path = upload(fileId, "51.0.0");
        const Answer answer = flashOn("0", fileId);
        EXPECT_EQ(c.http, answer.status);
        // at() throws on an empty array, so a missing status fails the test instead of reading
        // past the end.
        EXPECT_EQ(c.code, statusArray(answer.body).at(0).first);
        EXPECT_TRUE(exists(path));
        EXPECT_EQ(0, flashState().localFlashes);
    }
}

// An upload cut after its record was written (as a kill in the middle of an
// earlier store left it), one no upload recorded and one past its time:
// each is removed and never flashed, nor is the controller reset.
TEST_F(FirmwareFlashTest, AnImageThatIsNotTheOneItsUploadWroteIsNeverFlashed)
{
    const std::string folder = testsupport::processHome().file("firmware");
    const struct {
        const char* name;
        const char* id;
        // Damages the stored upload between storing and flashing. An ASSERT inside it leaves just
        // the lambda, and the checks after it still run.
        std::function<void(const std::string& path)> spoil;
    } cases[] = {
        {"cut", "3101", [](const std::string& path) { ASSERT_EQ(0, ::truncate(path.c_str(), 0x100)); }},
        {"unrecorded", "3102", [&](const std::string&) { ::unlink((folder + "/.records/3102").c_str()); }},
        {"past its time", "3103",
         [&](const std::string& path) {
             // The image has to be read before removeUpload deletes it. It is then stored again
             // unchanged with a time 10 beyond the retention, so its age is the one thing wrong
             // with it.
             std::ifstream in(path, std::ios::binary);
             const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             plugins::support::removeUpload(folder, "3103");
             ASSERT_EQ(plugins::support::UploadStore::Stored,
                       plugins::support::storeUpload(folder, "3103", image.data(), image.size(),
                                                     plugins::support::uploadClock() -
                                                         plugins::support::uploadRetention() - 10));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetTable();
        const std::string path = upload(c.id, "51.0.0-0001");
        c.spoil(path);
        const Answer answer = flashOn("0", c.id);
        EXPECT_EQ(500, answer.status);
        const auto status = statusArray(answer.body);
        // Ends the test here if an entry is missing, because both are indexed below.
        ASSERT_EQ(2u, status.size());
        EXPECT_EQ((std::pair<double, std::string>{1, "Reading flash file failed"}), status[0]);
        EXPECT_NE(std::string::npos, status[1].second.find("it was removed and nothing was sent"))
            << status[1].second;
        EXPECT_EQ(0, flashState().localFlashes);
        EXPECT_EQ(0, flashState().resets);
        // Unlike a failed flash, which keeps the file, a spoiled upload is deleted.
        EXPECT_FALSE(exists(path));
    }
}

// Refusals before anything is sent: the body, a controller of another
// family, an image made for another family and an id no upload has; each
// keeps what was uploaded and names what to mend.
TEST_F(FirmwareFlashTest, RefusalsBeforeTheFlashNameWhatToMend)
{
    const struct {
        const char* name;
        std::string body; // "ID" stands for the upload's id
        const char* generation;
        // The first four bytes of the image, from which its family is told: "GXFW" is refused as a
        // GX3 image and "ABCD" as no image at all.
        const char* signature;
        int http;
        double code;
        // A part of the second entry's description, looked for anywhere in it.
        const char* reason;
    } cases[] = {
        {"STOP", R"({"action": "STOP", "parameters": {"id": "ID"}})", "BK", "BKFW", 400, 69637,
         R"("action" takes "START"; given "STOP")"},
        {"CANCEL", R"({"action": "CANCEL", "parameters": {"id": "ID"}})", "BK", "BKFW", 400, 69637,
         R"(given "CANCEL")"},
        {"no action", R"({"parameters": {"id": "ID"}})", "BK", "BKFW", 400, 69637,
         R"("action" takes "START"; given nothing)"},
        {"an image type, which a Brimlok flash does not take",
         R"({"action": "START", "parameters": {"id": "ID", "imageType": 0}})", "BK", "BKFW", 400, 2,
         R"("parameters.imageType" takes no member of this name; given 0)"},
        {"a GX3 controller", R"({"action": "START", "parameters": {"id": "ID"}})", "GX3", "BKFW", 400, 5002,
         "controller 0 is of the GX3 family; this route acts on BK controllers only"},
        {"a ZQ controller", R"({"action": "START", "parameters": {"id": "ID"}})", "ZQ", "BKFW", 400, 5002,
         "controller 0 is of the ZQ family"},
        {"a GX3 image", R"({"action": "START", "parameters": {"id": "ID"}})", "BK", "GXFW", 400, 5002,
         "the image is made for GX3 controllers, and this is a BK controller; nothing was sent and the "
         "upload is kept"},
        {"no image", R"({"action": "START", "parameters": {"id": "ID"}})", "BK", "ABCD", 400, 5002,
         "the file is no firmware image of any controller family"},
        {"an id no upload has", R"({"action": "START", "parameters": {"id": "4999"}})", "BK", "BKFW", 404,
         69634, "\"parameters.id\" \"4999\": no upload of this id is stored"},
    };
    int id = 4100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetTable();
        flashState().generation = c.generation;
        const std::string fileId = std::to_string(++id);
        const std::string path = upload(fileId, "51.0.0", c.signature);
        std::string body = c.body;
        // Searches with the quotes, then replaces the two letters between them: "ID" becomes
        // "4101". The last case names 4999 itself, so nothing is found and its body stays as
        // written.
        const std::string::size_type at = body.find("\"ID\"");
        if (at != std::string::npos) {
            body.replace(at + 1, 2, fileId);
        }
        json::Object request;
        std::istringstream text(body);
        json::Reader::Read(request, text);
        const Answer answer = flashWith("0", request);
        EXPECT_EQ(c.http, answer.status);
        const auto status = statusArray(answer.body);
        ASSERT_EQ(2u, status.size()) << answer.status;
        EXPECT_EQ(c.code, status[0].first);
        // Both entries carry the same code; the second one holds the reason.
        EXPECT_EQ(c.code, status[1].first);
        EXPECT_NE(std::string::npos, status[1].second.find(c.reason)) << status[1].second;
        EXPECT_TRUE(exists(path));
        // The counters do not go below 0, so a sum of 0 means that neither was raised.
        EXPECT_EQ(0, flashState().localFlashes + flashState().remoteFlashes);
        EXPECT_EQ(0, flashState().resets);
        // The refused upload is still on disk by design, so the test removes it.
        plugins::support::removeUpload(testsupport::processHome().file("firmware"), fileId);
    }
}

TEST_F(FirmwareFlashTest, AFileAboveTheBoundIsRefusedUnread)
{
    const std::string relative = "firmware/7/3007";
    // Written straight to the place of id 3007, without an upload record, and one byte longer than
    // 18 x 1048576. The answer names the size and the file stays, whereas an unrecorded file of
    // normal size is removed with a 500, so the size is judged first.
    testsupport::processHome().write(relative, std::string(18874369, 'x'));
    const Answer answer = flashOn("0", "3007");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(
        (std::vector<std::pair<double, std::string>>{{5002, "File Size Exceeds supported size of 16 MB"}}),
        statusArray(answer.body));
    EXPECT_TRUE(exists(testsupport::processHome().file(relative)));
}

TEST_F(FirmwareFlashTest, TwoFlashesOfOneControllerAtOnce)
{
    const std::string first = upload("4001", "52.0.0");
    const std::string second = upload("4002", "52.0.0");
    FlashTableState& s = flashState();
    // Set before the thread starts, so the first flash cannot slip through without waiting.
    s.hold = true;
    Answer firstAnswer;
    std::thread flashing([&] { firstAnswer = flashOn("0", "4001"); });
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        // The predicate is tested before waiting, so a flash that got inside earlier is not
        // missed. The time limit turns a flash that never arrives into a failure.
        ASSERT_TRUE(s.changed.wait_for(lock, testsupport::WAIT_LIMIT, [&s] { return s.inFlash; }));
    }
    // Sent while the first is still inside the stub. It has to be turned away before the table is
    // reached: a second call of flash() would wait too, and this thread could not go on to release
    // it.
    const Answer refused = flashOn("0", "4002");
    {
        // The lock ends with this block, ahead of the join, because the waiting flash needs the
        // mutex to wake up.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.release = true;
        s.changed.notify_all();
    }
    // After the join firstAnswer is complete and the counters are at rest, so both can be read
    // without the lock.
    flashing.join();
    EXPECT_EQ(500, refused.status);
    EXPECT_EQ((std::vector<std::pair<double, std::string>>{{69638, "Operation already in progress"}}),
              statusArray(refused.body));
    EXPECT_TRUE(exists(second));
    EXPECT_EQ(200, firstAnswer.status);
    EXPECT_FALSE(exists(first));
    EXPECT_EQ(1, s.localFlashes);

    // Once the first has answered, the controller takes a flash again.
    s.hold = false;
    // The refused upload was kept, so the same id can be flashed now without storing it again.
    EXPECT_EQ(200, flashOn("0", "4002").status);
    EXPECT_FALSE(exists(second));
}

} // namespace
