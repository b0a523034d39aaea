// The end of the GX3 controller document: adapter status flags, the
// temperature and settings rules, and links under another URI prefix.

#include "DocumentFixture.h"
#include "GX3Controller.h"

#include "plugins/family/common/GX3SettingsLinksSection.h"
#include "plugins/family/gx3/ControllerPluginGX.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

namespace {

using bktest::toText;
using gx3test::FakeBKAccess;
using gx3test::gx3Controller;
using gx3test::parse;
using plugins::ControllerPluginGX;

// The request URI is built from the same prefix as the links, so a test changes both with one
// argument.
json::Object document(FakeBKAccess& access, const std::string& prefix = "/veltrax/storage/bk/api/1.0")
{
    ControllerPluginGX::DocumentRequest r;
    r.serverId = "5A";
    r.controllerIdText = "7";
    r.controllerId = plugins::ids::Controller(7);
    r.uriPrefix = prefix;
    r.requestUri = prefix + "/servers/5A/gx3/controllers/7";
    json::Object response;
    EXPECT_EQ(ControllerPluginGX::buildControllerDocument(access, r, response), 200);
    return response;
}

// Collects the names of the true members in the object's own order. The cast is unchecked, so the
// object may hold nothing but booleans; a member that is false and one that is absent look the
// same to the caller.
std::vector<std::string> trueMembers(const json::Object& object)
{
    std::vector<std::string> names;
    for (const auto& member : object) {
        if (static_cast<const json::Boolean&>(member.element).Value()) {
            names.push_back(member.name);
        }
    }
    return names;
}

TEST(GX3Settings, AdapterStatusFlags)
{
    using Names = std::vector<std::string>;
    // Bit 4 works in reverse: isBiosDetected is true while it is clear, so 0x0000 still names one
    // flag. Bits 11 and 12 both mean maintenance mode and together name it once. 0x06FF sets ten
    // bits but yields nine names, because bit 4 is among them and turns isBiosDetected off.
    const std::vector<std::pair<std::uint16_t, Names>> cases = {
        {0x0000, {"isBiosDetected"}},
        {0x0010, {}},
        {0x0800, {"isBiosDetected", "isInMaintenanceMode"}},
        {0x1000, {"isBiosDetected", "isInMaintenanceMode"}},
        {0x1800, {"isBiosDetected", "isInMaintenanceMode"}},
        {0x0100, {"isBiosDetected"}}, // bit 8 names nothing
        {0x06FF,
         {"isSupportPdFwDownload", "isLockKeyAssigned", "isLockKeyFailed", "isLockKeyNotBackedup",
          "isCacheIsPinned", "isLockKeyRebootRequired", "isRollbackInProgress", "SSCPolicyWBSupported",
          "isInSafeModeBoot"}},
    };
    for (const auto& c : cases) {
        json::Object status;
        {
            json::ObjectBuilder builder(status);
            plugins::gx3::writeAdapterStatus(c.first, plugins::gx3::DocumentLine::GX3, builder);
        }
        EXPECT_EQ(trueMembers(status), c.second) << std::hex << c.first;
    }
}

// A temperature is written when the sensor bit is set and the reading is not 255; each of the last
// two cases breaks one of these conditions. Bit 3 of byte 1 is bit 8 + 3 = 11 of hwPresent, hence
// 0x08.
TEST(GX3Settings, OutOfRangeModesAndNoTemperatureLeaveMembersOut)
{
    struct Case {
        std::uint8_t sensorByte; // byte 1 of hwPresent holds bit 11
        std::uint8_t temperature;
        bool hasTemperature;
    };
    for (const Case& c : std::vector<Case>{{0x08, 45, true}, {0x08, 255, false}, {0x00, 45, false}}) {
        FakeBKAccess access = gx3Controller();
        auto& info = access.answers["getControllerInfo"].record;
        info[0x5B1] = c.sensorByte;
        info[0x7CA] = c.temperature;
        // The values 3 and 2 lie outside the known modes, so coercionMode and loadBalanceMode must
        // be absent rather than carry a made-up text.
        info[0x611] = 3;
        info[0x61D] = 2;
        // Zero in these bytes does not mean off for each setting: enableCopyBack and enableNCQ are
        // expected to be true, the other five to be false.
        info[0x620] = info[0x621] = info[0x622] = info[0x623] = 0;
        json::Object response = document(access);
        const json::Object& p = response["value"]["properties"];
        EXPECT_EQ(p.Find("temperature") != p.end(), c.hasTemperature)
            << int(c.sensorByte) << " " << int(c.temperature);
        EXPECT_EQ(p.Find("coercionMode"), p.end());
        EXPECT_EQ(p.Find("loadBalanceMode"), p.end());
        // The flags are picked out by name because the properties also hold members that are not
        // boolean, which trueMembers cannot take.
        json::Object flags;
        for (const char* name :
             {"enableCopyBack", "enableHDDAutoCopyBackOnSMARTError", "enableSSDAutoCopyBackOnSMARTError",
              "correctUnconfiguredAreasDuringPR", "enableNCQ", "enableProtection", "limitMaxRateSATA3G"}) {
            flags[name] = p[name];
        }
        EXPECT_EQ(trueMembers(flags), (std::vector<std::string>{"enableCopyBack", "enableNCQ"}));
    }
}

TEST(GX3Settings, EveryLinkFollowsTheConfiguredPrefix)
{
    FakeBKAccess access = gx3Controller();
    json::Object response = document(access, "/other/api");
    // The drive link has no "gx3" segment although the request URI has one, so links cannot be
    // formed by appending to the request URI.
    const json::Object& uris = response["value"]["uris"];
    EXPECT_EQ(static_cast<const json::String&>(uris["physicalDevices"]).Value(),
              "/other/api/servers/5A/controllers/7/physicalDevices");
    EXPECT_EQ(static_cast<const json::String&>(uris["alertConfiguration"]).Value(),
              "/other/api/servers/5A/alertConfiguration");
    EXPECT_EQ(static_cast<const json::String&>(uris["systemdetail"]).Value(), "/other/api/servers/5A");
    for (const auto& member : uris) {
        // rfind with position 0 can match at the very start alone, so a result of 0 means that the
        // link begins with the prefix and server.
        EXPECT_EQ(static_cast<const json::String&>(member.element).Value().rfind("/other/api/servers/5A", 0),
                  0u)
            << member.name;
    }
}

} // namespace
