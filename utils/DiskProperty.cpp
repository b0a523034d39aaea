/*
 * Adds up the space used by the mounted file systems of one disk. getDiskUsage reduces the name to
 * a device, gives up on dynamic disks, and collects the "major:minor" numbers of the disk and its
 * partitions from sysfs. These numbers are the key for picking lines of the mount table, whose
 * mount points go to m_space for their used bytes. The folders and the space source come in
 * through the constructor, so the same path can run on other data.
 */
#include "utils/DiskProperty.h"

#include "utils/Logger.h"
#include "utils/SystemFacts.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <set>
#include <sstream>
#include <vector>

namespace utils {

namespace {

// The trailing newline has to go because the numbers are compared as whole texts with the mount
// table. An unreadable file and an empty one both give an empty text.
std::string trimmedFile(const std::string& path)
{
    std::string text;
    if (!systemfacts::readTextFile(path, text)) {
        return std::string();
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// "major:minor" of the disk and of each of its partitions.
std::set<std::string> deviceNumbers(const std::string& diskFolder)
{
    std::set<std::string> numbers;
    const std::string disk = trimmedFile(diskFolder + "/dev");
    if (disk.empty()) {
        return numbers;
    }
    numbers.insert(disk);
    DIR* folder = ::opendir(diskFolder.c_str());
    // The disk's own number is kept, so a file system on the whole disk still counts.
    if (folder == nullptr) {
        return numbers;
    }
    while (dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::string diskEntry = diskFolder;
        diskEntry.append("/").append(name);
        struct stat info;
        // Only a partition's folder holds a file named "partition"; this tells sda1 from other
        // entries such as queue.
        if (::stat((diskEntry + "/partition").c_str(), &info) == 0) {
            const std::string number = trimmedFile(diskEntry + "/dev");
            if (!number.empty()) {
                numbers.insert(number);
            }
        }
    }
    ::closedir(folder);
    return numbers;
}

// A mountinfo path with its octal escapes (\040 for a blank) undone.
std::string unescapeMountPath(const std::string& text)
{
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A first digit of at most 3 keeps the value within one byte (\377 is 255). An incomplete
        // escape is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
            text[i + 2] >= '0' && text[i + 2] <= '7' && text[i + 3] >= '0' && text[i + 3] <= '7') {
            path +=
                static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            // The loop's own step passes the fourth character.
            i += 3;
        } else {
            path += text[i];
        }
    }
    return path;
}

} // namespace

DiskProperty* DiskProperty::get_instance()
{
    // Built on the first call and shared by later ones; callers must not delete it.
    static LinuxDiskProperty property;
    return &property;
}

bool StatvfsFileSystemSpace::usedBytes(const std::string& mountPoint, std::uint64_t& used)
{
    struct statvfs info;
    if (::statvfs(mountPoint.c_str(), &info) != 0) {
        return false;
    }
    // f_bfree includes blocks reserved for the superuser, so these do not count as used. With 1000
    // blocks, 400 free and 4096-byte fragments, 2457600 bytes are used.
    used = static_cast<std::uint64_t>(info.f_blocks - info.f_bfree) * info.f_frsize;
    return true;
}

// getDiskUsage calls through space without a test, so it must not be null.
LinuxDiskProperty::LinuxDiskProperty(std::string sysBlock, std::string mountInfo, std::string deviceFolder,
                                     std::shared_ptr<FileSystemSpace> space)
    : m_sysBlock(std::move(sysBlock)), m_mountInfo(std::move(mountInfo)),
      m_deviceFolder(std::move(deviceFolder)), m_space(std::move(space))
{
}

std::string LinuxDiskProperty::deviceOf(const std::string& name)
{
    if (name.size() <= 5) {
        return std::string();
    }
    std::string device = name.substr(5);
    // The name is appended to folder paths, and a slash or a dot name would lead to a different
    // folder.
    if (device.find('/') != std::string::npos || device == "." || device == "..") {
        return std::string();
    }
    return device;
}

std::uint32_t LinuxDiskProperty::getDiskUsage(const std::string& name)
{
    LOG_FUNCTION_ENTRY();
    const std::string device = deviceOf(name);
    if (device.empty() || isDiskDynamic(m_deviceFolder + "/" + device)) {
        return 0;
    }
    const std::set<std::string> numbers = deviceNumbers(m_sysBlock + "/" + device);
    std::string mountTable;
    if (numbers.empty() || !systemfacts::readTextFile(m_mountInfo, mountTable)) {
        return 0;
    }
    std::istringstream mounts(mountTable);
    // mountinfo: id parent major:minor root mount-point ...; a device mounted
    // twice (bind mounts) counts once.
    std::set<std::string> counted;
    std::uint64_t total = 0;
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, number, root, mountPoint;
        if (!(fields >> id >> parent >> number >> root >> mountPoint)) {
            continue;
        }
        // The order matters: a number enters the counted set only after it has matched this disk.
        if (numbers.count(number) == 0 || !counted.insert(number).second) {
            continue;
        }
        std::uint64_t used = 0;
        if (m_space->usedBytes(unescapeMountPath(mountPoint), used)) {
            total += used;
        }
    }
    // Dividing the sum, not each part, loses less than 1 KB in total.
    return static_cast<std::uint32_t>((total / 1024) & 0xFFFFFFFFu);
}

} // namespace utils
