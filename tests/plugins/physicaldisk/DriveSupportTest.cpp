// The support information of a drive: the mixing group, the serial number
// and temperature pages, and the in-process resource with its identifier
// checks (no command for an identifier that is not one) and its failure
// code (never 0).
#include "DriveFixture.h"

#include "plugins/model/DriveSupport.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <cstring>

namespace drivetest {
namespace {

namespace pdinfo = drovex::pdinfo;
using plugins::model::mixingGroup;
using plugins::model::serialNumberOfPage;

// The view writes straight into the given bytes, so they must outlive it and not be resized while
// it is in use.
drovex::MutableRecord record(Bytes& bytes)
{
    return drovex::MutableRecord(bytes.data(), bytes.size());
}

// A zeroed drive record with just the three values that the mixing group depends on. In these
// tests interface 2 is SAS and 3 SATA, media 0 is HDD and 1 SSD.
Bytes driveOf(std::uint64_t intf, std::uint64_t media, std::uint64_t blockSize)
{
    Bytes drive(pdinfo::kSize, 0);
    record(drive).set(pdinfo::kInterface, intf);
    record(drive).set(pdinfo::kMediaType, media);
    record(drive).set(pdinfo::kUserDataBlockSize, blockSize);
    return drive;
}

// False means that the kind must be kept apart, which is what makes it count in the mixing group.
Bytes controllerAllowing(bool mixInterfaces, bool mixMedia)
{
    Bytes ctrl(drovex::ctrlinfo::kSize, 0);
    record(ctrl).setFlag(drovex::ctrlinfo::kPdMixSupportAllowMixInLD, mixInterfaces);
    record(ctrl).setFlag(drovex::ctrlinfo::kPdMixSupportAllowMixSSDHDDInLD, mixMedia);
    return ctrl;
}

std::uint16_t group(const Bytes& drive, const Bytes& ctrl)
{
    return mixingGroup(drovex::ConstRecord(drive.data(), drive.size()),
                       drovex::ConstRecord(ctrl.data(), ctrl.size()));
}

TEST(DriveSupport, MixingGroup)
{
    const Bytes sasSsd = driveOf(2, 1, 512);
    // With both mixes allowed the group is the bare block size, 512. With both forbidden the same
    // drive gets 518.
    EXPECT_EQ(512, group(sasSsd, controllerAllowing(true, true)));
    EXPECT_EQ(512 + 1 + 2 + 3, group(sasSsd, controllerAllowing(false, false)));
    // Interfaces kept apart, media mixed: SATA and SAS differ by one, SSD and HDD match.
    const Bytes ctrl = controllerAllowing(false, true);
    EXPECT_EQ(group(driveOf(2, 0, 512), ctrl) + 1, group(driveOf(3, 0, 512), ctrl));
    EXPECT_EQ(group(driveOf(2, 0, 512), ctrl), group(driveOf(2, 1, 512), ctrl));
    // The block size always separates; the sum keeps 16 bits.
    EXPECT_NE(group(driveOf(2, 0, 512), ctrl), group(driveOf(2, 0, 4096), ctrl));
    // 65535 + 6 is 65541, which leaves 5 in 16 bits.
    EXPECT_EQ(static_cast<std::uint16_t>(0xFFFF + 1 + 2 + 3),
              group(driveOf(2, 1, 0xFFFF), controllerAllowing(false, false)));
}

// Builds a page with the length in byte 3 and the text from byte 4. The length is given apart from
// the text, so the two can disagree; pageSize must be at least 4, or the subtraction below wraps.
std::string serialOf(std::uint8_t length, const std::string& bytes,
                     std::size_t pageSize = drovex::scsipage::kSize)
{
    Bytes page(pageSize, 0);
    page[3] = length;
    std::memcpy(page.data() + 4, bytes.data(), std::min(bytes.size(), pageSize - 4));
    return serialNumberOfPage(drovex::ConstRecord(page.data(), page.size()));
}

TEST(DriveSupport, SerialNumberCleaning)
{
    // The text has 13 characters and the length 12, so the newline is already cut off. Blanks and
    // the tab go too, even the blank in the middle.
    EXPECT_EQ("ZX81QK07", serialOf(12, "  ZX81 QK07\t\n"));
    // The explicit size 8 keeps the characters after the NUL in the test string; the serial number
    // must end at that NUL.
    EXPECT_EQ("ZX8", serialOf(12, std::string("ZX8\0QK07", 8)));
    EXPECT_EQ("ZX81", serialOf(4, "ZX81QK07"));
    // A text that is empty, by length or after cleaning, gives "N/A".
    EXPECT_EQ("N/A", serialOf(0, "ZX81QK07"));
    EXPECT_EQ("N/A", serialOf(6, "      "));
    // A page length above the 32-byte text keeps 32 bytes, never more.
    const std::string long40(40, 'A');
    EXPECT_EQ(std::string(32, 'A'), serialOf(40, long40));
    EXPECT_EQ(std::string(32, 'A'), serialOf(255, std::string(252, 'A')));
    // A page shorter than its stated length is read only as far as it goes.
    EXPECT_EQ("ABCD", serialOf(200, "ABCDEFGH", 8));
}

class DriveSupportResource : public DriveFixture {
protected:
    // Controller 0 and device 9; tests add drive 9 themselves when they need it to exist.
    static constexpr const char* PATH = "/controller/0/physicaldevice/9/support_";
};

TEST_F(DriveSupportResource, MembersInOrderForTheLocalServer)
{
    Bytes& drive = addDrive(9);
    record(drive).set(pdinfo::kFwState, 24);
    record(drive).set(pdinfo::kInterface, 3);
    record(drive).set(pdinfo::kMediaType, 1);
    record(drive).set(pdinfo::kUserDataBlockSize, 512);
    record(drive).set(pdinfo::kPiType, 2);
    record(drive).set(pdinfo::kSecurity, 0x3); // fdeCapable, fdeEnabled
    record(drive).setFlag(pdinfo::kIsForeign, true);
    // Interfaces are kept apart and media mixed, so the group below is 512 + 3 + 3 = 518 for this
    // SATA drive; a SAS drive would get 517.
    state().ctrlInfo = controllerAllowing(false, true);

    const Answer a = get(PATH);
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"gid", "sas", "sata", "isHDD", "isSSD", "isFlash", "piType",
                                        "fdeEnabled", "fdeCapable", "deviceId", "state", "isForeign"}),
              Answer::names(a.body));
    EXPECT_EQ(512u + 3 + 3, a.number("gid"));
    EXPECT_EQ(0u, a.number("sas"));
    EXPECT_EQ(1u, a.number("sata"));
    EXPECT_EQ(0u, a.number("isHDD"));
    EXPECT_EQ(1u, a.number("isSSD"));
    EXPECT_FALSE(static_cast<const json::Boolean&>(a.body["isFlash"]).Value());
    EXPECT_EQ(2u, a.number("piType"));
    EXPECT_EQ(1u, a.number("fdeEnabled"));
    EXPECT_EQ(1u, a.number("fdeCapable"));
    EXPECT_EQ(9u, a.number("deviceId"));
    EXPECT_EQ(24u, a.number("state"));
    EXPECT_EQ(1u, a.number("isForeign"));
    // The template names no server: every read is the local server's.
    EXPECT_EQ((std::vector<std::string>{"0", "0"}), state().serverIds);
}

TEST_F(DriveSupportResource, IdentifiersThatAreNoneSendNoCommand)
{
    // Drive 0 exists on purpose: if "abc" were read as 0, or 65536 cut to 16 bits, the request
    // would find this drive instead of failing.
    addDrive(0);
    for (const char* path :
         {"/controller/abc/physicaldevice/9/support_", "/controller/0/physicaldevice/abc/support_",
          "/controller/0/physicaldevice/65536/support_", "/controller/0/physicaldevice/-1/support_",
          "/controller/0x1/physicaldevice/9/support_", "/controller/99999/physicaldevice/0/support_"}) {
        const Answer a = get(path);
        EXPECT_EQ(404, a.status) << path;
        EXPECT_EQ(69633u, a.code()) << path;
        EXPECT_EQ("Schema validation error", a.description()) << path;
    }
    // The counter covers all six paths, so each must be rejected before the controller is asked.
    EXPECT_EQ(0, state().commands);
}

TEST_F(DriveSupportResource, FailedReadsAnswerTheCommandFailure)
{
    // A drive the controller does not know: the status's program code.
    Answer a = get(PATH);
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(0x11002u, a.code());
    EXPECT_EQ((std::vector<std::string>{"status"}), Answer::names(a.body));

    // A status the table has no text for never answers code 0.
    addDrive(9);
    // Now the drive exists and the controller read fails instead, which takes the same error path
    // with a status that has no text.
    state().failures["getControllerInfo"] = 77;
    a = get(PATH);
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(1u, a.code());
    EXPECT_EQ("failure", a.description());
}

// A missing repository has its own code, 5057, distinct from a failed command.
TEST_F(DriveSupportResource, RepositoryMissing)
{
    dropRepository();
    const Answer a = get(PATH);
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(5057u, a.code());
}

TEST_F(DriveSupportResource, SerialNumberAndTemperatureReads)
{
    // The two read functions are called directly with the command table, without a request.
    const _COMMAND_HELPER_INFO& table = *driveCommandTable();
    state().serialPage[3] = 10;
    // The ten copied characters match the length in byte 3. Cleaning removes the three blanks and
    // leaves "QX7710Z".
    std::memcpy(state().serialPage.data() + 4, " QX 7710 Z", 10);
    state().temperaturePage[9] = 41;
    EXPECT_EQ("QX7710Z", plugins::model::readSerialNumber(table, plugins::ids::Controller(0),
                                                          plugins::ids::Device(9), "0", ""));
    EXPECT_EQ(41, plugins::model::readTemperature(table, plugins::ids::Controller(0), plugins::ids::Device(9),
                                                  "0", ""));
    // Neither function reports a failed command as an error: the serial number becomes "N/A" and
    // the temperature 0, which a caller cannot tell from a measured 0.
    state().failures["getPhysicalDeviceSerialNumber"] = 3;
    state().failures["getPhysicalDeviceTemperature"] = 3;
    EXPECT_EQ("N/A", plugins::model::readSerialNumber(table, plugins::ids::Controller(0),
                                                      plugins::ids::Device(9), "0", ""));
    EXPECT_EQ(0, plugins::model::readTemperature(table, plugins::ids::Controller(0), plugins::ids::Device(9),
                                                 "0", ""));
}

} // namespace
} // namespace drivetest
