#pragma once

// The fixture of the virtual-drive creation end-to-end tests: the real
// program behind nginx, the repository over the controller simulator
// (fixtures/drive-group-creation-hardware.json: two Brimlok controllers of
// 18 unconfigured drives, the first in the 288-byte array form, the second
// in the 544-byte form), logged-in full and read-only sessions, the
// simulator's control socket and the last configuration it was given.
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

namespace e2e {

class VirtualDrivesCreateSession : public SimulatedSessionsTest {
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
        ServerOptions options = sessionOptions();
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

    static std::string controllerPath(int controller)
    {
        return "/servers/0/controllers/" + std::to_string(controller);
    }

    // A drive's URI as a request names it, in quotes.
    static std::string driveUri(int controller, int device)
    {
        return "\"" + std::string(E2EServer::URI_PREFIX) + controllerPath(controller) + "/physicaldevices/" +
               std::to_string(device) + "\"";
    }

    static std::string control(const std::string& line)
    {
        std::string out;
        EXPECT_EQ(0, simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line, out)) << line << ": " << out;
        return out;
    }

    // Deletes the controller's configuration and waits for the simulator's events.
    static void clear(int controller)
    {
        const HttpResponse cleared = full("DELETE", controllerPath(controller) + "/configuration");
        ASSERT_EQ(200, cleared.status) << cleared.body;
        control("sync");
    }

    // The configuration the simulator was given last (slot 153), as sent.
    static std::vector<std::uint8_t> lastConfiguration(int controller)
    {
        const std::string hex = control("lastconfig " + std::to_string(controller));
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        }
        return bytes;
    }

    static unsigned u16(const std::vector<std::uint8_t>& b, std::size_t at)
    {
        return b.at(at) | b.at(at + 1) << 8;
    }

    static json::Object getDocument(const std::string& path)
    {
        const HttpResponse answer = full("GET", path);
        EXPECT_EQ(200, answer.status) << path << ": " << answer.body;
        return parse(answer);
    }

    static inline std::string s_dir;
    static inline std::string s_socket;
};

} // namespace e2e
