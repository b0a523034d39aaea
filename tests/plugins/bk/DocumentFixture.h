#pragma once

// Runs one section of the Brimlok controller document against a fake
// controller and compares JSON with the expected files under
// tests/plugins/fixtures.

#include "FakeBKAccess.h"

#include "plugins/family/common/BKDocumentContext.h"
#include "plugins/support/Reply.h"

#include "json/Object.h"

#include <gtest/gtest.h>

#include <string>

namespace bktest {

// The expected document of a fixture file.
json::Object readFixture(const std::string& name);
std::string toText(const json::Object& object);
// The same JSON text, members in the same order; on a difference both texts are shown.
::testing::AssertionResult matchesFixture(const json::Object& actual, const std::string& name);

// A document under construction for server "abc", controller "0", URI prefix
// "/veltrax/storage/bk/api/1.0", with the controller record and kind of `access`.
class SectionRun {
public:
    explicit SectionRun(FakeBKAccess& access);

    json::Object response;
    json::Object properties;
    plugins::support::Reply reply;
    plugins::bk::Bytes ctrlInfo;
    plugins::bk::BKDocumentContext context;
};

// Host time zone UTC for the schedule start times.
class UtcTimeZone : public ::testing::Environment {
public:
    void SetUp() override;
};

} // namespace bktest
