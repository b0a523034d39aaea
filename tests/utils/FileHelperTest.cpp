/*
 * Runs the folder searches and the file helpers against a small real folder tree, and the path
 * conversion against plain strings. The fixture builds the tree afresh before each of its tests,
 * so a test may delete or re-date files without disturbing the next. Missing files and folders are
 * tried beside the present ones, since some calls report them by a value, some ignore them and
 * some throw.
 */
#include "utils/FileHelper.h"
#include "utils/FileSearch.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace {

// A plugin-like folder: two files, a sub-folder and a link to a folder.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = testsupport::processHome().file("search");
        // The process home outlives a single test, so what an earlier test left must go before the
        // tree is built.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder + "/x");
        fs::create_directories(m_folder + "/en-US");
        std::ofstream(m_folder + "/b.so") << "b";
        // Opening and closing the stream without writing leaves a file of 0 bytes, while b.so
        // above holds exactly one.
        std::ofstream(m_folder + "/a.so");
        fs::create_directory_symlink(m_folder + "/x", m_folder + "/link");
    }
    std::string m_folder;
};

TEST_F(FolderTest, FileSearchAddsFileNamesOnly)
{
    std::set<std::string> names{"kept"};
    // The search adds to the set it is given: "kept" stays, and the sub-folders and the link to a
    // folder stay out.
    utils::FileSearch().getFileNames(m_folder, names);
    EXPECT_EQ((std::set<std::string>{"a.so", "b.so", "kept"}), names);

    std::set<std::string> none{"kept"};
    utils::FileSearch().getFileNames(m_folder + "/missing", none);
    EXPECT_EQ(std::set<std::string>{"kept"}, none);
}

TEST_F(FolderTest, DirectorySearchAddsFullPathsOfFolders)
{
    std::set<std::string> paths;
    utils::DirectorySearch().getDirNames(m_folder, paths);
    // A link to a folder counts as a folder here and is listed under its own path, not its
    // target's.
    EXPECT_EQ((std::set<std::string>{m_folder + "/en-US", m_folder + "/link", m_folder + "/x"}), paths);

    std::set<std::string> slash;
    // A trailing slash on the folder must not double up in the results, or the lookup of "/en-US"
    // would find nothing.
    utils::DirectorySearch().getDirNames(m_folder + "/", slash);
    EXPECT_EQ(1u, slash.count(m_folder + "/en-US"));

    std::set<std::string> none;
    utils::DirectorySearch().getDirNames(m_folder + "/missing", none);
    EXPECT_TRUE(none.empty());
}

TEST_F(FolderTest, SizesTimesAndRemoval)
{
    EXPECT_EQ(0, utils::FileHelper::getFileSize(m_folder + "/a.so"));
    EXPECT_EQ(1, utils::FileHelper::getFileSize(m_folder + "/b.so"));
    EXPECT_EQ(-1, utils::FileHelper::getFileSize(m_folder + "/missing"));

    std::ifstream empty(m_folder + "/a.so");
    EXPECT_TRUE(utils::FileHelper::isFileEmpty(empty));
    std::ifstream full(m_folder + "/b.so");
    EXPECT_FALSE(utils::FileHelper::isFileEmpty(full));
    // A stream that was never opened counts as empty rather than as an error.
    std::ifstream closed;
    EXPECT_TRUE(utils::FileHelper::isFileEmpty(closed));

    // A fixed time is set first so that the seconds read back are known exactly.
    fs::last_write_time(m_folder + "/b.so", 1000000000);
    std::int64_t seconds = 0;
    utils::FileHelper::getLastModifiedTime(m_folder + "/b.so", seconds);
    EXPECT_EQ(1000000000, seconds);
    EXPECT_THROW(utils::FileHelper::getLastModifiedTime(m_folder + "/missing", seconds),
                 fs::filesystem_error);

    utils::FileHelper::removeFile(m_folder + "/b.so");
    EXPECT_FALSE(fs::exists(m_folder + "/b.so"));
    // Removing a file that is already gone is no error, unlike removing a folder that still has
    // entries.
    EXPECT_NO_THROW(utils::FileHelper::removeFile(m_folder + "/b.so"));
    EXPECT_THROW(utils::FileHelper::removeFile(m_folder), fs::filesystem_error); // not empty
}

TEST(FileHelper, AbsolutePathsAgainstABase)
{
    struct Case {
        std::string path;
        std::string base;
        std::string expected;
    };
    // The base is put in front without tidying, so "../x" becomes "/srv/../x". An absolute path
    // ignores the base, and an empty path gives the base with no slash added.
    const Case cases[] = {
        {"logs/x.txt", "/srv", "/srv/logs/x.txt"},
        {"/etc/x", "/srv", "/etc/x"},
        {"../x", "/srv", "/srv/../x"},
        {"", "/srv", "/srv"},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        utils::FileHelper::convertFsPath(path, c.base);
        EXPECT_EQ(c.expected, path) << c.path;
    }
    std::string relative = "a/b";
    // With no base given, the current working directory is used.
    utils::FileHelper::convertFsPath(relative);
    EXPECT_EQ(fs::current_path().string() + "/a/b", relative);
}

} // namespace
