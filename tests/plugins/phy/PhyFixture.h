#pragma once

// Runs requests in-process through the plugin manager against the PHY test
// command table (PhyCommandTable.h), in a session with full access or a
// read-only one, under the URI prefix "/api".

#include "PhyCommandTable.h"
#include "support/InProcessRequest.h"

#include "http/RestApi.h"
#include "http/SessionID.h"
#include "plugins/support/CommandTable.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace phytest {

struct Answer : testsupport::Answer {
    Answer(testsupport::Answer answer = testsupport::Answer()) : testsupport::Answer(std::move(answer)) {}

    std::uint64_t code(std::size_t element = 0) const;
    std::string description(std::size_t element = 0) const;
    std::size_t statusCount() const;
    // Member names of an object, in order.
    static std::vector<std::string> names(const json::Object& object);
};

class PhyFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Answer get(const std::string& path) { return run(http::RestApi::GET, path, json::Object(), true); }
    Answer getReadOnly(const std::string& path)
    {
        return run(http::RestApi::GET, path, json::Object(), false);
    }
    Answer post(const std::string& path, const json::Object& body, bool fullAccess = true)
    {
        return run(http::RestApi::POST, path, body, fullAccess);
    }
    // {"action": action, "parameters": {name: value}}
    static json::Object setBody(const std::string& action, const std::string& name, const std::string& value);

private:
    Answer run(http::RestApi::RestVerb_ verb, const std::string& path, const json::Object& request,
               bool fullAccess);

    std::unique_ptr<plugins::support::ScopedCommandTable> m_table;
    http::SessionID m_fullSession;
    http::SessionID m_readSession;
};

} // namespace phytest
