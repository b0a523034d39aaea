// Issue texts from the health-spec file: placeholders filled once each,
// missing and numeric parameters, the shared builder's one operation and
// its placeholder count, and a health-spec file that cannot be read.
#include "plugins/health/HealthSpec.h"
#include "plugins/health/HealthSpecHelper.h"

#include "energypack/EnergyPackTestSupport.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

json::Object parse(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

std::string text(const json::Object& object)
{
    return packtest::toText(object);
}

const char* const SPEC = R"({
  "two": {"description": "drive {1} on {0}", "params": ["c", "d"], "recommendation": "replace"},
  "twice": {"description": "{0} and {0}", "params": ["c"], "recommendation": "r"},
  "three": {"description": "[{0}|{1}|{2}]", "params": [1, 2, 3], "recommendation": "r"},
  "none": {"description": "text {0}", "params": [], "recommendation": "r"},
  "noParams": {"description": "x", "recommendation": "r"},
  "badDescription": {"description": 5, "params": [], "recommendation": "r"}
})";

json::Array params(std::initializer_list<json::UnknownElement> values)
{
    json::Array array;
    for (const json::UnknownElement& value : values) {
        array.Insert(value);
    }
    return array;
}

TEST(HealthSpecDescription, PlaceholdersFilledOnceFromTheParameters)
{
    const json::Object spec = parse(SPEC);
    json::Array p = params({json::String("8"), json::String("0")});
    EXPECT_EQ("drive 0 on 8", plugins::health::fillDescription(spec, "two", p, 2));
    p = params({json::String("A")});
    EXPECT_EQ("A and {0}", plugins::health::fillDescription(spec, "twice", p, 1));
    EXPECT_EQ("text {0}", plugins::health::fillDescription(spec, "none", p, 0));
}

TEST(HealthSpecDescription, MissingAndNumericParametersBecomeEmpty)
{
    const json::Object spec = parse(SPEC);
    json::Array p = params({json::String("a"), json::UInt64(7)});
    EXPECT_EQ("[a||]", plugins::health::fillDescription(spec, "three", p, 3));
    EXPECT_EQ(3u, p.Size()); // the caller's parameters grow to the count
}

TEST(HealthSpecDescription, AConditionOutOfShapeRaisesTheModelsError)
{
    const json::Object spec = parse(SPEC);
    json::Array p;
    EXPECT_THROW(plugins::health::fillDescription(spec, "missing", p, 0), json::Exception);
    EXPECT_THROW(plugins::health::placeholderCount(spec, "noParams"), json::Exception);
    EXPECT_THROW(plugins::health::fillDescription(spec, "badDescription", p, 0), json::Exception);
}

TEST(HealthSpecHelperIssue, OneIssueWithTheCallersOperation)
{
    const json::Object spec = parse(SPEC);
    json::Object operation;
    operation["name"] = json::String("START");
    json::Object issue;
    json::Array p = params({json::String("3"), json::String("12")});
    plugins::HealthSpecHelper().formHealthJsonObject(spec, issue, "two", p, "/api/servers/0/controllers/3",
                                                     "CONTROLLER", operation);
    EXPECT_EQ(R"({"affectedElements":[{"uri":"/api/servers/0/controllers/3","type":"CONTROLLER"}],)"
              R"("description":"drive 12 on 3",)"
              R"("recommendation":{"message":"replace","operations":[{"name":"START"}]}})",
              text(issue));
}

TEST(HealthSpecFile, MissingOrBrokenFilesAreNotRead)
{
    json::Object spec;
    EXPECT_FALSE(plugins::health::readHealthSpec("/nonexistent/healthspec.json", spec));
    const std::string broken = ::testing::TempDir() + "/broken-healthspec.json";
    std::ofstream(broken) << "{\"0\": ";
    EXPECT_FALSE(plugins::health::readHealthSpec(broken, spec));
    std::ofstream(broken) << SPEC;
    EXPECT_TRUE(plugins::health::readHealthSpec(broken, spec));
    EXPECT_TRUE(spec.Find("two") != spec.end());
}

} // namespace
