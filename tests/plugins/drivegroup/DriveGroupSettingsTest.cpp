// The settings a new virtual drive on a drive group may take: one row per
// row of the write-policy rules (with and without the energy-pack bit and a
// software-RAID product), and the stripe sizes and policies per vocabulary,
// with and without cache memory, from hand-built controller records.
#include "plugins/drivegroup/DriveGroupSettings.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using plugins::drivegroup::configurationSettings;
using plugins::drivegroup::SettingsInputs;
using plugins::model::VirtualDrivePropertyMapper;
namespace ci = drovex::ctrlinfo;
namespace mfc = drovex::mfcdefaults;

// The records a test shapes before building the settings.
struct Records {
    // Both buffers start zero-filled, so each flag a test does not set reads as clear and each
    // code as 0.
    std::vector<std::uint8_t> ctrlInfo = std::vector<std::uint8_t>(ci::kSize, 0);
    std::vector<std::uint8_t> mfcDefaults = std::vector<std::uint8_t>(mfc::kSize, 0);

    // A stripe code n stands for 2^(n-1) KB, so the baseline range 3 to 11 runs from 4 KB to 1024
    // KB, shown as 1MB, and the default code 7 is 64 KB. These three fields are set here because
    // zeros would give a range of the single code 0.
    Records()
    {
        info().set(ci::kStripeSizeOperationsMin, 3);
        info().set(ci::kStripeSizeOperationsMax, 11);
        defaults().set(mfc::kStripeSize, 7);
    }
    // Each call makes a new view over the vector's bytes, so a set() through it lands in the same
    // buffer that settings() reads later.
    drovex::MutableRecord info() { return drovex::MutableRecord(ctrlInfo.data(), ctrlInfo.size()); }
    drovex::MutableRecord defaults() { return drovex::MutableRecord(mfcDefaults.data(), mfcDefaults.size()); }
    // Software RAID has no flag of its own in these records; writing this product name is the only
    // thing that turns it on for a test.
    void softwareRaid()
    {
        info().setText(ci::kProductName.offset, ci::kProductName.width, "YGV Host RAID 1000");
    }

    // Builds the settings from whatever the two records hold at the time of the call, so a test
    // may change fields and call it again, as OtherGenerations does.
    json::Object settings(const std::string& generation, bool noCache = false)
    {
        // Only GX3 gets the GX vocabulary. GX2 runs with the BK one, so what differs between the
        // GX2 and BK results comes from the generation and the records, not from the names on
        // offer.
        const VirtualDrivePropertyMapper vocabulary(generation == "GX3" ? "GX" : "BK");
        return configurationSettings({vocabulary, generation,
                                      drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size()),
                                      drovex::ConstRecord(mfcDefaults.data(), mfcDefaults.size()), noCache});
    }
};

// An element that is not an array gives an empty list instead of a failed cast, so a missing list
// shows up as an ordinary mismatch in the caller's comparison.
std::vector<std::string> names(const json::UnknownElement& list)
{
    std::vector<std::string> out;
    if (list.Is<json::Array>()) {
        for (const json::UnknownElement& name : list.CastTo<json::Array>()) {
            out.push_back(name.CastTo<json::String>().Value());
        }
    }
    return out;
}

// Keeps the order in which the object is iterated, so comparing the result checks the order of the
// members as well as their presence.
std::vector<std::string> memberNames(const json::Object& object)
{
    std::vector<std::string> out;
    for (const json::Object::Member& member : object) {
        out.push_back(member.name);
    }
    return out;
}

std::string text(const json::UnknownElement& element)
{
    return element.CastTo<json::String>().Value();
}

// Flattens a list of value and unit pairs into one string such as "4KB 8KB", so a whole range is
// compared at once. Anything but an array gives an empty string.
std::string sizes(const json::UnknownElement& list)
{
    std::string out;
    if (list.Is<json::Array>()) {
        for (const json::UnknownElement& size : list.CastTo<json::Array>()) {
            const json::Object& s = size;
            // The cast to int matters: the JSON number is a double, and std::to_string would
            // otherwise print 4 as 4.000000.
            out += (out.empty() ? "" : " ") +
                   std::to_string(static_cast<int>(s["value"].CastTo<json::Number>().Value())) +
                   s["unit"].CastTo<json::String>().Value();
        }
    }
    return out;
}

const std::string WT = "WRITE-THRU";
const std::string WB = "WRITE-BACK";
const std::string FWB = "FORCED-WRITE-BACK";
using Names = std::vector<std::string>;

// The default follows from M12, M14, A and S: M12 with M14 gives FWB; M12 alone gives WB if A is
// set and S is clear, else WT; without M12 it is WT. W decides whether there is a choice: when it
// is clear, the allowed list shrinks to the default alone.
TEST(DriveGroupSettings, WritePolicyRules)
{
    // The columns are the inputs: w the write-policy operation bit, m12 the write-back default,
    // m14 the forced write-back default, a the energy-pack bit and s a software-RAID product.
    struct Row {
        bool w, m12, m14, a, s;
        std::string defaultName;
        Names allowed;
    };
    // Neighbouring rows cannot be derived from one another. With W set and A and S clear, M12 on
    // its own allows only WT, while M12 off allows WT and FWB.
    const std::vector<Row> rows = {
        // W set, M12 and M14 on.
        {true, true, true, true, false, FWB, {WT, WB, FWB}},
        {true, true, true, false, false, FWB, {WT, FWB}},
        // W set, M12 on, M14 off.
        {true, true, false, true, false, WB, {WT, WB, FWB}},
        {true, true, false, true, true, WT, {WT, WB}},
        {true, true, false, false, false, WT, {WT}},
        // W set, M12 and M14 off.
        {true, false, false, true, false, WT, {WT, WB, FWB}},
        {true, false, false, true, true, WT, {WT, WB}},
        {true, false, false, false, false, WT, {WT, FWB}},
        {true, false, false, false, true, WT, {WT}},
        // W set, M12 off, M14 on: as with M14 off.
        {true, false, true, true, false, WT, {WT, WB, FWB}},
        {true, false, true, false, true, WT, {WT}},
        // W clear.
        {false, true, true, true, false, FWB, {FWB}},
        {false, true, true, false, false, FWB, {FWB}},
        {false, true, false, true, false, WB, {WB}},
        {false, true, false, false, false, WT, {WT}},
        {false, false, false, true, false, WT, {WT}},
        {false, false, true, true, false, WT, {WT}},
    };
    for (const Row& row : rows) {
        // A new set of records for each row keeps bits and the product name of one row from
        // leaking into the next.
        Records records;
        records.info().set(ci::kLdOperationsWritePolicy, row.w ? 1 : 0);
        records.info().set(ci::kAdapterOperationsEnergyPack, row.a ? 1 : 0);
        records.defaults().set(mfc::kWriteBack, row.m12 ? 1 : 0);
        records.defaults().set(mfc::kForcedWriteBack, row.m14 ? 1 : 0);
        if (row.s) {
            records.softwareRaid();
        }
        // Copied by value because settings() returns a temporary; a reference into it would dangle
        // after this statement.
        const json::Object write = records.settings("BK")["writePolicy"];
        const std::string label = std::string("W") + (row.w ? "1" : "0") + " M12" + (row.m12 ? "1" : "0") +
                                  " M14" + (row.m14 ? "1" : "0") + " A" + (row.a ? "1" : "0") + " S" +
                                  (row.s ? "1" : "0");
        EXPECT_EQ(row.defaultName, text(write["default"])) << label;
        // The member is looked up with Find first, so a missing list becomes an empty one and
        // fails here with the row's label.
        EXPECT_EQ(row.allowed,
                  names(write.Find("allowed") == write.end() ? json::UnknownElement() : write["allowed"]))
            << label;
    }
}

TEST(DriveGroupSettings, BrimlokWithCacheMemory)
{
    Records records;
    records.defaults().set(mfc::kReadAhead, 2);
    records.defaults().set(mfc::kCachedIo, 1);
    const json::Object s = records.settings("BK");
    EXPECT_EQ((Names{"settingId", "stripeSize", "initialization", "encryption", "protection", "readPolicy",
                     "writePolicy", "ioCachePolicy", "diskCachePolicy", "accessPolicy", "clusterAccess",
                     "emulation", "powerSavingPolicy"}),
              memberNames(s));
    // A reference is enough here, since the settings object lives until the end of the test.
    const json::Object& stripe = s["stripeSize"];
    EXPECT_EQ(64, stripe["default"]["value"].CastTo<json::Number>().Value());
    EXPECT_EQ("4KB 8KB 16KB 32KB 64KB 128KB 256KB 512KB 1MB", sizes(stripe["allowed"]));
    EXPECT_EQ((Names{"NONE", "FAST", "FULL"}), names(s["initialization"]["allowed"]));
    EXPECT_EQ((Names{"NONE", "FDE"}), names(s["encryption"]["allowed"]));
    EXPECT_EQ((Names{"NONE", "TYPE2"}), names(s["protection"]["allowed"]));
    EXPECT_EQ("READ-AHEAD", text(s["readPolicy"]["default"]));
    EXPECT_EQ((Names{"NO-READ-AHEAD", "READ-AHEAD"}), names(s["readPolicy"]["allowed"]));
    EXPECT_EQ("CACHED-IO", text(s["ioCachePolicy"]["default"]));
    EXPECT_EQ((Names{"DIRECT-IO", "CACHED-IO"}), names(s["ioCachePolicy"]["allowed"]));
    EXPECT_EQ("UNCHANGED", text(s["diskCachePolicy"]["default"]));
    EXPECT_EQ((Names{"UNCHANGED", "ENABLED", "DISABLED"}), names(s["diskCachePolicy"]["allowed"]));
    EXPECT_EQ((Names{"READ-WRITE", "READ-ONLY"}), names(s["accessPolicy"]["allowed"]));
    EXPECT_EQ((Names{"SHARED", "EXCLUSIVE"}), names(s["clusterAccess"]["allowed"]));
    EXPECT_EQ((Names{"DEFAULT", "DISABLED", "ENABLED", "FORCED-512e"}), names(s["emulation"]["allowed"]));
    // The default of this policy is itself a list, unlike the other defaults, so it is read with
    // names() and not text().
    EXPECT_EQ((Names{"DEFAULT"}), names(s["powerSavingPolicy"]["default"]));
    EXPECT_EQ((Names{"DEFAULT"}), names(s["powerSavingPolicy"]["allowed"]));
}

// The two conditions cut different things. Without cache memory the read and I/O policies drop to
// one name each and the stripes stay; software RAID keeps both read policies but loses CACHED-IO
// and offers only 64KB, although the record's range still spans codes 3 to 11. The last case is
// the control with neither.
TEST(DriveGroupSettings, WithoutCacheMemoryOrAsSoftwareRaid)
{
    struct Case {
        bool noCache;
        bool softwareRaid;
        Names read;
        Names io;
        std::string stripes;
    };
    for (const Case& c :
         {Case{true, false, {"NO-READ-AHEAD"}, {"DIRECT-IO"}, "4KB 8KB 16KB 32KB 64KB 128KB 256KB 512KB 1MB"},
          Case{false, true, {"NO-READ-AHEAD", "READ-AHEAD"}, {"DIRECT-IO"}, "64KB"},
          Case{false,
               false,
               {"NO-READ-AHEAD", "READ-AHEAD"},
               {"DIRECT-IO", "CACHED-IO"},
               "4KB 8KB 16KB 32KB 64KB 128KB 256KB 512KB 1MB"}}) {
        Records records;
        if (c.softwareRaid) {
            records.softwareRaid();
        }
        const json::Object s = records.settings("BK", c.noCache);
        EXPECT_EQ(c.read, names(s["readPolicy"]["allowed"])) << c.noCache << c.softwareRaid;
        EXPECT_EQ(c.io, names(s["ioCachePolicy"]["allowed"])) << c.noCache << c.softwareRaid;
        EXPECT_EQ(c.stripes, sizes(s["stripeSize"]["allowed"])) << c.noCache << c.softwareRaid;
    }
}

TEST(DriveGroupSettings, OtherGenerations)
{
    Records records;
    // Code 9 would be 256 KB, so the expected 64 below proves the field was not used.
    records.defaults().set(mfc::kStripeSize, 9); // ignored outside BK
    records.defaults().set(mfc::kReadAhead, 1);  // ignored outside BK
    const json::Object gx2 = records.settings("GX2");
    // BK has 13 members, as the list in BrimlokWithCacheMemory shows.
    EXPECT_EQ(10u, gx2.Size());
    EXPECT_EQ(64, gx2["stripeSize"]["default"]["value"].CastTo<json::Number>().Value());
    EXPECT_EQ("NO-READ-AHEAD", text(gx2["readPolicy"]["default"]));
    EXPECT_EQ("DISABLED", text(gx2["diskCachePolicy"]["default"]));
    EXPECT_EQ((Names{"DISABLED"}), names(gx2["diskCachePolicy"]["allowed"]));
    EXPECT_EQ((Names{"DIRECT-IO"}), names(gx2["ioCachePolicy"]["allowed"]));

    // The GX vocabulary offers one name per policy; the write-back default
    // it lacks becomes write-through.
    records.info().set(ci::kLdOperationsWritePolicy, 1);
    // With W, A and M12 set and M14 clear, the BK rules would give WB as default and allow all
    // three policies, so the lone WRITE-THRU below comes from the vocabulary.
    records.info().set(ci::kAdapterOperationsEnergyPack, 1);
    records.defaults().set(mfc::kWriteBack, 1);
    // Set so that the DIRECT-IO default below shows the record's cached I/O request giving way
    // too.
    records.defaults().set(mfc::kCachedIo, 1);
    const json::Object gx3 = records.settings("GX3");
    EXPECT_EQ((Names{"NONE"}), names(gx3["initialization"]["allowed"]));
    EXPECT_EQ((Names{"NONE"}), names(gx3["encryption"]["allowed"]));
    EXPECT_EQ((Names{"NONE", "TYPE2"}), names(gx3["protection"]["allowed"]));
    EXPECT_EQ((Names{"NO-READ-AHEAD"}), names(gx3["readPolicy"]["allowed"]));
    EXPECT_EQ("WRITE-THRU", text(gx3["writePolicy"]["default"]));
    EXPECT_EQ((Names{"WRITE-THRU"}), names(gx3["writePolicy"]["allowed"]));
    EXPECT_EQ("DIRECT-IO", text(gx3["ioCachePolicy"]["default"]));
    EXPECT_EQ((Names{"READ-WRITE"}), names(gx3["accessPolicy"]["allowed"]));
    const json::Object& diskCache = gx3["diskCachePolicy"];
    EXPECT_EQ("DISABLED", text(diskCache["default"]));
    // Here the allowed member is left out altogether, whereas GX2 gives a list with the one name
    // DISABLED.
    EXPECT_EQ(diskCache.end(), diskCache.Find("allowed"));
}

// Codes 0 to 16 have a size, from 0KB and 1KB up to 32MB. Codes above 16 are left out of the
// allowed list and give 0 as a default.
TEST(DriveGroupSettings, StripeCodesOutsideTheRangeOfSizes)
{
    struct Case {
        int smallest;
        int largest;
        int defaultCode;
        double defaultValue;
        // Empty means that the allowed member must be absent, not present with an empty list.
        std::string allowed;
    };
    // The range 12 to 11 is reversed and yields nothing; 15 to 255 stops after code 16, giving
    // 16MB and 32MB; 16 to 20 keeps only 32MB. The defaults 17 and 40 lie past the last size and
    // become 0, while 7 stays 64 even when it is outside the allowed range.
    for (const Case& c : {Case{12, 11, 7, 64, ""}, Case{15, 255, 7, 64, "16MB 32MB"},
                          Case{16, 20, 17, 0, "32MB"}, Case{0, 1, 40, 0, "0KB 1KB"}}) {
        Records records;
        records.info().set(ci::kStripeSizeOperationsMin, c.smallest);
        records.info().set(ci::kStripeSizeOperationsMax, c.largest);
        records.defaults().set(mfc::kStripeSize, c.defaultCode);
        const json::Object stripe = records.settings("BK")["stripeSize"];
        EXPECT_EQ(c.defaultValue, stripe["default"]["value"].CastTo<json::Number>().Value()) << c.defaultCode;
        EXPECT_EQ(c.allowed.empty(), stripe.Find("allowed") == stripe.end()) << c.smallest;
        // The list is read only when one is expected, because the reversed range leaves no member
        // to look up.
        if (!c.allowed.empty()) {
            EXPECT_EQ(c.allowed, sizes(stripe["allowed"])) << c.smallest;
        }
    }
}

} // namespace
