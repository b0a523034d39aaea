#pragma once

// Runs requests in-process through the plugin manager against the drive test
// command table (DriveCommandTable.h), in a session with full access, under
// the URI prefix "/api".

#include "DriveCommandTable.h"

#include "http/RestApi.h"
#include "http/SessionID.h"
#include "plugins/support/CommandTable.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace drivetest {

struct Answer {
    int status = 0;
    json::Object body;

    std::uint64_t code() const;
    std::string description() const;
    std::uint64_t number(const std::string& name) const;
    static std::vector<std::string> names(const json::Object& object);
};

// The requests that reached the controller's health resource since the
// test began.
int& healthRequests();

class DriveFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Answer get(const std::string& path);
    Answer post(const std::string& path, const json::Object& body);
    // From here on the requests run in a session with read access only.
    void readOnly();
    // From here on the repository is missing.
    void dropRepository()
    {
        m_table.reset();
        m_table.reset(new plugins::support::ScopedCommandTable(nullptr));
    }

private:
    Answer run(http::RestApi::RestVerb_ verb, const std::string& path, const json::Object& body);

    std::unique_ptr<plugins::support::ScopedCommandTable> m_table;
    http::SessionID m_session;
    http::SessionID m_readOnlySession;
    bool m_readOnly = false;
};

} // namespace drivetest
