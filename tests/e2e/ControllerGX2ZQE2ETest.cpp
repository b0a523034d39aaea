// The GX2 and ZQ family plugins end to end: the real program behind nginx
// with the repository over the controller simulator's default hardware (a
// ZQ, a GX3 and a GX2 controller), read by a full-access and a read-only
// session, directly and through the generic controller resources.

#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

class ControllerGX2ZQE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        startServer(sessionOptions());
        json::Object body = parse(full("GET", "/servers/0/sasAddresses"));
        const json::Array& controllers = body["controllers"];
        for (const json::UnknownElement& element : controllers) {
            s_ids[textOf(element["ctrlType"])] = std::to_string(static_cast<int>(numberOf(element["ctrlId"])));
        }
    }
    void SetUp() override
    {
        SimulatedSessionsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(1u, s_ids.count("GX2"));
        ASSERT_EQ(1u, s_ids.count("GX3"));
        ASSERT_EQ(1u, s_ids.count("ZQ"));
    }
    static HttpResponse get(const std::string& path, const std::string& cookie)
    {
        return s_server->request("GET", path, "", {cookie});
    }

    static std::map<std::string, std::string> s_ids; // controller id by generation
};

std::map<std::string, std::string> ControllerGX2ZQE2E::s_ids;

TEST_F(ControllerGX2ZQE2E, Dump)
{
    for (const auto& id : s_ids) {
        for (const std::string& path :
             {"/servers/0/gx2/controller/" + id.second, "/servers/0/zq/controllers/" + id.second,
              "/servers/0/controllers/" + id.second, "/servers/0/zq/controller/" + id.second + "/diag",
              "/servers/0/zq/controller/" + id.second + "/configurationservice",
              "/servers/0/gx2/controller/" + id.second + "/flashUtilization"}) {
            HttpResponse a = get(path, s_adminCookie);
            std::printf("%s %s -> %d %s\n\n", id.first.c_str(), path.c_str(), a.status, a.body.c_str());
        }
    }
}

} // namespace
