// The STATE-CHANGE descriptor of the alarm and the alarm fields of the
// controller information record.
#include "EnergyPackTestSupport.h"

#include "plugins/alarm/AlarmPlugin.h"
#include "plugins/model/ControllerAlarm.h"

#include "controllerlib/records/CtrlInfo.h"

namespace {

using packtest::RecordBuilder;
using packtest::toText;
using plugins::AlarmPlugin;

TEST(AlarmDescriptor, WholeDescriptorPerAlarmState)
{
    // The four flags of "allowed" follow the order of "action": ENABLE, DISABLE, SILENCE, TEST. An
    // enabled alarm can't be enabled again and a disabled one can't be disabled. Without an alarm
    // nothing is allowed, whatever "enabled" says.
    const struct {
        bool present;
        bool enabled;
        const char* allowed;
    } rows[] = {{true, true, "[false,true,true,true]"},
                {true, false, "[true,false,true,true]"},
                {false, true, "[false,false,false,false]"},
                {false, false, "[false,false,false,false]"}};
    for (const auto& row : rows) {
        AlarmPlugin::AlarmState state;
        state.present = row.present;
        state.enabled = row.enabled;
        const json::Object descriptor = AlarmPlugin::descriptor("/p/op", "/p/alarm", state);
        // The row's flags are the last member, so the closing braces after them end "properties"
        // and then the descriptor.
        EXPECT_EQ(
            std::string(
                R"({"self":{"uri":"/p/op","type":"OPERATION"},"upon":{"uri":"/p/alarm","type":"ALARM"},)"
                R"("properties":{"type":"STATE-CHANGE","subType":"NONE","state":"NONE",)"
                R"("action":["ENABLE","DISABLE","SILENCE","TEST"],)"
                R"("isRebootRequired":[false,false,false,false],"isProgressAvailable":false,)"
                R"("isAllowed":)") +
                row.allowed + "}}",
            toText(descriptor));
    }
}

TEST(AlarmDescriptor, AlarmFieldsOfTheControllerInformation)
{
    // Presence is bit 1 of the 32-bit word: 0x3 has it, while 0xFFFFFFFD has every other bit and
    // still means absent. Any nonzero enable byte, such as 7, counts as enabled, and it is
    // reported even when no alarm is present.
    const struct {
        std::uint32_t hwPresent;
        std::uint8_t enable;
        bool present;
        bool enabled;
    } rows[] = {
        {0x2, 1, true, true}, {0x3, 0, true, false}, {0x1, 7, false, true}, {0xFFFFFFFD, 0, false, false}};
    for (const auto& row : rows) {
        RecordBuilder info(drovex::ctrlinfo::kSize);
        // The offsets are written as numbers, so a shifted field in the record's layout makes this
        // test fail.
        info.set(1456, 4, row.hwPresent).set(1554, 1, row.enable);
        const plugins::model::AlarmState state =
            plugins::model::alarmStateOf(info.bytes.data(), info.bytes.size());
        EXPECT_EQ(row.present, state.present) << row.hwPresent;
        EXPECT_EQ(row.enabled, state.enabled) << row.hwPresent;
    }
}

} // namespace
