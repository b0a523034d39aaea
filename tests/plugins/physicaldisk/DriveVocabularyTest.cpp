// The drive vocabularies: every table row, the defaults outside the tables,
// and the two sub-documents built from the drive record.
#include "plugins/model/DriveVocabulary.h"

#include "controllerlib/records/PhysicalDrive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace plugins::model;
namespace pdinfo = drovex::pdinfo;

// A drive record together with the bytes behind it. record() writes to the same bytes that view()
// reads, and they start at zero, so a test sets only the fields it is about.
struct Drive {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(pdinfo::kSize, 0);
    drovex::MutableRecord record() { return drovex::MutableRecord(bytes.data(), bytes.size()); }
    drovex::ConstRecord view() const { return drovex::ConstRecord(bytes.data(), bytes.size()); }
};

// Runs each row through a pair of callables: set writes the code into the record, read turns the
// record into text. Each row gets its own Drive, so bits left by one code cannot affect the next.
// Both callables are template parameters, so lambdas and plain functions can be passed alike.
template <class Set, class Read>
void expectTexts(const std::vector<std::pair<std::uint64_t, std::string>>& rows, Set set, Read read)
{
    for (const auto& row : rows) {
        Drive d;
        set(d.record(), row.first);
        EXPECT_EQ(row.second, read(d.view())) << "code " << row.first;
    }
}

// The cast is unchecked: the member must already be a JSON boolean, so call this only after the
// code under test has written it.
bool flag(const json::Object& o, const std::string& name)
{
    return static_cast<const json::Boolean&>(o[name]).Value();
}

TEST(DriveVocabulary, ProtectionType)
{
    // Codes 4 and 7 fit into the three bits of the field but have no protection type of their own.
    // They give NONE, not an empty text as unknown codes do in the other vocabularies.
    expectTexts(
        {{0, "NONE"}, {1, "TYPE-1"}, {2, "TYPE2"}, {3, "TYPE-3"}, {4, "NONE"}, {7, "NONE"}},
        [](const drovex::MutableRecord& r, std::uint64_t v) { r.set(pdinfo::kPiType, v); },
        protectionTypeText);
    // Bits above the three of piType do not leak in.
    Drive d;
    // 0x8011 has bits 15, 4 and 0 set. The low three bits are 001, so the type is 1 whatever the
    // higher bits hold.
    d.record().set(pdinfo::kProperties, 0x8011);
    EXPECT_EQ("TYPE-1", protectionTypeText(d.view()));
}

TEST(DriveVocabulary, LinkSpeed)
{
    // The known codes form two runs, 0 to 4 and 128 to 131, and the rows probe just past the ends
    // of both. Code 0 has the text UNKNOWN, while a code outside the runs gives an empty text.
    const std::vector<std::pair<std::uint16_t, std::string>> rows = {
        {0, "UNKNOWN"}, {1, "1.5G"},    {2, "3G"},    {3, "6G"},    {4, "12G"},    {5, ""},   {8, ""},
        {127, ""},      {128, "2.5GT"}, {129, "5GT"}, {130, "8GT"}, {131, "16GT"}, {132, ""}, {255, ""}};
    for (const auto& row : rows) {
        EXPECT_EQ(row.second, linkSpeedText(row.first)) << "code " << row.first;
    }
}

TEST(DriveVocabulary, PowerStateMediaInterfaceDeviceType)
{
    // Code 255 is a real state far away from the others, so the table cannot be treated as one
    // dense run; 2 has no text.
    expectTexts(
        {{0, "SPIN-UP"}, {1, "SPIN-DOWN"}, {255, "TRANSITIONING"}, {2, ""}},
        [](const drovex::MutableRecord& r, std::uint64_t v) { r.set(pdinfo::kPowerState, v); },
        powerStateText);
    expectTexts(
        {{0, "ROTATIONAL"}, {1, "SSD"}, {2, "SSMFLASH"}, {3, ""}},
        [](const drovex::MutableRecord& r, std::uint64_t v) { r.set(pdinfo::kMediaType, v); }, mediaTypeText);
    expectTexts(
        {{0, "UNKNOWN"},
         {1, "SCSI"},
         {2, "SAS"},
         {3, "SATA"},
         {4, "FC"},
         {5, "PCIe"},
         {6, "AHCI"},
         {7, ""},
         {15, ""}},
        [](const drovex::MutableRecord& r, std::uint64_t v) {
            // The order matters: kInterface lies inside kPdType, so writing the whole field second
            // would overwrite the code being tested.
            r.set(pdinfo::kPdType, 0x0FFF); // the other pdType bits set around the code
            r.set(pdinfo::kInterface, v);
        },
        interfaceText);
    // The device codes have gaps: 2 lies between known ones and still gives an empty text, as does
    // 31.
    expectTexts(
        {{0, "DISK"}, {1, "TAPE"}, {5, "CDROM"}, {13, "ENCLOSURE"}, {31, ""}, {2, ""}},
        [](const drovex::MutableRecord& r, std::uint64_t v) { r.set(pdinfo::kScsiDevType, v); },
        deviceTypeText);
}

TEST(DriveVocabulary, DriveStateAndShield)
{
    // The rows 128, 130 and 144 are 128 plus 0, 2 and 16. They have no state text, although 0, 2
    // and 16 have one, and they are the same three states that count as shielded below.
    const std::vector<std::pair<std::uint64_t, std::string>> rows = {{0, "UNCONFIGURED-GOOD"},
                                                                     {1, "UNCONFIGURED-BAD"},
                                                                     {2, "GLOBAL-HOT-SPARE"},
                                                                     {16, "OFFLINE"},
                                                                     {17, "FAILED"},
                                                                     {20, "REBUILD"},
                                                                     {24, "ONLINE"},
                                                                     {32, "COPYBACK"},
                                                                     {64, "JBOD"},
                                                                     {128, ""},
                                                                     {130, ""},
                                                                     {144, ""},
                                                                     {3, ""}};
    expectTexts(
        rows, [](const drovex::MutableRecord& r, std::uint64_t v) { r.set(pdinfo::kFwState, v); },
        driveStateText);

    // A hot spare is dedicated when isSpare is set, whatever isGlobalSpare holds.
    Drive spare;
    // State 2 alone does not settle the text, because the spare flags of the record are read too.
    // The second check has both flags set, which shows that isSpare outranks isGlobalSpare.
    spare.record().set(pdinfo::kFwState, 2);
    spare.record().setFlag(pdinfo::kIsGlobalSpare, true);
    EXPECT_EQ("GLOBAL-HOT-SPARE", driveStateText(spare.view()));
    spare.record().setFlag(pdinfo::kIsSpare, true);
    EXPECT_EQ("DEDICATED-HOT-SPARE", driveStateText(spare.view()));

    // 129 also has the bit for 128 set but is not shielded. The rule therefore names exact states,
    // and a test of that single bit would be too wide.
    for (std::uint64_t state : {0, 2, 24, 64, 128, 130, 144, 129}) {
        Drive d;
        d.record().set(pdinfo::kFwState, state);
        EXPECT_EQ(state == 128 || state == 130 || state == 144, isShielded(d.view())) << state;
    }
}

TEST(DriveVocabulary, Exposure)
{
    struct Row {
        bool epd;
        std::uint16_t state;
        std::uint32_t option;
        const char* text;
    };
    // With the EPD flag and state 24 the option picks the text: 5 gives EPD, 6 gives JBOD and 2
    // gives PHYSICAL-DEVICE. The flag with state 64 and option 0 gives an empty text. Without the
    // flag the option has no effect: state 64 is JBOD even with option 5, and state 24 is
    // PHYSICAL-DEVICE even with option 6.
    const Row rows[] = {
        {true, 24, 5, "EPD"},
        {true, 24, 6, "JBOD"},
        {true, 24, 2, "PHYSICAL-DEVICE"},
        {true, 64, 0, ""},
        {false, 64, 5, "JBOD"},
        {false, 24, 6, "PHYSICAL-DEVICE"},
        {false, 0, 0, "PHYSICAL-DEVICE"},
    };
    for (const Row& row : rows) {
        Drive d;
        d.record().setFlag(pdinfo::kIsEpd, row.epd);
        d.record().set(pdinfo::kFwState, row.state);
        EXPECT_EQ(row.text, exposureText(d.view(), row.option))
            << row.epd << " " << row.state << " " << row.option;
    }
}

TEST(DriveVocabulary, SecurityFlagsInOrder)
{
    Drive d;
    // 0x29 is binary 101001, so bits 0, 3 and 5 are set. Counted from bit 0, the flags are
    // fdeCapable, fdeEnabled, secured, locked, foreign and needsEKM.
    d.record().set(pdinfo::kSecurity, 0x29); // fdeCapable, locked, needsEKM
    json::Object security;
    // A string is put in on purpose: the later boolean check on "locked" holds only if the old
    // value is replaced, not kept.
    security["locked"] = json::String("stale");
    addSecurityFlags(security, d.view());
    std::vector<std::string> names;
    // Walking the object gives its members in their stored order, which is what the comparison
    // below relies on.
    for (const auto& member : security) {
        names.push_back(member.name);
    }
    // "locked" was there already: it keeps its place and gets the new value.
    EXPECT_EQ(
        (std::vector<std::string>{"locked", "fdeCapable", "fdeEnabled", "secured", "foreign", "needsEKM"}),
        names);
    EXPECT_TRUE(flag(security, "fdeCapable"));
    EXPECT_FALSE(flag(security, "fdeEnabled"));
    EXPECT_FALSE(flag(security, "secured"));
    EXPECT_TRUE(flag(security, "locked"));
    EXPECT_FALSE(flag(security, "foreign"));
    EXPECT_TRUE(flag(security, "needsEKM"));
}

TEST(DriveVocabulary, InquiryIdentity)
{
    struct Row {
        const char* vendor;
        const char* product;
        const char* expectedVendor;
        const char* expectedProduct;
    };
    // The inputs are padded to the fixed field widths, 8 for the vendor and 16 for the product.
    // Text ends at a zero byte, so the second vendor is just QU, and blanks are dropped inside the
    // text as well as at its end, so "HD 4000 X" becomes HD4000X. Only the upper-case SGPIO turns
    // into Backplane.
    const Row rows[] = {
        {"QUARRO  ", "SGPIO           ", "QUARRO", "Backplane"},
        {"QU\0RRO  ", "HD 4000 X       ", "QU", "HD4000X"},
        {"NIMBEX  ", "sgpio           ", "NIMBEX", "sgpio"},
    };
    for (const Row& row : rows) {
        std::vector<std::uint8_t> inquiry(pdinfo::kInquiryDataSize, 0);
        // The vendor sits at offset 8, the product at 16, the revision at 32 and the info text at
        // 36. Copying by fixed length matters: a string copy would stop at the zero byte inside
        // the second vendor.
        std::memcpy(inquiry.data() + 8, row.vendor, 8);
        std::memcpy(inquiry.data() + 16, row.product, 16);
        std::memcpy(inquiry.data() + 32, "A1 2", 4);
        std::memcpy(inquiry.data() + 36, "  serial 77 ", 12);
        const InquiryIdentity identity = inquiryIdentity(drovex::ConstRecord(inquiry.data(), inquiry.size()));
        EXPECT_EQ(row.expectedProduct, identity.product);
        EXPECT_EQ(row.expectedVendor, identity.vendor);
        EXPECT_EQ("A12", identity.revision);
        EXPECT_EQ("serial77", identity.info);
    }
    // Inquiry data too short for its fields give empty texts, never a read past them.
    std::vector<std::uint8_t> shortData(20, 'x');
    // With 20 bytes the vendor field, 8 to 15, fits and is returned whole. The product field would
    // run from 16 to 31, so it gives an empty text although four of its bytes are there, and the
    // info text starts past the end.
    const InquiryIdentity identity = inquiryIdentity(drovex::ConstRecord(shortData.data(), shortData.size()));
    EXPECT_EQ("", identity.product);
    EXPECT_EQ("xxxxxxxx", identity.vendor);
    EXPECT_EQ("", identity.info);
}

} // namespace
