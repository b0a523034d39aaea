#include "utils/Folders.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace {

unsigned modeOf(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? status.st_mode & 07777 : 0u;
}

// Every missing folder of the path is made with exactly the mode asked,
// whatever the umask; one that is there keeps its own.
TEST(Folders, MakesEachMissingFolderWithItsModeAndLeavesThoseThere)
{
    testsupport::TempHome& home = testsupport::processHome();
    const std::string base = home.file("folders");
    fs::remove_all(base);
    ASSERT_TRUE(fs::create_directory(base));
    ASSERT_EQ(0, ::chmod(base.c_str(), 0755));
    const mode_t previousMask = ::umask(077);
    std::string error;
    const bool made = utils::makeFolders(base + "/a/b/c", 0750, error);
    const bool again = utils::makeFolders(base + "/a/b/c/", 0700, error);
    ::umask(previousMask);
    ASSERT_TRUE(made) << error;
    EXPECT_TRUE(again) << error;
    EXPECT_EQ(0755u, modeOf(base)) << "there before: its own mode";
    for (const char* part : {"/a", "/a/b", "/a/b/c"}) {
        EXPECT_EQ(0750u, modeOf(base + part)) << part;
    }
}

// A file in a folder's place is no folder: refused, and named. A link to a
// folder is refused where the folder must be the server's own, and taken
// where an operator may have placed the folder elsewhere.
TEST(Folders, RefusesWhatIsNoFolderAndSaysWhich)
{
    testsupport::TempHome& home = testsupport::processHome();
    const std::string base = home.file("folders-refused");
    fs::remove_all(base);
    home.write("folders-refused/file", "x");
    fs::create_directory(base + "/target");
    fs::create_symlink(base + "/target", base + "/link");
    fs::create_symlink(base + "/file", base + "/linkToFile");
    const struct {
        const char* folder;
        bool linkTaken; // by makeFoldersOrLinks
    } cases[] = {
        {"/file", false},
        {"/file/below", false},
        {"/linkToFile", false},
        {"/link", true},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(utils::makeFolders(base + c.folder, 0700, error)) << c.folder;
        EXPECT_EQ(0u, error.find(base + c.folder)) << c.folder << ": " << error;
        error.clear();
        EXPECT_EQ(c.linkTaken, utils::makeFoldersOrLinks(base + c.folder, 0700, error)) << c.folder;
        EXPECT_EQ(c.linkTaken ? std::string::npos : 0u, error.find(base + c.folder))
            << c.folder << ": " << error;
    }
    EXPECT_FALSE(fs::exists(base + "/target/below"));
    std::string error;
    EXPECT_TRUE(utils::makeFoldersOrLinks(base + "/link/below", 0750, error)) << error;
    EXPECT_EQ(0750u, modeOf(base + "/target/below"));
}

} // namespace
