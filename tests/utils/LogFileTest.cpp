/*
 * Runs the log file writer against real files and compares exact file contents and exact folder
 * listings. The fixture gives each of its tests a folder and a settable clock; logs made by
 * makeLog read that clock, so advancing m_now decides both the date in a line and the stamp in a
 * rotated file's name. Expected texts are built from the same m_now with the same logtext helpers.
 * A log has to be opened before it takes lines, and by the time open returns, surplus rotated
 * files are gone and the live file exists.
 */
#include "utils/LogFile.h"
#include "utils/LogRotation.h"
#include "utils/LogText.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = boost::filesystem;

namespace {

// A log folder of its own under the process home, and a clock the test sets.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder carries the running test's name, so tests of this fixture cannot see each
        // other's files, and leftovers of an earlier run are cleared before a log looks at it.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = testsupport::processHome().file(std::string("logtests/") + info->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // Starting at the real time keeps the log's clock in step with touch, which backdates
        // files against the real clock.
        m_now = std::time(nullptr);
    }

    std::unique_ptr<utils::LogFile> makeLog(unsigned char sizeMb, unsigned char count,
                                            unsigned char cacheMode = 0)
    {
        utils::LogSettings settings;
        settings.level = 63;
        settings.cacheMode = cacheMode;
        settings.fileCount = count;
        settings.fileSizeMb = sizeMb;
        settings.path = livePath();
        // The clock reads m_now at each call, so a test can move time after the log is made. It
        // captures the fixture, which the log therefore must not outlive.
        return std::make_unique<utils::LogFile>(settings, [this] { return m_now; });
    }

    std::string livePath() const { return m_folder + "/orvik.txt"; }
    // A missing file also reads as an empty string, so comparing with "" does not prove that the
    // file exists; names() does.
    std::string read(const std::string& name) const
    {
        std::ifstream in(m_folder + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void touch(const std::string& name, int ageSeconds, const std::string& text = "old\n") const
    {
        std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        fs::last_write_time(path, std::time(nullptr) - ageSeconds);
    }
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (fs::directory_iterator it(m_folder), end; it != end; ++it) {
            found.insert(it->path().filename().string());
        }
        return found;
    }
    // Builds the expected suffix from day, month and time, without a year: 15 March, 10:16:34
    // gives "_1503_101634". tm_mon counts from 0, hence the + 1.
    std::string stamp(std::time_t moment) const
    {
        std::tm local = utils::logtext::localTime(moment);
        char text[32];
        std::snprintf(text, sizeof text, "_%02d%02d_%02d%02d%02d", local.tm_mday, local.tm_mon + 1,
                      local.tm_hour, local.tm_min, local.tm_sec);
        return text;
    }
    std::string datePart(std::time_t moment) const
    {
        return utils::logtext::datePart(utils::logtext::localTime(moment));
    }

    std::string m_folder;
    std::time_t m_now = 0;
};

TEST_F(LogFileTest, WritesTheExactLineFormat)
{
    auto log = makeLog(25, 4);
    ASSERT_TRUE(log->open());
    const std::string& tid = utils::logtext::threadId();
    const std::time_t first = m_now;

    ASSERT_TRUE(log->write(2, "disk failed\n"));
    ASSERT_TRUE(log->write(3, "no level text\n")); // not a single bit
    ASSERT_TRUE(log->write(0, "level zero\n"));
    // A minute passes between the writes, so the last line shows that the date is taken when a
    // line is written, not when the log is opened.
    m_now += 60;
    ASSERT_TRUE(log->write(32, "launcher::Preferences::getPluginPath\n"));

    // Level 3 is 1 and 2 together and has no level text, so that message follows the thread id
    // directly, without a separator.
    std::string expected = datePart(first) + tid + " | Error: disk failed\n" + datePart(first) + tid +
                           "no level text\n" + datePart(first) + tid + " | Notice: level zero\n" +
                           datePart(first + 60) + tid + " | Fn Entry: launcher::Preferences::getPluginPath\n";
    EXPECT_EQ(expected, read("orvik.txt"));
    // The width is fixed: "15/03 " is 6 characters and "10:16:34 " is 9.
    EXPECT_EQ(15u, datePart(first).size());
}

TEST_F(LogFileTest, CacheModeDecidesWhenLinesReachTheFile)
{
    auto buffered = makeLog(25, 4, 1);
    ASSERT_TRUE(buffered->open());
    buffered->write(16, "buffered\n");
    EXPECT_EQ("", read("orvik.txt"));
    buffered->flushBuffered();
    EXPECT_NE(std::string::npos, read("orvik.txt").find("buffered\n"));
    // Critical, error and level-less lines reach the file at once, with the
    // lines buffered before them.
    for (int level : {1, 2, 0}) {
        // The level in the text makes each round's search unique; the lines of earlier rounds are
        // still in the file.
        buffered->write(4, "warning before " + std::to_string(level) + "\n");
        buffered->write(level, "at once " + std::to_string(level) + "\n");
        const std::string text = read("orvik.txt");
        EXPECT_NE(std::string::npos, text.find("warning before " + std::to_string(level) + "\n"));
        EXPECT_NE(std::string::npos, text.find("at once " + std::to_string(level) + "\n"));
    }
    // A line forced out at once does not end the buffering: the next info line waits again.
    buffered->write(8, "buffered again\n");
    EXPECT_EQ(std::string::npos, read("orvik.txt").find("buffered again\n"));
    buffered->flushAndWriteThrough();
    EXPECT_NE(std::string::npos, read("orvik.txt").find("buffered again\n"));
    // flushAndWriteThrough also changes the mode for good, unlike flushBuffered above: this debug
    // line arrives without another flush.
    buffered->write(16, "through\n");
    EXPECT_NE(std::string::npos, read("orvik.txt").find("through\n"));
    // The first log goes before its file is removed, so the second one starts alone on the path.
    buffered.reset();

    // Write-through stays after a rotation.
    fs::remove(livePath());
    auto through = makeLog(1, 4, 0);
    ASSERT_TRUE(through->open());
    // One byte more than 1 MiB, so this single write passes the limit and rotates. The writer
    // takes the text uncut; the shortening of prepareMessage happens elsewhere.
    through->write(2, std::string(1024 * 1024 + 1, 'r'));
    ASSERT_TRUE(fs::exists(m_folder + "/orvik" + stamp(m_now) + ".txt"));
    through->write(2, "after the rotation\n");
    EXPECT_NE(std::string::npos, read("orvik.txt").find("after the rotation\n"));
}

TEST_F(LogFileTest, RotatesPastTheSizeAndNeverOverwritesARotatedFile)
{
    auto log = makeLog(1, 10);
    ASSERT_TRUE(log->open());
    // The 100 bytes leave room for the line's prefix: 15 for the date, at most 8 for the thread id
    // and 10 for " | Error: ". The next 200 bytes then pass the limit, since 1,048,476 + 200 is
    // 1,048,676.
    const std::string big(1024 * 1024 - 100, 'a');
    log->write(2, big); // below 1 MiB: no rotation
    EXPECT_EQ(std::set<std::string>{"orvik.txt"}, names());
    log->write(2, std::string(200, 'b')); // passes 1,048,576 bytes: rotated
    const std::string rotated = "orvik" + stamp(m_now) + ".txt";
    EXPECT_EQ((std::set<std::string>{"orvik.txt", rotated}), names());
    // The line that passed the limit went into the rotated file; the new live file starts empty.
    EXPECT_EQ("", read("orvik.txt"));
    EXPECT_GT(read(rotated).size(), 1024u * 1024u);

    // A second rotation within the same second must not replace the first
    // rotated file: the live file keeps its name and is rotated later.
    const std::string firstRotated = read(rotated);
    // The clock has not moved, so the rotated name would be the one already taken.
    log->write(2, std::string(1024 * 1024 + 10, 'c'));
    EXPECT_EQ(firstRotated, read(rotated));
    EXPECT_GT(read("orvik.txt").size(), 1024u * 1024u);
    m_now += 1;
    // The live file is still over the limit, so even this two-byte message is enough to rotate it,
    // now that the stamp is a new one.
    log->write(2, "d\n");
    EXPECT_EQ((std::set<std::string>{"orvik.txt", rotated, "orvik" + stamp(m_now) + ".txt"}), names());
    EXPECT_EQ(firstRotated, read(rotated));
}

TEST_F(LogFileTest, RotationKeepsTheFileCountWithTheLiveFile)
{
    touch("orvik_0101_000001.txt", 300);
    touch("orvik_0101_000002.txt", 200);
    touch("orvik_0101_000003.txt", 100);
    // A size of 0 makes the first written line rotate. Opening deletes nothing yet: three rotated
    // files and the live one are exactly the count of 4.
    auto log = makeLog(0, 4);
    ASSERT_TRUE(log->open());
    EXPECT_EQ(4u, names().size());
    log->write(2, "line\n");
    // Four rotated files after the rename: the oldest goes, three stay
    // beside the new live file.
    EXPECT_EQ((std::set<std::string>{"orvik.txt", "orvik_0101_000002.txt", "orvik_0101_000003.txt",
                                     "orvik" + stamp(m_now) + ".txt"}),
              names());
}

struct TrimCase {
    const char* name;
    bool liveFile;
    int rotatedFiles; // ages 100, 200, ... seconds: the last is the oldest
    unsigned char count;
    std::vector<int> expectDeleted; // indexes of rotated files
};

TEST_F(LogFileTest, StartTrimsOnlyRotatedFilesOfThisLog)
{
    // The count includes a live file that is already there: six files with count 4 lose the two
    // oldest. Without one, five lose one, and the live file that open creates comes on top, so
    // five files stay.
    const std::vector<TrimCase> cases = {
        {"live and five rotated, count 4", true, 5, 4, {4, 3}},
        {"five rotated without the live file", false, 5, 4, {4}},
        {"within the count", true, 3, 4, {}},
        {"count 1 keeps only the live file", true, 3, 1, {2, 1, 0}},
        {"count 0 never deletes the live file", true, 2, 0, {1, 0}},
    };
    // Files that merely contain the pattern are neither counted nor deleted.
    const std::vector<std::string> strangers = {"orvik_backup.txt",          "my-orvik.txt.gz",
                                                "orvik_1503_101634.txt.bak", "orvik_15a3_101634.txt",
                                                "orvikx_1503_101634.txt",    "other.txt"};
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        for (const std::string& stranger : strangers) {
            // At 5000 seconds the strangers are older than any rotated file here, so a trim that
            // counted them would delete them first.
            touch(stranger, 5000);
        }
        // The folder is empty, so a plain remove would succeed on it; it has to be passed over for
        // not being a file.
        fs::create_directories(m_folder + "/orvik_0101_000000.txt"); // a folder with a rotated name
        if (c.liveFile) {
            touch("orvik.txt", 1);
        }
        std::vector<std::string> rotated;
        for (int i = 0; i < c.rotatedFiles; ++i) {
            char name[64];
            // The names run against the ages: a higher index has a later date in its name but an
            // older write time. The expected deletions thus hold only if the write time decides.
            std::snprintf(name, sizeof name, "orvik_%02d01_120000.txt", i + 1);
            touch(name, 100 * (i + 1));
            rotated.push_back(name);
        }
        auto log = makeLog(25, c.count);
        ASSERT_TRUE(log->open());
        std::set<std::string> expected(strangers.begin(), strangers.end());
        expected.insert("orvik.txt");
        expected.insert("orvik_0101_000000.txt");
        for (int i = 0; i < c.rotatedFiles; ++i) {
            if (std::find(c.expectDeleted.begin(), c.expectDeleted.end(), i) == c.expectDeleted.end()) {
                expected.insert(rotated[i]);
            }
        }
        EXPECT_EQ(expected, names());
    }
}

TEST_F(LogFileTest, NamesFollowThePath)
{
    // Either slash separates the folder, a bare name means the current folder, and the root keeps
    // its slash. The pattern is empty for a name as short as "ab", which has no room for an ending
    // like ".txt".
    const std::vector<std::vector<std::string>> cases = {
        // path, folder, pattern, live name
        {"/var/Logs/orvik.txt", "/var/Logs", "orvik", "orvik.txt"},
        {"orvik.txt", ".", "orvik", "orvik.txt"},
        {"C:\\Logs\\orvik.txt", "C:\\Logs", "orvik", "orvik.txt"},
        {"/orvik.txt", "/", "orvik", "orvik.txt"},
        {"/x/ab", "/x", "", "ab"},
    };
    for (const auto& c : cases) {
        utils::LogRotation rotation(c[0]);
        EXPECT_EQ(c[1], rotation.folder()) << c[0];
        EXPECT_EQ(c[2], rotation.pattern()) << c[0];
        EXPECT_EQ(c[3], rotation.liveName()) << c[0];
    }
    std::tm moment{};
    moment.tm_mday = 15;
    moment.tm_mon = 2;
    moment.tm_hour = 10;
    moment.tm_min = 16;
    moment.tm_sec = 34;
    EXPECT_EQ("../Logs/orvik_1503_101634.txt", utils::LogRotation("../Logs/orvik.txt").rotatedPath(moment));
}

TEST_F(LogFileTest, OpenFailsForAMissingFolder)
{
    utils::LogSettings settings;
    // Opening does not create the folder. A write after the failed open has to report false too,
    // rather than fail on a file that is not there.
    settings.path = m_folder + "/missing/orvik.txt";
    utils::LogFile log(settings);
    EXPECT_FALSE(log.open());
    EXPECT_FALSE(log.write(2, "dropped\n"));
}

TEST(RenameWithoutReplacing, RefusesAnExistingTarget)
{
    const std::string folder = testsupport::processHome().file("rename");
    fs::create_directories(folder);
    std::ofstream(folder + "/a") << "a";
    std::ofstream(folder + "/b") << "b";
    // A plain POSIX rename would silently replace the target. The refusal must also leave the
    // source in place, because rotation goes on writing to it.
    EXPECT_FALSE(utils::renameWithoutReplacing(folder + "/a", folder + "/b"));
    EXPECT_TRUE(fs::exists(folder + "/a"));
    EXPECT_TRUE(utils::renameWithoutReplacing(folder + "/a", folder + "/c"));
    EXPECT_FALSE(fs::exists(folder + "/a"));
    EXPECT_TRUE(fs::exists(folder + "/c"));
}

} // namespace
