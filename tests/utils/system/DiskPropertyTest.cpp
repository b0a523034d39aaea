/*
 * Checks how a disk's used kilobytes are added up from a sysfs-like block folder, a mount table
 * and a source of used bytes, and how partition tables reveal a dynamic disk. DiskTree lays out a
 * small fake system in a temporary folder, and property() reads it with whatever `space` the test
 * has set. The image builders produce MBR and GPT contents, used directly or as the fake device
 * file. The last test reads the real machine and is skipped where no suitable disk is mounted.
 */
#include "utils/DiskProperty.h"

#include "TestCommands.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// The 64-bit cast matters because products such as 60 * GiB do not fit in 32 bits.
const std::uint64_t GiB = std::uint64_t(1) << 30;

// Answers from a fixed table and records the mount points it is asked about, including those it
// does not know. An unknown one returns false and leaves `used` untouched, standing for a file
// system that cannot be read.
class FixedSpace : public utils::FileSystemSpace {
public:
    explicit FixedSpace(std::map<std::string, std::uint64_t> used) : m_used(std::move(used)) {}
    bool usedBytes(const std::string& mountPoint, std::uint64_t& used) override
    {
        asked.push_back(mountPoint);
        auto found = m_used.find(mountPoint);
        if (found == m_used.end()) {
            return false;
        }
        used = found->second;
        return true;
    }
    std::vector<std::string> asked;

private:
    std::map<std::string, std::uint64_t> m_used;
};

// A sysfs block folder with disk sdb (8:16), its partitions sdb1 (8:17) and
// sdb2 (8:18), and disk sdc (8:32) with a file system on the whole disk.
class DiskTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.write("block/sdb/dev", "8:16\n");
        tree.write("block/sdb/sdb1/partition", "1\n");
        tree.write("block/sdb/sdb1/dev", "8:17\n");
        tree.write("block/sdb/sdb2/partition", "2\n");
        tree.write("block/sdb/sdb2/dev", "8:18\n");
        tree.write("block/sdb/queue/dev", "9:99\n"); // no "partition" file: not a partition
        tree.write("block/sdc/dev", "8:32\n");
        // The third field is the device number that ties a mount to a `dev` file, and the fifth is
        // the mount point. A blank there is written as octal 040 and must be decoded to match the
        // table below. The malformed last line must not disturb the totals.
        tree.write("mountinfo",
                   "27 1 8:17 / /data rw,relatime - ext4 /dev/sdb1 rw\n"
                   "28 27 8:17 /export /srv/export rw,relatime - ext4 /dev/sdb1 rw\n" // bind mount
                   "29 1 8:18 / /mnt/with\\040blank rw - xfs /dev/sdb2 rw\n"
                   "30 1 8:32 / /whole rw - ext4 /dev/sdc rw\n"
                   "31 1 9:99 / /queue rw - ext4 /dev/x rw\n"
                   "broken line\n");
        // /whole ends 1023 bytes past 5 KB to show rounding down, and /queue is large enough to
        // spoil the sum for sdb if it were counted.
        space =
            std::make_shared<FixedSpace>(std::map<std::string, std::uint64_t>{{"/data", 60 * GiB},
                                                                              {"/srv/export", 60 * GiB},
                                                                              {"/mnt/with blank", 3 * 1024},
                                                                              {"/whole", 5 * 1024 + 1023},
                                                                              {"/queue", 1024 * GiB}});
    }

    // Built afresh on request, so a test must replace `space` before calling it. SetUp writes no
    // dev/sdb, so by default the disk has no partition table to read.
    utils::LinuxDiskProperty property()
    {
        return utils::LinuxDiskProperty(tree.file("block"), tree.file("mountinfo"), tree.file("dev"), space);
    }

    systemtest::TempFolder tree;
    std::shared_ptr<FixedSpace> space;
};

// Takes at most four types: entries of 16 bytes start at 446 with the type at byte 4, so the
// second type lands at 446 + 16 + 4 = 466. A fifth would fall beyond the signature at 510.
std::vector<unsigned char> mbrWithTypes(std::initializer_list<unsigned char> types)
{
    std::vector<unsigned char> image(64 * 512, 0);
    int i = 0;
    for (unsigned char type : types) {
        image[446 + 16 * i + 4] = type;
        ++i;
    }
    image[510] = 0x55;
    image[511] = 0xAA;
    return image;
}

// Lowest byte first: 128 in four bytes becomes 80 00 00 00. The image must already reach offset +
// bytes.
void putLittle(std::vector<unsigned char>& image, std::size_t offset, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        image[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// A GPT image with 128 entries of 128 bytes at LBA 2; entry 5 has `type`.
std::vector<unsigned char> gptWithType(const std::array<unsigned char, 16>& type, std::size_t sector = 512)
{
    std::vector<unsigned char> image = mbrWithTypes({0xEE});
    // Two sectors, the 16384-byte entry array and a spare sector. With 512-byte sectors that is
    // 17920 bytes, so the 32768-byte MBR image shrinks but keeps its first sector.
    image.resize(2 * sector + 128 * 128 + sector, 0);
    std::copy_n("EFI PART", 8, image.begin() + sector);
    // The header sits in the second sector; these fields give the first LBA of the entries, their
    // number and their size.
    putLittle(image, sector + 72, 2, 8);
    putLittle(image, sector + 80, 128, 4);
    putLittle(image, sector + 84, 128, 4);
    // The type is the first 16 bytes of an entry, so entry 5 puts it at 1024 + 640 = 1664 for
    // 512-byte sectors.
    std::copy(type.begin(), type.end(), image.begin() + 2 * sector + 5 * 128);
    return image;
}

// Type identifiers are stored with their first three groups low byte first and the rest as
// written, so 0FC63DAF below begins AF 3D C6 0F.
const std::array<unsigned char, 16> LDM_DATA{0xA0, 0x60, 0x9B, 0xAF, 0x31, 0x14, 0x62, 0x4F,
                                             0xBC, 0x68, 0x33, 0x11, 0x71, 0x4A, 0x69, 0xAD};
// 0FC63DAF-8483-4772-8E79-3D69D8477DE4, a Linux file system partition.
const std::array<unsigned char, 16> LINUX_DATA{0xAF, 0x3D, 0xC6, 0x0F, 0x83, 0x84, 0x72, 0x47,
                                               0x8E, 0x79, 0x3D, 0x69, 0xD8, 0x47, 0x7D, 0xE4};

} // namespace

TEST_F(DiskTree, SumsThePartitionsFileSystemsCountingEachDeviceOnce)
{
    // 60 GiB on sdb1 (mounted twice) and 3 KiB on sdb2.
    EXPECT_EQ(62914560u + 3u, property().getDiskUsage("/dev/sdb"));
    // The second mount of 8:17 must not even be queried; adding it would count the 60 GiB twice.
    EXPECT_EQ(0, std::count(space->asked.begin(), space->asked.end(), "/srv/export"));
    EXPECT_EQ(5u, property().getDiskUsage("/dev/sdc")); // whole-disk file system, whole KB
}

TEST_F(DiskTree, UsageIsTheLow32BitsOfTheKilobytes)
{
    // 4096 GiB is 2^32 KB, which wraps to 0, so only the extra 2048 bytes remain as 2.
    space = std::make_shared<FixedSpace>(std::map<std::string, std::uint64_t>{{"/whole", 4096 * GiB + 2048}});
    EXPECT_EQ(2u, property().getDiskUsage("/dev/sdc"));
}

TEST_F(DiskTree, NamesThatAreNoPlainDeviceGiveZero)
{
    // Following "/dev/sdb/../sdc" as a path would reach sdc and give 5, so a name with a further
    // slash has to be refused. sdz and queue are well formed but have no folder directly under
    // block.
    for (const char* name : {"/dev/", "/dev", "", "/dev/..", "/dev/.", "/dev/sdb/../sdc", "/dev/../sys/sdb",
                             "/dev/sdz", "/dev/queue"}) {
        EXPECT_EQ(0u, property().getDiskUsage(name)) << name;
    }
    EXPECT_EQ("sdb", utils::LinuxDiskProperty::deviceOf("/dev/sdb"));
    EXPECT_EQ("nvme0n1", utils::LinuxDiskProperty::deviceOf("/dev/nvme0n1"));
    EXPECT_EQ("", utils::LinuxDiskProperty::deviceOf("/dev/a/b"));
}

TEST_F(DiskTree, UnreadableFileSystemsContributeNothing)
{
    // Only /data is known, so the failed query for sdb2 adds nothing and the rest of the total
    // stands.
    space = std::make_shared<FixedSpace>(std::map<std::string, std::uint64_t>{{"/data", 4 * 1024}});
    EXPECT_EQ(4u, property().getDiskUsage("/dev/sdb"));
    utils::LinuxDiskProperty noMounts(tree.file("block"), tree.file("missing"), tree.file("dev"), space);
    EXPECT_EQ(0u, noMounts.getDiskUsage("/dev/sdb"));
}

TEST_F(DiskTree, DynamicDiskGivesZero)
{
    tree.writeBytes("dev/sdb", mbrWithTypes({0x83, 0x42}));
    EXPECT_EQ(0u, property().getDiskUsage("/dev/sdb"));
    // Same tree and mounts with the 0x42 entry replaced: the full sum returns, so the zero came
    // from the partition type.
    tree.writeBytes("dev/sdb", mbrWithTypes({0x83, 0x07}));
    EXPECT_EQ(62914563u, property().getDiskUsage("/dev/sdb"));
}

TEST(DynamicDisk, PartitionTableMarkers)
{
    systemtest::TempFolder folder;
    // The 4k case puts the GPT header at byte 4096, so looking only at 512 would miss it.
    // "no-signature" is filled with 0x42, matching in the type bytes but lacking 55 AA, and
    // "short" ends before the partition table.
    struct Case {
        const char* name;
        std::vector<unsigned char> image;
        bool dynamic;
    } cases[] = {
        {"mbr-ldm", mbrWithTypes({0x42}), true},
        {"mbr-ldm-fourth", mbrWithTypes({0x07, 0x83, 0x82, 0x42}), true},
        {"mbr-plain", mbrWithTypes({0x83, 0x82}), false},
        {"gpt-ldm", gptWithType(LDM_DATA), true},
        {"gpt-ldm-4k", gptWithType(LDM_DATA, 4096), true},
        {"gpt-linux", gptWithType(LINUX_DATA), false},
        {"no-signature", std::vector<unsigned char>(4096, 0x42), false},
        {"short", std::vector<unsigned char>(100, 0), false},
    };
    for (const Case& c : cases) {
        folder.writeBytes(c.name, c.image);
        EXPECT_EQ(c.dynamic, utils::isDiskDynamic(folder.file(c.name))) << c.name;
    }
    EXPECT_FALSE(utils::isDiskDynamic(folder.file("missing")));
}

TEST(DiskUsage, ThisMachinesMountedDisk)
{
    // The first disk in /sys/block with a mounted file system on it.
    std::set<std::string> mounted;
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, number;
        // The first two fields are read only to step over them to the device number, which has the
        // same form as a sysfs `dev` file.
        fields >> id >> parent >> number;
        mounted.insert(number);
    }
    std::string disk;
    if (DIR* folder = ::opendir("/sys/block")) {
        while (dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            std::ifstream dev("/sys/block/" + name + "/dev");
            std::string number;
            // Only a number belonging to the whole disk matches; a disk with just its partitions
            // mounted is passed over. The "." and ".." entries drop out because no number can be
            // read for them.
            if (name.compare(0, 4, "loop") != 0 && name.compare(0, 4, "zram") != 0 && (dev >> number) &&
                mounted.count(number)) {
                disk = name;
                break;
            }
        }
        ::closedir(folder);
    }
    if (disk.empty()) {
        GTEST_SKIP() << "no disk with a file system on the whole disk is mounted here";
    }
    // The real usage is not known in advance, so the check is only that something was counted.
    EXPECT_GT(utils::DiskProperty::get_instance()->getDiskUsage("/dev/" + disk), 0u) << disk;
}
