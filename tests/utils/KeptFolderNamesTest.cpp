// The sub-folders of a folder, kept between reads until the folder changes.
#include "utils/KeptFolderNames.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <ctime>
#include <set>
#include <string>

namespace fs = boost::filesystem;

namespace {

// Every test gets a folder of its own with a unique name and one sub-folder, en-US, and the folder
// is deleted afterwards.
class KeptFolderNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / fs::unique_path("kept-folder-%%%%-%%%%");
        fs::create_directories(m_folder / "en-US");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string folder() const { return m_folder.string(); }
    std::string path(const char* name) const { return (m_folder / name).string(); }
    // Adding or removing a sub-folder moves the folder's own time to the present. Setting the time
    // after such a change lets a test hide or show it without sleeping.
    void setChanged(std::time_t when) const { fs::last_write_time(m_folder, when); }

    fs::path m_folder;
};

TEST_F(KeptFolderNamesTest, AChangedFolderIsReadAgain)
{
    utils::KeptFolderNames names(folder());
    // A time well in the past lets the read be kept; a folder changed just now is treated
    // differently, as the next test shows.
    const std::time_t hourAgo = std::time(nullptr) - 3600;
    setChanged(hourAgo);
    EXPECT_EQ(names.paths(), (std::set<std::string>{path("en-US")}));
    // Kept: a change that leaves the folder's time as it was goes unseen.
    fs::create_directory(m_folder / "de-DE");
    setChanged(hourAgo);
    EXPECT_EQ(names.paths(), (std::set<std::string>{path("en-US")}));

    // One second's difference is enough for the folder to be read again.
    setChanged(hourAgo + 1);
    EXPECT_EQ(names.paths(), (std::set<std::string>{path("de-DE"), path("en-US")}));

    fs::remove(m_folder / "en-US");
    setChanged(std::time(nullptr) - 900);
    EXPECT_EQ(names.paths(), (std::set<std::string>{path("de-DE")}));
}

TEST_F(KeptFolderNamesTest, AReadOfAFolderJustChangedIsNotKept)
{
    // The second argument is set to 3600 seconds, so a folder dated now counts as just changed,
    // and the second read finds fr-FR although the time is the same.
    utils::KeptFolderNames names(folder(), 3600);
    const std::time_t now = std::time(nullptr);
    setChanged(now);
    EXPECT_EQ(names.paths(), (std::set<std::string>{path("en-US")}));
    // A second change that leaves the time as it was.
    fs::create_directory(m_folder / "fr-FR");
    setChanged(now);
    EXPECT_EQ(names.paths(), (std::set<std::string>{path("en-US"), path("fr-FR")}));
}

TEST_F(KeptFolderNamesTest, AMissingFolderGivesNoneEachTime)
{
    utils::KeptFolderNames names(path("absent"));
    EXPECT_TRUE(names.paths().empty());
    // The empty answer for the missing folder must not stick: once the folder exists, the same
    // object lists its content.
    fs::create_directories(m_folder / "absent" / "ja-JP");
    EXPECT_EQ(names.paths(), (std::set<std::string>{path("absent") + "/ja-JP"}));
}

} // namespace
