// Virtual drives on the free space of an existing drive group, end to end:
// the real program behind nginx over the controller simulator (the two
// Brimlok controllers of fixtures/drive-group-creation-hardware.json, the
// first in the 288-byte array form, the second in the 544-byte form), with
// a full-access and a read-only session. Each test clears the
// configurations it uses first.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

std::string controllerPath(int controller)
{
    return "/servers/0/controllers/" + std::to_string(controller);
}

// One RAID 5 group of drives 8-10 with one virtual drive of 10 GB.
std::string raid5Group(int controller)
{
    std::string drives;
    for (int d = 8; d <= 10; ++d) {
        drives += std::string(d > 8 ? "," : "") + "\"" + E2EServer::URI_PREFIX + controllerPath(controller) +
                  "/physicaldevices/" + std::to_string(d) + "\"";
    }
    return "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"5\", \"physicalDevices\": [" + drives +
           "], \"spanDrives\": [3]}, \"virtualDrives\": [{\"name\": \"base\", \"size\": {\"storage\":"
           " {\"value\": 10, \"unit\": \"GB\"}}, \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}]}]}";
}

// Two virtual drives of 5 GB on the free space `uri`.
std::string onFreeSpace(const std::string& uri)
{
    std::string drives;
    for (int v = 0; v < 2; ++v) {
        drives += std::string(v ? "," : "") + "{\"name\": \"more" + std::to_string(v) +
                  "\", \"size\": {\"storage\": {\"value\": 5, \"unit\": \"GB\"}},"
                  " \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}";
    }
    return "{\"parameters\": [{\"uponFreeSpace\": \"" + uri + "\", \"virtualDrives\": [" + drives + "]}]}";
}

class VirtualDrivesFreeSpaceE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        char dir[] = "/tmp/orvik-vdfree-XXXXXX";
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

    static json::Object getDocument(const std::string& path)
    {
        const HttpResponse answer = full("GET", path);
        EXPECT_EQ(200, answer.status) << path << ": " << answer.body;
        return parse(answer);
    }

    // A cleared controller with one RAID 5 group carrying one virtual
    // drive; the URI of the group's free space as its list names it.
    static std::string groupWithFreeSpace(int controller)
    {
        const HttpResponse cleared = full("DELETE", controllerPath(controller) + "/configuration");
        EXPECT_EQ(200, cleared.status) << cleared.body;
        control("sync");
        const HttpResponse created =
            full("POST", controllerPath(controller) + "/virtualdrives", raid5Group(controller));
        EXPECT_EQ(201, created.status) << created.body;
        control("sync");
        json::Object spaces = getDocument(controllerPath(controller) + "/drivegroups/0/freespaces");
        const json::Array& values = spaces["values"];
        if (values.Size() == 0) {
            ADD_FAILURE() << "no free space on controller " << controller;
            return std::string();
        }
        return textOf(values[0]["self"]["uri"]);
    }

    static std::vector<std::uint8_t> lastConfiguration(int controller)
    {
        const std::string hex = control("lastconfig " + std::to_string(controller));
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        }
        return bytes;
    }

    static std::uint64_t field(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t width)
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value |= std::uint64_t(b.at(at + i)) << (8 * i);
        }
        return value;
    }

    static std::string s_dir;
    static std::string s_socket;
};

std::string VirtualDrivesFreeSpaceE2E::s_dir;
std::string VirtualDrivesFreeSpaceE2E::s_socket;

TEST_F(VirtualDrivesFreeSpaceE2E, TwoDrivesOnTheFreeSpaceInBothArrayFormsAppearInTheLists)
{
    for (int controller : {0, 1}) {
        const std::string what = "controller " + std::to_string(controller);
        const std::string space = groupWithFreeSpace(controller);
        ASSERT_FALSE(space.empty()) << what;
        const HttpResponse created =
            full("POST", controllerPath(controller) + "/virtualdrives", onFreeSpace(space));
        ASSERT_EQ(201, created.status) << what << ": " << created.body;
        json::Object answer = parse(created);
        EXPECT_EQ(0.0, numberOf(answer["status"][0]["code"])) << what;
        EXPECT_EQ("success", textOf(answer["status"][0]["description"])) << what;

        // The group's array record again, and two records after the first drive.
        const std::vector<std::uint8_t> sent = lastConfiguration(controller);
        const std::size_t arraySize = controller == 0 ? 288 : 544;
        ASSERT_EQ(32 + arraySize + 2 * 256, sent.size()) << what;
        EXPECT_EQ(1u, field(sent, 4, 2)) << what;
        EXPECT_EQ(arraySize, field(sent, 6, 2)) << what;
        EXPECT_EQ(2u, field(sent, 8, 2)) << what;
        std::uint64_t start = 10485760; // 10 GB over two data drives
        for (unsigned v = 0; v < 2; ++v) {
            const std::size_t at = 32 + arraySize + 256 * v;
            EXPECT_EQ(1u + v, field(sent, at, 1)) << what << " target id of drive " << v;
            EXPECT_EQ(5u, field(sent, at + 0x20, 1)) << what;
            EXPECT_EQ(3u, field(sent, at + 0x21, 1)) << what;
            EXPECT_EQ(3u, field(sent, at + 0x24, 1)) << what;
            EXPECT_EQ(start, field(sent, at + 0x40, 8)) << what << " drive " << v;
            EXPECT_EQ(5242880u, field(sent, at + 0x48, 8)) << what << " drive " << v;
            start += 5242880;
        }

        control("sync");
        json::Object drives = getDocument(controllerPath(controller) + "/virtualdrives");
        EXPECT_EQ(3.0, numberOf(drives["count"])) << what;
        json::Object groups = getDocument(controllerPath(controller) + "/drivegroups");
        EXPECT_EQ(1.0, numberOf(groups["count"])) << what;
    }
}

TEST_F(VirtualDrivesFreeSpaceE2E, AnotherControllersFreeSpaceIsInvalidInputAndNothingIsSent)
{
    groupWithFreeSpace(0);
    const std::string other = groupWithFreeSpace(1);
    control("trace clear");
    const HttpResponse refused = full("POST", controllerPath(0) + "/virtualdrives", onFreeSpace(other));
    ASSERT_EQ(400, refused.status) << refused.body;
    json::Object answer = parse(refused);
    EXPECT_EQ(2.0, numberOf(answer["status"][0]["code"]));
    EXPECT_EQ("Invalid Input", textOf(answer["status"][0]["description"]));
    EXPECT_EQ("0\n", control("trace count 0x04020000"));
}

TEST_F(VirtualDrivesFreeSpaceE2E, ReadOnlySessionIsRefusedAndNothingIsSent)
{
    const std::string space = groupWithFreeSpace(0);
    control("trace clear");
    const HttpResponse refused = readOnly("POST", controllerPath(0) + "/virtualdrives", onFreeSpace(space));
    ASSERT_EQ(403, refused.status) << refused.body;
    EXPECT_EQ(5062.0, numberOf(parse(refused)["status"][0]["code"]));
    EXPECT_EQ("0\n", control("trace count 0x04020000"));
}

} // namespace
