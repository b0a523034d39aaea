// The firmware upload in process: requests over a real FastCGI connection,
// through the front's upload step and the plugin manager.
#include "plugins/firmware/FirmwareRequests.h"

#include "http/SessionCookie.h"
#include "launcher/FCGIWebServerJob.h"
#include "launcher/FirmwareUploadStep.h"
#include "launcher/Hubrex.h"
#include "launcher/UploadMultipart.h"
#include "plugins/firmware/FileExtension.h"
#include "plugins/support/UploadForm.h"
#include "plugins/support/UploadRecords.h"
#include "support/PluginTestSetUp.h"
#include "utils/Preferences.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace firmwaretest;

// The cases climb from the text helpers to the whole path of a request. The parsers of the form
// text and of the multipart body are tried alone, then run() gives the handler a form text
// directly, and upload() sends a body file that the step turns into a stored image first. The
// stored files and the configured firmware folder are shared by the whole process, so most cases
// take a storedFiles() snapshot before a request and compare against it afterwards. An accepted
// upload rewrites the folder setting, which is why a case that loops over accepted uploads pins it
// again.
const std::string UPLOAD = PREFIX + "/controllers/firmwares";
// The second path whose POST stores an image. Only the hyphenated spelling is an upload, while the
// GET of the descriptor also answers to "uploadFile".
const std::string UPLOAD_FILE = PREFIX + "/servers/0/operations/upload-file";

// The firmware folder of this program: FW_DIR "/server/upload_files".
class FirmwareConfiguration : public ::testing::Environment {
public:
    // GoogleTest runs this once before the first test, so the configuration is written before any
    // request reaches the plugin manager. The value starts with a slash but is taken below the
    // install home.
    void SetUp() override { testsupport::configurePluginTests("FW_DIR = /server/upload_files\n"); }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new FirmwareConfiguration);

using FirmwareUploadTest = FirmwareRequestTest;

// --- The upload body and its extension ------------------------------------------

TEST(UploadForm, TheFieldsNameTheFileAndItsStoredPath)
{
    // The file name holds ".path" on purpose: a search for the path marker that ignored the quote
    // after it would find the name and return a piece of it.
    const std::string body = plugins::support::uploadFormText("a.path.rom", "/srv/up/7/0000000007");
    EXPECT_EQ("a.path.rom", plugins::support::uploadFormName(body));
    EXPECT_EQ("/srv/up/7/0000000007", plugins::support::uploadFormPath(body));

    // A body as another front writes it: the values end before the next "--".
    const std::string other = "x.name\"  img.rom \r\n--b\r\n.path\"\r\n\r\n/a/7/img.rom\r\n--b--";
    // The value runs from the marker to the next "--" and loses the blanks and line ends around
    // it, so "  img.rom \r\n" gives "img.rom".
    EXPECT_EQ("img.rom", plugins::support::uploadFormName(other));
    EXPECT_EQ("/a/7/img.rom", plugins::support::uploadFormPath(other));
    // Here the marker is present but neither a value nor a closing "--" follows. This gives an
    // empty text, as a body without markers does.
    EXPECT_EQ("", plugins::support::uploadFormPath("x.path\"\r\n"));
    EXPECT_EQ("", plugins::support::uploadFormName("no markers"));
}

TEST(UploadForm, OnlyRomAndBinExtensionsAsWritten)
{
    // What counts is the text after the last dot, or the whole name when it has no dot: "rom"
    // passes, "img.rom.txt" is judged by "txt" and "img." by nothing. Letter case must match too.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"img.rom", true},  {"img.bin", true},      {"rom", true}, {"img.ROM", false},
        {"img.Bin", false}, {"img.rom.txt", false}, {"", false},   {"img.", false},
    };
    for (const auto& c : cases) {
        // The stored path "/x" has no extension of its own, so the verdict can only come from the
        // file name in the form.
        EXPECT_EQ(c.valid,
                  plugins::firmware::isValidFileExtension(plugins::support::uploadFormText(c.name, "/x")))
            << c.name;
    }
}

// --- The multipart body the step reads -----------------------------------------------

TEST(UploadMultipart, BoundaryAndFilePart)
{
    // The media type is matched in any letter case and other parameters may come first. A quoted
    // boundary loses its quotes but keeps its blank, and a boundary under any type other than
    // multipart/form-data counts for nothing.
    EXPECT_EQ("abc", launcher::multipartBoundary("multipart/form-data; boundary=abc"));
    EXPECT_EQ("a b", launcher::multipartBoundary("Multipart/Form-Data; charset=x; boundary=\"a b\""));
    EXPECT_EQ("", launcher::multipartBoundary("application/json; boundary=abc"));
    EXPECT_EQ("", launcher::multipartBoundary("multipart/form-data"));

    // The length 6 is needed because the content starts with a zero byte, where a plain C string
    // would end. The "--" and the line end inside it must not be taken for the end of the part.
    const std::string body = multipart("image.rom", std::string("\0\1--\r\n", 6) + "end");
    launcher::MultipartFile file;
    ASSERT_TRUE(launcher::findMultipartFile(body, BOUNDARY, file));
    EXPECT_EQ("image.rom", file.fileName);
    // The result is a position and a length within the body, so the body must outlive its use. The
    // nine bytes are the six binary ones and "end".
    EXPECT_EQ(std::string("\0\1--\r\nend", 9), body.substr(file.begin, file.length));

    EXPECT_FALSE(launcher::findMultipartFile(multipart("", ""), BOUNDARY, file)) << "no file part";
    // Without its last 20 bytes the body no longer shows where the file ends. It must be refused,
    // since a cut image would otherwise look like a shorter whole one.
    EXPECT_FALSE(launcher::findMultipartFile(body.substr(0, body.size() - 20), BOUNDARY, file))
        << "cut short";
    EXPECT_FALSE(launcher::findMultipartFile(body, "other", file));
}

TEST(UploadMultipart, FileNamesAreReducedToOneSafeComponent)
{
    // Both kinds of slash end a folder part and leading dots go, so ".." leaves nothing. Quotes,
    // blanks and line ends are dropped and "--" shrinks to "-", because a quote or "--" kept in
    // the name would disturb the form text, where "--" ends a value.
    const struct {
        const char* sent;
        const char* kept;
    } cases[] = {
        {"image.rom", "image.rom"},     {"C:\\fw\\image.rom", "image.rom"},
        {"../../etc/passwd", "passwd"}, {"..", ""},
        {".hidden.rom", "hidden.rom"},  {"a--b\".rom", "a-b.rom"},
        {"na me\r\n.rom", "name.rom"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.kept, launcher::safeFileName(c.sent)) << c.sent;
    }
    // A longer name is cut to 100 characters and not refused.
    EXPECT_EQ(100u, launcher::safeFileName(std::string(300, 'a')).size());
}

// --- The upload handler over stored paths ------------------------------------------

TEST_F(FirmwareUploadTest, StoredPathsOutsideTheFolderAreRefusedAndChangeNothing)
{
    // The files that the refused paths lead to really exist, except in the case about a missing
    // file. A refusal therefore comes from the rule under test and not from a file that could not
    // be opened.
    const std::string outside = home() + "/elsewhere";
    writeFile(firmwareFolder() + "/7/0000000007", "image");
    writeFile(outside + "/8/0000000008", "image");
    ::symlink((outside + "/8").c_str(), (firmwareFolder() + "/8").c_str());
    // This folder differs from the configured one only in letter case, so a comparison that
    // ignored case would accept it.
    writeFile(home() + "/server/Upload_Files/7/0000000007", "image");
    writeFile(home() + "/server/other/7/0000000007", "image");
    // This image lies directly in the firmware folder, without the one-digit sub-folder that
    // stored images have.
    writeFile(firmwareFolder() + "/0000000009", "image");
    // The first row resolves to an image that would be accepted under its plain path, so it is the
    // ".." itself that is refused. The upper-case row also names a good path, which leaves the
    // extension as the only reason.
    const struct {
        const char* name;
        std::string path;
        std::string fileName;
    } cases[] = {
        {"a \"..\" segment", firmwareFolder() + "/7/../7/0000000007", "img.rom"},
        {"a symbolic link leading out", firmwareFolder() + "/8/0000000008", "img.rom"},
        {"a folder differing in letter case", home() + "/server/Upload_Files/7/0000000007", "img.rom"},
        {"a relative path resolving outside", "other/7/0000000007", "img.rom"},
        {"a path outside the folder", outside + "/8/0000000008", "img.rom"},
        {"an upper-case extension", firmwareFolder() + "/7/0000000007", "img.ROM"},
        {"no sub-folder below the folder", firmwareFolder() + "/0000000009", "img.rom"},
        {"a file that does not exist", firmwareFolder() + "/7/0000000099", "img.rom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // run() leaves out the upload step, so the handler can be given paths that the step would
        // not write.
        const Answer answer = run("POST", UPLOAD, plugins::support::uploadFormText(c.fileName, c.path));
        EXPECT_EQ(400, answer.status) << text(answer.body);
        EXPECT_EQ(R"({"status":[{"code":2,"description":"Invalid Input"}]})", text(answer.body));
        // Checked after each case, because an accepted path would have replaced the setting with
        // an absolute folder.
        EXPECT_EQ("/server/upload_files", configuredFolder());
    }
    ::unlink((firmwareFolder() + "/8").c_str());
}

TEST_F(FirmwareUploadTest, AnAcceptedUploadAnswersItsIdAndSetsTheAbsoluteFolder)
{
    writeFile(firmwareFolder() + "/7/0000000017", "BKFWimage");
    // The relative paths start at the "server" folder of the install home, so
    // "upload_files/./7/0000000017" names the same file as the absolute path. The path with
    // backslashes is accepted as well, but its answer carries no fileID.
    const struct {
        const char* name;
        std::string path;
        bool fileId;
    } cases[] = {
        {"absolute", firmwareFolder() + "/7/0000000017", true},
        {"relative to the web-server home", "upload_files/./7/0000000017", true},
        {"with backslashes only", "upload_files\\7\\0000000017", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the absolute folder in this setting. Without the reset, the later
        // cases would find the expected value already there and prove nothing.
        std::string pinned = "/server/upload_files";
        launcher::Preferences::get_instance()->set_firmware_file_loc(pinned);
        const Answer answer = run("POST", UPLOAD, plugins::support::uploadFormText("img.rom", c.path));
        ASSERT_EQ(200, answer.status) << text(answer.body);
        const std::vector<std::string> members = c.fileId
                                                     ? std::vector<std::string>{"fileID", "status", "uri"}
                                                     : std::vector<std::string>{"status", "uri"};
        EXPECT_EQ(members, names(answer.body));
        if (c.fileId) {
            EXPECT_EQ("0000000017", textOf(answer.body["fileID"])) << "the id the flash takes";
        }
        EXPECT_EQ(0, code(answer.body));
        // No link to the older firmware resource, which flashes nothing.
        EXPECT_EQ(R"({"self":"/api/controllers/firmwares","root":"/api/summary"})", text(answer.body["uri"]));
        // Absolute, never the relative text the path came with.
        EXPECT_EQ(firmwareFolder(), configuredFolder());
    }
}

TEST_F(FirmwareUploadTest, RefusalsBeforeTheFolderIsLookedAt)
{
    // A read-only session is refused before the body is looked at.
    for (const std::string& uri : {UPLOAD, UPLOAD_FILE}) {
        // The empty body shows the order of the checks: the same body from a full-access session
        // gets 400 below, so 403 here means that the rights were tested first.
        const Answer refused = run("POST", uri, "", false);
        EXPECT_EQ(403, refused.status);
        EXPECT_EQ(5062, code(refused.body));
    }
    const Answer empty = run("POST", UPLOAD, "");
    EXPECT_EQ(400, empty.status);
    EXPECT_EQ("{}", text(empty.body));
    // "/" and the name: the folder part is empty.
    const Answer rootOnly = run("POST", UPLOAD, plugins::support::uploadFormText("img.rom", "/0000000017"));
    // The extension is good and the body is complete, so this answer is about the folder part
    // alone. It is a 500 with code 1, unlike the 400 with code 2 for a path outside the folder.
    EXPECT_EQ(500, rootOnly.status);
    EXPECT_EQ(R"({"status":[{"code":1,"description":"failure"}]})", text(rootOnly.body));
    EXPECT_EQ("/server/upload_files", configuredFolder());
}

TEST_F(FirmwareUploadTest, UploadFileOperationAndItsPost)
{
    // The operation name is matched without regard to its spelling here: "uploadFile" is asked for
    // and the answer's own link says "UPLOAD-FILE".
    const Answer descriptor = run("GET", PREFIX + "/servers/0/operations/uploadFile", "");
    ASSERT_EQ(200, descriptor.status);
    EXPECT_EQ(R"({"value":{"properties":{"type":"UPLOAD-FILE","subType":"","action":["UPLOAD"],)"
              R"("isAllowed":[true],"isRebootRequired":[false],"isProgressAvailable":false,)"
              R"("state":"NOT-RUNNING"},"parameters":{},)"
              R"("self":{"uri":"/api/servers/0/operations/UPLOAD-FILE","type":"operation"},)"
              R"("upon":{"uri":"/api/servers/0","type":"system"}},)"
              R"("status":[{"code":0,"description":"success"}]})",
              text(descriptor.body));
    // An empty server id reaches the handler only in process (the session
    // check refuses it first).
    std::unique_ptr<http::HTTPCommand> parent(http::FCGIHTTPCommand::create(
        http::SessionCookie::create(m_full, http::Cookie::getCookieDefaultPath()), PREFIX));
    std::unique_ptr<http::HTTPCommand> noServer(
        parent->clone(http::RestApi(http::RestApi::GET, "/servers//operations/uploadfile", true)));
    // The command stays owned by the test. The manager writes the status and body into it, and
    // they are read from it afterwards.
    launcher::Hubrex::get_instance()->execute(noServer.get());
    EXPECT_EQ(400, noServer->getResponseStatus());
    EXPECT_EQ(69633, code(noServer->getResponseBody()));

    // No uploaded form at all: the client's fault, with its status.
    const Answer empty = run("POST", UPLOAD_FILE, "");
    EXPECT_EQ(400, empty.status);
    EXPECT_EQ(2, code(empty.body));
    // A form that names no stored image (once answered 200).
    const Answer posted = run("POST", UPLOAD_FILE, "anything");
    EXPECT_EQ(400, posted.status);
    EXPECT_EQ(R"({"status":[{"code":2,"description":"Invalid Input"}]})", text(posted.body));

    // The older firmware resource flashes nothing and says so (once 200 {}).
    for (bool full : {true, false}) {
        // The answer is the same for both sessions, so it does not depend on the rights. The
        // controller 3 and the id from the request path come back in the text, as a ready example
        // of the request that does flash.
        const Answer put = run("PUT", PREFIX + "/controller/3/firmware/0000000001", "", full);
        EXPECT_EQ(400, put.status);
        EXPECT_EQ(
            R"({"status":[{"code":69637,"description":"Operation is either not allowed or not supported"},)"
            R"({"code":69637,"description":"this resource flashes nothing: a flash is POST )"
            R"(/api/servers/0/controllers/3/operations/fw-flash with {\"action\": \"START\", \"parameters\": )"
            R"x({\"id\": \"0000000001\"}} (see its descriptor, GET on the same path)"}]})x",
            text(put.body));
    }
}

// --- The front's upload step -------------------------------------------------------------

TEST_F(FirmwareUploadTest, TheStepStoresTheImageUnderAFreshIdAndRemovesTheBody)
{
    // Other tests store images in the same folder, so the expected state is this snapshot plus the
    // new file.
    const std::set<std::string> before = storedFiles();
    const std::string body = bodyFile(multipart("C:\\images\\new.rom", "BKFWIMAGE-BYTES"));
    const Answer answer = upload(UPLOAD, body);
    ASSERT_EQ(200, answer.status) << text(answer.body);
    EXPECT_FALSE(exists(body));
    const std::string id = textOf(answer.body["fileID"]);
    ASSERT_EQ(10u, id.size());
    // The sub-folder is the last of the ten digits: an id of 0000000017 is stored as 7/0000000017.
    const std::string stored = firmwareFolder() + "/" + id.substr(9) + "/" + id;
    std::set<std::string> expected = before;
    // Comparing the whole set, and not only its size, also shows that no other image was replaced
    // or removed.
    expected.insert(stored);
    EXPECT_EQ(expected, storedFiles());
    std::ifstream in(stored, std::ios::binary);
    EXPECT_EQ("BKFWIMAGE-BYTES", std::string(std::istreambuf_iterator<char>(in), {}));
    // Recorded as the flash checks it, and nothing left where it was written.
    const std::string bytes = "BKFWIMAGE-BYTES";
    EXPECT_EQ(plugins::support::UploadCheck::Whole,
              plugins::support::checkUpload(
                  firmwareFolder(), id, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                  plugins::support::uploadClock(), plugins::support::uploadRetention()));
    EXPECT_FALSE(exists(firmwareFolder() + "/.incoming/" + id));

    // The next upload gets another id; the upload-file POST stores too.
    const Answer second = upload(UPLOAD_FILE, bodyFile(multipart("new.bin", "GXFWMORE")));
    EXPECT_EQ(200, second.status) << text(second.body);
    // Two more than at the start: the first upload and this one, each under its own id.
    EXPECT_EQ(before.size() + 2, storedFiles().size());
}

TEST_F(FirmwareUploadTest, RefusedUploadsStoreNothing)
{
    // Fields the client names ".name" or ".path" never reach the handler.
    const std::string forged = plugins::support::uploadFormText("x.rom", firmwareFolder() + "/7/0000000017");
    // A null answer means that only the status is compared, as for the read-only session.
    const struct {
        const char* name;
        std::string body;
        bool full;
        int status;
        const char* answer;
    } cases[] = {
        {"a read-only session", multipart("new.rom", "BKFWIMAGE"), false, 403, nullptr},
        {"an upper-case extension", multipart("new.ROM", "BKFWIMAGE"), true, 400,
         R"({"status":[{"code":2,"description":"Invalid Input"}]})"},
        {"an empty file", multipart("new.rom", ""), true, 400,
         R"({"status":[{"code":2,"description":"Invalid Input"}]})"},
        {"no file part, forged fields", multipart("", "", forged), true, 400,
         R"({"status":[{"code":2,"description":"Invalid Input"}]})"},
        {"a body that is no multipart form", forged, true, 400,
         R"({"status":[{"code":2,"description":"Invalid Input"}]})"},
        {"an empty body", "", true, 400, "{}"},
    };
    // The forged form names this image, which exists in the right folder with a good extension. If
    // the forged fields got through to the handler, the upload would be accepted and the case
    // would fail. The image is written before the loop, so each snapshot contains it.
    writeFile(firmwareFolder() + "/7/0000000017", "BKFWimage");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<std::string> before = storedFiles();
        const std::string body = bodyFile(c.body);
        const Answer answer = upload(UPLOAD, body, c.full);
        EXPECT_EQ(c.status, answer.status) << text(answer.body);
        if (c.answer != nullptr) {
            EXPECT_EQ(c.answer, text(answer.body));
        }
        EXPECT_EQ(before, storedFiles());
        // The body file goes even when the upload is refused, for otherwise each refused upload
        // would leave its file behind. The read-only session is included, since it is a live
        // session.
        EXPECT_FALSE(exists(body));
        EXPECT_EQ("/server/upload_files", configuredFolder());
    }
}

// Content that is no image of any family is refused at once on both upload
// paths, with why, and leaves nothing an id could name; an image of any one
// family is taken.
TEST_F(FirmwareUploadTest, AnUploadIsTakenOnlyAsTheImageOfOneFamily)
{
    // A fixed seed gives the same bytes on every run, so the case cannot fail by a chance
    // signature word. The unsigned arithmetic wraps by definition, and the shift takes the upper
    // bits because the low bits of such a generator repeat after short periods.
    std::string random(5000, '\0');
    std::uint32_t seed = 12345;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    // The first word stands at offset 0 and the second at 4 + 28 = 32, or 0x20. Each would do
    // alone, but together they do not tell one family.
    std::string twoFamilies = "BKFW" + std::string(28, '\0') + "GXFW";
    // The word lies 0x20 bytes into the second block of 0x20000 bytes, with only zeros before it.
    // A search that stopped after the first block would refuse this image.
    std::string late(0x20000 + 0x40, '\0');
    late.replace(0x20020, 4, "ZQFW");
    const struct {
        const char* name;
        std::string content;
        bool taken;
    } cases[] = {
        {"zero-filled", std::string(4096, '\0'), false},
        {"text", "this is no firmware image\n", false},
        {"random bytes", random, false},
        {"a word of no family", "IBFW" + std::string(60, 'x'), false},
        {"words of two families", twoFamilies, false},
        {"a Brimlok image", "BKFW" + std::string(60, 'x'), true},
        {"a flash-cache variant image", "PZAP" + std::string(60, 'x'), true},
        {"a GX2 image", "G2FW" + std::string(60, 'x'), true},
        {"a ZQ image, its word in the second block", late, true},
    };
    for (const std::string& uri : {UPLOAD, UPLOAD_FILE}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(uri + ": " + c.name);
            const std::set<std::string> before = storedFiles();
            // The name has an accepted extension in each case, so the content alone decides.
            const Answer answer = upload(uri, bodyFile(multipart("fw.rom", c.content)));
            if (c.taken) {
                EXPECT_EQ(200, answer.status) << text(answer.body);
                EXPECT_EQ(before.size() + 1, storedFiles().size());
                continue;
            }
            EXPECT_EQ(400, answer.status);
            EXPECT_EQ(
                R"({"status":[{"code":2,"description":"Invalid Input"},{"code":2,"description":"the file )"
                R"(is no firmware image of any controller family (no signature word of one family at )"
                R"x(its signature positions)"}]})x",
                text(answer.body));
            // A refused image must not stay in the folder, since a later flash could name it by
            // its id.
            EXPECT_EQ(before, storedFiles());
        }
    }
}

TEST_F(FirmwareUploadTest, ABodyFileOutsideItsFolderIsNeitherReadNorRemoved)
{
    const std::string outside = home() + "/outside-body";
    writeFile(outside, multipart("new.rom", "BKFWIMAGE"));
    // The link itself lies in the body folder, so a check of the path's text alone would accept
    // it, while the file it leads to is outside.
    const std::string link = launcher::FirmwareUploadStep::bodyFolder() + "/link";
    ::symlink(outside.c_str(), link.c_str());
    const std::set<std::string> before = storedFiles();
    // The three paths are a plain outside path, a link that leads out and a path that begins with
    // the body folder but climbs out by "..".
    for (const std::string& path :
         {outside, link, launcher::FirmwareUploadStep::bodyFolder() + "/../../outside-body"}) {
        SCOPED_TRACE(path);
        const Answer answer = upload(UPLOAD, path);
        EXPECT_EQ(400, answer.status);
        // This is the answer to an empty body: nothing of the file has reached the handler.
        EXPECT_EQ("{}", text(answer.body));
        EXPECT_TRUE(exists(outside));
    }
    EXPECT_EQ(before, storedFiles());
    ::unlink(link.c_str());
}

// The body file's name comes from a FastCGI parameter that only nginx sets,
// but a client that reaches the FastCGI socket itself can set it too: the
// step reads or removes a file only for an upload with a live session, and
// only a file that nginx could have written there.
TEST_F(FirmwareUploadTest, OnlyAnUploadWithASessionTakesItsBodyFile)
{
    const std::string folder = launcher::FirmwareUploadStep::bodyFolder();
    const std::string image = multipart("new.rom", "BKFWIMAGE");
    // An unrelated header takes the place of the cookie, so that each row can have the same form.
    const std::pair<std::string, std::string> none = {"HTTP_X", ""};
    const std::pair<std::string, std::string> unknown = {"HTTP_COOKIE",
                                                         "SESSIONID=1b4e28ba-2fa1-41d2-883f-0016d3cca427"};
    // Each row breaks one condition: a live session in the first two, an upload path in the third,
    // the POST method in the fourth, and in the last two a name of digits directly in the body
    // folder.
    const struct {
        const char* name;
        std::string method;
        std::string uri;
        std::pair<std::string, std::string> cookie;
        std::string file;
    } cases[] = {
        {"no session", "POST", UPLOAD, none, folder + "/0000000021"},
        {"an ended session", "POST", UPLOAD_FILE, unknown, folder + "/0000000022"},
        {"no upload", "POST", PREFIX + "/servers/0/session", cookie(true), folder + "/0000000023"},
        {"a read of an upload path", "GET", UPLOAD, cookie(true), folder + "/0000000024"},
        {"a name nginx does not give", "POST", UPLOAD, cookie(true), folder + "/0000000025.rom"},
        {"a folder below", "POST", UPLOAD, cookie(true), folder + "/sub/0000000026"},
    };
    const std::set<std::string> before = storedFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.file, image);
        // The reply is not looked at, because the rows fail for different reasons. What must hold
        // for all of them is that the file stays and nothing is stored.
        exchange(testhttp::requestParameters(c.method, c.uri, "",
                                             {c.cookie,
                                              {"CONTENT_TYPE", "multipart/form-data; boundary=" + BOUNDARY},
                                              {launcher::FirmwareUploadStep::BODY_FILE_PARAMETER, c.file}}),
                 "", true);
        EXPECT_TRUE(exists(c.file)) << "removed";
        EXPECT_EQ(before, storedFiles()) << "stored";
        ::unlink(c.file.c_str());
    }
}

// Hands requests to the plugin manager, as the web front's handler does.
class DispatchingHandler : public http::HTTPCommandHandler {
public:
    void process(http::HTTPCommand* command) override
    {
        // Counted before the command is executed, so a count of 0 proves that the request was
        // stopped before it reached any handler.
        ++calls;
        launcher::Hubrex::get_instance()->execute(command);
    }
    int calls = 0;
};

// An upload that a page of another site sent is refused before the upload
// step: its body file is neither read nor removed, nothing is stored.
TEST_F(FirmwareUploadTest, ACrossSiteUploadIsRefusedBeforeTheStep)
{
    // Sends one upload through the front's own job and returns the first line of the reply with
    // the number of handler calls. Each call has a new handler, so the counts do not add up.
    const auto throughJob = [this](const std::string& origin, const std::string& body) {
        const testhttp::CgiParameters parameters =
            testhttp::requestParameters("POST", UPLOAD, "",
                                        {cookie(true),
                                         {"CONTENT_TYPE", "multipart/form-data; boundary=" + BOUNDARY},
                                         {"HTTP_HOST", "storage.example"},
                                         {"HTTPS", "on"},
                                         {"SERVER_PORT", "443"},
                                         {"HTTP_ORIGIN", origin},
                                         {launcher::FirmwareUploadStep::BODY_FILE_PARAMETER, body}});
        // The request is sent in the background while the job runs on this thread. The reply may
        // be waited for only after the job has run, since the job writes it and an earlier wait
        // would not end.
        std::future<testhttp::FastCGIReply> reply = m_endpoint.send(parameters, "");
        DispatchingHandler handler;
        {
            launcher::FCGIWebServerJob job(&handler, m_endpoint.accept(), PREFIX);
            job.execute();
        }
        const std::string out = reply.get().out;
        // The first line ends at the first line break, as in "Status:403". Output without a line
        // break is returned whole and shows up in the failed comparison.
        return std::make_pair(out.substr(0, out.find("\r\n")), handler.calls);
    };
    const std::set<std::string> before = storedFiles();
    const std::string body = bodyFile(multipart("new.rom", "BKFWIMAGE-BYTES"));
    EXPECT_EQ(std::make_pair(std::string("Status:403"), 0), throughJob("http://evil.example", body));
    EXPECT_TRUE(exists(body));
    EXPECT_EQ(before, storedFiles());

    // The same body file is used again: being accepted now shows that the refused request left it
    // complete.
    EXPECT_EQ(std::make_pair(std::string("Status:200"), 1), throughJob("https://storage.example", body));
    EXPECT_FALSE(exists(body));
    EXPECT_EQ(before.size() + 1, storedFiles().size());
}

TEST(FirmwareUploadStep, OnlyPostsToTheTwoUploadPaths)
{
    // The paths come without the "/api" prefix. A slash at the end and an empty server id still
    // count as an upload path, but the match starts at the beginning of the path, so
    // "/x/controllers/firmwares" does not.
    EXPECT_TRUE(plugins::support::isUploadPath("POST", "/controllers/firmwares"));
    EXPECT_TRUE(plugins::support::isUploadPath("POST", "/controllers/firmwares/"));
    EXPECT_TRUE(plugins::support::isUploadPath("POST", "/servers/0/operations/upload-file"));
    EXPECT_TRUE(plugins::support::isUploadPath("POST", "/servers//operations/upload-file"));
    EXPECT_FALSE(plugins::support::isUploadPath("GET", "/controllers/firmwares"));
    EXPECT_FALSE(plugins::support::isUploadPath("POST", "/servers/0/operations/uploadfile"));
    EXPECT_FALSE(plugins::support::isUploadPath("POST", "/x/controllers/firmwares"));
}

} // namespace
