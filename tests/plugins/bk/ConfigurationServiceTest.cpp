// The configuration-service document of a Brimlok controller from canned
// records and a hand-built physical-devices answer: the whole document
// against its fixture, and every failure row.

#include "ConfigJson.h"
#include "DocumentFixture.h"

#include "plugins/family/bk/ConfigServiceAccess.h"
#include "plugins/family/bk/ConfigurationServiceDocument.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace drovex;
using plugins::bk::Bytes;
using Status = http::HTTPCommand::HTTPStatus_;

// Stands in for the controller: each read is answered from the maps below, and calls notes the
// reads in order. An entry that a test does not set reads as a zero-filled record with status 0,
// so a test only states what differs from success.
class FakeConfigAccess : public plugins::bk::ConfigServiceAccess {
public:
    // Keyed by the name of the reading method, the same text that goes into calls.
    std::map<std::string, Bytes> records;
    std::map<std::string, int> statuses;   // entry name -> status (0 when missing)
    std::map<std::uint8_t, Bytes> ldInfos; // by target id
    std::map<std::uint8_t, int> ldInfoStatuses;
    // A status without an entry here has the text "Error".
    std::map<int, std::string> errorTexts;
    json::Object drives;
    Status drivesStatus = http::HTTPCommand::HTTP_SUCCESS_OK;
    // Logical-drive reads carry their target id after a blank, as in "getLogicalDriveInfo 3".
    std::vector<std::string> calls;
    // Stays empty until the drive list is asked for, and shows which server and controller were
    // passed.
    std::string drivesPath;
    bool throwPlugin = false;
    bool throwInput = false;

    int getControllerInfo(Bytes& r) override { return fixed("getControllerInfo", r); }
    int getMfcDefaults(Bytes& r) override { return fixed("getMfcDefaults", r); }
    int getConfigurationAllowedOptions(Bytes& r) override
    {
        return fixed("getConfigurationAllowedOptions", r);
    }
    int getConfigurationData(Bytes& config) override
    {
        // The stored record replaces the caller's buffer, size included, because this record
        // varies in length with its arrays, drives and spares. The other reads fill the buffer at
        // the size the caller gave it.
        calls.push_back("getConfigurationData");
        config = records["getConfigurationData"];
        return statuses["getConfigurationData"];
    }
    int getControllerAutoConfig(Bytes& r) override { return fixed("getControllerAutoConfig", r); }
    int getLogicalDriveList(Bytes& r) override { return fixed("getLogicalDriveList", r); }
    int getLogicalDriveInfo(std::uint8_t targetId, Bytes& r) override
    {
        // std::to_string takes the id as an integer, so target 3 is logged as the digit 3 and not
        // as a character code.
        calls.push_back("getLogicalDriveInfo " + std::to_string(targetId));
        copy(ldInfos[targetId], r);
        return ldInfoStatuses[targetId];
    }
    std::string errorText(int status) override
    {
        // Looked up with find, since operator[] would insert an empty text for an unknown status
        // instead of leaving it to the "Error" default.
        const auto text = errorTexts.find(status);
        return text == errorTexts.end() ? "Error" : text->second;
    }
    Status getPhysicalDevices(const std::string& serverId, const std::string& controllerText,
                              json::Object& answer) override
    {
        // Both throws come before the call is logged and before the answer is touched, so a
        // throwing drive list leaves no trace in calls.
        if (throwPlugin) {
            throw utils::PluginException(__FILE__, __LINE__, "drive list broke", 77);
        }
        if (throwInput) {
            throw utils::InputException(__FILE__, __LINE__, "bad drive list");
        }
        calls.push_back("physicalDevices");
        drivesPath = "/servers/" + serverId + "/controllers/" + controllerText + "/physicalDevices";
        // The answer is filled whatever the status, so a caller has to go by the status and not by
        // whether drives are present.
        answer = drives;
        return drivesStatus;
    }

    bool called(const std::string& entry) const
    {
        // Compares whole entries, so a logical-drive read is found only with its target id.
        return std::find(calls.begin(), calls.end(), entry) != calls.end();
    }

private:
    static void copy(const Bytes& from, Bytes& to)
    {
        // The destination keeps its size: a shorter record leaves zeros behind it and a longer one
        // is cut off. Clearing first also keeps bytes of an earlier read from showing through.
        std::fill(to.begin(), to.end(), 0);
        std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
    }
    int fixed(const std::string& entry, Bytes& record)
    {
        // Logged before the status is returned, so a failing read counts as called too.
        calls.push_back(entry);
        copy(records[entry], record);
        return statuses[entry];
    }
};

Bytes ctrlInfoRecord()
{
    Bytes b(ctrlinfo::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.setText(ctrlinfo::kProductName, "Brimlok RAID 7720");
    r.set(ctrlinfo::kMaxArms, 32);
    r.set(ctrlinfo::kMaxSpans, 8);
    r.set(ctrlinfo::kMaxArrays, 128);
    r.set(ctrlinfo::kMaxLDs, 8);
    r.set(ctrlinfo::kMemorySize, 4096);
    // RAID 0, 1, 5, 6, 10, 50, 60, SSD-cache RAID 1 (RAID 00 and SSD-cache RAID 0 not withheld).
    r.set(ctrlinfo::kRaidLevelsSupported, 0x20F7);
    // Each word holds the minimum in its low 4 bits and the maximum above: 3 | 32 << 4 is 515,
    // read as 3 to 32 drives. The largest, 4 | 240 << 4, is 3844 and still fits 16 bits.
    const std::uint16_t counts[] = {1 | 32 << 4, 2 | 32 << 4,  3 | 32 << 4, 3 | 32 << 4,
                                    3 | 32 << 4, 4 | 240 << 4, 6 | 32 << 4, 6 | 32 << 4};
    for (std::size_t k = 0; k < 8; ++k) {
        r.set(Field{ctrlinfo::kRaid0Min.offset + 2 * k, 2}, counts[k]);
    }
    r.set(ctrlinfo::kAdapterOperationsEnergyPack, 1); // write back may be offered
    r.set(ctrlinfo::kLdOperationsWritePolicy, 1);
    r.set(ctrlinfo::kLdOperationsSupportSSCWriteBack, 1);
    r.set(ctrlinfo::kStripeSizeOperationsMin, 7);
    r.set(ctrlinfo::kStripeSizeOperationsMax, 10);
    r.set(ctrlinfo::kPdMixSupportAllowMixInLD, 1);
    r.set(ctrlinfo::kPdMixSupportAllowMixSSDHDDInLD, 1);
    r.set(ctrlinfo::kAdapterStatusLockKeyAssigned, 1);
    r.set(ctrlinfo::kMaxPds, 240);
    r.set(ctrlinfo::kMaxDedHSPs, 16);
    r.set(ctrlinfo::kMaxGlobalHSPs, 16);
    r.set(ctrlinfo::kMaxLdsPerArray, 16);
    // The configurable size expected further down is the difference of these two values, 512 - 100
    // = 412.
    r.set(ctrlinfo::kMaxConfigurableSSCSize, 512);
    r.set(ctrlinfo::kCurrentSSCsize, 100);
    r.set(ctrlinfo::kMaxConfigurablePds, 240);
    r.set(ctrlinfo::kMaxTransportableLds, 8);
    // With this bit set the service reads the auto-config record; the behaviour-mode test clears
    // it to see that read left out.
    r.set(ctrlinfo::kAdapterOperations3SupportPersonalityChange, 1);
    return b;
}

Bytes mfcDefaultsRecord()
{
    Bytes b(mfcdefaults::kSize, 0);
    MutableRecord r(b.data(), b.size());
    // Lies within the stripe-size range 7 to 10 of the controller record.
    r.set(mfcdefaults::kStripeSize, 8);
    r.set(mfcdefaults::kWriteBack, 1);
    r.set(mfcdefaults::kReadAhead, 1);
    return b;
}

// One array (288 bytes, or the 544-byte form), logical drives with target ids
// 0 and 3, a global and a dedicated spare.
Bytes configRecord(std::size_t arraySize = configdata::kArraySizeLegacy)
{
    // The parts follow one another as header, array, logical drives and spares, so everything
    // behind the array moves when arraySize changes.
    const std::size_t size =
        configdata::kHeaderSize + arraySize + 2 * configdata::kLdRecordSize + 2 * sparerecord::kSize;
    Bytes b(size, 0);
    MutableRecord r(b.data(), b.size());
    // The header carries the total size as well as the counts and the array record size. These
    // must agree with the layout built here, as the offsets of the later parts depend on them.
    r.set(configdata::kSize, size);
    r.set(configdata::kArrayCount, 1);
    r.set(configdata::kArraySize, arraySize);
    r.set(configdata::kLogDrvCount, 2);
    r.set(configdata::kSpareCount, 2);
    const std::size_t lds = configdata::kHeaderSize + arraySize;
    // The id field is one byte at a fixed offset within each logical-drive record; the second
    // record starts kLdRecordSize further on.
    r.set(lds + configdata::kLdTargetId.offset, 1, 0);
    r.set(lds + configdata::kLdRecordSize + configdata::kLdTargetId.offset, 1, 3);
    const std::size_t spares = lds + 2 * configdata::kLdRecordSize;
    // Sets the one-bit dedicated flag in the second spare. The first spare stays all zero and so
    // counts as the global one.
    r.set(BitField{spares + sparerecord::kSize + sparerecord::kDedicated.offset, 1, 0, 1}, 1);
    return b;
}

// Builds a list record whose count matches the targets given. There is no bounds check, so callers
// must not pass more than ldlist::kMaxEntries targets.
Bytes ldListRecord(std::initializer_list<std::uint8_t> targets)
{
    Bytes b(ldlist::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(ldlist::kCount, targets.size());
    std::size_t i = 0;
    for (std::uint8_t target : targets) {
        // Only the first byte of each entry, the target id, is written; the rest stays zero.
        r.set(ldlist::kEntries + ldlist::kEntrySize * i++, 1, target);
    }
    return b;
}

Bytes autoConfigRecord(std::uint16_t mode)
{
    Bytes b(autoconfig::kSize, 0);
    // The temporary writes through to b, so nothing has to be copied back.
    MutableRecord(b.data(), b.size()).set(autoconfig::kAutoCfgOption, mode);
    return b;
}

// Shortens the drive table below. The two defaults describe an ordinary drive; drive 15 overrides
// foreign and drive 14 overrides exposedAs.
bktest::DriveSpec spec(int id, const char* state, const char* media, const char* interface, int blockSize,
                       std::uint64_t blocks, bool foreign = false, const char* exposedAs = "PHYSICAL-DEVICE")
{
    bktest::DriveSpec s;
    s.deviceId = id;
    s.state = state;
    s.media = media;
    s.interface = interface;
    s.blockSize = blockSize;
    s.blocks = blocks;
    s.foreign = foreign;
    s.exposedAs = exposedAs;
    return s;
}

// A controller on which every read succeeds. It is returned by value, so a test can change its own
// instance without affecting the others.
FakeConfigAccess typicalController()
{
    FakeConfigAccess access;
    access.records["getControllerInfo"] = ctrlInfoRecord();
    access.records["getMfcDefaults"] = mfcDefaultsRecord();
    access.records["getConfigurationAllowedOptions"] = Bytes{0x01, 0, 0, 0};
    access.records["getConfigurationData"] = configRecord();
    access.records["getControllerAutoConfig"] = autoConfigRecord(6);
    // Names the same targets, 0 and 3, as the configuration record; a test that changes one of
    // them usually has to change the other.
    access.records["getLogicalDriveList"] = ldListRecord({0, 3});
    // Only target 3 is marked as EPD. Target 0 has no entry and therefore reads as all zeros.
    Bytes epd(ldinfo::kSize, 0);
    MutableRecord(epd.data(), epd.size()).set(ldinfo::kIsEpd, 1);
    access.ldInfos[3] = epd;
    // Drives 8 to 11 are unconfigured and good, mixing media, interfaces, sizes and one 4096-byte
    // block size. Drives 12 to 14 are already in use, and drive 15 is unconfigured but foreign.
    access.drives = bktest::driveList({
        spec(8, "UNCONFIGURED-GOOD", "ROTATIONAL", "SAS", 512, 1953525168),
        spec(9, "UNCONFIGURED-GOOD", "ROTATIONAL", "SAS", 512, 1875385008),
        spec(10, "UNCONFIGURED-GOOD", "SSD", "SATA", 512, 937703088),
        spec(11, "UNCONFIGURED-GOOD", "SSD", "PCIe", 4096, 3750748848),
        spec(12, "ONLINE", "ROTATIONAL", "SAS", 512, 1953525168),
        spec(13, "GLOBAL-HOT-SPARE", "ROTATIONAL", "SAS", 512, 1953525168),
        spec(14, "ONLINE", "SSD", "SAS", 512, 937703088, false, "EPD"),
        spec(15, "UNCONFIGURED-GOOD", "ROTATIONAL", "SAS", 512, 1953525168, true),
    });
    return access;
}

// The first two values are the server id and the controller text, which come back in the
// drive-list path and in the status descriptions.
const plugins::bk::ConfigServiceRequest REQUEST{"abc", "0", "/veltrax/storage/bk/api/1.0"};

TEST(ConfigurationServiceDocument, WholeDocumentMatchesItsFixture)
{
    FakeConfigAccess access = typicalController();
    json::Object response;
    EXPECT_EQ(200, plugins::bk::buildConfigurationService(access, REQUEST, response));
    EXPECT_TRUE(bktest::matchesFixture(response, "bk-configuration-service.json"));
    EXPECT_EQ("/servers/abc/controllers/0/physicalDevices", access.drivesPath);
    // The comparison is exact, so an extra, missing or reordered read fails. The logical drives
    // are read one by one after their list, and the physical devices come last, once all
    // controller reads have succeeded.
    EXPECT_EQ(
        (std::vector<std::string>{"getControllerInfo", "getMfcDefaults", "getConfigurationAllowedOptions",
                                  "getConfigurationData", "getControllerAutoConfig", "getLogicalDriveList",
                                  "getLogicalDriveInfo 0", "getLogicalDriveInfo 3", "physicalDevices"}),
        access.calls);
}

std::string statusOf(const json::Object& response)
{
    return bktest::compact(response["status"]);
}

// The status of code 0x00010005 described for the document path.
const char* const PATH_STATUS = "[{\"code\":65541,\"description\":\"\\n Operation Details : "
                                "/servers/abc/controllers/0/configurationService\\n Element Details : "
                                "/servers/abc/controllers/0/configurationService\"}]";

TEST(ConfigurationServiceDocument, FailedReadsAnswerTheirStatusAlone)
{
    // The error text decides the answer: "0x00010005" is taken as hexadecimal and gives code
    // 65541, while "Error" holds no number and falls back to code 1. getControllerAutoConfig is
    // not in this table, since its failure does not fail the document.
    struct Case {
        const char* entry;
        std::string errorText;
        const char* status;
    } cases[] = {
        {"getControllerInfo", "0x00010005", PATH_STATUS},
        {"getMfcDefaults", "0x00010005", PATH_STATUS},
        {"getConfigurationAllowedOptions", "0x00010005", PATH_STATUS},
        {"getConfigurationData", "0x00010005", PATH_STATUS},
        {"getLogicalDriveList", "0x00010005", PATH_STATUS},
        // An unmapped status answers the failure code 1, never 0.
        {"getControllerInfo", "Error", "[{\"code\":1,\"description\":\"failure\"}]"},
    };
    for (const Case& c : cases) {
        FakeConfigAccess access = typicalController();
        // The number 12 only links the failing read to its text; the service is expected to answer
        // 500 for each row.
        access.statuses[c.entry] = 12;
        access.errorTexts[12] = c.errorText;
        json::Object response;
        EXPECT_EQ(500, plugins::bk::buildConfigurationService(access, REQUEST, response)) << c.entry;
        EXPECT_EQ(c.status, statusOf(response)) << c.entry;
        // The status has to be the sole member, so nothing of a partly built document may remain
        // in the response.
        EXPECT_EQ(1u, response.Size()) << c.entry;
        EXPECT_FALSE(access.called("physicalDevices")) << c.entry;
    }
}

TEST(ConfigurationServiceDocument, SchemaStatusDescribesTheDocumentPath)
{
    FakeConfigAccess access = typicalController();
    access.statuses["getControllerInfo"] = 4;
    // This text is decimal, unlike the hexadecimal one above, and must come through as the same
    // number. The checks look for parts of the status and leave the rest of the description open.
    access.errorTexts[4] = "69634";
    json::Object response;
    EXPECT_EQ(500, plugins::bk::buildConfigurationService(access, REQUEST, response));
    const std::string status = statusOf(response);
    EXPECT_NE(std::string::npos, status.find("\"code\":69634")) << status;
    EXPECT_NE(std::string::npos, status.find("/servers/abc/controllers/0/configurationService")) << status;
}

TEST(ConfigurationServiceDocument, LogicalDriveAndDriveListFailures)
{
    // The first of two logical drives fails, so the walk has to stop there and must not read
    // target 3.
    FakeConfigAccess access = typicalController();
    access.ldInfoStatuses[0] = 3;
    access.errorTexts[3] = "0x00010005";
    json::Object response;
    EXPECT_EQ(500, plugins::bk::buildConfigurationService(access, REQUEST, response));
    EXPECT_EQ(PATH_STATUS, statusOf(response));
    EXPECT_FALSE(access.called("getLogicalDriveInfo 3"));

    // The not-found status of the drive list is not passed on: the service answers 500 with the
    // general code 1.
    FakeConfigAccess noDrives = typicalController();
    noDrives.drivesStatus = http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;
    json::Object failed;
    EXPECT_EQ(500, plugins::bk::buildConfigurationService(noDrives, REQUEST, failed));
    EXPECT_EQ("[{\"code\":1,\"description\":\"failure\"}]", statusOf(failed));
    EXPECT_EQ(1u, failed.Size());
}

// The reference points into the response, so the response must outlive it.
const json::Object& propertiesOf(const json::Object& response)
{
    const json::Object& value = response["value"];
    return value["properties"];
}

TEST(ConfigurationServiceDocument, BehaviourModeReachesTheLimits)
{
    // The expected text is the JBOD limit, a slash and the EPD limit; read tells whether the
    // auto-config record may be fetched at all. Modes 6 and 5 give the 8 to opposite sides, and
    // any case without a usable mode leaves both at 0.
    struct Case {
        const char* what;
        bool supportBits;
        int autoConfigStatus;
        std::uint16_t mode;
        const char* productName;
        const char* jbodEpd;
        bool read;
    } cases[] = {
        {"mode 6 read", true, 0, 6, "Brimlok RAID 7720", "8/0", true},
        {"mode 5 read", true, 0, 5, "Brimlok RAID 7720", "0/8", true},
        // No support bits: mode 0 (no JBOD bit here).
        {"not read", false, 0, 5, "Brimlok RAID 7720", "0/0", false},
        // A failing read is no failure; the mode stays 255.
        {"read failed", true, 7, 5, "Brimlok RAID 7720", "0/0", true},
        // Software RAID: never read, 255.
        {"software RAID", true, 0, 5, "YGV Host RAID 1000", "0/0", false},
    };
    for (const Case& c : cases) {
        FakeConfigAccess access = typicalController();
        // Works directly on the bytes stored in the fake, so these edits are what the service
        // reads next.
        MutableRecord info(access.records["getControllerInfo"].data(), ctrlinfo::kSize);
        info.set(ctrlinfo::kAdapterOperations3SupportPersonalityChange, c.supportBits ? 1 : 0);
        info.setText(ctrlinfo::kProductName.offset, ctrlinfo::kProductName.width, c.productName);
        access.records["getControllerAutoConfig"] = autoConfigRecord(c.mode);
        access.statuses["getControllerAutoConfig"] = c.autoConfigStatus;
        json::Object response;
        // Must hold for the failed mode read as well, which is what sets that read apart from the
        // others.
        ASSERT_EQ(200, plugins::bk::buildConfigurationService(access, REQUEST, response)) << c.what;
        const json::Object& maxLimit = propertiesOf(response)["maxLimit"];
        EXPECT_EQ(c.jbodEpd, bktest::compact(maxLimit["jbod"]) + "/" + bktest::compact(maxLimit["epd"]))
            << c.what;
        EXPECT_EQ(c.read, access.called("getControllerAutoConfig")) << c.what;
    }
}

TEST(ConfigurationServiceDocument, NothingConfiguredAndNothingToOffer)
{
    FakeConfigAccess access = typicalController();
    // A header alone: the array, logical-drive and spare counts stay 0, while the total size and
    // the array record size are still filled in.
    Bytes empty(configdata::kHeaderSize, 0);
    MutableRecord(empty.data(), empty.size()).set(configdata::kSize, configdata::kHeaderSize);
    MutableRecord(empty.data(), empty.size()).set(configdata::kArraySize, configdata::kArraySizeLegacy);
    access.records["getConfigurationData"] = empty;
    access.records["getLogicalDriveList"] = ldListRecord({});
    access.records["getConfigurationAllowedOptions"] = Bytes{0x02, 0, 0, 0};
    access.drives = bktest::driveList({});
    json::Object response;
    ASSERT_EQ(200, plugins::bk::buildConfigurationService(access, REQUEST, response));
    const json::Object& properties = propertiesOf(response);
    EXPECT_EQ("false", bktest::compact(properties["isConfigurationAllowed"]));
    // With no logical drives, all ids below the controller's limit of 8 are free.
    EXPECT_EQ("[0,1,2,3,4,5,6,7]", bktest::compact(properties["availableTargetIds"]));
    // Nothing is in use, so the limits of the controller record appear unreduced, such as 128
    // arrays and 8 virtual drives.
    EXPECT_EQ(
        "{\"globalHotSpare\":16,\"dedicatedHotSpare\":16,\"array\":128,\"virtualDrive\":8,\"torvaneSize\":{"
        "\"value\":412,\"unit\":\"GB\"},\"physicalDevices\":0}",
        bktest::compact(properties["configurable"]));
    // With nothing to offer, the two members must be left out entirely, not written as empty ones.
    EXPECT_TRUE(properties.Find("allowedConfiguration") == properties.end());
    EXPECT_TRUE(properties.Find("allowedSimpleConfiguration") == properties.end());
}

TEST(ConfigurationServiceDocument, LogicalDriveListWalkIsBounded)
{
    // The count claims far more entries than the fixed-size record holds. The service must stop at
    // ldlist::kMaxEntries, as going on would read past the end of the record; entries behind the
    // first two are zero and read as target 0.
    FakeConfigAccess access = typicalController();
    MutableRecord(access.records["getLogicalDriveList"].data(), ldlist::kSize)
        .set(ldlist::kCount, 0xFFFFFFFFu);
    json::Object response;
    ASSERT_EQ(200, plugins::bk::buildConfigurationService(access, REQUEST, response));
    std::size_t reads = 0;
    for (const std::string& call : access.calls) {
        // The first 19 characters are the method name without the target id. "getLogicalDriveList"
        // is just as long but ends differently, so the list read is not counted.
        reads += call.compare(0, 19, "getLogicalDriveInfo") == 0 ? 1 : 0;
    }
    EXPECT_EQ(ldlist::kMaxEntries, reads);
}

// The accesses answer with statuses; what one lets escape is no answer of
// the service's and leaves it for the request core's.
TEST(ConfigurationServiceDocument, WhatAnAccessLetsEscapeLeavesTheService)
{
    // The two exception types are tried on separate fakes, since the first throw would keep the
    // other from being reached. Each must arrive with its own type and not as a 500 answer.
    FakeConfigAccess plugin = typicalController();
    plugin.throwPlugin = true;
    json::Object response;
    EXPECT_THROW(plugins::bk::buildConfigurationService(plugin, REQUEST, response), utils::PluginException);

    FakeConfigAccess input = typicalController();
    input.throwInput = true;
    json::Object bad;
    EXPECT_THROW(plugins::bk::buildConfigurationService(input, REQUEST, bad), utils::InputException);
}

TEST(ConfigurationServiceDocument, ExtendedArrayRecordsCountTheSame)
{
    // The controllers differ only in the array record size, which shifts the logical drives and
    // spares. A reader that assumed the legacy size would take target ids and spare flags from the
    // wrong bytes.
    FakeConfigAccess standard = typicalController();
    FakeConfigAccess extended = typicalController();
    extended.records["getConfigurationData"] = configRecord(configdata::kArraySizeExt);
    json::Object a;
    json::Object b;
    ASSERT_EQ(200, plugins::bk::buildConfigurationService(standard, REQUEST, a));
    ASSERT_EQ(200, plugins::bk::buildConfigurationService(extended, REQUEST, b));
    for (const char* member : {"availableTargetIds", "configured", "configurable"}) {
        EXPECT_EQ(bktest::compact(propertiesOf(a)[member]), bktest::compact(propertiesOf(b)[member]))
            << member;
    }
    // Comparing the two documents alone would pass if both were wrong in the same way, so the ids
    // are also checked outright: 0 and 3 are taken out of 0 to 7.
    EXPECT_EQ("[1,2,4,5,6,7]", bktest::compact(propertiesOf(b)["availableTargetIds"]));
}

} // namespace
