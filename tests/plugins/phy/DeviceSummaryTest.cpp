// The devices of a controller sorted by kind, from hand-built device lists and
// drive records: the kind table, the reference enclosure and the partner
// rule, backplanes with and without disks (the probe stands in for the
// enclosure's disk list), and the list given back on every way out.
#include "PhyCommandTable.h"

#include "plugins/model/DeviceSummary.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using plugins::model::DeviceSummary;
using Ids = std::vector<std::uint16_t>;

constexpr std::uint16_t NONE = 0xFFFF;

class DeviceSummaryTest : public ::testing::Test {
protected:
    void SetUp() override { phytest::state() = phytest::PhyCommandState(); }

    void device(std::uint16_t id, std::uint8_t type, std::uint16_t enclosure = NONE,
                std::uint16_t partner = NONE)
    {
        phytest::state().devices.push_back({id, type});
        phytest::state().drives[id] = {enclosure, partner};
    }

    int summarise(DeviceSummary& summary)
    {
        const int status = plugins::model::summariseDevices(
            *phytest::phyCommandTable(), plugins::ids::Controller(0), "0", "session",
            [this](plugins::ids::Enclosure backplane) {
                return m_backplanesWithDisks.count(backplane.value()) != 0;
            },
            summary);
        EXPECT_EQ(phytest::state().listsHandedOut, phytest::state().listsFreed)
            << "the list was not given back";
        return status;
    }

    std::set<std::uint16_t> m_backplanesWithDisks;
};

TEST_F(DeviceSummaryTest, EveryKindGoesToItsList)
{
    device(8, 0, 252);
    device(40, 1);
    device(41, 5);
    device(9, 0, 252);
    for (std::uint8_t other : {2, 3, 4, 6, 12, 14, 30}) {
        device(static_cast<std::uint16_t>(100 + other), other);
    }
    device(43, 31);
    device(44, 31);
    device(252, 13, 252);
    m_backplanesWithDisks = {43};
    DeviceSummary summary;
    ASSERT_EQ(0, summarise(summary));
    EXPECT_EQ((Ids{8, 9}), summary.disks);
    EXPECT_EQ((Ids{40}), summary.tapeDrives);
    EXPECT_EQ((Ids{41}), summary.cdRoms);
    EXPECT_EQ((Ids{43}), summary.backplanes);
    EXPECT_EQ((Ids{252}), summary.enclosures);
    // Tape drives, CD-ROM drives, backplanes and other kinds need no drive record.
    for (std::uint16_t id : phytest::state().drivesRead) {
        EXPECT_TRUE(id == 8 || id == 9 || id == 252) << id;
    }
}

TEST_F(DeviceSummaryTest, PartneredEnclosuresMatchTheEnclosureOfTheLastDiskBeforeThem)
{
    device(252, 13, 252);      // no partner: always listed
    device(253, 13, 253, 254); // partner; before any disk the reference is the first disk's enclosure, 254
    device(254, 13, 254, 253);
    device(8, 0, 254);
    device(255, 13, 253, 256); // the last disk before it lies in 254
    device(9, 0, 253);
    device(256, 13, 253, 255); // the last disk before it lies in 253
    DeviceSummary summary;
    ASSERT_EQ(0, summarise(summary));
    EXPECT_EQ((Ids{252, 254, 256}), summary.enclosures);
    EXPECT_EQ((Ids{8, 9}), summary.disks);
}

TEST_F(DeviceSummaryTest, WithoutDisksTheFirstPartneredEnclosureIsTheReference)
{
    device(252, 13, 252);
    device(253, 13, 253, 254);
    device(254, 13, 254, 253);
    DeviceSummary summary;
    ASSERT_EQ(0, summarise(summary));
    EXPECT_EQ((Ids{252, 253}), summary.enclosures);
}

TEST_F(DeviceSummaryTest, DisksOutsideAnyEnclosure)
{
    device(8, 0);
    device(9, 0);
    device(253, 13, 253, 254); // the reference stays "none": a partnered enclosure does not match
    DeviceSummary summary;
    ASSERT_EQ(0, summarise(summary));
    EXPECT_EQ((Ids{8, 9}), summary.disks);
    EXPECT_TRUE(summary.enclosures.empty());
}

TEST_F(DeviceSummaryTest, BackplanesAreListedOnlyWithDisks)
{
    device(60, 31);
    device(61, 31);
    device(62, 31);
    m_backplanesWithDisks = {61};
    DeviceSummary summary;
    ASSERT_EQ(0, summarise(summary));
    EXPECT_EQ((Ids{61}), summary.backplanes);
}

TEST_F(DeviceSummaryTest, AnEmptyList)
{
    DeviceSummary summary;
    ASSERT_EQ(0, summarise(summary));
    EXPECT_TRUE(summary.disks.empty() && summary.enclosures.empty() && summary.backplanes.empty() &&
                summary.tapeDrives.empty() && summary.cdRoms.empty());
    EXPECT_EQ(1, phytest::state().listsFreed);
}

TEST_F(DeviceSummaryTest, FailedReadsAnswerTheirStatusAndGiveTheListBack)
{
    device(8, 0, 252);
    device(9, 0, 252);
    device(10, 0, 252);
    device(11, 0, 252);
    phytest::state().driveFailures[10] = 3; // the third disk
    DeviceSummary summary;
    EXPECT_EQ(3, summarise(summary));
    EXPECT_EQ(1, phytest::state().listsFreed);

    phytest::state() = phytest::PhyCommandState();
    device(252, 13, 252);
    phytest::state().driveFailures[252] = 12; // an enclosure's record
    DeviceSummary second;
    EXPECT_EQ(12, summarise(second));

    phytest::state() = phytest::PhyCommandState();
    phytest::state().failures["getPhysicalDevicesList"] = 4;
    DeviceSummary third;
    EXPECT_EQ(4, summarise(third));
    EXPECT_TRUE(phytest::state().drivesRead.empty());
}

} // namespace
