/*
 * Checks that a file's contents are replaced as a whole and that temporaries left by processes
 * that are gone get cleared away. Each test works in its own sub-folder of the process-wide test
 * home, so counting a folder's entries shows whether a temporary stayed behind. The cases cover a
 * kept mode, a fixed mode, failures that must leave the target alone, and the names by which stale
 * files are recognised.
 */
#include "utils/AtomicFile.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = boost::filesystem;

namespace {

TEST(AtomicFile, ReplacesContentsAndKeepsPermissionBits)
{
    testsupport::TempHome& home = testsupport::processHome();
    home.write("atomic/conf.txt", "old contents\n");
    const std::string path = home.file("atomic/conf.txt");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so the check
    // below shows that the old mode was carried over.
    ASSERT_EQ(0, ::chmod(path.c_str(), 0640));

    std::string error;
    ASSERT_TRUE(utils::replaceFileContents(path, "new contents\n", error)) << error;
    EXPECT_EQ("new contents\n", home.read("atomic/conf.txt"));
    struct stat info {};
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 07777);
    // Nothing is left beside it.
    int entries = 0;
    for (fs::directory_iterator it(home.file("atomic")), end; it != end; ++it) {
        ++entries;
    }
    EXPECT_EQ(1, entries);

    ASSERT_TRUE(utils::replaceFileContents(home.file("atomic/fresh.txt"), "fresh", error)) << error;
    EXPECT_EQ("fresh", home.read("atomic/fresh.txt"));
}

TEST(AtomicFile, AFixedModeIsTheFilesWhateverTheOldFileOrTheUmask)
{
    testsupport::TempHome& home = testsupport::processHome();
    home.write("atomic3/old.txt", "old");
    const std::string old = home.file("atomic3/old.txt");
    ASSERT_EQ(0, ::chmod(old.c_str(), 0644));
    const std::string fresh = home.file("atomic3/fresh.txt");
    // With a mask of 0 no bits are taken away, so an exact 0600 has to come from the mode
    // argument. The mask belongs to the whole process and is put back before an ASSERT can leave
    // the test.
    const mode_t previousMask = ::umask(0);
    std::string error;
    const bool replaced = utils::replaceFileContents(old, "new", 0600, error);
    const bool created = utils::replaceFileContents(fresh, "fresh", 0600, error);
    ::umask(previousMask);
    ASSERT_TRUE(replaced && created) << error;
    struct stat info {};
    for (const std::string& path : {old, fresh}) {
        ASSERT_EQ(0, ::stat(path.c_str(), &info));
        EXPECT_EQ(0600u, info.st_mode & 07777) << path;
    }
    EXPECT_EQ("new", home.read("atomic3/old.txt"));
    EXPECT_EQ("fresh", home.read("atomic3/fresh.txt"));
}

TEST(AtomicFile, FailureLeavesTheOldFile)
{
    testsupport::TempHome& home = testsupport::processHome();
    std::string error;
    // The parent folders do not exist: the call fails with a text in error and does not create
    // them.
    EXPECT_FALSE(utils::replaceFileContents(home.file("atomic-missing/folder/x"), "x", error));
    EXPECT_FALSE(error.empty());

    // A folder in the way of the rename.
    fs::create_directories(home.file("atomic2/target/inside"));
    EXPECT_FALSE(utils::replaceFileContents(home.file("atomic2/target"), "x", error));
    EXPECT_TRUE(fs::is_directory(home.file("atomic2/target/inside")));
    // One entry means that target alone remains, with no temporary beside it after the failure.
    int entries = 0;
    for (fs::directory_iterator it(home.file("atomic2")), end; it != end; ++it) {
        ++entries;
    }
    EXPECT_EQ(1, entries);
}

TEST(AtomicFile, StaleNewFilesOfGoneProcessesAreRemoved)
{
    testsupport::TempHome& home = testsupport::processHome();
    const std::string folder = home.file("atomic-stale");
    fs::remove_all(folder);
    // A process id no process has, this process's own, and a live one (1).
    const std::string gone = "2147483646";
    const std::string own = std::to_string(::getpid());
    // The first two go, the second although its process is running, because it is this one. The
    // others stay: process 1 is alive, c.json has no suffix, x is no process id, e has no last
    // number, and 1a is not all digits.
    for (const std::string& name :
         std::vector<std::string>{"a.json.tmp." + gone + ".0", "b.conf.tmp." + own + ".12", "c.json.tmp.1.0",
                                  "c.json", "d.tmp.x.0", "e.tmp." + gone, "f.json.tmp." + gone + ".1a"}) {
        home.write("atomic-stale/" + name, "x");
    }
    // A folder stays even when its name fits the pattern.
    fs::create_directories(folder + "/g.tmp." + gone + ".0");

    EXPECT_EQ(2u, utils::removeStaleTemporaries(folder));
    std::set<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        left.insert(entry.path().filename().string());
    }
    EXPECT_EQ((std::set<std::string>{"c.json.tmp.1.0", "c.json", "d.tmp.x.0", "e.tmp." + gone,
                                     "f.json.tmp." + gone + ".1a", "g.tmp." + gone + ".0"}),
              left);
    EXPECT_EQ(0u, utils::removeStaleTemporaries(folder + "/missing"));
}

} // namespace
