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

class FakeFlash : public plugins::gx3::FlashAccess {
public:
    bool readImage(const std::string& path, Bytes& image, std::uint64_t& length) override
    {
        const bool opened = FlashAccess::readImage(path, image, length);
        if (opened && shortRead && !image.empty()) {
            image.pop_back(); // the file grows while it is read
        }
        return opened;
    }
    bool repositoryReady() override { return true; }
    int flashFirmware(std::uint16_t controllerId, const Bytes& image, std::uint8_t imageType) override
    {
        sent += "flash " + std::to_string(controllerId) + " " + std::to_string(image.size()) + " type " +
                std::to_string(imageType) + ";";
        if (whileFlashing) {
            whileFlashing();
        }
        return flashStatus;
    }
    int resetController(std::uint16_t controllerId) override
    {
        sent += "reset " + std::to_string(controllerId) + ";";
        return resetStatus;
    }
    std::string errorText(int status) override { return status == 1 ? "0x11001" : "Error"; }

    bool shortRead = false;
    // Runs inside the flash command, as another request would meanwhile.
    std::function<void()> whileFlashing;
    int flashStatus = 0;
    int resetStatus = 0;
    std::string sent;
};

class GX3FirmwareFlash : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/gx3-flash-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_folder = dir;
    }
    void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

    // An upload as the upload step stores it: the image and its record.
    std::string upload(const std::string& id, const std::string& content,
                       std::int64_t time = plugins::support::uploadClock())
    {
        plugins::support::removeUpload(m_folder, id);
        EXPECT_EQ(plugins::support::UploadStore::Stored,
                  plugins::support::storeUpload(m_folder, id, content.data(), content.size(), time));
        return plugins::support::firmwareFilePath(m_folder, id);
    }

    std::string m_folder;
};

double numberOf(const json::UnknownElement& code)
{
    return code.Is<json::Number>() ? code.CastTo<json::Number>().Value()
                                   : static_cast<double>(code.CastTo<json::UInt64>().Value());
}

bool exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

plugins::gx3::FlashRequest flashOf(const std::string& serverId, const std::string& controller,
                                   const std::string& folder)
{
    plugins::gx3::FlashRequest request;
    request.serverId = serverId;
    request.controller =
        plugins::RequestTarget(plugins::ParameterMap{{"{controller_id}", controller}}).controller();
    request.requestUri = "/servers/" + serverId + "/gx3/controllers/" + controller + "/operations/fw-flash";
    request.folder = folder;
    return request;
}

TEST_F(GX3FirmwareFlash, CasesOfTheFlow)
{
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
    const std::string body = R"({"parameters": {"id": "0000000581", "imageType": 2}})";
    const Case cases[] = {
        {"missing file", "3", R"({"parameters": {"id": "0000000589", "imageType": 2}})", "IMAGE", false, 0, 0,
         false, HTTP::HTTP_SERVER_ERROR_INTERNAL, "[{1,Reading flash file failed}]", "", true},
        {"empty file", "3", body, "", false, 0, 0, false, HTTP::HTTP_SERVER_ERROR_INTERNAL,
         "[{1,Reading flash file failed}]", "", true},
        {"short read", "3", body, "IMAGE", true, 0, 0, false, HTTP::HTTP_SERVER_ERROR_INTERNAL,
         "[{1,Reading flash file failed}]", "", true},
        {"file id not all digits", "3", R"({"parameters": {"id": "58a1", "imageType": 2}})", "IMAGE", false,
         0, 0, false, HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, "[{1,failure}]", "", true},
        {"controller id not a number", "3a", body, "IMAGE", false, 0, 0, false,
         HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, "[{1,failure}]", "", true},
        {"controller id that overflows to 0", "4294967296", body, "IMAGE", false, 0, 0, false,
         HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, "[{1,failure}]", "", true},
        {"id of the wrong type", "3", R"({"parameters": {"id": 581, "imageType": 2}})", "IMAGE", false, 0, 0,
         false, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, "[{2,Invalid Input}]", "", true},
        {"flash failure", "3", body, "IMAGE", false, 1, 0, false, HTTP::HTTP_SERVER_ERROR_INTERNAL,
         "[{69633,", "flash 3 5 type 2;", true},
        {"unmapped flash status", "3", body, "IMAGE", false, 0x7FFF, 0, false,
         HTTP::HTTP_SERVER_ERROR_INTERNAL, "[{1,", "flash 3 5 type 2;", true},
        {"reset failure", "3", body, "IMAGE", false, 0, 1, false, HTTP::HTTP_SERVER_ERROR_INTERNAL,
         "[{69633,", "flash 3 5 type 2;reset 3;", true},
        {"image type above a byte", "3", R"({"parameters": {"id": "0000000581", "imageType": 257}})", "IMAGE",
         false, 0, 0, false, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, "[{2,Invalid Input}]", "", true},
        // A fraction names no type: never flashed as the type below it.
        {"image type with a fraction", "3", R"({"parameters": {"id": "0000000581", "imageType": 1.5}})",
         "IMAGE", false, 0, 0, false, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, "[{2,Invalid Input}]", "", true},
        {"negative image type", "3", R"({"parameters": {"id": "0000000581", "imageType": -0.5}})", "IMAGE",
         false, 0, 0, false, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, "[{2,Invalid Input}]", "", true},
        {"local success", "3", R"({"parameters": {"id": "0000000581", "imageType": 1}})", "IMAGE", false, 0,
         0, false, HTTP::HTTP_SUCCESS_OK, "[{0,success}]", "flash 3 5 type 1;reset 3;", false},
        {"remote success", "65535", body, "IMAGE", false, 0, 0, true, HTTP::HTTP_SUCCESS_OK,
         "[{0,success}{0,Please Logout and Re-login to the server once Reboot is complete.}]",
         "flash 65535 5 type 2;reset 65535;", false},
    };
    for (const Case& c : cases) {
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
        request.remoteServer = c.remote;
        json::Object response;
        EXPECT_EQ(c.http, plugins::gx3::runFirmwareFlash(access, request, gx3test::parse(c.body), response))
            << c.name;
        std::string status = "[";
        const json::Array& entries = response["status"];
        for (const json::UnknownElement& e : entries) {
            const json::Object& entry = e;
            const json::UnknownElement& code = entry["code"];
            const double number = code.Is<json::Number>()
                                      ? code.CastTo<json::Number>().Value()
                                      : static_cast<double>(code.CastTo<json::UInt64>().Value());
            status += "{" + std::to_string(static_cast<long long>(number)) + "," +
                      static_cast<const json::String&>(entry["description"]).Value() + "}";
        }
        status += "]";
        // A command failure is checked by its code; the other answers whole.
        EXPECT_EQ(0u, status.find(c.status)) << c.name << ": " << status;
        if (std::string(c.status).back() == ']') {
            EXPECT_EQ(c.status, status) << c.name;
        }
        EXPECT_EQ(c.sent, access.sent) << c.name;
        EXPECT_EQ(c.kept, exists(path)) << c.name;
        std::remove(path.c_str());
    }
}

// Only the image its upload wrote is flashed: one cut or changed after its
// upload (a kill in the middle of an earlier store), one no upload recorded
// and one past upload_retention are removed and never sent.
TEST_F(GX3FirmwareFlash, AnImageThatIsNotTheOneItsUploadWroteIsRemovedAndNotFlashed)
{
    const std::string body = R"({"parameters": {"id": "0000000581", "imageType": 2}})";
    const std::int64_t longAgo = plugins::support::uploadClock() - plugins::support::uploadRetention() - 10;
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
        const std::string path = upload("0000000581", "IMAGE", c.time);
        c.spoil(path);
        FakeFlash access;
        json::Object response;
        EXPECT_EQ(HTTP::HTTP_SERVER_ERROR_INTERNAL,
                  plugins::gx3::runFirmwareFlash(access, flashOf("0", "3", m_folder), gx3test::parse(body),
                                                 response));
        EXPECT_EQ("", access.sent);
        EXPECT_FALSE(exists(path));
        EXPECT_FALSE(exists(m_folder + "/.records/0000000581"));
    }
}

TEST_F(GX3FirmwareFlash, ASecondFlashOfTheControllerIsRefusedWhileTheFirstRuns)
{
    const std::string first = upload("0000000581", "IMAGE");
    const std::string second = upload("0000000592", "OTHER");
    const std::string body = R"({"parameters": {"id": "0000000581", "imageType": 2}})";
    const std::string secondBody = R"({"parameters": {"id": "0000000592", "imageType": 2}})";
    struct Case {
        const char* name;
        std::string serverId;
        std::string controller;
        HTTP::HTTPStatus_ http;
        double code;
        const char* sent;
    };
    const Case cases[] = {
        {"the same controller", "0", "3", HTTP::HTTP_SERVER_ERROR_INTERNAL, 69638, ""},
        {"the same controller by this server's other name", utils::System::get_instance()->getMACAddress(),
         "3", HTTP::HTTP_SERVER_ERROR_INTERNAL, 69638, ""},
        {"another controller", "0", "4", HTTP::HTTP_SUCCESS_OK, 0, "flash 4 5 type 2;reset 4;"},
        {"a controller of another server", "aa:bb:cc:dd:ee:01", "3", HTTP::HTTP_SUCCESS_OK, 0,
         "flash 3 5 type 2;reset 3;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upload("0000000581", "IMAGE");
        upload("0000000592", "OTHER");
        FakeFlash outer;
        FakeFlash inner;
        json::Object innerResponse;
        HTTP::HTTPStatus_ innerStatus = HTTP::HTTP_SUCCESS_OK;
        outer.whileFlashing = [&] {
            innerStatus = plugins::gx3::runFirmwareFlash(inner, flashOf(c.serverId, c.controller, m_folder),
                                                         gx3test::parse(secondBody), innerResponse);
        };
        json::Object response;
        EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, plugins::gx3::runFirmwareFlash(outer, flashOf("0", "3", m_folder),
                                                                        gx3test::parse(body), response));
        EXPECT_EQ("flash 3 5 type 2;reset 3;", outer.sent);
        EXPECT_EQ(c.http, innerStatus);
        const json::Object& status = static_cast<const json::Array&>(innerResponse["status"])[0];
        EXPECT_EQ(c.code, numberOf(status["code"]));
        if (c.code != 0) {
            EXPECT_EQ("Operation already in progress",
                      static_cast<const json::String&>(status["description"]).Value());
        }
        EXPECT_EQ(c.sent, inner.sent);
        EXPECT_EQ(c.code != 0, exists(second)) << "a refused flash keeps its upload";
    }
    // Once the first flash has answered, the controller flashes again.
    upload("0000000592", "OTHER");
    FakeFlash after;
    json::Object response;
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, plugins::gx3::runFirmwareFlash(after, flashOf("0", "3", m_folder),
                                                                    gx3test::parse(secondBody), response));
    EXPECT_EQ("flash 3 5 type 2;reset 3;", after.sent);
    std::remove(first.c_str());
}

} // namespace
