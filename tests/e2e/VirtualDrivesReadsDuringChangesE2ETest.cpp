// Reads of an existing drive group while other requests change the
// configuration of its controller (VirtualDrivesCreateE2EFixture.h): a
// group with a free space stays on the controller while another group is
// created and deleted over and over beside it. Every read of the group, of
// its free space and of the array scan sees the group, before or after
// each change, never a failure.
#include "e2e/VirtualDrivesCreateE2EFixture.h"
#include "e2e/support/E2EJson.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
using vdcreatee2e::controllerPath;
using vdcreatee2e::newGroupElement;

class VirtualDrivesReadsDuringChangesE2E : public vdcreatee2e::VirtualDrivesCreateE2EBase {
protected:
    // The failed reads, one line each.
    struct Failures {
        std::mutex mutex;
        std::vector<std::string> lines;
        void add(const std::string& line)
        {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        }
    };

    // The array scan names group 0 among its drive groups.
    static bool scanShowsGroupZero(const HttpResponse& answer)
    {
        json::Object scan = parse(answer);
        const json::Object& object = scan;
        const auto groups = object.Find("driveGroup");
        if (groups == object.end() || !groups->element.Is<json::Array>()) {
            return false;
        }
        const json::Array& list = groups->element;
        for (const json::UnknownElement& group : list) {
            if (numberOf(group["name"]) == 0.0) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(VirtualDrivesReadsDuringChangesE2E, ReadsOfAnExistingGroupNeverFailWhileGroupsComeAndGo)
{
    const int controller = 0;
    clear(controller);
    const HttpResponse base =
        full("POST", controllerPath(controller) + "/virtualdrives",
             "{\"parameters\": [" + newGroupElement(controller, "5", {8, 9, 10}, 1) + "]}");
    ASSERT_EQ(201, base.status) << base.body;
    control("sync");
    json::Object spaces = getDocument(controllerPath(controller) + "/drivegroups/0/freespaces");
    const json::Array& holes = spaces["values"];
    ASSERT_EQ(1u, holes.Size());
    const std::string prefix = e2e::E2EServer::URI_PREFIX;
    std::string hole = textOf(holes[0]["self"]["uri"]);
    ASSERT_EQ(0u, hole.find(prefix)) << hole;
    hole = hole.substr(prefix.size());

    // The changes: a second group with one virtual drive (its records make
    // the configuration grow), then that drive deleted again.
    std::atomic<bool> changing{true};
    Failures failures;
    std::thread changes([&] {
        for (int round = 0; round < 100; ++round) {
            const HttpResponse created =
                full("POST", controllerPath(controller) + "/virtualdrives",
                     "{\"parameters\": [" + newGroupElement(controller, "1", {11, 12}, 1) + "]}");
            if (created.status != 201) {
                failures.add("creation: " + std::to_string(created.status) + " " + created.body);
                break;
            }
            const HttpResponse deleted =
                full("DELETE", "/controller/" + std::to_string(controller) + "/logicaldrive/1");
            if (deleted.status != 200 || numberOf(parse(deleted)["status"][0]["code"]) != 0.0) {
                failures.add("deletion: " + std::to_string(deleted.status) + " " + deleted.body);
                break;
            }
        }
        changing = false;
    });

    // Many readers of the free space (each reads the configuration itself),
    // one of the group and one of the array scan.
    std::vector<std::string> reads(8, hole);
    reads.push_back(controllerPath(controller) + "/drivegroups/0");
    reads.push_back("/servers/0/controller/" + std::to_string(controller) + "/arrayhelper");
    std::vector<std::thread> readers;
    for (const std::string& path : reads) {
        readers.emplace_back([&, path] {
            const bool scan = path.find("/arrayhelper") != std::string::npos;
            while (changing) {
                const HttpResponse answer = full("GET", path);
                if (answer.status != 200 || (scan && !scanShowsGroupZero(answer))) {
                    failures.add(path + ": " + std::to_string(answer.status) + " " + answer.body);
                }
            }
        });
    }
    changes.join();
    for (std::thread& reader : readers) {
        reader.join();
    }
    for (std::size_t i = 0; i < failures.lines.size() && i < 5; ++i) {
        ADD_FAILURE() << failures.lines[i];
    }
    EXPECT_TRUE(failures.lines.empty()) << failures.lines.size() << " failed reads or changes";
}

} // namespace
