// The dynamic-disk test: the partition table read from the first sectors.
#include "utils/DiskProperty.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace utils {

namespace {

// AF9B60A0-1431-4F62-BC68-3311714A69AD as stored on disk (first three fields
// little-endian).
const unsigned char LDM_DATA_GUID[16] = {0xA0, 0x60, 0x9B, 0xAF, 0x31, 0x14, 0x62, 0x4F,
                                         0xBC, 0x68, 0x33, 0x11, 0x71, 0x4A, 0x69, 0xAD};
const unsigned char MBR_LDM_TYPE = 0x42;
// This type in the MBR says that the real partition table is a GPT.
const unsigned char MBR_GPT_PROTECTIVE = 0xEE;
// Together with the entry size limit of 4096 bytes this caps the entry buffer at 16 MiB, whatever
// the header claims.
const std::uint32_t MAX_GPT_ENTRIES = 4096;

// Starts at the last, most significant byte: 02 01 gives 0x0102, which is 258.
std::uint64_t little(const unsigned char* p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// pread may deliver less than asked, so it is repeated until the buffer is full. An error or the
// end of the file first gives false.
bool readAt(int fd, std::uint64_t offset, std::vector<unsigned char>& buffer)
{
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n =
            ::pread(fd, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool gptHasLdmPartition(int fd)
{
    // The GPT header lies in the second sector, so its byte offset equals the sector size; both
    // common sizes are tried.
    for (std::uint64_t sector : {512u, 4096u}) {
        std::vector<unsigned char> header(92);
        if (!readAt(fd, sector, header) || std::memcmp(header.data(), "EFI PART", 8) != 0) {
            continue;
        }
        const std::uint64_t entriesLba = little(&header[72], 8);
        const std::uint64_t count = little(&header[80], 4);
        const std::uint64_t size = little(&header[84], 4);
        // The lower limit also keeps the 16-byte comparison below inside each entry.
        if (size < 128 || size > 4096 || count > MAX_GPT_ENTRIES) {
            return false;
        }
        std::vector<unsigned char> entries(static_cast<std::size_t>(count * size));
        // The header gives the position in sectors: sector 2 of 512 bytes is offset 1024.
        if (!readAt(fd, entriesLba * sector, entries)) {
            return false;
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            // An entry begins with its type GUID.
            if (std::memcmp(&entries[static_cast<std::size_t>(i * size)], LDM_DATA_GUID, 16) == 0) {
                return true;
            }
        }
        return false;
    }
    return false;
}

} // namespace

bool isDiskDynamic(const std::string& devicePath)
{
    const int fd = ::open(devicePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool dynamic = false;
    std::vector<unsigned char> mbr(512);
    // The last two bytes of the sector are the boot signature; without it the table is not read.
    if (readAt(fd, 0, mbr) && mbr[510] == 0x55 && mbr[511] == 0xAA) {
        bool protective = false;
        for (int i = 0; i < 4; ++i) {
            // Four 16-byte entries start at 446 with the type at their fifth byte, so the second
            // entry's type is at 466.
            const unsigned char type = mbr[446 + 16 * i + 4];
            dynamic = dynamic || type == MBR_LDM_TYPE;
            protective = protective || type == MBR_GPT_PROTECTIVE;
        }
        // The GPT is read only when the MBR points to one and has not already settled the answer.
        if (!dynamic && protective) {
            dynamic = gptHasLdmPartition(fd);
        }
    }
    ::close(fd);
    return dynamic;
}

} // namespace utils
