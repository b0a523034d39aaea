// Firmware images end to end: a browser's multipart upload through nginx
// and the server's upload step, the UPLOAD-FILE operation, and the flash of
// the uploaded image by the id the upload answered, over the controller
// simulator, with a full-access and a read-only session; one flash of a
// controller at a time on every family.
#include "e2e/support/E2EFirmwareImages.h"
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETracedSessions.h"

#include "controllerlib/records/FirmwareImage.h"
#include "json/Elements.h"

#include "support/TempHome.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::firmwareImage;
using e2e::HttpResponse;
using e2e::memberNames;
using e2e::multipartForm;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

const std::string PREFIX = e2e::E2EServer::URI_PREFIX;
const std::string UPLOAD = "/controllers/firmwares";
const std::string UPLOAD_FILE = "/servers/0/operations/upload-file";

// Bytes of no pattern, the same in every run.
std::string randomBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t seed = 2026;
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// A Brimlok image that also carries a GX3 signature word: made for no one
// controller.
std::string twoFamilies()
{
    std::string image = firmwareImage("1");
    std::memcpy(&image[0x20], "GXFW", 4);
    return image;
}

// The files of a folder and of its sub-folders, one level deep.
std::set<std::string> filesUnder(const std::string& folder)
{
    std::set<std::string> files;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return files;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            for (const std::string& inner : filesUnder(path)) {
                files.insert(inner);
            }
        } else {
            files.insert(path);
        }
    }
    ::closedir(dir);
    return files;
}

class FirmwareE2E : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        ASSERT_TRUE(traceSimulator("firmware", options, ORVIK_E2E_SIM_CTL));
        startServer(options);
    }

    static std::string firmwareFolder() { return s_server->home() + "/server/upload_files"; }
    static std::string bodyFolder() { return s_server->home() + "/server/upload_tmp"; }

    // A browser's upload through nginx.
    static HttpResponse upload(const std::string& path, const std::string& body, bool fullAccess = true)
    {
        return e2e::uploadForm(s_server->url(path), fullAccess ? s_adminCookie : s_readerCookie, body);
    }

    // The FW-FLASH descriptor of controller 0.
    static json::Object flashDescriptor(bool fullAccess = true)
    {
        const std::string path = "/servers/0/controllers/0/operations/fw-flash";
        const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        EXPECT_EQ(200, answer.status) << answer.body;
        return parse(answer);
    }

    static void expectStatus(const HttpResponse& answer, int http, double code)
    {
        EXPECT_EQ(http, answer.status) << answer.body;
        json::Object body = parse(answer);
        EXPECT_EQ(code, numberOf(body["status"][0]["code"])) << answer.body;
    }
};

TEST_F(FirmwareE2E, AnUploadThroughNginxIsStoredAndFlashedByItsId)
{
    // Larger than the 1 MiB that other requests may carry.
    const std::string image = firmwareImage("60.1.0-0042", 3 * 1024 * 1024);
    const HttpResponse answer = upload(UPLOAD, multipartForm("C:\\fw\\release.rom", image));
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    EXPECT_EQ((std::vector<std::string>{"fileID", "status", "uri"}), memberNames(body));
    const std::string id = textOf(body["fileID"]);
    ASSERT_EQ(10u, id.size()) << answer.body;
    const std::string stored = firmwareFolder() + "/" + id.substr(9) + "/" + id;
    EXPECT_EQ(image, e2e::readFile(stored));
    // No link to the older firmware resource, which flashes nothing.
    EXPECT_EQ((std::vector<std::string>{"self", "root"}), memberNames(body["uri"]));
    EXPECT_TRUE(filesUnder(bodyFolder()).empty()) << "the request body file is removed";

    // Ids that name no upload flash nothing and keep the image.
    for (const std::string& bad :
         {std::string("../") + id.substr(9) + "/" + id, id + "x", std::string("7img.rom"), std::string("")}) {
        const HttpResponse refused = full("POST", "/servers/0/controllers/0/operations/fw-flash",
                                          R"({"action": "START", "parameters": {"id": ")" + bad + R"("}})");
        EXPECT_GE(refused.status, 400) << bad << ": " << refused.body;
        EXPECT_EQ(image, e2e::readFile(stored)) << bad;
    }
    EXPECT_TRUE(sentWith("cmd=1/3").empty());

    // The answered id is the one the flash takes.
    const HttpResponse flashed = full("POST", "/servers/0/controllers/0/operations/fw-flash",
                                      R"({"action": "START", "parameters": {"id": ")" + id + R"("}})");
    expectStatus(flashed, 200, 0);
    EXPECT_EQ(1u, sentWith("cmd=1/3 len=" + std::to_string(image.size())).size());
    EXPECT_EQ(0u, filesUnder(firmwareFolder()).count(stored)) << "the flash removes the image";
}

TEST_F(FirmwareE2E, RefusedUploadsAnswerAClearStatusAndStoreNothing)
{
    const std::set<std::string> before = filesUnder(firmwareFolder());
    const struct {
        const char* name;
        std::string path;
        std::string body;
        bool fullAccess;
        int http;
        double code; // -1: no status object
    } cases[] = {
        {"read-only session", UPLOAD, multipartForm("a.rom", firmwareImage("1")), false, 403, 5062},
        {"read-only upload-file", UPLOAD_FILE, multipartForm("a.rom", firmwareImage("1")), false, 403, 5062},
        {"upper-case extension", UPLOAD, multipartForm("a.ROM", firmwareImage("1")), true, 400, 2},
        {"no extension of an image", UPLOAD, multipartForm("a.txt", firmwareImage("1")), true, 400, 2},
        {"no file part", UPLOAD, multipartForm("", "", false), true, 400, 2},
        {"an empty file", UPLOAD, multipartForm("a.rom", ""), true, 400, 2},
        {"no body at all", UPLOAD, "", true, 400, -1},
        // The upload operation's POST without any body (once 500 {}).
        {"upload-file without a body", UPLOAD_FILE, "", true, 400, 2},
        // Content that is no image of any family (once stored with 200).
        {"zero-filled", UPLOAD, multipartForm("z.rom", std::string(4096, '\0')), true, 400, 2},
        {"text", UPLOAD, multipartForm("t.rom", "release notes, not an image\n"), true, 400, 2},
        {"random bytes", UPLOAD_FILE, multipartForm("r.rom", randomBytes(5000)), true, 400, 2},
        {"an image of two families", UPLOAD, multipartForm("m.bin", twoFamilies()), true, 400, 2},
        // Client fields named ".name" and ".path" never reach the handler.
        {"forged fields", UPLOAD, "x.name\"a.rom--x.path\"\r\n\r\n" + firmwareFolder() + "/7/0000000007--",
         true, 400, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse answer = upload(c.path, c.body, c.fullAccess);
        EXPECT_EQ(c.http, answer.status) << answer.body;
        if (c.code >= 0) {
            json::Object body = parse(answer);
            EXPECT_EQ(c.code, numberOf(body["status"][0]["code"])) << answer.body;
        }
        EXPECT_EQ(before, filesUnder(firmwareFolder()));
        EXPECT_TRUE(filesUnder(bodyFolder()).empty());
    }
    // Above the upload limit nginx answers itself.
    const HttpResponse tooLarge =
        upload(UPLOAD, multipartForm("big.rom", std::string(21 * 1024 * 1024, 'x')));
    EXPECT_EQ(413, tooLarge.status) << tooLarge.body;
    EXPECT_EQ(before, filesUnder(firmwareFolder()));
    EXPECT_TRUE(filesUnder(bodyFolder()).empty());
    EXPECT_TRUE(sentWith("cmd=").empty() && sentWith("dcmd=").empty()) << "no controller command";
}

// A flash acts only on a controller of its family, with an image made for
// it, when asked to START: every other request is refused with why, sends
// nothing to any controller and keeps the upload.
TEST_F(FirmwareE2E, AFlashOfAnotherFamilyOrActionSendsNothing)
{
    const auto stored = [](const char* signature) {
        const HttpResponse answer =
            upload(UPLOAD, multipartForm("fw.rom", firmwareImage("63.0.0-0001", 0x400, signature)));
        EXPECT_EQ(200, answer.status) << answer.body;
        return textOf(parse(answer)["fileID"]);
    };
    const std::string bk = stored("BKFW");
    const std::string gx3 = stored("GXFW");
    const std::string zq = stored("ZQFW");
    const std::string typed = R"(, "imageType": 0)";
    const auto body = [](const std::string& action, const std::string& id, const std::string& more) {
        return "{" + action + R"("parameters": {"id": ")" + id + "\"" + more + "}}";
    };
    const std::string start = R"("action": "START", )";
    const struct {
        const char* name;
        std::string path; // below /servers/0
        std::string body;
        int http;
        double code;
        const char* reason; // a part of the second status
    } cases[] = {
        {"a Brimlok image on the GX3 path of the Brimlok controller", "/gx3/controllers/0",
         body(start, bk, typed), 400, 5002,
         "controller 0 is of the BK family; this route acts on GX3 controllers only"},
        {"a GX package on the GX3 path of the Brimlok controller", "/gx3/controllers/0",
         body(start, gx3, typed), 400, 5002, "controller 0 is of the BK family"},
        {"the Brimlok path of the ZQ controller", "/bk/controllers/1", body(start, bk, ""), 400, 5002,
         "controller 1 is of the ZQ family; this route acts on BK controllers only"},
        {"the Brimlok path of the GX3 controller", "/bk/controllers/2", body(start, bk, ""), 400, 5002,
         "controller 2 is of the GX3 family"},
        {"the Brimlok path of the GX2 controller", "/bk/controllers/3", body(start, bk, ""), 400, 5002,
         "controller 3 is of the GX2 family"},
        {"a Brimlok image into the ZQ controller", "/controllers/1", body(start, bk, typed), 400, 5002,
         "the image is made for BK controllers, and this is a ZQ controller"},
        {"a ZQ image into the GX3 controller", "/gx3/controllers/2", body(start, zq, typed), 400, 5002,
         "the image is made for ZQ controllers, and this is a GX3 controller"},
        {"a GX3 image into the Brimlok controller", "/controllers/0", body(start, gx3, ""), 400, 5002,
         "the image is made for GX3 controllers"},
        {"STOP", "/controllers/0", body(R"("action": "STOP", )", bk, ""), 400, 69637,
         R"("action" takes "START"; given "STOP")"},
        {"CANCEL", "/controllers/0", body(R"("action": "CANCEL", )", bk, ""), 400, 69637,
         R"(given "CANCEL")"},
        {"an action of 7", "/controllers/0", body(R"("action": 7, )", bk, ""), 400, 69637, "given 7"},
        {"a null action", "/controllers/0", body(R"("action": null, )", bk, ""), 400, 69637, "given null"},
        {"no action", "/controllers/0", body("", bk, ""), 400, 69637,
         R"("action" takes "START"; given nothing)"},
        {"no image type on the GX3 line", "/controllers/2", body(start, gx3, ""), 400, 2,
         R"("parameters.imageType" takes a whole number from 0 to 255; given nothing)"},
        // Once 500 {1}: the id names nothing the client can flash.
        {"an id no upload has", "/controllers/0", body(start, "0000099999", ""), 404, 69634,
         "no upload of this id is stored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse answer = full("POST", "/servers/0" + c.path + "/operations/fw-flash", c.body);
        EXPECT_EQ(c.http, answer.status) << answer.body;
        json::Object document = parse(answer);
        EXPECT_EQ(c.code, numberOf(document["status"][0]["code"])) << answer.body;
        EXPECT_EQ(c.code, numberOf(document["status"][1]["code"])) << answer.body;
        EXPECT_NE(std::string::npos, textOf(document["status"][1]["description"]).find(c.reason))
            << answer.body;
    }
    for (const char* command : {"cmd=1/3 ", "cmd=1/26 ", "dcmd=0x010F"}) {
        EXPECT_TRUE(sentWith(command).empty()) << command;
    }
    for (const std::string& id : {bk, gx3, zq}) {
        EXPECT_FALSE(e2e::readFile(firmwareFolder() + "/" + id.substr(9) + "/" + id).empty())
            << id << " kept";
        ::unlink((firmwareFolder() + "/" + id.substr(9) + "/" + id).c_str());
    }
}

// The flash of the GX3 line needs an image type: its descriptor offers the
// range where the controller's flash takes one.
TEST_F(FirmwareE2E, TheFlashDescriptorOffersTheImageTypeWhereItIsNeeded)
{
    for (const char* controller : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(controller);
        const HttpResponse answer =
            full("GET", std::string("/servers/0/controllers/") + controller + "/operations/fw-flash");
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        json::Object& parameters = document["value"]["parameters"];
        const bool offered = parameters.Find("imageType") != parameters.end();
        EXPECT_EQ(std::string(controller) != "0", offered) << answer.body;
        if (offered) {
            EXPECT_EQ(0, numberOf(parameters["imageType"]["min"]));
            EXPECT_EQ(255, numberOf(parameters["imageType"]["max"]));
        }
    }
}

TEST_F(FirmwareE2E, UploadFileOperationForBothSessions)
{
    for (bool fullAccess : {true, false}) {
        const HttpResponse answer = fullAccess ? full("GET", "/servers/0/operations/uploadfile")
                                               : readOnly("GET", "/servers/0/operations/uploadfile");
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object body = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"value", "status"}), memberNames(body));
        json::Object& value = body["value"];
        EXPECT_EQ((std::vector<std::string>{"properties", "parameters", "self", "upon"}), memberNames(value));
        EXPECT_EQ(PREFIX + "/servers/0/operations/UPLOAD-FILE", textOf(value["self"]["uri"]));
        EXPECT_EQ("UPLOAD-FILE", textOf(value["properties"]["type"]));
    }
    // The server's operations list carries it.
    const HttpResponse operations = full("GET", "/servers/0/operations");
    ASSERT_EQ(200, operations.status) << operations.body;
    json::Object list = parse(operations);
    EXPECT_EQ("operation", textOf(list["values"][0]["value"]["self"]["type"]));
    // The older firmware PUT flashes nothing and says so, for any session,
    // controller and id (it once answered 200 {}).
    const HttpResponse uploaded = upload(UPLOAD, multipartForm("fw.rom", firmwareImage("62.0.0-0001")));
    ASSERT_EQ(200, uploaded.status) << uploaded.body;
    const std::string id = textOf(parse(uploaded)["fileID"]);
    for (const std::string& path :
         {"/controller/0/firmware/" + id, std::string("/controller/99/firmware/") + id,
          std::string("/controller/0/firmware/9999")}) {
        for (bool fullAccess : {true, false}) {
            SCOPED_TRACE(path + (fullAccess ? " full" : " read-only"));
            const HttpResponse put = fullAccess ? full("PUT", path, "{}") : readOnly("PUT", path, "{}");
            EXPECT_GE(put.status, 400) << put.body;
            if (put.status == 400) {
                json::Object answer = parse(put);
                EXPECT_EQ(69637, numberOf(answer["status"][0]["code"])) << put.body;
                EXPECT_NE(std::string::npos,
                          textOf(answer["status"][1]["description"]).find("flashes nothing"))
                    << put.body;
            }
        }
    }
    EXPECT_TRUE(sentWith("cmd=1/3").empty() && sentWith("dcmd=0x010F").empty()) << "nothing flashed";
    EXPECT_FALSE(e2e::readFile(firmwareFolder() + "/" + id.substr(9) + "/" + id).empty())
        << "the upload stays";
}

TEST_F(FirmwareE2E, TheFlashDescriptorOffersUploadsNewestFirst)
{
    std::vector<std::string> ids;
    for (const char* version : {"61.0.0-0001", "61.0.0-0002"}) {
        const HttpResponse answer = upload(UPLOAD, multipartForm("fw.bin", firmwareImage(version)));
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object body = parse(answer);
        ids.push_back(textOf(body["fileID"]));
    }
    // The first upload written last: it is the newest.
    const std::string first = firmwareFolder() + "/" + ids[0].substr(9) + "/" + ids[0];
    const std::time_t later = std::time(nullptr) + 3600;
    const utimbuf times{later, later};
    ASSERT_EQ(0, ::utime(first.c_str(), &times));

    for (bool fullAccess : {true, false}) {
        json::Object document = flashDescriptor(fullAccess);
        EXPECT_EQ((std::vector<std::string>{"status", "value"}), memberNames(document));
        json::Object& value = document["value"];
        EXPECT_EQ((std::vector<std::string>{"self", "upon", "properties", "parameters"}), memberNames(value));
        EXPECT_EQ(PREFIX + "/servers/0/controllers/0/operations/FW-FLASH", textOf(value["self"]["uri"]));
        EXPECT_EQ("FW-FLASH", textOf(value["properties"]["type"]));
        json::Array& files = value["parameters"]["availableFiles"];
        ASSERT_GE(files.Size(), 2u);
        EXPECT_EQ(ids[0], textOf(files[0]["id"]));
        bool second = false;
        for (json::UnknownElement& file : files) {
            if (textOf(file["id"]) == ids[1]) {
                second = true;
                json::Object& component = file["imageComponents"][0];
                EXPECT_EQ("APP", textOf(component["id"]));
                EXPECT_EQ("61.0.0-0002", textOf(component["build"]));
                EXPECT_EQ("2026-03-01T10:20:30", textOf(component["date"]));
            }
        }
        EXPECT_TRUE(second);
    }
    for (const std::string& id : ids) {
        ::unlink((firmwareFolder() + "/" + id.substr(9) + "/" + id).c_str());
    }
}

TEST_F(FirmwareE2E, TheFlashDescriptorAsksTheControllerForTheRebootFlag)
{
    json::Object before = flashDescriptor();
    EXPECT_FALSE(before["value"]["properties"]["isRebootRequired"][0].CastTo<json::Boolean>().Value());
    ASSERT_EQ(0, control("override 0 record=ctrlInfo offset=0xB0 width=4 value=" +
                         std::to_string(drovex::fwimage::kRebootChipCode)));
    json::Object after = flashDescriptor();
    EXPECT_TRUE(after["value"]["properties"]["isRebootRequired"][0].CastTo<json::Boolean>().Value());
    ASSERT_EQ(0, control("overrides 0 clear"));

    // Controller ids that name no controller index.
    for (const char* controller : {"1a", "65536", "4294967296"}) {
        expectStatus(
            full("GET", std::string("/servers/0/controllers/") + controller + "/operations/fw-flash"), 404,
            69633);
    }
}

TEST_F(FirmwareE2E, TheControllerOperationsCarryTheFlashDescriptor)
{
    for (const char* query : {"", "?returnall=0"}) {
        const HttpResponse answer = full("GET", std::string("/servers/0/controllers/0/operations") + query);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object list = parse(answer);
        int flashes = 0;
        for (json::UnknownElement& entry : static_cast<json::Array&>(list["values"])) {
            json::Object& descriptor = entry;
            if (textOf(descriptor["properties"]["type"]) == "FW-FLASH") {
                ++flashes;
                EXPECT_EQ(PREFIX + "/servers/0/controllers/0/operations/FW-FLASH",
                          textOf(descriptor["self"]["uri"]));
            }
        }
        EXPECT_EQ(1, flashes) << query;
    }
}

TEST_F(FirmwareE2E, AnUploadThatIsNoRegularFileIsRefusedAtOnce)
{
    const std::string sub = firmwareFolder() + "/7";
    ::mkdir(firmwareFolder().c_str(), 0700);
    ::mkdir(sub.c_str(), 0700);
    const std::string folder = sub + "/0000000707";
    const std::string fifo = sub + "/0000000717";
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const auto send = [](const std::string& method, const std::string& path, const std::string& body) {
        e2e::HttpRequest request;
        request.method = method;
        request.url = s_server->url(path);
        request.body = body;
        request.headers = {s_adminCookie, "Content-Type: application/json"};
        request.timeoutSeconds = 120; // a blocked open would hold the answer far longer
        return e2e::send(request);
    };
    // The flash of a Brimlok controller answers its failure for a file it cannot read.
    for (const std::string& id : {std::string("0000000707"), std::string("0000000717")}) {
        SCOPED_TRACE(id);
        const HttpResponse answer = send("POST", "/servers/0/controllers/0/operations/fw-flash",
                                         R"({"action": "START", "parameters": {"id": ")" + id + R"("}})");
        ASSERT_EQ(500, answer.status) << answer.body;
        json::Object body = parse(answer);
        EXPECT_EQ(1, numberOf(body["status"][0]["code"]));
        EXPECT_EQ("failure", textOf(body["status"][0]["description"]));
    }
    EXPECT_TRUE(sentWith("cmd=1/3").empty());
    // The descriptor lists the FIFO without components; the folder is no file.
    const HttpResponse descriptor = send("GET", "/servers/0/controllers/0/operations/fw-flash", "");
    ASSERT_EQ(200, descriptor.status) << descriptor.body;
    json::Object document = parse(descriptor);
    bool listed = false;
    for (json::UnknownElement& file :
         static_cast<json::Array&>(document["value"]["parameters"]["availableFiles"])) {
        json::Object& entry = file;
        EXPECT_NE("0000000707", textOf(entry["id"]));
        if (textOf(entry["id"]) == "0000000717") {
            listed = true;
            EXPECT_TRUE(entry.Find("imageComponents") == entry.end()) << descriptor.body;
        }
    }
    EXPECT_TRUE(listed);
    ::rmdir(folder.c_str());
    ::unlink(fifo.c_str());
}

// While a flash of a controller is held inside its flash command (a held
// answer of the simulator), five more flashes of that controller answer at
// once that a flash is in progress and send nothing; once the first answers,
// the controller was sent one flash and, but for a controller that resets
// itself, one reset after it. The first goes through the public resource,
// the others straight to the family's, as the issue's parallel requests.
// The guide's recipes of an image to try (docs/API.md): its Python block, as
// written and with each family's signature word, and its printf recipe of a
// GX3 image make images that upload and flash on the simulator's controller
// of that family.
TEST_F(FirmwareE2E, TheGuidesRecipesMakeImagesThatFlash)
{
    std::ifstream guideFile(ORVIK_E2E_API_GUIDE);
    std::stringstream guideText;
    guideText << guideFile.rdbuf();
    const std::string guide = guideText.str();
    // The Python block: the indented lines from "python3 - <<'PY'" to "PY".
    const std::size_t start = guide.find("    python3 - <<'PY'\n");
    ASSERT_NE(std::string::npos, start);
    const std::size_t end = guide.find("\n    PY\n", start);
    ASSERT_NE(std::string::npos, end);
    std::string python;
    std::istringstream lines(guide.substr(start, end + 8 - start));
    for (std::string line; std::getline(lines, line);) {
        python += line.substr(line.compare(0, 4, "    ") == 0 ? 4 : 0) + "\n";
    }
    ASSERT_NE(std::string::npos, python.find("b\"BKFW\""));
    // The printf recipe and the truncate that follows it.
    std::smatch recipe;
    ASSERT_TRUE(std::regex_search(
        guide, recipe, std::regex("`(printf '[^`]*' > gx3\\.rom)`[^`]*`(truncate -s [0-9]+ gx3\\.rom)`")));
    const std::string printfRecipe = recipe[1].str() + "\n" + recipe[2].str() + "\n";
    const auto withSignature = [&python](const std::string& signature) {
        return std::regex_replace(python, std::regex("BKFW"), signature);
    };

    const struct {
        const char* family;
        const char* controller;
        std::string script;
        const char* file;
        const char* type; // the image type its flash takes, "" none
    } cases[] = {
        {"Brimlok", "0", python, "release.rom", ""},
        {"ZQ", "1", withSignature("ZQFW"), "release.rom", ", \"imageType\": 0"},
        {"GX3", "2", withSignature("GXFW"), "release.rom", ", \"imageType\": 0"},
        {"GX2", "3", withSignature("G2FW"), "release.rom", ", \"imageType\": 0"},
        {"GX3 by printf", "2", printfRecipe, "gx3.rom", ", \"imageType\": 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        testsupport::TempHome folder;
        folder.write("recipe.sh", c.script);
        const std::string run = "cd '" + folder.path() + "' && /bin/sh -e recipe.sh > recipe.log 2>&1";
        ASSERT_EQ(0, std::system(run.c_str())) << folder.read("recipe.log");
        const std::string image = folder.read(c.file);
        ASSERT_FALSE(image.empty());
        const HttpResponse uploaded = upload(UPLOAD, multipartForm(c.file, image));
        ASSERT_EQ(200, uploaded.status) << uploaded.body;
        const std::string id = textOf(parse(uploaded)["fileID"]);
        const std::size_t before = sentWith("cmd=1/3 len=" + std::to_string(image.size())).size();
        expectStatus(full("POST",
                          std::string("/servers/0/controllers/") + c.controller + "/operations/fw-flash",
                          R"({"action": "START", "parameters": {"id": ")" + id + "\"" + c.type + "}}"),
                     200, 0);
        EXPECT_EQ(before + 1, sentWith("cmd=1/3 len=" + std::to_string(image.size())).size());
    }
}

TEST_F(FirmwareE2E, OneFlashOfAControllerAtATimeOnEveryFamily)
{
    const struct {
        const char* family;
        std::string controller;
        std::string familyPath;
        const char* signature;             // of the family's images
        const char* type;                  // the image type its flash takes, "" none
        std::vector<std::string> sequence; // the flash commands of the controller, in order
    } families[] = {
        {"Brimlok", "0", "/servers/0/bk/controllers/0/operations/fw-flash", "BKFW", "", {"cmd=1/3"}},
        {"ZQ",
         "1",
         "/servers/0/gx3/controllers/1/operations/fw-flash",
         "ZQFW",
         ", \"imageType\": 0",
         {"cmd=1/3", "cmd=1/26"}},
        {"GX3",
         "2",
         "/servers/0/gx3/controllers/2/operations/fw-flash",
         "GXFW",
         ", \"imageType\": 0",
         {"cmd=1/3", "cmd=1/26"}},
        {"GX2",
         "3",
         "/servers/0/gx3/controllers/3/operations/fw-flash",
         "G2FW",
         ", \"imageType\": 0",
         {"cmd=1/3", "cmd=1/26"}},
    };
    const std::size_t contenders = 5;
    for (const auto& f : families) {
        SCOPED_TRACE(f.family);
        const auto flash = [&f](const std::string& path, const std::string& id) {
            return full("POST", path,
                        R"({"action": "START", "parameters": {"id": ")" + id + "\"" + f.type + "}}");
        };
        m_traceBefore = e2e::readFile(s_trace);
        std::vector<std::string> ids;
        for (std::size_t i = 0; i <= contenders; ++i) {
            const HttpResponse uploaded =
                upload(UPLOAD,
                       multipartForm("fw.rom", firmwareImage("70.0." + f.controller + "-" + std::to_string(i),
                                                             0x400, f.signature)));
            ASSERT_EQ(200, uploaded.status) << uploaded.body;
            json::Object body = parse(uploaded);
            ids.push_back(textOf(body["fileID"]));
        }
        ASSERT_EQ(0, control("hold " + f.controller + " 1/3 count=1"));
        std::future<HttpResponse> first = std::async(std::launch::async, [&] {
            return flash("/servers/0/controllers/" + f.controller + "/operations/fw-flash", ids[0]);
        });
        const bool held = testsupport::waitFor([] {
            std::string answer;
            return control("held", answer) == 0 && answer.find('1') == 0;
        });
        std::vector<std::future<HttpResponse>> others;
        if (held) {
            for (std::size_t i = 1; i <= contenders; ++i) {
                others.push_back(
                    std::async(std::launch::async, [&, i] { return flash(f.familyPath, ids[i]); }));
            }
        }
        // The refusals come while the first flash is still held; a flash
        // that waited for it instead is seen only after the release.
        const auto deadline = std::chrono::steady_clock::now() + testsupport::WAIT_LIMIT;
        bool answeredWhileHeld = true;
        for (std::future<HttpResponse>& other : others) {
            answeredWhileHeld = answeredWhileHeld && other.wait_until(deadline) == std::future_status::ready;
        }
        ASSERT_EQ(0, control("release"));
        ASSERT_TRUE(held) << "the first flash reached its flash command";
        EXPECT_TRUE(answeredWhileHeld) << "every other flash answered while the first one ran";
        expectStatus(first.get(), 200, 0);
        for (std::future<HttpResponse>& other : others) {
            const HttpResponse refused = other.get();
            expectStatus(refused, 500, 69638);
            EXPECT_EQ("Operation already in progress", textOf(parse(refused)["status"][0]["description"]));
        }
        std::vector<std::string> sequence;
        for (const std::string& line : sentSince()) {
            for (const char* command : {"cmd=1/3 ", "cmd=1/26 "}) {
                if (line.find(command) != std::string::npos) {
                    sequence.push_back(std::string(command, std::strlen(command) - 1));
                }
            }
        }
        EXPECT_EQ(f.sequence, sequence);
        // The controller flashes again once the first flash has answered,
        // with an upload a refused flash kept.
        expectStatus(flash(f.familyPath, ids[1]), 200, 0);
        for (std::size_t i = 2; i <= contenders; ++i) {
            ::unlink((firmwareFolder() + "/" + ids[i].substr(9) + "/" + ids[i]).c_str());
        }
    }
}

// The fault this holds: the next id was taken from the uploads the folder
// held, so once they had gone (flashed, or past upload_retention) a restart
// handed out an earlier id again, and a flash of a client's own id took
// another client's image. Defined last, so it runs last: it restarts the server.
TEST_F(FirmwareE2E, AnIdIsNeverHandedOutAgainAfterARestart)
{
    const HttpResponse first = upload(UPLOAD, multipartForm("a.rom", firmwareImage("64.0.0-0001")));
    ASSERT_EQ(200, first.status) << first.body;
    const std::string earlier = textOf(parse(first)["fileID"]);
    // Every upload goes, as the sweep of upload_retention removes them.
    for (const std::string& file : filesUnder(firmwareFolder())) {
        ::unlink(file.c_str());
    }
    ASSERT_EQ(0, s_server->stopServer()) << s_server->serverOutput();
    s_server->start();
    s_adminCookie = login(*s_admin);
    s_readerCookie = login(*s_reader);
    ASSERT_FALSE(s_adminCookie.empty());

    const HttpResponse second = upload(UPLOAD, multipartForm("b.rom", firmwareImage("64.0.0-0002")));
    ASSERT_EQ(200, second.status) << second.body;
    const std::string later = textOf(parse(second)["fileID"]);
    ASSERT_EQ(10u, later.size());
    EXPECT_GT(later, earlier) << "ids of ten digits, in the order they were handed out";
    expectStatus(full("POST", "/servers/0/controllers/0/operations/fw-flash",
                      R"({"action": "START", "parameters": {"id": ")" + earlier + R"("}})"),
                 404, 69634);
    EXPECT_FALSE(e2e::readFile(firmwareFolder() + "/" + later.substr(9) + "/" + later).empty())
        << "the later upload is not taken by the earlier id";
}

} // namespace
