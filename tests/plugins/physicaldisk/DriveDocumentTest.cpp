// The whole drive document of each kind of drive, built from hand-made
// records and compared with its expected file (member order included), and
// the drive list of a controller.
#include "DriveFixture.h"
#include "DriveRecords.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

namespace drivetest {
namespace {

namespace pdinfo = drovex::pdinfo;
namespace ctrlinfo = drovex::ctrlinfo;

// Documents are compared as written text, which makes the order of members part of the comparison.
std::string text(const json::Object& document)
{
    std::ostringstream out;
    json::Writer::Write(document, out);
    return out.str();
}

std::string str(const json::UnknownElement& element)
{
    return static_cast<const json::String&>(element).Value();
}

bool flag(const json::UnknownElement& element)
{
    return static_cast<const json::Boolean&>(element).Value();
}

// The expected file is parsed and written again by the same writer as the actual document, so its
// indentation and line breaks do not matter, but its member order does.
std::string expectedText(const std::string& name)
{
    std::ifstream in(std::string(ORVIK_DRIVE_FIXTURES) + "/" + name + ".json");
    if (!in) {
        // Returned as the expected text, so a missing file fails the comparison and the message
        // names it.
        return "missing fixture " + name;
    }
    json::Object document;
    json::Reader::Read(document, in);
    return text(document);
}

// Fills the serial number page in place: the length in byte 3, the text from byte 4. The serial in
// SetUp, blanks included, has 11 characters, so byte 3 is 11 and the text takes bytes 4 to 14. The
// page is not resized, so it must already have room.
void setSerial(const std::string& serial)
{
    state().serialPage[3] = static_cast<std::uint8_t>(serial.size());
    std::memcpy(state().serialPage.data() + 4, serial.data(), serial.size());
}

// Gives each test the same controller layout and a disk with common values. A test then sets what
// makes its drive special and compares the whole document.
class DriveDocuments : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        // The controller: two connectors, eight PHYs, four lanes.
        setConnector(0, 2, "Port 0 - 3");
        setConnector(1, 3, "Port 4 - 7");
        for (std::size_t n = 0; n < 8; ++n) {
            // PHYs 0 to 3 get index 0 and PHYs 4 to 7 index 1, in step with the connector names
            // "Port 0 - 3" and "Port 4 - 7".
            setPhy(n, n < 4 ? 0 : 1, n < 4 ? 0 : 1);
        }
        for (std::size_t n = 0; n < 4; ++n) {
            setLane(n, 1, 2);
        }
        record(state().ctrlInfo).setFlag(ctrlinfo::kAdapterOperationsSupportMoreThan8Phys, true);
        record(state().ctrlInfo).setFlag(ctrlinfo::kPdOperationsSupportNCQ, true);
        // Deliberately unlike the 41 that the SAS disk test writes into its drive record, so a
        // document reveals which of the two sources was read.
        state().temperaturePage[9] = 38;
        setSerial(" ZX81 QK07 ");
    }

    // A disk with the fields every kind sets.
    static Bytes& disk(std::uint16_t deviceId, std::uint16_t state, std::uint16_t intf, std::uint8_t media)
    {
        // The reference points into a std::map, so it stays valid when further drives are added.
        // Within this function the parameter named state hides the state() accessor.
        Bytes& d = addDrive(deviceId);
        const drovex::MutableRecord r = record(d);
        r.set(pdinfo::kFwState, state);
        r.set(pdinfo::kInterface, intf);
        r.set(pdinfo::kMediaType, media);
        r.set(pdinfo::kSequence, 3);
        r.set(pdinfo::kSasAddress0, 0x5000C500A1B2C3D4ull);
        r.set(pdinfo::kPathCount, 1);
        r.set(pdinfo::kPathStatus, 1);
        r.set(pdinfo::kDeviceSpeed, 4);
        r.set(pdinfo::kLinkSpeed, 3);
        // Sizes count blocks: at 512 bytes each, 1953525168 blocks are 1000204886016 bytes. The
        // smaller coerced size keeps the two apart in the document.
        r.set(pdinfo::kRawSize, 1953525168);
        r.set(pdinfo::kCoercedSize, 1952448512);
        r.set(pdinfo::kMediaErrorCount, 2);
        r.set(pdinfo::kPredictiveFailCount, 1);
        setInquiry(d, "NIMBEX", "HD 4000 X", "B7A1", "");
        return d;
    }

    // Must return void, because ASSERT_EQ leaves the function with a plain return. It ends this
    // helper only; the calling test carries on after it.
    void expectDocument(std::uint16_t deviceId, const std::string& fixture)
    {
        const Answer a = get("/servers/0/controllers/0/physicalDevices/" + std::to_string(deviceId));
        ASSERT_EQ(200, a.status) << text(a.body);
        EXPECT_EQ((std::vector<std::string>{"status", "value"}), Answer::names(a.body));
        const std::string actual = text(a.body["value"]);
        EXPECT_EQ(expectedText(fixture), actual) << fixture;
        // With this variable set, even to nothing, the actual document is printed after the
        // comparison, which helps when an expected file has to be brought up to date.
        if (std::getenv("ORVIK_PRINT_DRIVE_DOCUMENTS") != nullptr) {
            std::cout << "==== " << fixture << "\n" << actual << "\n";
        }
    }
};

// A SAS hard disk on two paths in an SES enclosure of the plain list, with
// SMART data and the temperature of the drive record.
TEST_F(DriveDocuments, SasDiskInAnEnclosureOnTwoPaths)
{
    // With this flag the temperature comes from the drive record, 41, and not from the SCSI page,
    // 38.
    record(state().ctrlInfo).setFlag(ctrlinfo::kPdOperationsSupportTemperature, true);
    addEnclosureDevice(20, "SES-12G", 1);
    // The enclosure is described twice, by its own device record and by this list entry. Device id
    // 20 ties both to the drive's kEnclDeviceId, so the three numbers have to agree.
    setPlainEnclosure(0, {20, drovex::kEnclSes, 12, 1, 0, 0, 4});
    Bytes& d = disk(8, 24, 2, 0);
    const drovex::MutableRecord r = record(d);
    r.set(pdinfo::kEnclDeviceId, 20);
    r.set(pdinfo::kSlotNumber, 5);
    r.set(pdinfo::kConnectorIndex0, 0);
    r.set(pdinfo::kConnectorIndex1, 1);
    r.set(pdinfo::kConnectedPorts, 0x10);
    r.set(pdinfo::kSasAddress1, 0x5000C500A1B2C3D5ull);
    r.set(pdinfo::kEnclPartnerDeviceId, 21); // a partnered enclosure on a multipath controller
    record(state().ctrlInfo).setFlag(ctrlinfo::kAdapterOperationsSupportMultipath, true);
    // Replaces the single path that disk sets; the second address and the second connector index
    // above belong to the other path.
    r.set(pdinfo::kPathCount, 2);
    r.set(pdinfo::kPathStatus, 1);
    r.set(pdinfo::kTemperature, 41);
    r.set(pdinfo::kUserDataBlockSize, 512);
    r.setFlag(pdinfo::kSmartSupported, true);
    r.setFlag(pdinfo::kCommissionedSpare, true);
    r.set(pdinfo::kPiType, 1);
    // There is one SMART record in the state, not one per drive, so these values would serve any
    // drive that is asked for.
    record(state().smart).set(drovex::pdsmart::kTemperatureWarning, 55);
    record(state().smart).set(drovex::pdsmart::kLifeCurve, 3);
    record(state().smart).set(drovex::pdsmart::kTimeLeftCurrent, 97);
    record(state().smart).set(drovex::pdsmart::kServiceable, 1);
    expectDocument(8, "sas-disk-in-enclosure");
}

// A foreign SATA SSD with 512-byte logical and 4096-byte physical blocks in
// an SGPIO backplane; self-encrypting but not locked.
TEST_F(DriveDocuments, ForeignSataSsdInABackplane)
{
    addEnclosureDevice(30, "SGPIO", 0);
    setPlainEnclosure(0, {30, drovex::kEnclSgpio, 4, 0, 0, 0, 1});
    Bytes& d = disk(9, 0, 3, 1);
    const drovex::MutableRecord r = record(d);
    r.set(pdinfo::kEnclDeviceId, 30);
    r.set(pdinfo::kSlotNumber, 2);
    r.set(pdinfo::kConnectorIndex0, 0);
    r.set(pdinfo::kConnectedPorts, 0);
    r.set(pdinfo::kUserDataBlockSize, 512);
    // A power of two on top of the logical block: 512 shifted left by 3 is 4096.
    r.set(pdinfo::kEmulatedBlockSize, 3);
    r.setFlag(pdinfo::kIsForeign, true);
    r.set(pdinfo::kSecurity, 0x3); // capable, enabled
    // Overrides the vendor, product and revision that disk has already written.
    setInquiry(d, "QUARRO", "SSD 960", "Q1", "");
    expectDocument(9, "foreign-sata-ssd-in-backplane");
}

// A 4K-native NVMe drive on the controller's lanes, outside any enclosure,
// behind a bridge; self-encrypting and locked.
TEST_F(DriveDocuments, LockedNvmeDriveBehindABridge)
{
    Bytes& d = disk(11, 64, 5, 1);
    const drovex::MutableRecord r = record(d);
    r.set(pdinfo::kConnectedPorts, 2);
    r.set(pdinfo::kDeviceSpeed, 131);
    r.set(pdinfo::kLinkSpeed, 130);
    r.set(pdinfo::kUserDataBlockSize, 4096);
    // The same capacity as the other disks in larger blocks: 244056064 times 8 is 1952448512, and
    // the raw size below times 8 is 1953525168.
    r.set(pdinfo::kCoercedSize, 244056064);
    r.set(pdinfo::kRawSize, 244190646);
    r.set(pdinfo::kSecurity, 0xF); // capable, enabled, secured, locked
    r.set(pdinfo::kBridgePresent, 1);
    r.setText(pdinfo::kBridgeVendor, "BRIDGEX");
    r.setText(pdinfo::kBridgeProduct, "NV-SAS 2");
    r.setText(pdinfo::kBridgeRevision, "11");
    // The key id is kept in the state beside the drive records, not inside the record of the
    // locked drive.
    state().keyId = "KeyRing-0042";
    expectDocument(11, "locked-nvme-behind-bridge");
}

// A failed, spun-down drive in an SC enclosure of the extended list: its
// health names the failure and its connector, no temperature, and the
// drive's box.
TEST_F(DriveDocuments, FailedSpunDownDriveInAnScEnclosure)
{
    // Selects the extended enclosure list; the other enclosure tests leave this flag alone and
    // fill the plain list.
    record(state().ctrlInfo).setFlag(ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount, true);
    addEnclosureDevice(40, "SC-BOX", 3);
    // The drive's enclosure, 40, is second on purpose: taking the first entry instead of searching
    // by device id would describe enclosure 41.
    setExtendedEnclosures({{41, drovex::kEnclSes, 8, 1, 0, 0, 0}, {40, drovex::kEnclSc, 16, 3, 1, 0, 2}});
    Bytes& d = disk(12, 17, 2, 0);
    const drovex::MutableRecord r = record(d);
    r.set(pdinfo::kEnclDeviceId, 40);
    r.set(pdinfo::kSlotNumber, 7);
    r.set(pdinfo::kBoxDisplayId, 2);
    r.set(pdinfo::kConnectorIndex0, 1);
    r.set(pdinfo::kConnectedPorts, 1);
    r.set(pdinfo::kPowerState, 1);
    r.set(pdinfo::kUnusable, 1);
    r.set(pdinfo::kUserDataBlockSize, 520);
    r.set(pdinfo::kShieldCounter, 2);
    record(d).set(pdinfo::kShieldDiagYear, 2025);
    for (std::size_t i = 0; i < 5; ++i) {
        // Bytes 2 to 6 of the time get the values 3 to 7, after the year. As they all differ, two
        // swapped parts would show up in the document.
        record(d).setU8(pdinfo::kShieldDiagTime + 2 + i, static_cast<std::uint8_t>(i + 3));
    }
    expectDocument(12, "failed-drive-in-sc-enclosure");
    // The extended list is handed out as an allocated block, so this document also has to give it
    // back.
    EXPECT_EQ(state().blocksHandedOut, state().blocksFreed);
}

TEST_F(DriveDocuments, ShieldedDriveInUseOfAnErase)
{
    Bytes& d = disk(13, 144, 2, 0);
    // The running erase supplies the reason for the drive being unusable; the record's kUnusable
    // field is not set here.
    record(d).set(pdinfo::kProgActive, drovex::kPdProgErase);
    const Answer a = get("/servers/0/controllers/0/physicalDevices/13");
    ASSERT_EQ(200, a.status);
    const json::Object& p = a.body["value"]["properties"];
    EXPECT_EQ("", str(p["state"]));
    EXPECT_TRUE(flag(p["isInShieldState"]));
    EXPECT_FALSE(flag(p["isUsable"]));
    EXPECT_EQ("Erase or Clear Operation is in progress", str(p["usablityDeclineReason"]));
    // Outside the healthy states, and a state the health finds nothing in.
    EXPECT_EQ(std::vector<std::string>{}, Answer::names(p["health"]));
}

// The health each state leads to, in the controller's drive list and in the
// single drive's document alike, stated without a request to the
// controller's health resource.
TEST_F(DriveDocuments, ADrivesHealthFollowsItsStateWithoutAskingTheHealthResource)
{
    struct Case {
        std::uint16_t deviceId;
        std::uint16_t fwState;
        const char* state; // "" for none
        const char* list;  // of the issue; "" for no details
        const char* description;
    };
    // Ids must ascend, because the list is in device id order and the loop below uses one index
    // for both. Slot and device id are the same number, so drive 3 on connector "Port 0 - 3" reads
    // "Port 0 - 3:3:3".
    const Case cases[] = {
        {3, drovex::kPdFailed, "CRITICAL", "critical", "pd Port 0 - 3:3:3 of 0 failed"},
        {4, drovex::kPdOffline, "CRITICAL", "critical", "pd Port 0 - 3:4:4 of 0 offline"},
        {5, drovex::kPdUnconfiguredBad, "NEED-ATTENTION", "needAttention", "pd Port 0 - 3:5:5 of 0 bad"},
        {6, drovex::kPdOnline, "OPTIMAL", "", ""},
        {7, 144, "", "", ""},
        {8, drovex::kPdFailed, "CRITICAL", "critical", "pd Port 0 - 3:8:8 of 0 failed"},
    };
    for (const Case& c : cases) {
        Bytes& d = disk(c.deviceId, c.fwState, 2, 0);
        record(d).set(pdinfo::kConnectorIndex0, 0);
        record(d).set(pdinfo::kSlotNumber, c.deviceId);
    }
    const Answer list = get("/servers/0/controllers/0/physicalDevices");
    ASSERT_EQ(200, list.status) << text(list.body);
    // Stops the test on a wrong count, since the loop goes on to index the returned list by case.
    ASSERT_EQ(std::size(cases), list.number("count"));
    EXPECT_EQ(0, healthRequests()) << "the list asked the health resource";
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        const json::Object& health = list.body["values"][n]["properties"]["health"];
        const std::string id = std::to_string(c.deviceId);
        if (*c.state == '\0') {
            EXPECT_EQ(std::vector<std::string>{}, Answer::names(health)) << id;
        } else {
            EXPECT_EQ(c.state, str(health["state"])) << id;
        }
        if (*c.list == '\0') {
            EXPECT_EQ(health.end(), health.Find("details")) << id;
        } else {
            const json::Object& issue = health["details"][c.list][0];
            EXPECT_EQ(c.description, str(issue["description"])) << id;
            EXPECT_EQ("/api/servers/0/controllers/0/physicalDevices/" + id,
                      str(issue["affectedElements"][0]["uri"]))
                << id;
        }
        const Answer single = get("/servers/0/controllers/0/physicalDevices/" + id);
        // Comparing the written text covers the whole health object, including parts that the
        // checks above do not look at.
        EXPECT_EQ(text(health), text(single.body["value"]["properties"]["health"])) << id;
    }
    // Asked again because the requests for single drives were made after the first check.
    EXPECT_EQ(0, healthRequests()) << "a single drive asked the health resource";
    EXPECT_EQ(state().blocksHandedOut, state().blocksFreed);
}

TEST_F(DriveDocuments, ExposureFollowsTheAutomaticConfigurationWhereOffered)
{
    Bytes& d = disk(14, 64, 2, 0);
    record(d).setFlag(pdinfo::kIsEpd, true);
    // Filled before the first reading, so the controller flag is the one thing that changes
    // between the two answers.
    record(state().autoConfig).set(6, 2, 5);
    // Sends a new request at each call, so a changed controller record is taken into account.
    const auto exposure = [this]() {
        const Answer a = get("/servers/0/controllers/0/physicalDevices/14");
        return static_cast<const json::String&>(a.body["value"]["properties"]["exposedAs"]).Value();
    };
    // Not offered: the record is not read and the option is 0.
    EXPECT_EQ("", exposure());
    record(state().ctrlInfo).set(ctrlinfo::kAdapterOperations3SupportPersonalityChange, 2);
    EXPECT_EQ("EPD", exposure());
}

TEST_F(DriveDocuments, AnEnclosureDeviceHasNoDriveDocument)
{
    // An enclosure has a device record just as a disk does, so the read succeeds and the refusal
    // must come from the kind of device: 400 here, against 500 for an id with no record.
    addEnclosureDevice(20, "SES-12G", 1);
    const Answer a = get("/servers/0/controllers/0/physicalDevices/20");
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69634u, a.code());
}

TEST_F(DriveDocuments, BadIdentifiersAndAMissingDrive)
{
    // A trailing letter, a sign, a number one above the 16-bit range and a hexadecimal form: none
    // is a plain decimal id. They are refused before any command, as the zero count after the loop
    // shows.
    for (const char* id : {"3a", "-1", "65536", "0x1"}) {
        const Answer a = get(std::string("/servers/0/controllers/0/physicalDevices/") + id);
        EXPECT_EQ(404, a.status) << id;
        EXPECT_EQ(69633u, a.code()) << id;
    }
    EXPECT_EQ(0, state().commands);
    // Well formed, so it gets as far as reading the drive, which fails. 0x11002 is 69634, the same
    // code as for an enclosure device, but with status 500.
    const Answer missing = get("/servers/0/controllers/0/physicalDevices/77");
    EXPECT_EQ(500, missing.status);
    EXPECT_EQ(0x11002u, missing.code());
}

TEST_F(DriveDocuments, TheControllersDiskListInListOrder)
{
    addEnclosureDevice(20, "SES-12G", 1);
    // Stored as 8, then 3, and expected back as 3, then 8. Enclosure device 20 has a record too
    // but is not counted among the two.
    disk(8, 24, 2, 0);
    disk(3, 0, 3, 1);
    const Answer a = get("/servers/0/controllers/0/physicalDevices");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"values", "status", "count"}), Answer::names(a.body));
    EXPECT_EQ(2u, a.number("count"));
    const json::Array& values = a.body["values"];
    ASSERT_EQ(2u, values.Size());
    // The list's request URI as it came, prefix included, and the device id.
    EXPECT_EQ("/api/servers/0/controllers/0/physicalDevices/3", str(values[0]["self"]["uri"]));
    EXPECT_EQ("/api/servers/0/controllers/0/physicalDevices/8", str(values[1]["self"]["uri"]));
    EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}),
              Answer::names(static_cast<const json::Object&>(values[0])));
    EXPECT_EQ(state().blocksHandedOut, state().blocksFreed);

    // The same documents as the single drive resource.
    const Answer single = get("/servers/0/controllers/0/physicalDevices/8");
    EXPECT_EQ(text(single.body["value"]["properties"]), text(values[1]["properties"]));
    EXPECT_EQ(text(single.body["value"]["uris"]), text(values[1]["uris"]));

    // A failed list command must fail the request, not pass for a controller without drives.
    state().failures["getPhysicalDevicesList"] = 3;
    const Answer failed = get("/servers/0/controllers/0/physicalDevices");
    EXPECT_EQ(500, failed.status);
    EXPECT_EQ(0x11007u, failed.code());
}

// The controller's records are read once for a whole list, whatever its
// length; only each drive's own records are read per entry.
TEST_F(DriveDocuments, AListReadsTheControllerRecordsOnceForAllItsDrives)
{
    // Needed for the count of one getControllerAutoConfig below: where the change of personality
    // is not offered, that record is not read.
    record(state().ctrlInfo).set(ctrlinfo::kAdapterOperations3SupportPersonalityChange, 2);
    addEnclosureDevice(20, "SES-12G", 1);
    setPlainEnclosure(0, {20, drovex::kEnclSes, 12, 1, 0, 0, 4});
    const std::vector<std::uint16_t> ids = {3, 4, 5, 6, 7};
    for (const std::uint16_t id : ids) {
        Bytes& d = disk(id, 24, 2, 0);
        record(d).set(pdinfo::kEnclDeviceId, 20);
        record(d).set(pdinfo::kConnectorIndex0, 0);
        record(d).set(pdinfo::kSlotNumber, id);
    }
    // Cleared right before the request, so nothing issued during set-up is counted.
    state().calls.clear();
    const Answer a = get("/servers/0/controllers/0/physicalDevices");
    ASSERT_EQ(200, a.status);
    ASSERT_EQ(ids.size(), a.number("count"));
    // For five drives that makes 5 serial number reads and 5 + 1 = 6 device reads, since the
    // enclosure they share is read a single time. Entries not named here are not checked.
    const std::map<std::string, int> once = {
        {"getControllerInfo", 1},
        {"getControllerGenName", 1},
        {"getSASConnectors", 1},
        {"getControllerPhyConnectionsInfo", 1},
        {"getControllerAutoConfig", 1},
        {"getEnclosureList", 1},
        {"getPhysicalDevicesList", 1},
        {"getPhysicalDeviceSerialNumber", static_cast<int>(ids.size())},
        {"getPhysicalDeviceInfo", static_cast<int>(ids.size()) + 1}, // the drives and their enclosure
    };
    for (const auto& expected : once) {
        // An entry that was never called counts as 0 through the map's operator[]. The check has
        // to precede the single-drive requests below, which add to the same counters.
        EXPECT_EQ(expected.second, state().calls[expected.first]) << expected.first;
    }
    // Each entry is the single drive's document.
    for (std::size_t n = 0; n < ids.size(); ++n) {
        const Answer single = get("/servers/0/controllers/0/physicalDevices/" + std::to_string(ids[n]));
        EXPECT_EQ(text(single.body["value"]), text(a.body["values"][n])) << ids[n];
    }
}

} // namespace
} // namespace drivetest
