#pragma once

// Space used on an operating-system disk, for the flash-utilization resource.
//
//     std::uint32_t usedKB = utils::DiskProperty::get_instance()->getDiskUsage("/dev/sda");

#include "utility_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace utils {

class UTILITY_EXPORT DiskProperty {
public:
    static DiskProperty* get_instance();

    virtual ~DiskProperty() = default;
    // KB used by the file systems on the disk and its partitions (the low
    // 32 bits); 0 for a dynamic disk, a name that is not "/dev/" plus a plain
    // device name, or when nothing can be read.
    virtual std::uint32_t getDiskUsage(const std::string& name) = 0;
};

// The used bytes of a mounted file system; tests put fixed answers in place.
class UTILITY_EXPORT FileSystemSpace {
public:
    virtual ~FileSystemSpace() = default;
    virtual bool usedBytes(const std::string& mountPoint, std::uint64_t& used) = 0;
};

// statvfs: (blocks - free blocks) x fragment size.
class UTILITY_EXPORT StatvfsFileSystemSpace : public FileSystemSpace {
public:
    bool usedBytes(const std::string& mountPoint, std::uint64_t& used) override;
};

// The disk's partitions from sysfs, the mounted file systems from
// mountinfo (each device counted once, a file system on the whole disk too).
class UTILITY_EXPORT LinuxDiskProperty : public DiskProperty {
public:
    explicit LinuxDiskProperty(
        std::string sysBlock = "/sys/block", std::string mountInfo = "/proc/self/mountinfo",
        std::string deviceFolder = "/dev",
        std::shared_ptr<FileSystemSpace> space = std::make_shared<StatvfsFileSystemSpace>());

    std::uint32_t getDiskUsage(const std::string& name) override;

    // The device name of a disk name ("/dev/sda" -> "sda"); empty when what
    // follows the five-character prefix is not a plain device name.
    static std::string deviceOf(const std::string& name);

private:
    std::string m_sysBlock;
    std::string m_mountInfo;
    std::string m_deviceFolder;
    std::shared_ptr<FileSystemSpace> m_space;
};

// True when the partition table of the disk image or device carries a
// logical-disk-manager partition: MBR type 0x42, or the GPT type
// AF9B60A0-1431-4F62-BC68-3311714A69AD. Unreadable: false.
UTILITY_EXPORT bool isDiskDynamic(const std::string& devicePath);

} // namespace utils
