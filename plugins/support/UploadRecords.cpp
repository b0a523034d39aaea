/*
 * Keeps each uploaded image and a one-line record of its size, digest and time as a pair of files
 * sharing the upload's id as their name. storeUpload stages the bytes, links them to the final
 * name and then writes the record; checkUpload later holds an image already in memory against that
 * record, and the remove and sweep functions delete the pair. All state lies in the file system
 * and no lock is taken here, so concurrent calls rely on the order of the steps and on a link
 * refusing a name that exists.
 */
#include "plugins/support/UploadRecords.h"

#include "plugins/support/FirmwareFiles.h"
#include "utils/AtomicFile.h"
#include "utils/Folders.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <vector>

namespace plugins {
namespace support {

namespace {

// Neither name is a digit, so the sweep over the image folders never walks into these two.
const char* const INCOMING = "/.incoming";
const char* const RECORDS = "/.records";
// The sweep visits "0" to "9" and no other image folder, so it has to agree with where
// firmwareFilePath puts an image.
const int SUB_FOLDERS = 10;
// "<bytes> <digest> <time>\n" with room to spare.
const std::uint64_t MAX_RECORD_BYTES = 128;

struct Record {
    std::uint64_t bytes = 0;
    std::uint64_t digest = 0;
    std::int64_t time = 0;
};

bool makeFolder(const std::string& folder)
{
    std::string error;
    if (utils::makeFolders(folder, 0750, error)) {
        return true;
    }
    utils::formatted_log_t(utils::ERROR, "cannot make the folder %1%") % error;
    return false;
}

std::string recordPath(const std::string& folder, const std::string& id)
{
    return folder + RECORDS + "/" + id;
}

// False stands for a missing file, one the reader refuses and a malformed line alike; `record` is
// then left untouched.
bool readRecord(const std::string& folder, const std::string& id, Record& record)
{
    std::string text;
    std::string error;
    if (utils::readRegularFile(recordPath(folder, id), MAX_RECORD_BYTES, text, error) !=
        utils::RegularFileStatus::Ok) {
        return false;
    }
    unsigned long long bytes = 0;
    unsigned long long digest = 0;
    long long time = 0;
    char end = 0;
    // The fourth conversion takes the character right after the time, so a line cut before its
    // newline is refused: "12 ab 17" without one converts only 3.
    if (std::sscanf(text.c_str(), "%llu %llx %lld%c", &bytes, &digest, &time, &end) != 4 || end != '\n') {
        return false;
    }
    record.bytes = bytes;
    record.digest = digest;
    record.time = time;
    return true;
}

bool writeAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        // An interrupted call wrote nothing, so the same range is tried again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as a failure too: with bytes still to write, going on could loop without
        // progress.
        if (written <= 0) {
            return false;
        }
        // A short write is normal: if 4 of 10 bytes were taken, the next round starts at the fifth
        // with 6 left.
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// The whole image, synced, under `path`, created anew.
bool writeSynced(const std::string& path, const char* data, std::size_t length)
{
    ::unlink(path.c_str());
    // The unlink above clears a leftover of an earlier attempt. O_EXCL then fails if another file
    // has appeared in between, so the bytes never go into a file this call did not create.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (fd < 0) {
        return false;
    }
    const bool written = writeAll(fd, data, length) && ::fsync(fd) == 0;
    // close is tested first so that the descriptor is released even after a failed write; its own
    // error counts because it can report a late write failure.
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

// The regular files directly in `folder`, by name.
std::vector<std::string> filesIn(const std::string& folder)
{
    // The names are gathered before the folder is closed and returned as a list, so callers delete
    // files only after the reading has ended.
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        // lstat does not follow a symbolic link, so a link is not listed and the sweep leaves it
        // alone.
        if (name != "." && name != ".." && ::lstat((folder + "/" + name).c_str(), &st) == 0 &&
            S_ISREG(st.st_mode)) {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

// False also covers a file that is already gone, so the sweep counts only what it removed itself.
bool removeFile(const std::string& path)
{
    if (::unlink(path.c_str()) == 0) {
        utils::formatted_log_t(utils::INFO, "upload file %1% removed") % path;
        return true;
    }
    return false;
}

// An upload of `time` is past `retention` at `now`; one whose time lies ahead
// of the clock (a clock set back since) is past too: its age cannot be told,
// and it is never kept fresh beyond its retention by the clock's step.
bool pastRetention(std::int64_t now, std::int64_t time, std::int64_t retention)
{
    // With a retention of 100, an upload of time 1000 is kept at 1100, where its age is exactly
    // 100, and is past at 1101 and at 999.
    return now < time || now - time > retention;
}

std::int64_t modified(const std::string& path)
{
    struct stat st {};
    // A file that cannot be examined gets time 0, the epoch, which makes it older than any
    // ordinary retention.
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : 0;
}

} // namespace

std::uint64_t imageDigest(const std::uint8_t* data, std::size_t length)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (std::size_t i = 0; i < length; ++i) {
        // The xor comes before the multiplication, and the product wraps modulo 2^64. Changing
        // either would make every record already on disk disagree with its image.
        hash ^= data[i];
        hash *= 1099511628211ULL;
    }
    return hash;
}

UploadStore storeUpload(const std::string& folder, const std::string& id, const char* data,
                        std::size_t length, std::int64_t now)
{
    const std::string image = firmwareFilePath(folder, id);
    // The folder is cut from the path itself, so the choice of sub-folder stays with
    // firmwareFilePath alone.
    const std::string subFolder = image.substr(0, image.rfind('/'));
    if (!makeFolder(folder + INCOMING) || !makeFolder(folder + RECORDS) || !makeFolder(subFolder)) {
        utils::formatted_log_t(utils::ERROR, "the firmware folder %1% cannot take uploads") % folder;
        return UploadStore::Failed;
    }
    struct stat st {};
    // This spares writing an image whose id is taken. A file that appears after the test is still
    // caught by the link below.
    if (::lstat(image.c_str(), &st) == 0) {
        return UploadStore::Taken;
    }
    const std::string incoming = folder + INCOMING + "/" + id;
    if (!writeSynced(incoming, data, length)) {
        utils::formatted_log_t(utils::ERROR, "cannot write the upload %1%") % incoming;
        return UploadStore::Failed;
    }
    // The final name, never over another file; the record follows, so an
    // image is whole before a record can vouch for it.
    if (::link(incoming.c_str(), image.c_str()) != 0) {
        // errno is kept before the unlink, which may overwrite it.
        const bool taken = errno == EEXIST;
        ::unlink(incoming.c_str());
        if (!taken) {
            utils::formatted_log_t(utils::ERROR, "cannot name the upload %1%") % image;
        }
        return taken ? UploadStore::Taken : UploadStore::Failed;
    }
    ::unlink(incoming.c_str());
    char line[MAX_RECORD_BYTES];
    // The longest line is 20 + 1 + 16 + 1 + 20 characters and the newline, 59 in all, so it fits
    // the buffer and the limit readRecord reads with.
    std::snprintf(line, sizeof(line), "%" PRIu64 " %016" PRIx64 " %" PRId64 "\n",
                  static_cast<std::uint64_t>(length),
                  imageDigest(reinterpret_cast<const std::uint8_t*>(data), length), now);
    std::string error;
    // An image without a record could not pass checkUpload but would keep its id taken, so a
    // failed record takes the image with it.
    if (!utils::replaceFileContents(recordPath(folder, id), line, S_IRUSR | S_IWUSR | S_IRGRP, error)) {
        utils::formatted_log_t(utils::ERROR, "cannot record the upload %1%: %2%") % image % error;
        ::unlink(image.c_str());
        return UploadStore::Failed;
    }
    return UploadStore::Stored;
}

// The answer is about the bytes handed in; the image file is not read again here. An image both
// changed and too old is reported as Differs, since the age is tested last.
UploadCheck checkUpload(const std::string& folder, const std::string& id, const std::uint8_t* image,
                        // The length, the time and the retention of one upload.
                        // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                        std::size_t length, std::int64_t now, std::int64_t retention)
{
    Record record;
    if (!readRecord(folder, id, record)) {
        utils::formatted_log_t(utils::ERROR, "upload %1% has no record of its upload") % id;
        return UploadCheck::NoRecord;
    }
    // The digest is computed only when the sizes agree.
    if (record.bytes != length || record.digest != imageDigest(image, length)) {
        utils::formatted_log_t(utils::ERROR,
                               "upload %1% holds %2% bytes, its upload wrote %3%: not flashed") %
            id % length % record.bytes;
        return UploadCheck::Differs;
    }
    if (pastRetention(now, record.time, retention)) {
        utils::formatted_log_t(utils::ERROR,
                               "upload %1% is older than upload_retention, or stored at a time ahead of the "
                               "clock: not flashed") %
            id;
        return UploadCheck::Expired;
    }
    return UploadCheck::Whole;
}

void removeUpload(const std::string& folder, const std::string& id)
{
    if (!removeFile(firmwareFilePath(folder, id))) {
        utils::formatted_log_t(utils::ERROR, "the uploaded file %1% could not be removed") %
            firmwareFilePath(folder, id);
    }
    ::unlink(recordPath(folder, id).c_str());
}

bool removeStoredImage(const std::string& path)
{
    const std::string id = path.substr(path.rfind('/') + 1);
    const std::string folder = firmwareFolder();
    // Only a path spelled exactly as firmwareFilePath builds it takes a record along; a file
    // elsewhere with the same name leaves that upload's record alone.
    if (isUploadId(id) && path == firmwareFilePath(folder, id)) {
        ::unlink(recordPath(folder, id).c_str());
    }
    return ::unlink(path.c_str()) == 0;
}

std::size_t sweepUploads(const std::string& folder, std::int64_t now, std::int64_t retention, bool atStart)
{
    std::size_t removed = 0;
    for (int n = 0; n < SUB_FOLDERS; ++n) {
        const std::string subFolder = folder + "/" + std::to_string(n);
        for (const std::string& id : filesIn(subFolder)) {
            const std::string image = subFolder + "/" + id;
            Record record;
            // A file whose name is no upload id counts as unrecorded, and no record is looked up
            // for it.
            const bool recorded = isUploadId(id) && readRecord(folder, id, record);
            const std::int64_t time = recorded ? record.time : modified(image);
            // An unrecorded image is judged by its file's time, which a
            // flash never takes.
            const bool past = recorded ? pastRetention(now, time, retention) : now - time > retention;
            // While the server runs, an unrecorded image may be one that storeUpload has linked
            // but not yet recorded, so it has to outlive the retention first; at start no such
            // upload can be under way.
            if ((!recorded && atStart) || past) {
                // An image and its record count as one removal.
                removed += removeFile(image) ? 1 : 0;
                ::unlink(recordPath(folder, id).c_str());
            }
        }
    }
    for (const std::string& id : filesIn(folder + RECORDS)) {
        struct stat st {};
        const std::string record = recordPath(folder, id);
        // A record whose image is gone is judged by the record file's own modification time, not
        // by the time written in it.
        if (isUploadId(id) && ::lstat(firmwareFilePath(folder, id).c_str(), &st) != 0 &&
            (atStart || now - modified(record) > retention)) {
            removed += removeFile(record) ? 1 : 0;
        }
    }
    if (atStart) {
        for (const std::string& name : filesIn(folder + INCOMING)) {
            removed += removeFile(folder + INCOMING + "/" + name) ? 1 : 0;
        }
        removed += utils::removeStaleTemporaries(folder + RECORDS);
    }
    return removed;
}

std::int64_t uploadRetention()
{
    return static_cast<std::int64_t>(utils::Preferences::get_instance()->get_upload_retention());
}

// The wall clock is needed because the times are stored and compared again after a restart, which
// a steady clock would not allow.
std::int64_t uploadClock()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::size_t sweepConfiguredUploads(bool atStart)
{
    return sweepUploads(firmwareFolder(), uploadClock(), uploadRetention(), atStart);
}

} // namespace support
} // namespace plugins
