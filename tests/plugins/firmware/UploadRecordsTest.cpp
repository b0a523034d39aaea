// The life of an uploaded image on a temporary firmware folder: a store
// names the image only when it is whole and records it, a flash's check
// tells the recorded image from a cut, changed, unrecorded or expired one,
// and the sweeps remove what an interrupted upload left (at start) and what
// outlived its time (always), never a live upload.
#include "plugins/support/UploadRecords.h"
#include "plugins/support/FirmwareFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace plugins::support;

// The present: an unrecorded image is judged by its file's own time.
const std::int64_t NOW = uploadClock();
const std::int64_t DAY = 86400;

class UploadRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/upload-records-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_folder = std::string(dir) + "/fw";
    }
    void TearDown() override
    {
        std::system(("rm -rf '" + m_folder.substr(0, m_folder.rfind('/')) + "'").c_str());
    }

    static bool exists(const std::string& path)
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }
    static void write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string image(const std::string& id) const { return firmwareFilePath(m_folder, id); }
    std::string record(const std::string& id) const { return m_folder + "/.records/" + id; }
    UploadCheck check(const std::string& id, const std::string& content, std::int64_t now = NOW) const
    {
        return checkUpload(m_folder, id, reinterpret_cast<const std::uint8_t*>(content.data()),
                           content.size(), now, DAY);
    }
    UploadStore store(const std::string& id, const std::string& content, std::int64_t time = NOW) const
    {
        return storeUpload(m_folder, id, content.data(), content.size(), time);
    }

    std::string m_folder;
};

TEST_F(UploadRecords, AStoredImageIsWholeUnderItsFinalNameAndChecksAgainstItsRecord)
{
    ASSERT_EQ(UploadStore::Stored, store("0000000017", "IMAGE-BYTES"));
    EXPECT_TRUE(exists(image("0000000017")));
    EXPECT_TRUE(exists(record("0000000017")));
    EXPECT_FALSE(exists(m_folder + "/.incoming/0000000017")) << "nothing is left where it was written";
    struct stat st {};
    ASSERT_EQ(0, ::lstat(image("0000000017").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);

    EXPECT_EQ(UploadCheck::Whole, check("0000000017", "IMAGE-BYTES"));
    EXPECT_EQ(UploadCheck::Differs, check("0000000017", "IMAGE-BY")) << "cut";
    EXPECT_EQ(UploadCheck::Differs, check("0000000017", "IMAGE-BYTEZ")) << "changed";
    EXPECT_EQ(UploadCheck::Whole, check("0000000017", "IMAGE-BYTES", NOW + DAY));
    EXPECT_EQ(UploadCheck::Expired, check("0000000017", "IMAGE-BYTES", NOW + DAY + 1));
    EXPECT_EQ(UploadCheck::NoRecord, check("0000000027", "IMAGE-BYTES"));
    write(record("0000000017"), "11 not-a-digest\n");
    EXPECT_EQ(UploadCheck::NoRecord, check("0000000017", "IMAGE-BYTES")) << "an unreadable record";

    removeUpload(m_folder, "0000000017");
    EXPECT_FALSE(exists(image("0000000017")));
    EXPECT_FALSE(exists(record("0000000017")));
}

// A file already under the id is neither replaced nor given a new record.
TEST_F(UploadRecords, AnIdTakenIsLeftAsItIs)
{
    ASSERT_EQ(UploadStore::Stored, store("0000000005", "FIRST"));
    EXPECT_EQ(UploadStore::Taken, store("0000000005", "SECOND-IMAGE"));
    EXPECT_EQ(UploadCheck::Whole, check("0000000005", "FIRST"));
}

// What an upload killed in the middle leaves: a file where it was being
// written, a record whose image never took its name, an image without a
// record (one an earlier version wrote in place, perhaps cut). The sweep at
// start removes each; while the server runs they may be an upload in
// progress and stay. A whole upload stays in both.
TEST_F(UploadRecords, TheSweepAtStartRemovesWhatAnInterruptedUploadLeft)
{
    ASSERT_EQ(UploadStore::Stored, store("0000000001", "WHOLE"));
    ASSERT_EQ(UploadStore::Stored, store("0000000002", "NAMED-BUT-UNRECORDED"));
    ::unlink(record("0000000002").c_str());
    ASSERT_EQ(UploadStore::Stored, store("0000000003", "RECORDED-BUT-UNNAMED"));
    ::unlink(image("0000000003").c_str());
    write(m_folder + "/.incoming/0000000004", "HALF");

    EXPECT_EQ(0u, sweepUploads(m_folder, NOW, DAY, false));
    EXPECT_TRUE(exists(image("0000000002")));
    EXPECT_TRUE(exists(record("0000000003")));
    EXPECT_TRUE(exists(m_folder + "/.incoming/0000000004"));

    EXPECT_EQ(3u, sweepUploads(m_folder, NOW, DAY, true));
    EXPECT_FALSE(exists(image("0000000002")));
    EXPECT_FALSE(exists(record("0000000003")));
    EXPECT_FALSE(exists(m_folder + "/.incoming/0000000004"));
    EXPECT_EQ(UploadCheck::Whole, check("0000000001", "WHOLE"));
}

// Uploads never flashed go once older than the retention, by their record's
// time (an unrecorded image by its own), at start and while running alike.
TEST_F(UploadRecords, UploadsOlderThanTheRetentionAreRemoved)
{
    ASSERT_EQ(UploadStore::Stored, store("0000000011", "OLD", NOW - DAY - 1));
    ASSERT_EQ(UploadStore::Stored, store("0000000012", "DUE", NOW - DAY));
    ASSERT_EQ(UploadStore::Stored, store("0000000013", "NEW", NOW));
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "at start" : "while running");
        EXPECT_EQ(atStart ? 0u : 1u, sweepUploads(m_folder, NOW, DAY, atStart));
        EXPECT_FALSE(exists(image("0000000011")));
        EXPECT_FALSE(exists(record("0000000011")));
        EXPECT_EQ(UploadCheck::Whole, check("0000000012", "DUE"));
        EXPECT_EQ(UploadCheck::Whole, check("0000000013", "NEW"));
    }
    EXPECT_EQ(1u, sweepUploads(m_folder, NOW + 1, DAY, false)) << "the due one, a second later";
    EXPECT_FALSE(exists(image("0000000012")));
}

// A clock set back after an upload would make it look younger than it is
// for as long as the step: such an upload is past its time, in the flash's
// check and in both sweeps, however small the step.
TEST_F(UploadRecords, AClockSetBackNeverKeepsAnUploadFresh)
{
    for (const std::int64_t back : {std::int64_t{1}, DAY, 30 * DAY}) {
        SCOPED_TRACE(back);
        ASSERT_EQ(UploadStore::Stored, store("0000000021", "IMAGE", NOW));
        EXPECT_EQ(UploadCheck::Expired, check("0000000021", "IMAGE", NOW - back));
        EXPECT_EQ(UploadCheck::Whole, check("0000000021", "IMAGE", NOW));
        EXPECT_EQ(1u, sweepUploads(m_folder, NOW - back, DAY, false));
        EXPECT_FALSE(exists(image("0000000021")));
        EXPECT_FALSE(exists(record("0000000021")));
    }
}

// The image of a failed or forwarded upload goes with its record when it
// lies where the step stores it; any other file alone.
TEST_F(UploadRecords, AStoredImageIsRemovedWithItsRecord)
{
    const std::string folder = firmwareFolder();
    ASSERT_EQ(UploadStore::Stored, storeUpload(folder, "0000000041", "IMAGE", 5, NOW));
    EXPECT_TRUE(removeStoredImage(firmwareFilePath(folder, "0000000041")));
    EXPECT_FALSE(exists(firmwareFilePath(folder, "0000000041")));
    EXPECT_FALSE(exists(folder + "/.records/0000000041"));

    ASSERT_EQ(UploadStore::Stored, store("0000000042", "ELSEWHERE"));
    EXPECT_TRUE(removeStoredImage(image("0000000042"))) << "not in the configured folder";
    EXPECT_TRUE(exists(record("0000000042"))) << "its record is no record of the configured folder";
    EXPECT_FALSE(removeStoredImage(image("0000000042")));
}

} // namespace
