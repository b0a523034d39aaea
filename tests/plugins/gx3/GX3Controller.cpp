/*
 * Builds a complete fake GX3 controller for document tests and checks that a document written as
 * text equals the same document written from a tree. The controller is a set of binary records,
 * filled field by field from zeroed buffers, plus parsed answers for the child resources. Records
 * are filed under the name of the command that reads them, drives under their device id and child
 * documents under their path. The fake is returned by value, so a test can change its own copy
 * before building a document from it.
 */
#include "GX3Controller.h"

#include "DocumentFixture.h"
#include "support/FakeDriveList.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Written.h"

#include <sstream>
#include <utility>

namespace gx3test {

json::Object parse(const std::string& text)
{
    std::istringstream in(text);
    json::Object object;
    json::Reader::Read(object, in);
    return object;
}

// Starts from an all-zero record, so every field not set here reads as 0. The record has exactly
// the size of a drive information record.
Bytes pdInfo(std::uint16_t state, std::uint64_t blocks, bool foreign, std::uint16_t blockSize)
{
    Bytes info(drovex::pdinfo::kSize, 0);
    drovex::MutableRecord r(info.data(), info.size());
    r.set(drovex::pdinfo::kFwState, state);
    r.set(drovex::pdinfo::kCoercedSize, blocks);
    r.set(drovex::pdinfo::kUserDataBlockSize, blockSize);
    if (foreign) {
        // The flag is a single bit in a shared byte, so it is OR-ed in to leave the other bits
        // alone.
        info[0xBC] |= 0x10;
    }
    return info;
}

// The values are mostly distinct, so a document that reads the wrong offset tends to show a
// visibly wrong number. Changing one here changes the documents built from it, so expected texts
// have to follow.
FakeBKAccess gx3Controller()
{
    FakeBKAccess access;
    // The buffer is sized and zeroed before the record view is made over it. The view writes
    // straight into it, so the buffer must not be resized while the view is in use.
    Bytes info(drovex::ctrlinfo::kSize, 0);
    drovex::MutableRecord r(info.data(), info.size());
    r.set(drovex::ctrlinfo::kPciVendorId, 0x1000);
    r.set(drovex::ctrlinfo::kPciDeviceId, 0x00AF);
    r.set(drovex::ctrlinfo::kPciSubVendorId, 0x1028);
    r.set(drovex::ctrlinfo::kPciSubDeviceId, 0x1F4D);
    info[0x0A] = 'C';
    info[0x0B] = '0';
    info[0x20] = 0x12; // PCIe and SR-IOV: the lower bit names the interface
    info[0x21] = 3;
    info[0x22] = 2;
    info[0x27] = 1;
    r.set(drovex::ctrlinfo::kHostPortAddr0, 0x500605B00A1B2C3DULL);
    info[0x68] = 0x50; // SAS 6G and SATA 6G
    info[0x69] = 1;
    info[0x53F] = 2;
    r.setText(drovex::ctrlinfo::kProductName, "GX-3 Model 16");
    // Three neighbouring two-byte counts: 3 present, 1 degraded and 1 offline, which leaves one
    // that is neither.
    r.set(drovex::Field{0x5C0, 2}, 3); // virtual drives present, degraded, offline
    r.set(drovex::Field{0x5C2, 2}, 1);
    r.set(drovex::Field{0x5C4, 2}, 1);
    r.set(drovex::Field{0x5E0, 4}, 1u << 10);              // revertible hot spares, no EKM
    r.set(drovex::Field{0x7A4, 4}, 1u << 16);              // online reset
    r.set(drovex::Field{0x7D0, 4}, (1u << 0) | (1u << 2)); // peer present, hardware incompatible
    info[0x7D4] = 0x01;
    info[0x7D5] = 0xAB;
    info[0x7D6] = 0xFF;
    // Image components: APP with trailing blanks, BIOS, a lower-case name
    // that is skipped, and a fourth entry beyond the count.
    const std::vector<std::vector<std::string>> components = {
        {"APP  ", "5.230.02-3722", "07/22/2015", "10:20:30"},
        {"BIOS", "7.23.00", "08/01/2015", "11:12:13"},
        {"app", "9.9", "01/01/2016", "00:00:00"},
        {"BOOT", "1.0", "02/02/2016", "01:01:01"},
    };
    // Entries lie back to back from kImageComponents, entry i starting i * kImageComponentSize
    // bytes further on. Each gets a view of its own, so the field offsets are relative to that
    // entry.
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::size_t entry =
            drovex::ctrlinfo::kImageComponents + i * drovex::ctrlinfo::kImageComponentSize;
        drovex::MutableRecord e(info.data() + entry, drovex::ctrlinfo::kImageComponentSize);
        e.setText(drovex::ctrlinfo::kImageComponentName, components[i][0]);
        e.setText(drovex::ctrlinfo::kImageComponentVersion, components[i][1]);
        e.setText(drovex::ctrlinfo::kImageComponentBuildDate, components[i][2]);
        e.setText(drovex::ctrlinfo::kImageComponentBuildTime, components[i][3]);
    }
    // The component count. It is one less than the entries written above, so "BOOT" is in the
    // record but lies outside the list. The lower-case "app" is inside it, so it has to be skipped
    // by its name and not by the count.
    r.set(drovex::Field{0xB4, 4}, 3);
    r.setText(drovex::TextField{0x640, 32}, "52.23.0-4636");
    r.set(drovex::Field{0x780, 2}, 240); // drives
    info[0x53C] = 32;                    // drives per array
    r.set(drovex::Field{0x784, 2}, 12);  // global hot spares
    r.set(drovex::Field{0x782, 2}, 16);  // dedicated hot spares
    info[0x53E] = 128;                   // arrays
    info[0x53D] = 8;                     // spans per virtual drive
    info[0x788] = 16;                    // virtual drives per array
    info[0x5D8] = 2;                     // cluster nodes
    r.set(drovex::Field{0x790, 2}, 512); // SSD cache GB
    r.set(drovex::Field{0x7CC, 2}, 250); // configurable drives
    // Bits 0, 1, 4 and 11 give 0x813. The gaps between set bits let a test see that the unset ones
    // are left out.
    r.set(drovex::Field{0x5B0, 4}, (1u << 0) | (1u << 1) | (1u << 4) | (1u << 11));
    r.set(drovex::Field{0x5CE, 2}, 32);                                 // NVRAM KB
    r.set(drovex::Field{0x5D0, 2}, 4096);                               // memory MB
    r.set(drovex::Field{0x7A2, 2}, 2048);                               // cache memory MB
    r.set(drovex::Field{0x5D2, 2}, 1024);                               // flash MB
    r.set(drovex::Field{0x786, 2}, 512);                                // DDF MB
    r.set(drovex::Field{0x5F8, 2}, (1u << 1) | (1u << 4) | (1u << 11)); // adapter status
    info[0x7CA] = 45;                                                   // controller temperature
    info[0x611] = 2;                                                    // coercion 1GB
    info[0x618] = 1;                                                    // restore hot spare on insertion
    info[0x61C] = 1;                                                    // abort check on error
    info[0x61D] = 1;                                                    // load balance NONE
    r.set(drovex::Field{0x620, 4}, (1u << 1) | (1u << 4) | (1u << 16)); // property flags
    // Each answer pairs the record with the status its read returns; 0 lets the read succeed. The
    // record is copied in as it stands, so it must be complete by this line.
    access.answers["getControllerInfo"] = {info, 0};
    Bytes driver(drovex::driverversion::kSize, 0);
    // The version carries a suffix after a blank, so the text is more than a plain dotted number.
    drovex::MutableRecord(driver.data(), driver.size())
        .setText(drovex::TextField{60, 32}, "07.710.50.00 rc1");
    access.answers["getDriverVersion"] = {driver, 0};

    Bytes pci(drovex::pciinfo::kSize, 0);
    pci[0] = 59;
    pci[4] = 4;
    pci[5] = 1;
    access.answers["getPCIInfo"] = {pci, 0};
    Bytes mfc(drovex::mfcdefaults::kSize, 0);
    mfc[0x40] = 0x80; // shield state
    mfc[0x41] = 0x02; // emergency spare
    mfc[27] = 10;     // enclosures
    mfc[40] = 1;      // drive activity LED
    access.answers["getMfcDefaults"] = {mfc, 0};

    // Six entries: 4 to 7 have 0 as their third value, while 32 and 8 have 13. The four with 0
    // agree with the "physicalDiskCount" of 4 in the child answer below.
    access.answers["getPhysicalDevicesList"] = {
        testsupport::driveListRecord(
            {{32, 32, 13}, {4, 32, 0}, {5, 32, 0}, {6, 32, 0}, {7, 32, 0}, {8, 32, 13}}),
        0};
    // Drives 4 to 7 each have a different state and size, so a total shows which of them were
    // counted: 1000, 500, 300 and 200 blocks.
    access.drives[4] = {pdInfo(24, 1000), 0};
    access.drives[5] = {pdInfo(0, 500, true), 0};
    access.drives[6] = {pdInfo(64, 300), 0};
    access.drives[7] = {pdInfo(2, 200), 0};
    // Marked foreign like drive 5, but listed with 13. Counting foreign drives by this flag alone
    // would give 2 instead of 1.
    access.drives[8] = {pdInfo(0, 0, true), 0};

    // The paths are fixed to server "abc" and controller 7, so a document has to be built for
    // those two to find these answers. The physical-devices path is the one without a server.
    access.children["/servers/abc/controllers/7/health"] =
        parse(R"({"status": [{"code": 0, "description": "success"}], "value": {"health": "OPTIMAL"}})");
    access.children["/controller/7/physicaldevices"] =
        parse(R"({"physicalDiskCount": 4, "backPlaneCount": 1})");
    access.children["/servers/abc/controllers/7/enclosures"] = parse(R"({"count": 2})");
    // Four groups: one optimal, two in other states and one without a "health" member, which
    // covers a reader that meets a group lacking it.
    access.children["/servers/abc/controllers/7/drivegroups"] = parse(R"({"values": [
        {"properties": {"health": {"state": "OPTIMAL"}}},
        {"properties": {"health": {"state": "NEED-ATTENTION"}}},
        {"properties": {"health": {"state": "CRITICAL"}}},
        {"properties": {}}]})");
    return access;
}

// Writes a response the way it would be sent, with the value at the nesting its text was made for.
// Depth 1 leaves it directly under "value"; any other depth puts it into a "values" array, one
// level deeper. The response must have a "value" member.
std::string sentText(const json::Object& response, int valueDepth)
{
    if (valueDepth == 1) {
        return bktest::toText(response);
    }
    json::Array values;
    values.Insert(response["value"]);
    json::Object list;
    list["values"] = std::move(values);
    return bktest::toText(list);
}

::testing::AssertionResult sameTextAsTree(const std::function<json::Object(int valueTextDepth)>& build)
{
    // Depth 0 asks for the plain tree, which is the reference for both text forms. The builder is
    // called three times in all, so it must give the same document each time.
    const json::Object tree = build(0);
    for (int depth : {1, 2}) {
        json::Object text = build(depth);
        // Without this check a builder that ignored the depth and returned a tree again would
        // compare equal and pass.
        if (!text["value"].Is<json::Written>()) {
            return ::testing::AssertionFailure() << "the value was not written as text at depth " << depth;
        }
        // The tree is written anew for each depth, because the same value is nested differently in
        // the two forms. Both sides go through sentText(), so a difference can only come from the
        // value.
        const std::string expected = sentText(tree, depth);
        const std::string actual = sentText(text, depth);
        if (actual != expected) {
            return ::testing::AssertionFailure()
                   << "at depth " << depth << "\ntree: " << expected << "\ntext: " << actual;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace gx3test
