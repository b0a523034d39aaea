// The GX3 firmware flash as a table of cases on a temporary firmware folder:
// what is sent, what is answered and whether the upload is kept.

#include "GX3Controller.h"

#include "plugins/family/gx3/GX3FirmwareFlash.h"
#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/UploadRecords.h"

#include "utils/System.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

using HTTP = http::HTTPCommand;
using plugins::gx3::Bytes;

// Reads image files for real through the base class but replaces the controller commands. Those
// append to one text, `sent`, in the order they arrive, and answer with the statuses set below, so
// a case can check both what was sent and in what order.
class FakeFlash : public plugins::gx3::FlashAccess {
public:
    bool readImage(const std::string& path, Bytes& image, std::uint64_t& length) override
    {
        // The base class reads the file and sets `length`. Dropping a byte afterwards leaves an
        // image one shorter than that length, 8 against 9 for the test images, and the flow has to
        // notice the mismatch. The check for an empty image is needed because pop_back() on an
        // empty vector is undefined.
        const bool opened = FlashAccess::readImage(path, image, length);
        if (opened && shortRead && !image.empty()) {
            image.pop_back(); // the file grows while it is read
        }
        return opened;
    }
    bool repositoryReady() override { return true; }
    int flashFirmware(std::uint16_t controllerId, const Bytes& image, std::uint8_t imageType) override
    {
        // Logs controller, image size in bytes and type, so "flash 3 9 type 2;" is nine bytes of
        // type 2 sent to controller 3. The size shows that the image went out whole.
        sent += "flash " + std::to_string(controllerId) + " " + std::to_string(image.size()) + " type " +
                std::to_string(imageType) + ";";
        // Called after the command is logged and before it answers, so the flash is still in
        // progress for whatever runs here. The check matters because calling an empty
        // std::function throws.
        if (whileFlashing) {
            whileFlashing();
        }
        return flashStatus;
    }
    int resetController(std::uint16_t controllerId) override
    {
        // Shares the log with the flash, so the text also proves that the reset came after it.
        sent += "reset " + std::to_string(controllerId) + ";";
        return resetStatus;
    }
    // Status 1 maps to 0x11001, which is 69633 in the answers below. Any other status has no
    // number, and the answer then carries code 1.
    std::string errorText(int status) override { return status == 1 ? "0x11001" : "Error"; }
    int controllerFamily(std::uint16_t /*controllerId*/, std::string& name) override
    {
        name = family;
        return familyStatus;
    }

    bool shortRead = false;
    // The family the controller reports, which the flow holds against the family of the image
    // before it sends anything.
    std::string family = "GX3";
    int familyStatus = 0;
    // Runs inside the flash command, as another request would meanwhile.
    std::function<void()> whileFlashing;
    int flashStatus = 0;
    int resetStatus = 0;
    // An empty text means that neither a flash nor a reset was sent.
    std::string sent;
};

// GoogleTest makes a new fixture for each test, so each one works in its own folder and leftovers
// of one test can't decide another.
class GX3FirmwareFlash : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal: mkdtemp() replaces the six X characters in
        // place with the name it has made.
        char dir[] = "/tmp/gx3-flash-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_folder = dir;
    }
    // Removes the tree with everything below it, since the uploads keep their records in a
    // subfolder, ".records".
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    // An upload as the upload step stores it: the image and its record.
    std::string upload(const std::string& id, const std::string& content,
                       std::int64_t time = plugins::support::uploadClock())
    {
        // Cases use the same id again and again. Clearing the earlier upload first lets each store
        // start from nothing, whatever the previous case left behind.
        plugins::support::removeUpload(m_folder, id);
        // The size is passed along with the pointer, so contents with zero bytes in them are
        // stored whole. A default `time` is taken anew at each call; a caller passes an earlier
        // one to make an upload look old.
        EXPECT_EQ(plugins::support::UploadStore::Stored,
                  plugins::support::storeUpload(m_folder, id, content.data(), content.size(), time));
        return plugins::support::firmwareFilePath(m_folder, id);
    }

    std::string m_folder;
};

// Images of the GX3 family (its signature word at offset 0), 9 bytes each.
const char* const GX3_IMAGE = "GXFWIMAGE";
// Same signature and same length as the other image, so both are accepted and logged alike and
// only their content differs.
const char* const GX3_OTHER = "GXFWOTHER";

// Codes occur as either number type, so the type is asked for before the cast. A double holds
// these small codes exactly.
double numberOf(const json::UnknownElement& code)
{
    return code.Is<json::Number>() ? code.CastTo<json::Number>().Value()
                                   : static_cast<double>(code.CastTo<json::UInt64>().Value());
}

bool exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// The status list as "[{code,description}...]".
std::string statusText(const json::Object& response)
{
    // Entries follow each other without a comma, as in "[{0,success}{0,...}]". The code goes
    // through a whole-number type so that it prints without decimals.
    std::string status = "[";
    const json::Array& entries = response["status"];
    for (const json::UnknownElement& e : entries) {
        const json::Object& entry = e;
        status += "{" + std::to_string(static_cast<long long>(numberOf(entry["code"]))) + "," +
                  static_cast<const json::String&>(entry["description"]).Value() + "}";
    }
    return status + "]";
}

plugins::gx3::FlashRequest flashOf(const std::string& serverId, const std::string& controller,
                                   const std::string& folder)
{
    plugins::gx3::FlashRequest request;
    request.serverId = serverId;
    // The controller text passes through the parameter parsing of the request route instead of
    // being set as a number.
    request.controller =
        plugins::RequestTarget(plugins::ParameterMap{{"{controller_id}", controller}}).controller();
    request.requestUri = "/servers/" + serverId + "/gx3/controllers/" + controller + "/operations/fw-flash";
    request.folder = folder;
    return request;
}

TEST_F(GX3FirmwareFlash, CasesOfTheFlow)
{
    // `status` may be just the start of the expected status list, and `sent` is the complete
    // command log. `kept` says whether the image file still exists afterwards.
    struct Case {
        const char* name;
        std::string controller;
        std::string body;
        const char* content; // null: no upload
        bool shortRead;
        int flashStatus;
        int resetStatus;
        bool remote;
        HTTP::HTTPStatus_ http;
        const char* status;
        const char* sent;
        bool kept;
    };
    // The usual body, naming the upload that every case stores. The "missing file" case names
    // another id, so the stored upload is still there at its end.
    const std::string body = R"({"action": "START", "parameters": {"id": "0000000581", "imageType": 2}})";
    // Only a flash and a reset that both succeed use up the upload; after a failed reset it is
    // kept although the image has been sent. 4294967296 is 2 to the power 32, which is 0 in 32
    // bits and must not pass as controller 0. Likewise 257 cut to a byte would be type 1. 65535 is
    // the largest id the 16-bit parameter takes.
    const Case cases[] = {
        // An id that names no upload is the client's: 404, with what to do.
        {"missing file", "3", R"({"action": "START", "parameters": {"id": "0000000589", "imageType": 2}})",
         GX3_IMAGE, false, 0, 0, false, HTTP::HTTP_CLIENT_ERROR_NOT_FOUND,
         "[{69634,Requested element not found in the stack.}{69634,\"parameters.id\" \"0000000589\": no "
         "upload",
         "", true},
        {"empty file", "3", body, "", false, 0, 0, false, HTTP::HTTP_SERVER_ERROR_INTERNAL,
         "[{1,Reading flash file failed}]", "", true},
        {"short read", "3", body, GX3_IMAGE, true, 0, 0, false, HTTP::HTTP_SERVER_ERROR_INTERNAL,
         "[{1,Reading flash file failed}]", "", true},
        {"file id not all digits", "3",
         R"({"action": "START", "parameters": {"id": "58a1", "imageType": 2}})", GX3_IMAGE, false, 0, 0,
         false, HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, "[{1,failure}]", "", true},
        {"controller id not a number", "3a", body, GX3_IMAGE, false, 0, 0, false,
         HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, "[{1,failure}]", "", true},
        {"controller id that overflows to 0", "4294967296", body, GX3_IMAGE, false, 0, 0, false,
         HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, "[{1,failure}]", "", true},
        {"id of the wrong type", "3", R"({"action": "START", "parameters": {"id": 581, "imageType": 2}})",
         GX3_IMAGE, false, 0, 0, false, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{2,Invalid Input}{2,\"parameters.id\" takes a text; given 581}]", "", true},
        {"flash failure", "3", body, GX3_IMAGE, false, 1, 0, false, HTTP::HTTP_SERVER_ERROR_INTERNAL,
         "[{69633,", "flash 3 9 type 2;", true},
        {"unmapped flash status", "3", body, GX3_IMAGE, false, 0x7FFF, 0, false,
         HTTP::HTTP_SERVER_ERROR_INTERNAL, "[{1,", "flash 3 9 type 2;", true},
        {"reset failure", "3", body, GX3_IMAGE, false, 0, 1, false, HTTP::HTTP_SERVER_ERROR_INTERNAL,
         "[{69633,", "flash 3 9 type 2;reset 3;", true},
        {"image type above a byte", "3",
         R"({"action": "START", "parameters": {"id": "0000000581", "imageType": 257}})", GX3_IMAGE, false, 0,
         0, false, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{2,Invalid Input}{2,\"parameters.imageType\" takes a whole number from 0 to 255; given 257}]", "",
         true},
        // A fraction names no type: never flashed as the type below it.
        {"image type with a fraction", "3",
         R"({"action": "START", "parameters": {"id": "0000000581", "imageType": 1.5}})", GX3_IMAGE, false, 0,
         0, false, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{2,Invalid Input}{2,\"parameters.imageType\" takes a whole number from 0 to 255; given 1.5}]", "",
         true},
        {"negative image type", "3",
         R"({"action": "START", "parameters": {"id": "0000000581", "imageType": -0.5}})", GX3_IMAGE, false, 0,
         0, false, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{2,Invalid Input}{2,\"parameters.imageType\" takes a whole number from 0 to 255; given -0.5}]", "",
         true},
        {"local success", "3", R"({"action": "START", "parameters": {"id": "0000000581", "imageType": 1}})",
         GX3_IMAGE, false, 0, 0, false, HTTP::HTTP_SUCCESS_OK, "[{0,success}]", "flash 3 9 type 1;reset 3;",
         false},
        {"remote success", "65535", body, GX3_IMAGE, false, 0, 0, true, HTTP::HTTP_SUCCESS_OK,
         "[{0,success}{0,Please Logout and Re-login to the server once Reboot is complete.}]",
         "flash 65535 9 type 2;reset 65535;", false},
    };
    for (const Case& c : cases) {
        // Stored anew for each case, because a successful flash removes it.
        const std::string path = upload("0000000581", c.content);
        FakeFlash access;
        access.shortRead = c.shortRead;
        access.flashStatus = c.flashStatus;
        access.resetStatus = c.resetStatus;
        plugins::gx3::FlashRequest request;
        request.controller =
            plugins::RequestTarget(plugins::ParameterMap{{"{controller_id}", c.controller}}).controller();
        request.requestUri = "/servers/0/gx3/controllers/" + c.controller + "/operations/fw-flash";
        request.folder = m_folder;
        // Success on a remote server carries a second status that tells the user to log in again
        // after the reboot.
        request.remoteServer = c.remote;
        json::Object response;
        EXPECT_EQ(c.http, plugins::gx3::runFirmwareFlash(access, request, gx3test::parse(c.body), response))
            << c.name;
        const std::string status = statusText(response);
        // A command failure is checked by its code; the other answers whole.
        EXPECT_EQ(0u, status.find(c.status)) << c.name << ": " << status;
        // A closing bracket in the expected text marks it as the whole list. Without it just the
        // start is compared, as with "[{69633,", where the description is left open.
        if (std::string(c.status).back() == ']') {
            EXPECT_EQ(c.status, status) << c.name;
        }
        // The complete log is compared, so a reset after a failed flash, or any command after a
        // refusal, would show here.
        EXPECT_EQ(c.sent, access.sent) << c.name;
        EXPECT_EQ(c.kept, exists(path)) << c.name;
        std::remove(path.c_str());
    }
}

// Every refusal before the flash sends nothing, says in a second status what
// to mend, and keeps the upload: a body that is not the flash's, a
// controller of the other family's line (the image made for the GX3 line it
// cannot take; the family route refuses such a controller before the
// handler), an image made for another family.
TEST_F(GX3FirmwareFlash, RefusalsSayWhatToMendSendNothingAndKeepTheUpload)
{
    // The signature at offset 0 is the BK one, and the GXFW that follows at offset 4 doesn't
    // count: the refusal names BK controllers alone.
    const std::string bkImage = std::string("BKFW") + GX3_IMAGE;
    // GXFW at offset 0 and, after 28 zero bytes, BKFW at offset 32. Here the second signature does
    // count, and the file is refused as no firmware image. The zeros are built by count because a
    // string made from a plain literal would end at the first one.
    const std::string mixed = std::string("GXFW") + std::string(28, '\0') + "BKFW";
    // `family` is what the fake controller reports. The body cases leave it at GX3 with a matching
    // image, so the body is the only thing to refuse; the later ones have a valid body and a
    // mismatch between image and controller, or an image of no single family.
    const struct {
        const char* name;
        std::string body;
        std::string content;
        const char* family;
        HTTP::HTTPStatus_ http;
        const char* status; // the start of the status list
    } cases[] = {
        {"no action", R"({"parameters": {"id": "0000000581", "imageType": 2}})", GX3_IMAGE, "GX3",
         HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{69637,Operation is either not allowed or not supported}{69637,\"action\" takes \"START\"; given "
         "nothing}]"},
        {"STOP", R"({"action": "STOP", "parameters": {"id": "0000000581", "imageType": 2}})", GX3_IMAGE,
         "GX3", HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{69637,Operation is either not allowed or not supported}{69637,\"action\" takes \"START\"; given "
         "\"STOP\"}]"},
        {"an action of another kind", R"({"action": 7, "parameters": {"id": "0000000581", "imageType": 2}})",
         GX3_IMAGE, "GX3", HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{69637,Operation is either not allowed or not supported}{69637,\"action\" takes \"START\"; given "
         "7}]"},
        {"a null action", R"({"action": null, "parameters": {"id": "0000000581", "imageType": 2}})",
         GX3_IMAGE, "GX3", HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{69637,Operation is either not allowed or not supported}{69637,\"action\" takes \"START\"; given "
         "null}]"},
        {"no image type", R"({"action": "START", "parameters": {"id": "0000000581"}})", GX3_IMAGE, "GX3",
         HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{2,Invalid Input}{2,\"parameters.imageType\" takes a whole number from 0 to 255; given nothing}]"},
        {"a member of no flash",
         R"({"action": "START", "parameters": {"id": "0000000581", "imageType": 2, "zz": 1}})", GX3_IMAGE,
         "GX3", HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{2,Invalid Input}{2,\"parameters.zz\" takes no member of this name; given 1}]"},
        {"a member beside the parameters",
         R"({"action": "START", "mode": "x", "parameters": {"id": "0000000581", "imageType": 2}})", GX3_IMAGE,
         "GX3", HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{2,Invalid Input}{2,\"mode\" takes no member of this name; given \"x\"}]"},
        {"parameters of another kind", R"({"action": "START", "parameters": ["0000000581"]})", GX3_IMAGE,
         "GX3", HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{2,Invalid Input}{2,\"parameters\" takes an object; given an array of 1 element}]"},
        {"a Brimlok controller", R"({"action": "START", "parameters": {"id": "0000000581", "imageType": 2}})",
         GX3_IMAGE, "BK", HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{5002,Invalid URI Parameter}{5002,the upload 0000000581: the image is made for GX3 controllers, "
         "and this is a BK controller"},
        {"a Brimlok image", R"({"action": "START", "parameters": {"id": "0000000581", "imageType": 2}})",
         bkImage, "GX3", HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{5002,Invalid URI Parameter}{5002,the upload 0000000581: the image is made for BK controllers, "
         "and "
         "this is a GX3 controller; nothing was sent and the upload is kept}]"},
        {"a GX3 image on a ZQ controller",
         R"({"action": "START", "parameters": {"id": "0000000581", "imageType": 2}})", GX3_IMAGE, "ZQ",
         HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{5002,Invalid URI Parameter}{5002,the upload 0000000581: the image is made for GX3"},
        {"an image of two families",
         R"({"action": "START", "parameters": {"id": "0000000581", "imageType": 2}})", mixed, "GX3",
         HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
         "[{5002,Invalid URI Parameter}{5002,the upload 0000000581: the file is no firmware image"},
    };
    for (const auto& c : cases) {
        // The name is added to every failure message in this scope, so the checks below needn't
        // repeat it.
        SCOPED_TRACE(c.name);
        const std::string path = upload("0000000581", c.content);
        FakeFlash access;
        access.family = c.family;
        json::Object response;
        EXPECT_EQ(c.http, plugins::gx3::runFirmwareFlash(access, flashOf("0", "3", m_folder),
                                                         gx3test::parse(c.body), response));
        // The position must be 0, so the list has to begin with the expected text. Some cases
        // leave the end of the longer descriptions open.
        EXPECT_EQ(0u, statusText(response).find(c.status)) << statusText(response);
        EXPECT_EQ("", access.sent);
        // The client can correct the request and send it again with the same upload id.
        EXPECT_TRUE(exists(path));
    }
}

// Only the image its upload wrote is flashed: one cut or changed after its
// upload (a kill in the middle of an earlier store), one no upload recorded
// and one past upload_retention are removed and never sent.
TEST_F(GX3FirmwareFlash, AnImageThatIsNotTheOneItsUploadWroteIsRemovedAndNotFlashed)
{
    const std::string body = R"({"action": "START", "parameters": {"id": "0000000581", "imageType": 2}})";
    // Ten past the retention time, so the upload is clearly too old even if the clock moves on
    // between this line and the check.
    const std::int64_t longAgo = plugins::support::uploadClock() - plugins::support::uploadRetention() - 10;
    // `spoil` gets the image path after the upload has been stored and recorded, so the record
    // describes the image as it was before. `time` is the upload time that goes into the record.
    const struct {
        const char* name;
        std::function<void(const std::string& path)> spoil;
        std::int64_t time;
    } cases[] = {
        {"cut", [](const std::string& path) { ASSERT_EQ(0, ::truncate(path.c_str(), 3)); },
         plugins::support::uploadClock()},
        {"changed", [](const std::string& path) { std::ofstream(path, std::ios::binary) << "IMAGF"; },
         plugins::support::uploadClock()},
        {"unrecorded", [this](const std::string&) { ::unlink((m_folder + "/.records/0000000581").c_str()); },
         plugins::support::uploadClock()},
        {"past its time", [](const std::string&) {}, longAgo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = upload("0000000581", GX3_IMAGE, c.time);
        c.spoil(path);
        FakeFlash access;
        json::Object response;
        EXPECT_EQ(HTTP::HTTP_SERVER_ERROR_INTERNAL,
                  plugins::gx3::runFirmwareFlash(access, flashOf("0", "3", m_folder), gx3test::parse(body),
                                                 response));
        EXPECT_EQ("", access.sent);
        // Unlike the refusals above, which keep the upload for another try, these images can't
        // become valid again, so both the image and its record go.
        EXPECT_FALSE(exists(path));
        EXPECT_FALSE(exists(m_folder + "/.records/0000000581"));
    }
}

// The second flash is started from inside the first one's flash command, on the same thread. The
// guard therefore has to refuse at once: if it waited for the first flash to end, the test would
// hang.
TEST_F(GX3FirmwareFlash, ASecondFlashOfTheControllerIsRefusedWhileTheFirstRuns)
{
    const std::string first = upload("0000000581", GX3_IMAGE);
    const std::string second = upload("0000000592", GX3_OTHER);
    const std::string body = R"({"action": "START", "parameters": {"id": "0000000581", "imageType": 2}})";
    const std::string secondBody =
        R"({"action": "START", "parameters": {"id": "0000000592", "imageType": 2}})";
    struct Case {
        const char* name;
        std::string serverId;
        std::string controller;
        HTTP::HTTPStatus_ http;
        double code;
        const char* sent;
    };
    // The guard goes by server and controller together. The MAC address of this machine names the
    // same server as "0", so it is refused too; the same controller number on another server, or
    // another number on this one, goes through.
    const Case cases[] = {
        {"the same controller", "0", "3", HTTP::HTTP_SERVER_ERROR_INTERNAL, 69638, ""},
        {"the same controller by this server's other name", utils::System::get_instance()->getMACAddress(),
         "3", HTTP::HTTP_SERVER_ERROR_INTERNAL, 69638, ""},
        {"another controller", "0", "4", HTTP::HTTP_SUCCESS_OK, 0, "flash 4 9 type 2;reset 4;"},
        {"a controller of another server", "aa:bb:cc:dd:ee:01", "3", HTTP::HTTP_SUCCESS_OK, 0,
         "flash 3 9 type 2;reset 3;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are stored again in each round: the outer flash uses up the first, and an inner
        // flash that is let through uses up the second.
        upload("0000000581", GX3_IMAGE);
        upload("0000000592", GX3_OTHER);
        // Two fakes, so that the commands of the two flashes are logged apart.
        FakeFlash outer;
        FakeFlash inner;
        json::Object innerResponse;
        HTTP::HTTPStatus_ innerStatus = HTTP::HTTP_SUCCESS_OK;
        // Captures by reference, which holds because it only runs during the outer call below,
        // while all these locals exist.
        outer.whileFlashing = [&] {
            innerStatus = plugins::gx3::runFirmwareFlash(inner, flashOf(c.serverId, c.controller, m_folder),
                                                         gx3test::parse(secondBody), innerResponse);
        };
        json::Object response;
        EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, plugins::gx3::runFirmwareFlash(outer, flashOf("0", "3", m_folder),
                                                                        gx3test::parse(body), response));
        // The refused or parallel request leaves the first flash undisturbed: it still sends its
        // image and then resets.
        EXPECT_EQ("flash 3 9 type 2;reset 3;", outer.sent);
        EXPECT_EQ(c.http, innerStatus);
        const json::Object& status = static_cast<const json::Array&>(innerResponse["status"])[0];
        EXPECT_EQ(c.code, numberOf(status["code"]));
        // Only the refusal has this description; a flash that went through answers code 0.
        if (c.code != 0) {
            EXPECT_EQ("Operation already in progress",
                      static_cast<const json::String&>(status["description"]).Value());
        }
        EXPECT_EQ(c.sent, inner.sent);
        // The upload survives exactly when its flash was refused, so the client can repeat the
        // request once the first flash is over.
        EXPECT_EQ(c.code != 0, exists(second)) << "a refused flash keeps its upload";
    }
    // Once the first flash has answered, the controller flashes again.
    upload("0000000592", GX3_OTHER);
    FakeFlash after;
    json::Object response;
    // The same server and controller that were refused in the loop. It would fail if a finished
    // flash, or a refused attempt, left the controller marked as busy.
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, plugins::gx3::runFirmwareFlash(after, flashOf("0", "3", m_folder),
                                                                    gx3test::parse(secondBody), response));
    EXPECT_EQ("flash 3 9 type 2;reset 3;", after.sent);
    std::remove(first.c_str());
}

} // namespace
