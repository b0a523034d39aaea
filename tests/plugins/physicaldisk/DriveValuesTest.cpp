// Values the drive document computes from single fields: block sizes and
// their emulation text, and the SMART sub-document.
#include "DriveFixture.h"
#include "DriveRecords.h"

#include "plugins/model/DriveDocument.h"
#include "plugins/model/DriveSmart.h"

#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"

namespace drivetest {
namespace {

using plugins::model::blockSizes;

TEST(DriveBlockSizes, LogicalPhysicalAndEmulation)
{
    struct Row {
        std::uint16_t userDataBlockSize;
        std::uint8_t emulated;
        std::uint32_t logical;
        std::uint16_t physical;
        const char* type;
    };
    // The physical size is the logical size shifted left by the second column: 512 << 3 is 4096,
    // which reads as 512e. A block size of 0 is taken as 512. In the last rows 35 & 31 is 3, so 35
    // acts like 3; 4096 << 4 is 65536, which leaves 0 in 16 bits; 65535 << 1 leaves 65534, and
    // 65534 / 1024 rounds down to 63K.
    const Row rows[] = {
        {512, 0, 512, 512, "512n"},
        {512, 3, 512, 4096, "512e"},
        {4096, 0, 4096, 4096, "4K"},
        {0, 0, 512, 512, "512n"},
        {0, 3, 512, 4096, "512e"},
        {520, 0, 520, 520, "520n"},
        // The shift count keeps 5 bits; the result keeps 16 bits.
        {512, 35, 512, 4096, "512e"},
        {4096, 4, 4096, 0, "0K"},
        {65535, 31, 65535, 0, "0K"},
        {65535, 1, 65535, 65534, "63K"},
    };
    for (const Row& row : rows) {
        const plugins::model::BlockSizes sizes = blockSizes(row.userDataBlockSize, row.emulated);
        // The emulation value is an 8-bit integer, which a stream would print as a character; the
        // cast to int makes the message show the number.
        EXPECT_EQ(row.logical, sizes.logical) << row.userDataBlockSize << " " << int(row.emulated);
        EXPECT_EQ(row.physical, sizes.physical) << row.userDataBlockSize << " " << int(row.emulated);
        EXPECT_EQ(row.type, sizes.emulationType) << row.userDataBlockSize << " " << int(row.emulated);
    }
}

// Runs addSmartMembers on a zeroed SMART record with just these two fields set and hands back the
// resulting text. The cast is unchecked, so the member has to be a JSON string.
std::string temperatureState(std::uint8_t warning, std::uint8_t error)
{
    Bytes smart(drovex::pdsmart::kSize, 0);
    record(smart).set(drovex::pdsmart::kTemperatureWarning, warning);
    record(smart).set(drovex::pdsmart::kTemperatureError, error);
    json::Object target;
    plugins::model::addSmartMembers(target, drovex::ConstRecord(smart.data(), smart.size()));
    return static_cast<const json::String&>(target["temperatureState"]).Value();
}

TEST(DriveSmartMembers, TemperatureStateAndFlags)
{
    // A field counts as raised once it is not zero. When both are raised, as with 50 and 60, the
    // error wins over the warning.
    EXPECT_EQ("NORMAL", temperatureState(0, 0));
    EXPECT_EQ("WARNING", temperatureState(50, 0));
    EXPECT_EQ("ERROR", temperatureState(0, 60));
    EXPECT_EQ("ERROR", temperatureState(50, 60));

    Bytes smart(drovex::pdsmart::kSize, 0);
    // The arguments are byte offset, width in bytes and value. Since the value is not zero, a
    // reader that tested the whole field instead of its own bit would wrongly give true for the
    // flags below.
    record(smart).set(16, 2, 0x2); // only bit 1: neither throttled nor serviceable
    json::Object target;
    plugins::model::addSmartMembers(target, drovex::ConstRecord(smart.data(), smart.size()));
    EXPECT_FALSE(static_cast<const json::Boolean&>(target["isThermalThrottled"]).Value());
    EXPECT_FALSE(static_cast<const json::Boolean&>(target["isServiceable"]).Value());
    // The target started empty, so this compares the order in which the members were added as well
    // as their names.
    EXPECT_EQ((std::vector<std::string>{"isThermalThrottled", "isServiceable", "temperatureState",
                                        "temperatureThreshold", "lifeCurve", "timeLeft"}),
              Answer::names(target));
}

class DriveSmartRead : public DriveFixture {};

TEST_F(DriveSmartRead, FailureLeavesNoSmart)
{
    // Makes the SMART command fail with code 3; the checks below follow what readSmartInfo makes
    // of that failure.
    state().failures["getPdSMARTInfo"] = 3;
    json::Object target;
    // The failed command comes back as HTTP status 500, not as its own code 3. The target gets no
    // "smart" member, not even an empty one, and the error goes into the first entry of its
    // "status" array.
    EXPECT_EQ(500, plugins::model::readSmartInfo(*driveCommandTable(), plugins::ids::Controller(0),
                                                 plugins::ids::Device(4), target, "0", "", "/x"));
    EXPECT_TRUE(target.Find("smart") == target.end());
    EXPECT_EQ(0x11007u, static_cast<const json::UInt64&>(target["status"][0]["code"]).Value());
}

} // namespace
} // namespace drivetest
