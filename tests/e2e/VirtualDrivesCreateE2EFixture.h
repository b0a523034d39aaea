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
#include <functional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace vdcreatee2e {

inline std::string controllerPath(int controller)
{
    return "/servers/0/controllers/" + std::to_string(controller);
}

// `text` with its first `from` replaced by `to`.
inline std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A drive's URI as a JSON text.
inline std::string driveUri(int controller, int device)
{
    return "\"" + std::string(e2e::E2EServer::URI_PREFIX) + controllerPath(controller) + "/physicaldevices/" +
           std::to_string(device) + "\"";
}

// One element of "parameters": a new group of `level` over `drives` in one
// span, `vds` virtual drives of 1 GB (of `type` when one is given), the
// given dedicated spares.
inline std::string newGroupElement(int controller, const std::string& level, const std::vector<int>& drives,
                                   int vds, const std::vector<int>& spares = {}, const std::string& type = "")
{
    std::string members;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        members += (i ? "," : "") + driveUri(controller, drives[i]);
    }
    std::string virtualDrives;
    for (int v = 0; v < vds; ++v) {
        virtualDrives += std::string(v ? "," : "") + "{\"name\": \"" + level + "-" + std::to_string(v) +
                         "\"," + (type.empty() ? "" : " \"type\": \"" + type + "\",") +
                         " \"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}}";
    }
    std::string spareList;
    for (std::size_t k = 0; k < spares.size(); ++k) {
        spareList +=
            std::string(k ? "," : "") + "{\"physicalDevice\": " + driveUri(controller, spares[k]) + "}";
    }
    return "{\"driveGroup\": {\"raidLevel\": \"" + level + "\", \"physicalDevices\": [" + members +
           "], \"spanDrives\": [" + std::to_string(drives.size()) + "]}, \"virtualDrives\": [" +
           virtualDrives + "], \"spares\": [" + spareList + "]}";
}

// A drive group as the array scan shows it.
struct ScannedGroup {
    std::string id; // the group's number ("displayValue")
    std::string raidLevel;
    std::vector<unsigned> arrayRefs;           // span by span
    std::vector<unsigned> drives;              // the members' device ids, span by span
    std::vector<std::vector<unsigned>> spares; // span by span, its dedicated spares
    std::vector<unsigned> targetIds;           // its virtual drives
};

// The controller's configuration as the array scan shows it once the
// simulator's events are in (the caller syncs first), held against the
// other views of it: the drive-group list names the same groups with the
// same levels, the controller's virtual-drive lists and each group's own
// list hold the same virtual drives, and no array reference or target id is
// held twice. `get` answers the document of a path read with a full session.
inline std::vector<ScannedGroup>
scannedConfiguration(const std::function<json::Object(const std::string&)>& get, int controller)
{
    const std::string path = controllerPath(controller);
    std::vector<ScannedGroup> groups;
    json::Object scan = get("/servers/0/controller/" + std::to_string(controller) + "/arrayhelper");
    const json::Array& scanned = scan["driveGroup"];
    std::set<unsigned> refs;
    std::set<unsigned> targets;
    for (const json::UnknownElement& entry : scanned) {
        ScannedGroup group;
        group.id = e2e::textOf(entry["displayValue"]);
        group.raidLevel = e2e::textOf(entry["raidLevel"]);
        const json::Array& spans = entry["span"];
        for (const json::UnknownElement& span : spans) {
            group.arrayRefs.push_back(unsigned(e2e::numberOf(span["arrayRef"])));
            EXPECT_TRUE(refs.insert(group.arrayRefs.back()).second)
                << "array reference " << group.arrayRefs.back() << " held twice on controller " << controller;
            const json::Array& members = span["participatingDrives"];
            for (const json::UnknownElement& member : members) {
                group.drives.push_back(unsigned(e2e::numberOf(member["deviceId"])));
            }
            group.spares.emplace_back();
            const json::Object& spanObject = span;
            const auto spares = spanObject.Find("spares"); // none without a spare
            if (spares != spanObject.end()) {
                const json::Array& list = spares->element;
                for (const json::UnknownElement& spare : list) {
                    group.spares.back().push_back(unsigned(e2e::numberOf(spare["deviceId"])));
                }
            }
        }
        const json::Array& drives = entry["logicalDriveInfo"];
        for (const json::UnknownElement& drive : drives) {
            group.targetIds.push_back(unsigned(e2e::numberOf(drive["targetId"])));
            EXPECT_TRUE(targets.insert(group.targetIds.back()).second)
                << "target id " << group.targetIds.back() << " held twice on controller " << controller;
        }
        groups.push_back(group);
    }

    json::Object list = get(path + "/drivegroups");
    EXPECT_EQ(double(groups.size()), e2e::numberOf(list["count"]))
        << "drive groups of controller " << controller;
    const json::Array& listed = list["values"];
    for (std::size_t g = 0; g < groups.size() && g < listed.Size(); ++g) {
        EXPECT_EQ(groups[g].id, e2e::textOf(listed[g]["properties"]["displayId"])) << "group " << g;
        EXPECT_EQ(groups[g].raidLevel, e2e::textOf(listed[g]["properties"]["raidLevel"])) << "group " << g;
        json::Object own = get(path + "/drivegroups/" + groups[g].id + "/virtualdrives1");
        EXPECT_EQ(double(groups[g].targetIds.size()), e2e::numberOf(own["count"]))
            << "group " << groups[g].id;
    }

    json::Object drives = get(path + "/virtualdrives");
    EXPECT_EQ(double(targets.size()), e2e::numberOf(drives["count"]))
        << "virtual drives of controller " << controller;
    std::set<unsigned> listedTargets;
    const json::Array& values = drives["values"];
    for (const json::UnknownElement& drive : values) {
        const std::string uri = e2e::textOf(drive["self"]["uri"]);
        listedTargets.insert(unsigned(std::stoul(uri.substr(uri.rfind('/') + 1))));
    }
    EXPECT_EQ(targets, listedTargets) << "virtual drives of controller " << controller;
    json::Object others = get(path + "/virtualdrives1");
    EXPECT_EQ(double(targets.size()), e2e::numberOf(others["count"]))
        << "virtual drives of controller " << controller;
    return groups;
}

class VirtualDrivesCreateE2EBase : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite() { startOver("drive-group-creation-hardware.json"); }
    // The server over the simulated hardware of fixtures/`hardware`.
    static void startOver(const std::string& hardware)
    {
        if (!createAccounts()) {
            return;
        }
        char dir[] = "/tmp/orvik-vdcreate-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        s_dir = dir;
        s_socket = s_dir + "/sim.sock";
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/" + hardware;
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

    static unsigned u16(const std::vector<std::uint8_t>& b, std::size_t at) { return e2e::u16At(b, at); }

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
