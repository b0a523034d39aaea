/*
 * Compares JSON from controller document sections with stored text and prepares the context those
 * sections run in. Expected and actual objects pass through the same writer, so member order
 * counts as well as values. SectionRun reads the controller record from the fake, derives the
 * controller kind from it, and then empties the call log, so a test sees just the calls of its own
 * section.
 */
#include "DocumentFixture.h"

#include "plugins/family/bk/BKControllerKind.h"

#include "controllerlib/records/CtrlInfo.h"

#include "json/Reader.h"
#include "json/Writer.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace bktest {

json::Object readFixture(const std::string& name)
{
    std::ifstream in(std::string(BK_FIXTURE_DIR) + "/" + name);
    json::Object object;
    if (!in) {
        // ADD_FAILURE marks the test as failed without leaving the function, so the caller goes on
        // with an empty object.
        ADD_FAILURE() << "no fixture " << name;
        return object;
    }
    json::Reader::Read(object, in);
    return object;
}

std::string toText(const json::Object& object)
{
    std::ostringstream out;
    json::Writer::Write(object, out);
    return out.str();
}

::testing::AssertionResult matchesFixture(const json::Object& actual, const std::string& name)
{
    // BK_FIXTURE_DUMP=<folder> writes what the code gives, for review when a
    // document changes on purpose.
    if (const char* dump = std::getenv("BK_FIXTURE_DUMP")) {
        std::ofstream(std::string(dump) + "/" + name) << toText(actual);
    }
    // Compared as written: a status code held as an unsigned 64-bit number
    // reads back as a plain number.
    const std::string expected = toText(readFixture(name));
    const std::string text = toText(actual);
    if (text == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << name << "\nexpected: " << expected << "\nactual:   " << text;
}

std::vector<std::string> memberNames(const json::Object& object)
{
    std::vector<std::string> names;
    for (const auto& member : object) {
        names.push_back(member.name);
    }
    return names;
}

void fill(json::Object& object, const json::BuildObject& build)
{
    json::ObjectBuilder builder(object);
    build(builder);
}

// These initialisers rely on the member order in the class: response comes before reply, and
// ctrlInfo and reply come before the context built from them.
SectionRun::SectionRun(FakeBKAccess& access)
    : reply(response), ctrlInfo(drovex::ctrlinfo::kSize, 0), context(access, ctrlInfo, reply)
{
    reply.success();
    access.getControllerInfo(ctrlInfo);
    context.ctrlInfo = drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size());
    context.kind = plugins::bk::controllerKindOf(context.ctrlInfo);
    context.softwareRaid = plugins::bk::isSoftwareRaid(context.ctrlInfo);
    context.serverId = "abc";
    context.controllerIdText = "0";
    context.requestUri = "/veltrax/storage/bk/api/1.0/servers/abc/bk/controllers/0";
    context.uriPrefix = "/veltrax/storage/bk/api/1.0";
    context.selfUri = context.uriPrefix + "/servers/abc/controllers/0";
    access.calls.clear();
}

void UtcTimeZone::SetUp()
{
    // The 1 replaces a TZ that is already set, and tzset makes the C library take up the new
    // value.
    setenv("TZ", "UTC", 1);
    tzset();
}

namespace {
::testing::Environment* const utcTimeZone = ::testing::AddGlobalTestEnvironment(new UtcTimeZone);
} // namespace

} // namespace bktest
