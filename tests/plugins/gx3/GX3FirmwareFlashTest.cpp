// The GX3 firmware flash as a table of cases on a temporary firmware folder:
// what is sent, what is answered and whether the upload is kept.

#include "GX3Controller.h"

#include "plugins/family/gx3/GX3FirmwareFlash.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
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
        return flashStatus;
    }
    int resetController(std::uint16_t controllerId) override
    {
        sent += "reset " + std::to_string(controllerId) + ";";
        return resetStatus;
    }
    std::string errorText(int status) override { return status == 1 ? "0x11001" : "Error"; }

    bool shortRead = false;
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

    std::string upload(const std::string& id, const std::string& content)
    {
        const std::string sub = m_folder + "/" + id.substr(id.size() - 1);
        ::mkdir(sub.c_str(), 0700);
        const std::string path = sub + "/" + id;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::string m_folder;
};

bool exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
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
    const std::string body = R"({"parameters": {"id": "0000000581", "imageType": 2.9}})";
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

} // namespace
