#pragma once

// Runs one section of the Brimlok controller document against a fake
// controller and compares JSON with the expected files under
// tests/plugins/fixtures.

#include "FakeBKAccess.h"

#include "plugins/family/common/BKDocumentContext.h"
#include "plugins/support/Reply.h"

#include "json/Builder.h"
#include "json/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bktest {

// The expected document of a fixture file.
json::Object readFixture(const std::string& name);
std::string toText(const json::Object& object);
// The same JSON text, members in the same order; on a difference both texts are shown.
::testing::AssertionResult matchesFixture(const json::Object& actual, const std::string& name);
// The names of the object's members, in their order.
std::vector<std::string> memberNames(const json::Object& object);
// Fills `object` through the builder `build` is given, which is closed when
// this returns: the object can be read then.
void fill(json::Object& object, const json::BuildObject& build);

// A document under construction for server "abc", controller "0", URI prefix
// "/veltrax/storage/bk/api/1.0", with the controller record and kind of `access`.
class SectionRun {
public:
    explicit SectionRun(FakeBKAccess& access);

    // Writes the section `write` (a section writer of the context and a
    // builder) into `properties`.
    template <typename Section> void write(Section write)
    {
        fill(properties, [&](json::ObjectBuilder& builder) { write(context, builder); });
    }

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
