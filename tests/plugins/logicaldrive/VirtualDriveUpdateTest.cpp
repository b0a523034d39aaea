// The PUT of a virtual drive run in-process against the test table: each
// change rule alone and together, checked on the 32 bytes the table
// received, and the requests that must send nothing (an empty body, an
// empty "setting", a name too long, a name outside the vocabulary, a
// read-only session).

#include "VirtualDriveCommandTable.h"
#include "VirtualDriveFixture.h"
#include "VirtualDriveRecords.h"

#include "support/CompactJson.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using http::RestApi;
using vdtest::Bytes;
using vdtest::tableState;

const char* const PATH = "/servers/0/controllers/0/virtualdrives/1";

class VirtualDriveUpdate : public vdtest::VirtualDriveFixture {
protected:
    void SetUp() override
    {
        VirtualDriveFixture::SetUp();
        tableState().ldInfo[1] = original();
    }

    // Drive 1 "data", sequence 7: write back with adaptive read ahead,
    // read-only, background initialisation on, snapshot and emulation bits.
    static Bytes original()
    {
        Bytes b(384, 0);
        b[0] = 1;
        vdtest::put(b, 2, 7, 2);
        const std::string name = "data";
        std::copy(name.begin(), name.end(), b.begin() + 4);
        b[20] = 0x0D;
        b[21] = 2;
        b[22] = 1;
        b[23] = 0x0D;
        b[25] = 0x09;
        b[38] = 3;
        return b;
    }

    static json::Object body(const std::string& text)
    {
        json::Object object;
        std::istringstream in(text);
        json::Reader::Read(object, in);
        return object;
    }
};

TEST_F(VirtualDriveUpdate, EachChangeRuleOnTheBytesSent)
{
    struct Case {
        const char* body;
        std::map<std::size_t, std::uint8_t> changed; // bytes of the 32 sent that differ from the record
        std::string name;                            // the name sent
    };
    const std::vector<Case> cases = {
        {R"({"name": "renamed"})", {}, "renamed"},
        {R"({"name": "fifteen-letters"})", {}, "fifteen-letters"},
        {R"({"enableBGI": false})", {{24, 1}}, "data"},
        {R"({"enableBGI": true})", {}, "data"},
        // Read ahead and direct I/O when the setting does not name them.
        {R"({"setting": {"writePolicy": "WRITE-BACK"}})", {{20, 0x05}}, "data"},
        {R"({"setting": {"readPolicy": "NO-READ-AHEAD"}})", {{20, 0x00}}, "data"},
        {R"({"setting": {"ioCachePolicy": "CACHED-IO", "writePolicy": "FORCED-WRITE-BACK"}})",
         {{20, 0x04 | 17 | 96}},
         "data"},
        {R"({"setting": {"accessPolicy": "HIDDEN"}})", {{20, 0x04}, {21, 15}}, "data"},
        {R"({"clusterAccess": "EXCLUSIVE"})", {{25, 0x0D}}, "data"},
        {R"({"clusterAccess": "SHARED"})", {}, "data"},
        {R"({"name": "all", "enableBGI": false, "clusterAccess": "EXCLUSIVE",
             "setting": {"readPolicy": "READ-AHEAD", "writePolicy": "WRITE-THRU",
                         "ioCachePolicy": "DIRECT-IO", "accessPolicy": "READ-WRITE"}})",
         {{20, 0x04}, {21, 0}, {24, 1}, {25, 0x0D}},
         "all"},
    };
    for (const Case& c : cases) {
        vdtest::resetTableState();
        tableState().ldInfo[1] = original();
        const testsupport::Answer answer = run(RestApi::PUT, PATH, body(c.body));
        ASSERT_EQ(200, answer.status) << c.body;
        EXPECT_EQ(0u, code(answer.body)) << c.body;
        ASSERT_EQ(1, tableState().calledTimes("modifyLogicalDriveSettings")) << c.body;
        EXPECT_EQ(1, tableState().sentTarget);
        EXPECT_EQ(7, tableState().sentSequence);
        Bytes expected = original();
        expected.resize(32);
        std::fill(expected.begin() + 4, expected.begin() + 20, 0);
        std::copy(c.name.begin(), c.name.end(), expected.begin() + 4);
        for (const auto& byte : c.changed) {
            expected[byte.first] = byte.second;
        }
        EXPECT_EQ(expected, tableState().sentProperties) << c.body;
    }
}

TEST_F(VirtualDriveUpdate, RequestsThatSendNothing)
{
    // The whole answer: "Invalid Input" alone where the change itself finds
    // nothing it can write, followed by the member at fault where the
    // declared body refuses the request.
    const std::string invalid = R"({"status":[{"code":2,"description":"Invalid Input"}])";
    const auto because = [&](const std::string& reason) {
        return invalid.substr(0, invalid.size() - 1) + R"(,{"code":2,"description":")" + reason + R"("}]})";
    };
    struct Case {
        const char* body;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"{}", invalid + "}"},
        {R"({"setting": {}})", invalid + "}"},
        {R"({"name": "sixteen-letters!"})",
         R"({"status":[{"code":2,"description":"Character length exceeds allowed limit of 15"}]})"},
        // Stored, the name would end at its NUL: "ab", never what was asked.
        {R"({"name": "ab\u0000cd"})", because(R"(\"name\" takes a text on one line; given \"ab\\u0000cd\")")},
        {R"({"name": "\u0000"})", because(R"(\"name\" takes a text on one line; given \"\\u0000\")")},
        {R"({"name": "ok", "setting": {"readPolicy": "SOMETIMES"}})", invalid + "}"},
        {R"({"clusterAccess": ""})", invalid + "}"},
        {R"({"name": 7})", because(R"(\"name\" takes a text on one line; given 7)")},
        {R"({"enableBGI": "yes"})", because(R"(\"enableBGI\" takes true or false; given \"yes\")")},
        // A policy outside "setting" would be left aside while the name is
        // written: refused, as any member of another name.
        {R"({"writePolicy": "WRITE-BACK", "name": "x"})",
         because(R"(\"writePolicy\" takes no member of this name; given \"WRITE-BACK\")")},
        {R"({"setting": {"writePolicy": "WRITE-BACK", "cachePolicy": "x"}})",
         because(R"(\"setting.cachePolicy\" takes no member of this name; given \"x\")")},
    };
    for (const Case& c : cases) {
        vdtest::resetTableState();
        tableState().ldInfo[1] = original();
        const testsupport::Answer answer = run(RestApi::PUT, PATH, body(c.body));
        EXPECT_EQ(400, answer.status) << c.body;
        EXPECT_EQ(c.answer, testsupport::compactJson(answer.body)) << c.body;
        EXPECT_EQ(0, tableState().calledTimes("modifyLogicalDriveSettings")) << c.body;
    }
}

TEST_F(VirtualDriveUpdate, RefusalsAndFailures)
{
    testsupport::Answer answer = runReadOnly(RestApi::PUT, PATH);
    EXPECT_EQ(403, answer.status);
    EXPECT_EQ(5062u, code(answer.body));
    EXPECT_TRUE(tableState().calls.empty());

    answer = run(RestApi::PUT, "/servers/0/controllers/0/virtualdrives/x1", body(R"({"name": "a"})"));
    EXPECT_EQ(404, answer.status);
    EXPECT_EQ(69633u, code(answer.body));

    // A drive the controller does not know (the element missing, once 500),
    // and a refused write.
    answer = run(RestApi::PUT, "/servers/0/controllers/0/virtualdrives/5", body(R"({"name": "a"})"));
    EXPECT_EQ(404, answer.status);
    EXPECT_EQ(69634u, code(answer.body));
    tableState().failures["modifyLogicalDriveSettings"] = 77;
    answer = run(RestApi::PUT, PATH, body(R"({"name": "a"})"));
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69636u, code(answer.body));
}

} // namespace
