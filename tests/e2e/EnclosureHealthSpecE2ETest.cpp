// The enclosure resources over a health-spec file that lacks the
// condition of a failed enclosure: the enclosure whose health needs it
// answers 500 {1, "failure"}, the others and the list still answer.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESharedServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;

const std::string E = "/servers/0/controllers/0/enclosures";

class EnclosureHealthSpecE2E : public e2e::SharedServerTest {
protected:
    static void SetUpTestSuite()
    {
        e2e::ServerOptions options = e2e::simulatorHome(true);
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/enclosure-hardware.json";
        options.files["conf/languages/en-US/healthspec.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/healthspec-without-failed.json";
        startServer(options);
    }
};

TEST_F(EnclosureHealthSpecE2E, MissingConditionAnswersFailure)
{
    const HttpResponse failed = s_server->get(E + "/240"); // a failed enclosure device
    EXPECT_EQ(500, failed.status) << failed.body;
    const json::Object document = parse(failed);
    EXPECT_EQ(1, numberOf(document["status"][0]["code"]));
    EXPECT_EQ(document.Find("value"), document.end());

    EXPECT_EQ(200, s_server->get(E + "/253").status);

    const HttpResponse list = s_server->get(E);
    ASSERT_EQ(200, list.status) << list.body;
    const json::Object listed = parse(list);
    EXPECT_EQ(static_cast<const json::Array&>(listed["values"]).Size(), 2u);
    EXPECT_EQ(3, numberOf(listed["count"])) << "an enclosure without a document is still counted";
}

} // namespace
