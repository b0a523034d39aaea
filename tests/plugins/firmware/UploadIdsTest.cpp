// Upload ids on a temporary firmware folder: each id is handed out once for
// the life of the install, whatever the folder still holds, a restart (the
// store keeps nothing in memory) or the end of the ten digits.
#include "launcher/UploadImageStore.h"
#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/UploadRecords.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class UploadIds : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/upload-ids-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_root = dir;
        m_folder = m_root + "/fw";
        m_idFile = m_root + "/last-upload-id";
    }
    void TearDown() override { std::system(("rm -rf '" + m_root + "'").c_str()); }

    // The id of a new upload, "" when it was refused.
    std::string store()
    {
        const std::string image = "BKFW-IMAGE";
        std::string path;
        if (!launcher::storeUploadedImage(m_folder, m_idFile, image.data(), image.size(), path)) {
            return std::string();
        }
        return path.substr(path.rfind('/') + 1);
    }
    void writeIdFile(const std::string& text) const { std::ofstream(m_idFile) << text; }
    std::string idFile() const
    {
        std::ifstream in(m_idFile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string m_root;
    std::string m_folder;
    std::string m_idFile;
};

// The fault this holds: the next id was taken from what the folder held, so
// once the uploads had gone (flashed, or past upload_retention) a restart
// handed out the first id again, and an earlier client's id named a later
// client's image.
TEST_F(UploadIds, AnIdIsNeverHandedOutAgainOnceItsUploadHasGone)
{
    EXPECT_EQ("0000000001", store());
    EXPECT_EQ("0000000001\n", idFile());
    plugins::support::removeUpload(m_folder, "0000000001");
    EXPECT_EQ("0000000002", store());
    plugins::support::removeUpload(m_folder, "0000000002");
    EXPECT_EQ("0000000003", store());
}

TEST_F(UploadIds, TheNextIdIsAboveTheKeptOneAndEveryStoredOne)
{
    const struct {
        const char* name;
        const char* kept;     // the id file's text, null: none
        const char* storedId; // an upload already under the folder, null: none
        const char* next;     // "": refused
    } cases[] = {
        {"a kept id", "0000000041\n", nullptr, "0000000042"},
        {"an image above the kept id", "0000000041\n", "0000000100", "0000000101"},
        {"images from before the id file", nullptr, "0000000100", "0000000101"},
        // Never wrapped round to the first id again.
        {"the last id used", "9999999999\n", nullptr, ""},
        // An id file that cannot be read is no reason to start again.
        {"an id file of no id", "garbage\n", nullptr, ""},
        {"an id file cut", "00000000", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::system(("rm -rf '" + m_folder + "' '" + m_idFile + "'").c_str());
        if (c.kept != nullptr) {
            writeIdFile(c.kept);
        }
        if (c.storedId != nullptr) {
            ASSERT_EQ(plugins::support::UploadStore::Stored,
                      plugins::support::storeUpload(m_folder, c.storedId, "BKFW", 4,
                                                    plugins::support::uploadClock()));
        }
        EXPECT_EQ(c.next, store());
        if (std::string(c.next).empty()) {
            EXPECT_EQ(c.kept == nullptr ? "" : c.kept, idFile()) << "the id file is left as it was";
        } else {
            EXPECT_EQ(std::string(c.next) + "\n", idFile());
        }
    }
}

} // namespace
