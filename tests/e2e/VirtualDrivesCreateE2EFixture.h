#pragma once

// The server of the virtual-drive creation tests: the real program behind
// nginx, the repository over the controller simulator (fixtures/drive-group-
// creation-hardware.json: two Brimlok controllers of 18 unconfigured drives
// from device 8, the first in the 288-byte array form, the second in the
// 544-byte form), with a full-access and a read-only session, and the
// simulator's control program. One server per test suite; each test clears
// the controller's configuration before it creates.

#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace vdcreatee2e {

inline std::string controllerPath(int controller)
{
    return "/servers/0/controllers/" + std::to_string(controller);
}

// A drive's URI as a JSON text.
inline std::string driveUri(int controller, int device)
{
    return "\"" + std::string(e2e::E2EServer::URI_PREFIX) + controllerPath(controller) + "/physicaldevices/" +
           std::to_string(device) + "\"";
}

class VirtualDrivesCreateE2EBase : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        char dir[] = "/tmp/orvik-vdcreate-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        s_dir = dir;
        s_socket = s_dir + "/sim.sock";
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/drive-group-creation-hardware.json";
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        startServer(options);
    }
    static void TearDownTestSuite()
    {
        SimulatedSessionsTest::TearDownTestSuite();
        if (!s_dir.empty()) {
            ::rmdir(s_dir.c_str());
        }
    }

    static std::string control(const std::string& line)
    {
        std::string out;
        EXPECT_EQ(0, e2e::simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line, out)) << line << ": " << out;
        return out;
    }

    static void clear(int controller)
    {
        const e2e::HttpResponse cleared = full("DELETE", controllerPath(controller) + "/configuration");
        ASSERT_EQ(200, cleared.status) << cleared.body;
        control("sync");
    }

    // The configuration the simulator was last sent for the controller.
    static std::vector<std::uint8_t> lastConfiguration(int controller)
    {
        return e2e::bytesOfHex(control("lastconfig " + std::to_string(controller)));
    }

    static unsigned u16(const std::vector<std::uint8_t>& b, std::size_t at)
    {
        return e2e::u16At(b, at);
    }

    static json::Object getDocument(const std::string& path)
    {
        const e2e::HttpResponse answer = full("GET", path);
        EXPECT_EQ(200, answer.status) << path << ": " << answer.body;
        return e2e::parse(answer);
    }

    inline static std::string s_dir;
    inline static std::string s_socket;
};

} // namespace vdcreatee2e
