// The Brimlok diagnostic document: the whole document from hand-built
// records, its answers when a read fails, and the bit tables of the
// capability run.

#include "DocumentFixture.h"

#include "plugins/family/bk/ControllerDiagnosticDocument.h"
#include "plugins/family/bk/DiagnosticCapabilities.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoProductNames.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <set>

namespace bktest {
namespace {

using namespace plugins::bk;
using namespace plugins::model;
namespace ci = drovex::ctrlinfo;

const char* const PREFIX = "/veltrax/storage/bk/api/1.0";

// fullAccess is the session's right to change the configuration; it is on unless a test asks for a
// read-only session.
DiagnosticRequest diagRequest(bool fullAccess = true)
{
    DiagnosticRequest r;
    r.serverId = "abc";
    r.controllerIdText = "0";
    r.controllerId = plugins::ids::Controller(0);
    r.requestUri = std::string(PREFIX) + "/servers/abc/controllers/0/diag";
    r.uriPrefix = PREFIX;
    r.fullAccess = fullAccess;
    return r;
}

struct Diagnosed {
    json::Object response;
    http::HTTPCommand::HTTPStatus_ status;
    std::string kind;
};

// The response as the generic controller resource hands it over.
json::Object forwarded()
{
    json::Object response;
    // uri and ctrlType are in the response before the builder runs, so they stay at its head; the
    // controller-information failure below expects just this order.
    response["uri"] = json::String(std::string(PREFIX) + "/servers/abc/controllers/0/diag");
    response["ctrlType"] = json::String("BK");
    return response;
}

Diagnosed diagnose(FakeBKAccess& access, int optionsStatus = 0, std::uint32_t options = 0x3,
                   const DiagnosticRequest& r = diagRequest(), json::Object start = forwarded())
{
    Diagnosed d;
    d.response = start;
    // The read puts the options into a 4-byte field at offset 0 and returns the chosen status. The
    // bits are written even when that status is a failure, so the builder has to go by the status.
    // The lambda captures by reference and must not outlive this call.
    AllowedOptionsRead read = [&](Bytes& record) {
        drovex::MutableRecord(record.data(), record.size()).set(drovex::Field{0, 4}, options);
        return optionsStatus;
    };
    d.status = buildDiagnosticDocument(access, read, r, d.response, d.kind);
    return d;
}

drovex::MutableRecord ctrlInfo(FakeBKAccess& access)
{
    Bytes& b = record(access, "getControllerInfo");
    return drovex::MutableRecord(b.data(), b.size());
}

// The names come in the object's own order, so comparing the lists checks order as well as
// presence.
std::vector<std::string> names(const json::Object& object)
{
    std::vector<std::string> result;
    for (auto it = object.begin(); it != object.end(); ++it) {
        result.push_back(it->name);
    }
    return result;
}

double numberAt(const json::Object& object, const std::string& name)
{
    return static_cast<const json::Number&>(object[name]).Value();
}

// A controller with the capability run's fields set to recognisable values.
FakeBKAccess diagnosticController()
{
    FakeBKAccess access = typicalController();
    drovex::MutableRecord r = ctrlInfo(access);
    r.set(ci::kImageCheckWord, 0x1234ABCD);
    r.set(ci::kMaxConcurrentCmds, 928);
    r.set(ci::kMaxSGECount, 60);
    r.set(ci::kMaxRequestSize, 2048);
    r.set(ci::kLdPresentCount, 2);
    r.set(ci::kPdPresentCount, 5);
    r.set(ci::kPdDiskPresentCount, 4);
    r.set(ci::kMaxStripsPerIo, 42);
    r.set(ci::kStripeSizeOperationsMin, 1);
    r.set(ci::kStripeSizeOperationsMax, 11);
    r.set(ci::kPdMixSupport, 0x3);
    r.set(ci::kEccBucketCount, 5);
    r.set(ci::kBkAPIVersion, 0x300);
    r.set(ci::kCtrlPropAlarmEnable, 2);
    // The port count decides how many addresses are written out, so it has to match the two set
    // below, which lie 8 bytes apart.
    r.set(ci::kDeviceInterfacePortCount, 2);
    r.setU64(ci::kDevicePortAddr, 0x500605B00D3A6C00ull);
    r.setU64(ci::kDevicePortAddr + 8, 0x500605B00D3A6C04ull);
    r.set(drovex::Field{0x760, 2}, 0x1234);
    r.setU8(ci::kPerfTunerValues, 7);
    r.setU8(ci::kPerfTunerValues + 1, 9);
    r.setText(ci::kExpanderFwVersion, "2.0.1.1");
    r.set(ci::kIovMaxVFsSupported, 16);
    r.set(ci::kIovNumVFsEnabled, 4);
    return access;
}

TEST(DiagnosticDocumentTest, WholeDocumentFromHandBuiltRecords)
{
    FakeBKAccess access = diagnosticController();
    Diagnosed d = diagnose(access);
    EXPECT_EQ(200, d.status);
    EXPECT_EQ("BK", d.kind);
    EXPECT_TRUE(matchesFixture(d.response, "diagnostic-document.json"));
}

TEST(DiagnosticDocumentTest, DirectRequestGetsAnEmptyUriAfterTheDeviceId)
{
    FakeBKAccess access = diagnosticController();
    // With an empty start there is no uri to keep, so the builder adds one after deviceId. A
    // forwarded response already has it at the front.
    Diagnosed d = diagnose(access, 0, 3, diagRequest(), json::Object());
    std::vector<std::string> members = names(d.response);
    std::vector<std::string> head(members.begin(), members.begin() + 6);
    EXPECT_EQ((std::vector<std::string>{"ctrlId", "subType", "sasAddress", "busId", "deviceId", "uri"}),
              head);
    EXPECT_EQ("", static_cast<const json::String&>(d.response["self"]["uri"]).Value());
    EXPECT_EQ("status", members.back());
}

TEST(DiagnosticDocumentTest, SoftwareRaidHasNoSasAddressAndEighteenOnOffProperties)
{
    FakeBKAccess access = diagnosticController();
    ctrlInfo(access).setText(ci::kProductName, "YGV Embedded RAID 100");
    Diagnosed d = diagnose(access);
    EXPECT_EQ(200, d.status);
    EXPECT_EQ(d.response.end(), d.response.Find("sasAddress"));
    // The full table has 23 entries. For this kind of controller the list ends after 18, with
    // forceSGPIOForQuadOnly, so five are left out.
    const json::Object& onOff = d.response["ctrlInfo"]["ctrlProp"]["onOffProperties"];
    EXPECT_EQ(18u, onOff.Size());
    EXPECT_EQ("forceSGPIOForQuadOnly", names(onOff).back());
}

TEST(DiagnosticDocumentTest, FailedReadsAndTheirAnswers)
{
    {
        SCOPED_TRACE("controller information");
        FakeBKAccess access = diagnosticController();
        // This failure ends the document early: after the forwarded members come only ctrlId and
        // status. The code is 0x11002 = 69634.
        access.answers["getControllerInfo"].status = 12;
        access.errorTexts[12] = "0x11002";
        Diagnosed d = diagnose(access);
        EXPECT_EQ(500, d.status);
        EXPECT_EQ((std::vector<std::string>{"uri", "ctrlType", "ctrlId", "status"}), names(d.response));
        EXPECT_EQ(69634u,
                  static_cast<const json::UInt64&>(d.response["status"][std::size_t{0}]["code"]).Value());
    }
    {
        SCOPED_TRACE("allowed options");
        FakeBKAccess access = diagnosticController();
        // A failed options read also answers 500, but it comes late: the document is already
        // filled up to metaData, and status is put behind that.
        Diagnosed d = diagnose(access, 3);
        EXPECT_EQ(500, d.status);
        std::vector<std::string> members = names(d.response);
        EXPECT_EQ("metaData", members[members.size() - 2]);
        EXPECT_EQ("status", members.back());
    }
    {
        SCOPED_TRACE("PCI, manufacturing defaults, clock and driver version");
        FakeBKAccess access = diagnosticController();
        // None of these four failures ends the document, so the answer stays 200. The fallbacks
        // differ: sasAddress becomes "0x0", driverVersion is kept as an empty text and
        // currentFwTime is left out.
        access.answers["getPCIInfo"].status = 3;
        access.answers["getMfcDefaults"].status = 3;
        access.answers["getControllerTime"].status = 3;
        access.answers["getDriverVersion"].status = 3;
        Diagnosed d = diagnose(access);
        EXPECT_EQ(200, d.status);
        EXPECT_EQ(3, numberAt(d.response, "busId"));
        EXPECT_EQ(3, numberAt(d.response, "deviceId"));
        EXPECT_EQ("0x0", static_cast<const json::String&>(d.response["sasAddress"]).Value());
        const json::Object& info = d.response["ctrlInfo"];
        EXPECT_EQ(info.end(), info.Find("currentFwTime"));
        EXPECT_EQ("", static_cast<const json::String&>(info["driverVersion"]).Value());
        std::vector<std::string> members = names(info);
        // hwPresent has to be followed directly by maxConcurrentCmds: the missing clock leaves no
        // null or empty member between them.
        auto hw = std::find(members.begin(), members.end(), "hwPresent");
        ASSERT_NE(members.end(), hw);
        EXPECT_EQ("maxConcurrentCmds", *(hw + 1));
    }
    {
        SCOPED_TRACE("the clock shows its calendar year");
        FakeBKAccess access = diagnosticController();
        Diagnosed d = diagnose(access);
        EXPECT_EQ("2015-03-07T09:05:00Z",
                  static_cast<const json::String&>(d.response["ctrlInfo"]["currentFwTime"]).Value());
    }
    {
        SCOPED_TRACE("a short clock answer leaves zeros, never stale bytes");
        FakeBKAccess access = diagnosticController();
        // In braces these are the two bytes of the year, low byte first: 25 + 0 * 256 = 25, shown
        // as 2025. The bytes for month, day and time are not supplied and have to read as 0.
        // Parentheses would give 25 zero bytes instead.
        access.answers["getControllerTime"].record = Bytes{25, 0}; // year only, less 2000
        Diagnosed d = diagnose(access);
        EXPECT_EQ("2025-00-00T00:00:00Z",
                  static_cast<const json::String&>(d.response["ctrlInfo"]["currentFwTime"]).Value());
    }
}

TEST(DiagnosticDocumentTest, ReadOnlySessionMayNeitherAddNorClear)
{
    FakeBKAccess access = diagnosticController();
    Diagnosed full = diagnose(access, 0, 0x3);
    EXPECT_TRUE(static_cast<const json::Boolean&>(full.response["isConfigAllowed"]["addConfig"]).Value());
    EXPECT_TRUE(static_cast<const json::Boolean&>(full.response["isConfigAllowed"]["clearConfig"]).Value());
    // The controller allows the same options as before, 0x3; only the session differs. Its missing
    // right outranks the bits, so both members turn false.
    Diagnosed reader = diagnose(access, 0, 0x3, diagRequest(false));
    EXPECT_FALSE(static_cast<const json::Boolean&>(reader.response["isConfigAllowed"]["addConfig"]).Value());
    EXPECT_FALSE(
        static_cast<const json::Boolean&>(reader.response["isConfigAllowed"]["clearConfig"]).Value());
}

TEST(DiagnosticDocumentTest, ClusterIdentifierText)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* text;
    } cases[] = {
        {{0x0A, 0xFF, 0x1B}, "0a1b"},
        {{0x00, 0x10, 0xAB}, "0010ab"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        Bytes record(ci::kSize, 0);
        // The rest of the 16 bytes is 0xFF, and such bytes are skipped wherever they stand: 0A FF
        // 1B gives "0a1b". Other bytes give two lower-case digits each, with 00 kept as "00". A
        // field of nothing but 0xFF gives an empty text.
        std::vector<std::uint8_t> id(16, 0xFF);
        std::copy(c.bytes.begin(), c.bytes.end(), id.begin());
        drovex::MutableRecord(record.data(), record.size())
            .setBytes(ci::kClusterId.offset, id.data(), id.size());
        EXPECT_EQ(c.text, clusterIdText(drovex::ConstRecord(record.data(), record.size())));
    }
}

// Each table: every member is 1 exactly when its own bits are set, members
// come in the table's order, and bits outside the table render nothing.
TEST(DiagnosticCapabilitiesTest, EachBitReachesOnlyItsMember)
{
    struct Table {
        const char* name;
        const std::vector<CapabilityBit>& bits;
        // Bits of the word that have no member in the table; setting one of them must leave the
        // members at 0.
        std::vector<unsigned> unrendered;
    } tables[] = {
        {"adapterOperations", adapterOperationsBits(), {31}},
        {"ldOperations", ldOperationsBits(), {19, 20, 21}},
        {"pdOperations", pdOperationsBits(), {12, 13}},
        {"pdMixSupport", pdMixSupportBits(), {8}},
        {"adapterStatus", adapterStatusBits(), {8}},
        {"adapterOperations2", adapterOperations2Bits(), {10, 12}},
        {"onOffProperties", onOffPropertiesBits(), {23}},
    };
    for (const Table& table : tables) {
        std::set<unsigned> seen;
        for (const CapabilityBit& bit : table.bits) {
            // Only the lowest bit of the member is set, so a member of several bits also reads 1,
            // while the others have to read 0.
            json::Object word = capabilityWord(std::uint64_t{1} << bit.first, table.bits);
            ASSERT_EQ(table.bits.size(), word.Size()) << table.name;
            for (const CapabilityBit& other : table.bits) {
                EXPECT_EQ(other.name == bit.name ? 1 : 0, numberAt(word, other.name))
                    << table.name << " bit " << bit.first << " member " << other.name;
            }
            // A member covers the bits from first to first + count - 1; activePassive, for
            // example, takes 25 and 26. The insert reports false for a bit that is already
            // claimed, which reveals two overlapping entries.
            for (unsigned b = bit.first; b < bit.first + bit.count; ++b) {
                EXPECT_TRUE(seen.insert(b).second) << table.name << " bit " << b << " used twice";
            }
        }
        for (unsigned b : table.unrendered) {
            json::Object word = capabilityWord(std::uint64_t{1} << b, table.bits);
            for (const CapabilityBit& member : table.bits) {
                EXPECT_EQ(0, numberAt(word, member.name)) << table.name << " unrendered bit " << b;
            }
        }
    }
    // The loops above check only what the tables contain, so an entry dropped from a table would
    // go unnoticed without these sizes.
    EXPECT_EQ(31u, adapterOperationsBits().size());
    EXPECT_EQ(19u, ldOperationsBits().size());
    EXPECT_EQ(13u, pdOperationsBits().size());
    EXPECT_EQ(23u, onOffPropertiesBits().size());
}

TEST(DiagnosticCapabilitiesTest, ActivePassiveTakesTwoBits)
{
    for (std::uint64_t value = 0; value < 4; ++value) {
        // Bits 25 and 26 are read as one number: 2 << 25 sets only bit 26 and has to come out as
        // 2, and 3 << 25 sets both. The other member must not pick up either bit.
        json::Object word = capabilityWord(value << 25, adapterOperations2Bits());
        EXPECT_EQ(static_cast<double>(value), numberAt(word, "activePassive"));
        EXPECT_EQ(0, numberAt(word, "supportConfigAutoBalance"));
    }
}

TEST(DiagnosticCapabilitiesTest, RunShapes)
{
    struct Case {
        const char* label;
        std::uint8_t portCount;
        // The number of addresses expected is the port count limited to 8: 12 ports give 8
        // addresses, and no ports give an empty array.
        std::size_t addresses;
    } cases[] = {{"no ports", 0, 0}, {"two ports", 2, 2}, {"more than the record holds", 12, 8}};
    for (const Case& c : cases) {
        Bytes record(ci::kSize, 0);
        drovex::MutableRecord r(record.data(), record.size());
        r.set(ci::kDeviceInterfacePortCount, c.portCount);
        // These two bytes hold both limits of level 1E: the low four bits of 0x1234 are 4, the
        // minimum, and the upper twelve are 0x123 = 291, the maximum.
        r.set(drovex::Field{0x766, 2}, 0x1234);
        // Each of the eight tuner entries takes two bytes, so byte 15 is the second byte of entry
        // 7 (7 * 2 + 1). Both members checked in that entry take their 6 from it.
        r.setU8(ci::kPerfTunerValues + 15, 6);
        r.set(ci::kCtrlPropAutoSnapVDSpace, 9);
        json::Object info;
        // The run is written straight from a record, without an access. With the last argument
        // false, all 23 on/off properties are written.
        writeDiagnosticCapabilities(info, drovex::ConstRecord(record.data(), record.size()), false);
        EXPECT_EQ(c.addresses, static_cast<const json::Array&>(info["deviceInterfacePortAddr2"]).Size())
            << c.label;
        EXPECT_EQ(4, numberAt(info["pdsForRaidLevels"], "minPdRaidLevel_1E"));
        EXPECT_EQ(291, numberAt(info["pdsForRaidLevels"], "maxPdRaidLevel_1E"));
        const json::Array& tuners = info["ctrlProp"]["perfTunerValues"];
        ASSERT_EQ(8u, tuners.Size());
        EXPECT_EQ(6, numberAt(tuners[7], "numOrderIOs"));
        EXPECT_EQ(6, numberAt(tuners[7], "maxPdLatencyMsBeforeIssuingOrderedTag"));
        // viewSpace is filled from kCtrlPropAutoSnapVDSpace, which was set to 9 above.
        EXPECT_EQ(9, numberAt(info["ctrlProp"], "viewSpace"));
        std::vector<std::string> members = names(info);
        EXPECT_EQ("adapterOperations", members.front());
        EXPECT_EQ("adapterOperations2", members.back());
        EXPECT_EQ(23u, static_cast<const json::Object&>(info["ctrlProp"]["onOffProperties"]).Size());
    }
}

} // namespace
} // namespace bktest
