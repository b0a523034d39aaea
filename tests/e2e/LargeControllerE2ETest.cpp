// The documents of a large controller end to end, whole and byte for byte:
// the real program behind nginx with the repository over the controller
// simulator (fixtures/large-controller-hardware.json, written by
// `bench/scale-hardware.py 240`: one Brimlok controller with 240 drives in
// four enclosures, 60 RAID 5 arrays of four drives, a virtual drive on each,
// the controller clock pinned). The expected answers are in
// fixtures/large-controller/; a test that finds another answer writes it to
// <name>.received in its working folder, for a diff.
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESharedServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using e2e::HttpResponse;

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where two texts first differ, with some of each around it.
std::string firstDifference(const std::string& expected, const std::string& received)
{
    const auto at = static_cast<std::size_t>(
        std::mismatch(expected.begin(),
                      expected.begin() +
                          static_cast<std::ptrdiff_t>(std::min(expected.size(), received.size())),
                      received.begin())
            .first -
        expected.begin());
    const std::size_t from = at < 80 ? 0 : at - 80;
    std::ostringstream out;
    out << "sizes " << expected.size() << " and " << received.size() << ", first difference at byte " << at
        << "\nexpected: ..." << expected.substr(from, 160) << "\nreceived: ..." << received.substr(from, 160);
    return out.str();
}

class LargeControllerE2E : public e2e::SharedServerTest {
protected:
    static void SetUpTestSuite()
    {
        e2e::ServerOptions options = e2e::simulatorHome(true);
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/large-controller-hardware.json";
        startServer(options);
    }
};

TEST_F(LargeControllerE2E, WholeDocumentsByteForByte)
{
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"/servers/0/controllers/0", "controller.json"},
        {"/servers/0/controllers/0/physicalDevices", "drives.json"},
        {"/servers/0/controllers/0/virtualdrives", "virtual-drives.json"},
        {"/servers/0/controllers/0/drivegroups", "drive-groups.json"},
        {"/servers/0/controllers/0/operations", "operations.json"},
        {"/servers/0/controllers/0/physicalDevices/0/operations", "drive-operations.json"},
        {"/servers/0/controllers/0/virtualdrives/0/operations", "virtual-drive-operations.json"},
        {"/servers/0/controllers/0/virtualdrives/0/operations1", "virtual-drive-operations1.json"},
    };
    for (const auto& c : cases) {
        const std::string expected =
            fileText(std::string(ORVIK_E2E_FIXTURES) + "/large-controller/" + c.expected);
        ASSERT_FALSE(expected.empty()) << c.expected;
        const HttpResponse answer = s_server->get(c.path);
        EXPECT_EQ(200, answer.status) << c.path;
        if (answer.body != expected) {
            std::ofstream(c.expected + ".received", std::ios::binary) << answer.body;
            ADD_FAILURE() << c.path << " differs from " << c.expected << " (received in " << c.expected
                          << ".received): " << firstDifference(expected, answer.body);
        }
    }
}

} // namespace
