// The argument kinds: union bytes in, "parameters" and "affectedElements" out.
// Drive texts come from a controller of another family ("-:-" and the slot),
// so each drive argument shows where it was read.
#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/core/eventmonitoring/BKJsonEvent.h"

#include "EventCommandTable.h"
#include "EventLogText.h"
#include "EventUnion.h"

#include "utils/Preferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace eventdoctest;
using plugins::BKJsonEvent;

struct KindCase {
    const char* name;
    std::uint8_t kind;
    std::function<void(Detail&)> fill;
    std::string parameters; // JSON text of the array
    // "TYPE" for the controller, else "TYPE <uri after the controller's>".
    std::vector<std::string> elements;
};

class EventParameters : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void SetUp() override
    {
        resetCommandState();
        commandState().generation = "GX3";
        plugins::AlertSpecification::get_instance().resetForTest();
    }
    void TearDown() override { resetCommandState(); }

    static std::string controllerUri()
    {
        return launcher::Preferences::get_instance()->get_uri_prefix() + "/servers/srv/controllers/3";
    }

    static std::vector<std::string> elementTexts(const json::Array& elements)
    {
        std::vector<std::string> texts;
        for (const json::UnknownElement& entry : elements) {
            const json::Object& element = entry;
            std::string uri = static_cast<const json::String&>(element["uri"]).Value();
            const std::string type = static_cast<const json::String&>(element["type"]).Value();
            EXPECT_EQ(0u, uri.find(controllerUri())) << uri;
            uri = uri.substr(std::min(uri.size(), controllerUri().size()));
            texts.push_back(uri.empty() ? type : type + " " + uri);
        }
        return texts;
    }

    void check(const std::vector<KindCase>& cases)
    {
        for (const KindCase& c : cases) {
            SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + ": " + c.name);
            Detail detail;
            detail.kind(c.kind).locale(2);
            if (c.fill) {
                c.fill(detail);
            }
            BKJsonEvent worker(3, detail.bytes.data(), eventCommandTable(), "srv");
            EXPECT_EQ(c.parameters, written(worker.getParameters()));
            EXPECT_EQ(c.elements, elementTexts(worker.getAffectedElements()));
        }
    }
};

TEST_F(EventParameters, VendorRangeCodesReadTheirOwnKinds)
{
    auto vendor = [](std::function<void(Detail&)> fill) {
        return [fill](Detail& d) {
            d.code(0xFF01);
            fill(d);
        };
    };
    check({
        {"no argument", 0, vendor([](Detail&) {}), "[]", {}},
        {"drive life",
         1,
         vendor([](Detail& d) { d.u16(0, 1).u16(2, 2).u16(4, 3).u16(6, 4).u16(8, 5); }),
         "[5,1,2,3,4]",
         {}},
        {"throttle", 2, vendor([](Detail& d) { d.u16(0, 1).u16(2, 2).u16(8, 5); }), "[5,1,2]", {}},
        {"sensor", 3, vendor([](Detail& d) { d.u8(0, 1).u16(2, 2).u16(4, 3); }), "[1,3,2]", {}},
        {"PCI slot power", 4, vendor([](Detail& d) { d.u16(0, 1).u16(2, 2); }), "[1,2]", {}},
        {"overlapping flags",
         5,
         vendor([](Detail& d) { d.u8(0, 1).u8(1, 2).u8(2, 3).u8(3, 4).u16(8, 5); }),
         "[513,2,3,4,5]",
         {}},
        {"trigger", 6, vendor([](Detail& d) { d.u32(0, 1).u32(4, 2); }), "[1,2]", {}},
        {"enclosure slot", 7, vendor([](Detail& d) { d.u8(6, 1).u8(7, 2).u16(8, 5); }), "[5,1,2]", {}},
    });
}

} // namespace
