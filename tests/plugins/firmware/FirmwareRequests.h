#pragma once

// What the firmware plugin's in-process tests share: requests over a real
// FastCGI connection through the plugin manager (the front's upload step
// first, for uploads) with a full-access and a read-only session of the
// local server, against the process's own install home, whose firmware
// folder (FW_DIR "/server/upload_files") is pinned before each test. Each
// program writes its own configuration (support/PluginTestSetUp.h).

#include "http/CommandExchange.h"
#include "launcher/SessionManager.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace firmwaretest {

extern const std::string PREFIX;   // "/api"
extern const std::string BOUNDARY; // of the multipart bodies below

std::string home();
// <home>/server/upload_files
std::string firmwareFolder();
void makeFolders(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool exists(const std::string& path);
// The files under the firmware folder's sub-folders 0 to 9.
std::set<std::string> storedFiles();

// A document as one line; its member names; the first status code; a text.
std::string text(const json::Object& body);
std::vector<std::string> names(const json::Object& object);
double code(const json::Object& body);
std::string textOf(const json::UnknownElement& element);

// The body a browser posts: a text field and, with a file name, the file part.
std::string multipart(const std::string& fileName, const std::string& content,
                      const std::string& extraField = "");

struct Answer {
    int status = 0;
    json::Object body;
};

class FirmwareRequestTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets FW_DIR in memory to "/server/upload_files".
    virtual void pinFolder();
    static std::string configuredFolder();

    // A request with a text body as the handler receives it (no upload step).
    Answer run(const std::string& method, const std::string& uri, const std::string& body, bool full = true);
    // An upload as nginx passes it: the body in a file of the upload body
    // folder, named by the FastCGI parameter; the step runs first.
    Answer upload(const std::string& uri, const std::string& bodyFile, bool full = true);
    // Writes a body file into the upload body folder.
    static std::string bodyFile(const std::string& body, const std::string& name = "0000000001");
    Answer exchange(const testhttp::CgiParameters& parameters, const std::string& body, bool step);
    std::pair<std::string, std::string> cookie(bool full) const;

    testhttp::FastCGIEndpoint m_endpoint;
    http::SessionID m_full;
    http::SessionID m_reader;
};

} // namespace firmwaretest
