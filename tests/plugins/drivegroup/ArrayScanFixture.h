#pragma once

// Runs array-scan requests in-process through the plugin manager with a
// logged-in full-access session, against ScanCommandTable. The document
// cache is emptied before each test.

#include "drivegroup/ScanCommandTable.h"

#include "http/RestApi.h"
#include "plugins/support/CommandTable.h"
#include "json/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace drivegrouptest {

struct Answer {
    int status = 0;
    json::Object body;
};

class ArrayScanFixture : public ::testing::Test {
protected:
    static constexpr const char* PREFIX = "/api";

    void SetUp() override;
    void TearDown() override;

    // GET /servers/<server>/controller/<controller>/arrayhelper<query>
    Answer scan(const std::string& server = "0", const std::string& controller = "0",
                const std::string& query = "");

    // GET of any path (the URI prefix is put in front), or another verb with a body.
    Answer request(const std::string& path, http::RestApi::RestVerb_ verb = http::RestApi::GET,
                   const json::Object& body = json::Object());

    ScanState& state() { return scanState(); }

    static std::uint64_t code(const json::Object& body);
    static std::string description(const json::Object& body);
    // The description of the answer's second status, empty without one.
    static std::string reason(const json::Object& body);
    // The expected document of tests/plugins/fixtures/arrayhelper/<name>.json.
    static json::Object expected(const std::string& name);
    // The document as JSON text, for failure messages.
    static std::string text(const json::Object& body);

private:
    std::unique_ptr<plugins::support::ScopedCommandTable> m_table;
};

} // namespace drivegrouptest
