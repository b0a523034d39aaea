#pragma once

// Runs requests in-process through the plugin manager against the fake
// command table, with probe family answers (plugins/controller/ControllerFamilies.h)
// in place of the real ones, passed to the controller plugins by proxies of
// their own: each answers the status a test sets for its
// controller id, with
//   {"served": <the URI its failures name>, "received": <the response document it was
//    handed>, "request": <its request body>, "value": {"id": <controller id>}}
// and probe controller document builders in place of the families' ones,
// which answer that status with
//   {"served": <the URI the document's failures name>,
//    "value": {"id": <controller id>, "family": "BK" or "ZQ", "text": <controller id text>}}
// or, having written that, throw what throwingDocuments() holds for the controller id.

#include "plugins/controller/ControllerPlugin.h"
#include "plugins/controller/FakeCommandTable.h"
#include "support/InProcessRequest.h"

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionID.h"
#include "plugins/support/CommandTable.h"
#include "json/Object.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace testsupport {

// The builders the controller plugins of the program are made with: the
// probes above, and the real virtual-drive list unless a source of the
// program sets a stand-in while it is loaded (before the tests set up).
plugins::ControllerBuilders& controllerStandIns();
// Status the probe family plugins answer per controller id text (default 200).
std::map<std::string, int>& familyStatuses();
// Per controller id, what its probe document builder throws.
std::map<std::string, std::function<void()>>& throwingDocuments();

class ControllerFixture : public ::testing::Test {
protected:
    static constexpr const char* PREFIX = "/api";

    void SetUp() override;
    void TearDown() override;

    Answer run(http::RestApi::RestVerb_ verb, const std::string& path,
               const json::Object& request = json::Object());
    // The same request in a session of read-only access.
    Answer runReadOnly(http::RestApi::RestVerb_ verb, const std::string& path);

    FakeCommandState& state() { return fakeCommandState(); }

    static std::uint64_t code(const json::Object& body);
    static std::string description(const json::Object& body);
    static std::string text(const json::Object& body, const std::string& name);

    std::unique_ptr<plugins::support::ScopedCommandTable> m_table;

private:
    http::SessionID m_fullSession;
    http::SessionID m_readSession;
};

} // namespace testsupport
