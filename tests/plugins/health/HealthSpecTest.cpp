// Issue texts from the health-spec file: placeholders filled once each,
// missing and numeric parameters, the shared builder's one operation and
// its placeholder count, a health-spec file that cannot be read, and the
// parse kept while the file's text stays the same.
#include "plugins/model/HealthSpec.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/model/HealthSpecCache.h"
#include "plugins/model/HealthSpecHelper.h"

#include "energypack/EnergyPackTestSupport.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
    EXPECT_EQ("drive 0 on 8", plugins::model::fillDescription(spec, "two", p, 2));
    p = params({json::String("A")});
    EXPECT_EQ("A and {0}", plugins::model::fillDescription(spec, "twice", p, 1));
    EXPECT_EQ("text {0}", plugins::model::fillDescription(spec, "none", p, 0));
}

TEST(HealthSpecDescription, MissingAndNumericParametersBecomeEmpty)
{
    const json::Object spec = parse(SPEC);
    json::Array p = params({json::String("a"), json::UInt64(7)});
    EXPECT_EQ("[a||]", plugins::model::fillDescription(spec, "three", p, 3));
    EXPECT_EQ(3u, p.Size()); // the caller's parameters grow to the count
}

TEST(HealthSpecDescription, AConditionOutOfShapeRaisesTheModelsError)
{
    const json::Object spec = parse(SPEC);
    json::Array p;
    EXPECT_THROW(plugins::model::fillDescription(spec, "missing", p, 0), json::Exception);
    EXPECT_THROW(plugins::model::placeholderCount(spec, "noParams"), json::Exception);
    EXPECT_THROW(plugins::model::fillDescription(spec, "badDescription", p, 0), json::Exception);
}

// A condition is complete exactly when reading its issue's texts raises
// nothing, so a caller can ask first instead of catching.
TEST(HealthSpecCondition, CompleteExactlyWhenItsTextsCanBeRead)
{
    const json::Object spec = parse(R"({
      "complete": {"description": "d {0}", "params": ["c"], "recommendation": "r", "actions": ["a", 3]},
      "actionsNoArray": {"description": "d", "params": [], "recommendation": "r", "actions": "a"},
      "text": "d",
      "noDescription": {"params": [], "recommendation": "r"},
      "badDescription": {"description": 5, "params": [], "recommendation": "r"},
      "noParams": {"description": "d", "recommendation": "r"},
      "paramsObject": {"description": "d", "params": {}, "recommendation": "r"},
      "noRecommendation": {"description": "d", "params": []},
      "recommendationObject": {"description": "d", "params": [], "recommendation": {"message": "r"}}
    })");
    for (const char* key :
         {"complete", "actionsNoArray", "missing", "text", "noDescription", "badDescription", "noParams",
          "paramsObject", "noRecommendation", "recommendationObject"}) {
        bool raised = false;
        try {
            json::Array p;
            plugins::model::fillDescription(spec, key, p, plugins::model::placeholderCount(spec, key));
            plugins::model::recommendationText(spec, key);
            plugins::model::actionNames(spec, key);
        } catch (const json::Exception&) {
            raised = true;
        }
        EXPECT_EQ(!raised, plugins::model::conditionComplete(spec, key)) << key;
    }
    EXPECT_TRUE(plugins::model::conditionComplete(spec, "complete"));
    EXPECT_FALSE(plugins::model::conditionComplete(spec, "missing"));
}

TEST(HealthSpecHelperIssue, OneIssueWithTheCallersOperation)
{
    const json::Object spec = parse(SPEC);
    json::Object operation;
    operation["name"] = json::String("START");
    json::Object issue;
    json::Array p = params({json::String("3"), json::String("12")});
    plugins::model::HealthSpecHelper().formHealthJsonObject(
        spec, issue, "two", p, "/api/servers/0/controllers/3", "CONTROLLER", operation);
    EXPECT_EQ(R"({"affectedElements":[{"uri":"/api/servers/0/controllers/3","type":"CONTROLLER"}],)"
              R"("description":"drive 12 on 3",)"
              R"("recommendation":{"message":"replace","operations":[{"name":"START"}]}})",
              text(issue));
}

TEST(HealthSpecFile, MissingOrBrokenFilesAreNotRead)
{
    json::Object spec;
    EXPECT_FALSE(plugins::model::readHealthSpec("/nonexistent/healthspec.json", spec));
    const std::string broken = ::testing::TempDir() + "/broken-healthspec.json";
    std::ofstream(broken) << "{\"0\": ";
    EXPECT_FALSE(plugins::model::readHealthSpec(broken, spec));
    std::ofstream(broken) << SPEC;
    EXPECT_TRUE(plugins::model::readHealthSpec(broken, spec));
    EXPECT_TRUE(spec.Find("two") != spec.end());
}

// A file just written is read on every call: an edit shows at once, even
// one that keeps the file's length and lands within the clock step of the
// write before; the parse is kept only while the text is the same.
TEST(HealthSpecFile, TheParseFollowsTheFilesText)
{
    using plugins::model::currentHealthSpec;
    const std::string path = ::testing::TempDir() + "/current-healthspec.json";
    const std::string other = ::testing::TempDir() + "/other-healthspec.json";
    std::ofstream(path) << R"({"a": {"recommendation": "one"}})";
    std::ofstream(other) << R"({"b": {"recommendation": "two"}})";

    const std::shared_ptr<const json::Object> first = currentHealthSpec(path);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("one", plugins::model::recommendationText(*first, "a"));
    // Just written, the file is read again, but the same text is not parsed again.
    const std::uint64_t parses = plugins::model::healthSpecWork().parses;
    EXPECT_EQ(first, currentHealthSpec(path));
    EXPECT_EQ(parses, plugins::model::healthSpecWork().parses);

    // The same length, another text.
    std::ofstream(path) << R"({"a": {"recommendation": "uno"}})";
    const std::shared_ptr<const json::Object> edited = currentHealthSpec(path);
    ASSERT_NE(nullptr, edited);
    EXPECT_EQ("uno", plugins::model::recommendationText(*edited, "a"));
    EXPECT_EQ("one", plugins::model::recommendationText(*first, "a"));

    // Another file is its own.
    const std::shared_ptr<const json::Object> second = currentHealthSpec(other);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("two", plugins::model::recommendationText(*second, "b"));
    EXPECT_EQ("uno", plugins::model::recommendationText(*currentHealthSpec(path), "a"));

    // Broken or gone: none, as the plain read answers.
    std::ofstream(path) << "{\"a\": ";
    EXPECT_EQ(nullptr, currentHealthSpec(path));
    std::remove(path.c_str());
    EXPECT_EQ(nullptr, currentHealthSpec(path));
    std::ofstream(path) << R"({"a": {"recommendation": "one"}})";
    const std::shared_ptr<const json::Object> restored = currentHealthSpec(path);
    ASSERT_NE(nullptr, restored);
    EXPECT_EQ("one", plugins::model::recommendationText(*restored, "a"));
}

// Sets the file's modification time an hour back.
void ageFile(const std::string& path)
{
    timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = std::time(nullptr) - 3600;
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
}

// A file modified long ago is known by its status: it is neither read nor
// parsed again while that stays, and any write (of the same size too)
// changes it.
TEST(HealthSpecFile, AnOldFileIsKnownByItsStatus)
{
    using plugins::model::currentHealthSpec;
    using plugins::model::healthSpecWork;
    const std::string path = ::testing::TempDir() + "/aged-healthspec.json";
    // A text of this run's own, whatever an earlier run left parsed.
    static int run = 0;
    const std::string tag = std::to_string(++run);
    std::ofstream(path) << R"({"a": {"recommendation": "old"}, "run": )" << tag << "}";
    ageFile(path);

    const plugins::model::HealthSpecWork before = healthSpecWork();
    const std::shared_ptr<const json::Object> first = currentHealthSpec(path);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("old", plugins::model::recommendationText(*first, "a"));
    EXPECT_EQ(before.reads + 1, healthSpecWork().reads);
    EXPECT_EQ(before.parses + 1, healthSpecWork().parses);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(first, currentHealthSpec(path));
    }
    EXPECT_EQ(before.reads + 1, healthSpecWork().reads);
    EXPECT_EQ(before.parses + 1, healthSpecWork().parses);

    // The same length, another text, written after the parse.
    std::ofstream(path) << R"({"a": {"recommendation": "new"}, "run": )" << tag << "}";
    const std::shared_ptr<const json::Object> edited = currentHealthSpec(path);
    ASSERT_NE(nullptr, edited);
    EXPECT_EQ("new", plugins::model::recommendationText(*edited, "a"));
    EXPECT_EQ(before.parses + 2, healthSpecWork().parses);

    // Gone, then back with the old text and an old time again.
    std::remove(path.c_str());
    EXPECT_EQ(nullptr, currentHealthSpec(path));
    std::ofstream(path) << R"({"a": {"recommendation": "old"}})";
    ageFile(path);
    const std::shared_ptr<const json::Object> restored = currentHealthSpec(path);
    ASSERT_NE(nullptr, restored);
    EXPECT_EQ("old", plugins::model::recommendationText(*restored, "a"));
    std::remove(path.c_str());
}

// The health resource and the enclosure documents read different files:
// asked in turn, each keeps its own parse.
TEST(HealthSpecFile, FilesAskedInTurnKeepTheirParses)
{
    using plugins::model::currentHealthSpec;
    using plugins::model::healthSpecWork;
    const std::string first = ::testing::TempDir() + "/turn-a-healthspec.json";
    const std::string second = ::testing::TempDir() + "/turn-b-healthspec.json";
    static int run = 0;
    const std::string tag = std::to_string(++run);
    std::ofstream(first) << R"({"a": {"recommendation": "first"}, "run": )" << tag << "}";
    std::ofstream(second) << R"({"a": {"recommendation": "second"}, "run": )" << tag << "}";
    ageFile(first);
    ageFile(second);

    const plugins::model::HealthSpecWork before = healthSpecWork();
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(nullptr, currentHealthSpec(first));
        EXPECT_EQ("first", plugins::model::recommendationText(*currentHealthSpec(first), "a"));
        ASSERT_NE(nullptr, currentHealthSpec(second));
        EXPECT_EQ("second", plugins::model::recommendationText(*currentHealthSpec(second), "a"));
    }
    EXPECT_EQ(before.reads + 2, healthSpecWork().reads);
    EXPECT_EQ(before.parses + 2, healthSpecWork().parses);
    std::remove(first.c_str());
    std::remove(second.c_str());
}

// The operations an issue recommends are asked of the source the handler
// hands in, each by its server, controller, element and name, in the order
// of the file's "actions"; the source's descriptors are the issue's
// operations, and without a source each is null.
class RecordedOperations final : public plugins::support::RecommendedOperations {
public:
    json::UnknownElement descriptor(const plugins::support::RecommendedOperation& operation) const override
    {
        asked.push_back(operation.serverId + "|" + operation.controllerText + "|" + operation.element + "|" +
                        operation.name);
        json::Object descriptor;
        descriptor["name"] = json::String(operation.name);
        return descriptor;
    }
    mutable std::vector<std::string> asked;
};

TEST(HealthIssueOperations, AskedOfTheHandedInSourceByTheirParts)
{
    const json::Object spec = parse(R"({
      "none": {"description": "d", "params": [], "recommendation": "r", "actions": []},
      "one": {"description": "d", "params": [], "recommendation": "r", "actions": ["LEARN"]},
      "two": {"description": "d", "params": [], "recommendation": "r", "actions": ["REBUILD", "LOCATE"]}
    })");
    struct Case {
        const char* key;
        const char* affectedUri; // null: no affected element
        std::vector<std::string> asked;
        const char* operations;
    };
    const Case cases[] = {
        {"one",
         "/api/servers/0/controllers/3/energypack",
         {"0|3|/energypack|LEARN"},
         R"([{"name":"LEARN"}])"},
        {"two",
         "/api/servers/0/controllers/3/physicalDevices/9?x=1",
         {"0|3|/physicalDevices/9|REBUILD", "0|3|/physicalDevices/9|LOCATE"},
         R"([{"name":"REBUILD"},{"name":"LOCATE"}])"},
        // The controller's own operations: no element part.
        {"one", "/api/servers/0/controllers/3", {"0|3||LEARN"}, R"([{"name":"LEARN"}])"},
        {"one", nullptr, {"0|3||LEARN"}, R"([{"name":"LEARN"}])"},
        {"none", "/api/servers/0/controllers/3/energypack", {}, "[]"},
    };
    for (const Case& c : cases) {
        plugins::model::HealthRequest r;
        r.serverId = "0";
        r.controller = plugins::ids::Controller(3);
        r.controllerText = "3";
        r.spec = &spec;
        std::vector<plugins::model::AffectedElement> affected;
        if (c.affectedUri != nullptr) {
            affected.emplace_back(c.affectedUri, "ELEMENT");
        }
        const RecordedOperations source;
        r.operations = &source;
        json::Object issue;
        ASSERT_TRUE(plugins::model::formIssue(r, c.key, affected, json::Array(), issue)) << c.key;
        EXPECT_EQ(c.asked, source.asked) << c.key << " " << (c.affectedUri ? c.affectedUri : "-");
        EXPECT_EQ(c.operations, packtest::toText(issue["recommendation"]["operations"])) << c.key;

        // No source: each operation is null, one per action.
        r.operations = nullptr;
        ASSERT_TRUE(plugins::model::formIssue(r, c.key, affected, json::Array(), issue)) << c.key;
        const std::string nulls = c.asked.empty() ? "[]" : c.asked.size() == 1 ? "[null]" : "[null,null]";
        EXPECT_EQ(nulls, packtest::toText(issue["recommendation"]["operations"])) << c.key;
        EXPECT_FALSE(r.specIncomplete) << c.key;
    }
}

// A condition the file lacks, or holds without its texts, forms no issue
// and asks for no operation; the request is marked for its 500.
TEST(HealthSpecIssues, IncompleteConditionFormsNoIssue)
{
    const json::Object spec = parse(R"({
      "noRecommendation": {"description": "d", "params": [], "actions": ["LEARN"]},
      "textParams": {"description": "d", "params": "p", "recommendation": "r", "actions": ["LEARN"]},
      "notAnObject": "d"
    })");
    for (const char* key : {"missing", "noRecommendation", "textParams", "notAnObject"}) {
        plugins::model::HealthRequest r;
        r.serverId = "0";
        r.controller = plugins::ids::Controller(3);
        r.controllerText = "3";
        r.spec = &spec;
        const RecordedOperations source;
        r.operations = &source;
        json::Object issue;
        EXPECT_FALSE(plugins::model::formIssue(r, key, {}, json::Array(), issue)) << key;
        EXPECT_TRUE(r.specIncomplete) << key;
        EXPECT_EQ(json::Object(), issue) << key;
        EXPECT_TRUE(source.asked.empty()) << key;
    }
}

} // namespace
