#pragma once

// The health resource in process over the test command table, with a small
// health-spec file in the process's install home.

#include "HealthCommandTable.h"

#include "http/SessionID.h"
#include "plugins/support/CommandTable.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace healthtest {

// The small health-spec file of the tests: every key the resource raises, the
// offline and failed drive keys with the drive operation "LOCATE".
extern const char* const TEST_SPEC;

class HealthResource : public ::testing::Test {
public:
    static json::Object body(const std::string& type, bool details, const std::string& uri);

protected:
    void SetUp() override;
    void TearDown() override;

    // POST of the health resource of controller 0 of server 0.
    json::Object post(const json::Object& body, int& status,
                      const std::string& path = "/servers/0/controllers/0/health");

    _COMMAND_HELPER_INFO m_table{};
    std::unique_ptr<plugins::support::ScopedCommandTable> m_scoped;
    http::SessionID m_session;
};

std::string toText(const json::Object& object);
std::string textOf(const json::UnknownElement& element);

} // namespace healthtest
