/*
 * Checks the file-reading and appending helpers against each kind of thing a path can name:
 * regular file, folder, FIFO, socket, symbolic link and device. The fixture builds these afresh
 * before each test, and the tests then walk tables of names with the status and bytes they expect.
 * Calls that might block run on a second thread with a one-minute limit, so a hang becomes a
 * failure. Two policies are told apart: readRegularFile and the append refuse a link as the last
 * component, while readSystemFile follows it and judges what it points to.
 */
#include "utils/RegularFile.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace fs = boost::filesystem;

namespace {

using utils::RegularFileStatus;

// Gives the status as text, so that a failed comparison prints a name rather than a raw enum
// value. The results are plain C strings and must be compared by content, which is why the callers
// use EXPECT_STREQ.
const char* nameOf(RegularFileStatus status)
{
    switch (status) {
    case RegularFileStatus::Ok:
        return "Ok";
    case RegularFileStatus::Missing:
        return "Missing";
    case RegularFileStatus::NotRegular:
        return "NotRegular";
    case RegularFileStatus::TooLarge:
        return "TooLarge";
    case RegularFileStatus::Failed:
        return "Failed";
    }
    // Reached only by a value outside the listed enumerators. It equals none of the names above,
    // so such a status fails a comparison with a known one.
    return "?";
}

// A folder with one thing of every kind a path can name.
class RegularFileTest : public ::testing::Test {
protected:
    // The ASSERT macros return from this method at the first failure, so later entries may then be
    // absent.
    void SetUp() override
    {
        testsupport::TempHome& home = testsupport::processHome();
        m_folder = home.file("regular");
        // The folder has a fixed name, and mkfifo and the symlink calls fail if their entry
        // already exists. Clearing it also undoes what the append test wrote.
        fs::remove_all(m_folder);
        home.write("regular/file", "0123456789");
        home.write("regular/empty", "");
        fs::create_directories(m_folder + "/folder");
        ASSERT_EQ(0, ::mkfifo((m_folder + "/fifo").c_str(), 0600));
        fs::create_symlink(m_folder + "/file", m_folder + "/link");
        fs::create_symlink(m_folder + "/fifo", m_folder + "/link-to-fifo");
        fs::create_directory_symlink(m_folder, m_folder + "/folder-link");
        // Binding creates the socket's entry in the folder, and that entry stays after the
        // descriptor is closed. The tests thus see a socket path that nobody listens on.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = m_folder + "/socket";
        // Strictly less, because one byte must remain for the terminating null. The copy below
        // writes none itself and relies on the address having been zeroed.
        ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
        socketPath.copy(address.sun_path, socketPath.size());
        ASSERT_EQ(0, ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
        ::close(fd);
    }

    std::string path(const std::string& name) const
    {
        // Absolute names such as /dev/zero pass through unchanged, so one table can mix them with
        // fixture entries. The name must not be empty, since front() is undefined then.
        return name.front() == '/' ? name : m_folder + "/" + name;
    }

    std::string m_folder;
};

TEST_F(RegularFileTest, ReadsOnlyRegularFilesWithinTheBound)
{
    // The bound is inclusive: the ten-byte file is read with a bound of 10 and refused with 9. A
    // path that goes through a regular file as if it were a folder counts as Missing, while a
    // component longer than NAME_MAX is Failed.
    const struct {
        std::string name;
        std::uint64_t maxBytes;
        RegularFileStatus status;
        const char* bytes;
    } cases[] = {
        {"file", 64, RegularFileStatus::Ok, "0123456789"},
        {"file", 10, RegularFileStatus::Ok, "0123456789"}, // exactly the bound
        {"empty", 64, RegularFileStatus::Ok, ""},
        {"file", 9, RegularFileStatus::TooLarge, ""},
        {"folder", 64, RegularFileStatus::NotRegular, ""},
        {"fifo", 64, RegularFileStatus::NotRegular, ""},
        {"socket", 64, RegularFileStatus::NotRegular, ""},
        {"/dev/zero", 64, RegularFileStatus::NotRegular, ""},
        {"/dev/null", 64, RegularFileStatus::NotRegular, ""},
        {"link", 64, RegularFileStatus::NotRegular, ""}, // the last component is never followed
        {"link-to-fifo", 64, RegularFileStatus::NotRegular, ""},
        {"folder-link/file", 64, RegularFileStatus::Ok, "0123456789"}, // folders above are
        {"missing", 64, RegularFileStatus::Missing, ""},
        {"file/below-a-file", 64, RegularFileStatus::Missing, ""},
        {std::string(NAME_MAX + 1, 'x'), 64, RegularFileStatus::Failed, ""},
    };
    for (const auto& c : cases) {
        // Cuts the overlong name, which would otherwise fill the trace.
        SCOPED_TRACE(c.name.substr(0, 40));
        // Starts non-empty so that the rows expecting "" prove that a refused read clears the
        // output.
        std::string text = "left over";
        std::string error;
        EXPECT_STREQ(nameOf(c.status), nameOf(utils::readRegularFile(path(c.name), c.maxBytes, text, error)));
        EXPECT_EQ(c.bytes, text);
        EXPECT_EQ(c.status == RegularFileStatus::Ok, error.empty()) << error;

        // The same rows go through the byte-vector overload, again with old content that must
        // vanish.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_STREQ(nameOf(c.status),
                     nameOf(utils::readRegularFile(path(c.name), c.maxBytes, bytes, error)));
        EXPECT_EQ(c.bytes, std::string(bytes.begin(), bytes.end()));
    }
}

TEST_F(RegularFileTest, AFifoWithoutAWriterIsRefusedWithoutWaiting)
{
    const std::string fifo = path("fifo");
    // The future returned by std::async waits for its thread when destroyed. A reader that stays
    // blocked would therefore hang the test even after the failure is reported, unless it is
    // released first.
    auto reading = std::async(std::launch::async, [&fifo] {
        std::string bytes;
        std::string error;
        return utils::readRegularFile(fifo, 64, bytes, error);
    });
    if (reading.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        // Let the blocked reader go before failing.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
        FAIL() << "the read waited for a writer";
    }
    EXPECT_STREQ("NotRegular", nameOf(reading.get()));
}

TEST_F(RegularFileTest, AppendsOnlyToRegularFilesAndNeverWaits)
{
    // A FIFO is the case that waited: for a reader, with the open itself.
    const struct {
        // The rows for links are refused although the file behind "link" could be appended to;
        // "folder-link/empty" is accepted because only a folder above the last component is a
        // link. "new-file" does not exist beforehand and is created.
        std::string name;
        bool opens;
    } cases[] = {
        {"file", true},          {"new-file", true},      {"folder", false},
        {"fifo", false},         {"socket", false},       {"/dev/null", false},
        {"link", false},         {"link-to-fifo", false}, {"folder-link/empty", true},
        {"missing/file", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opening = std::async(std::launch::async, [this, &c] {
            std::string error;
            std::FILE* file = utils::openRegularFileForAppend(path(c.name), error);
            const bool opened = file != nullptr;
            if (file != nullptr) {
                // Leaves one mark per successful open, which the check after the loop counts in
                // "file".
                std::fputs("+", file);
                std::fclose(file);
            }
            EXPECT_EQ(opened, error.empty()) << error;
            return opened;
        });
        if (opening.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            // A non-blocking open for reading succeeds at once even without a writer, and it lets
            // a writer blocked in its own open continue. The descriptor is kept until that thread
            // has finished.
            const int reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
            opening.wait();
            ::close(reader);
            FAIL() << "the open waited";
        }
        EXPECT_EQ(c.opens, opening.get());
    }
    std::string text;
    std::string error;
    // Exactly one "+" is expected, since "file" is opened by one row only and the rows that reach
    // it through links are refused.
    ASSERT_EQ(RegularFileStatus::Ok, utils::readRegularFile(path("file"), 64, text, error));
    EXPECT_EQ("0123456789+", text) << "appended, not replaced";
}

TEST_F(RegularFileTest, AnOpenFileReadsPiecesAtOffsets)
{
    utils::RegularFile file;
    std::string error;
    ASSERT_EQ(RegularFileStatus::Ok, file.open(path("file"), 64, error)) << error;
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(10u, file.size());
    char piece[4] = {};
    EXPECT_EQ(4u, file.readAt(3, piece, sizeof piece));
    EXPECT_EQ("3456", std::string(piece, sizeof piece));
    // Offset 8 of 10 bytes leaves two, so only "89" is read; at offset 10 the count is 0.
    EXPECT_EQ(2u, file.readAt(8, piece, sizeof piece)) << "short at the end";
    EXPECT_EQ(0u, file.readAt(10, piece, sizeof piece));

    // A refused open leaves the object closed.
    EXPECT_EQ(RegularFileStatus::NotRegular, file.open(path("folder"), 64, error));
    // The same object held an open file just before, so this also shows that a failed open does
    // not keep the earlier one.
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(0u, file.size());
    EXPECT_EQ(0u, file.readAt(0, piece, sizeof piece));
}

// The system's files: links followed, pseudo-files read to their end, and
// still nothing that waits or never ends (a FIFO or /dev/zero in place of
// /etc/os-release once hung the start or filled the memory).
TEST_F(RegularFileTest, SystemFilesAreReadToTheirEndWithinTheBound)
{
    // Added here rather than in the fixture because only this test follows links to their target.
    fs::create_symlink("/dev/zero", m_folder + "/link-to-zero");
    const struct {
        std::string name;
        std::uint64_t maxBytes;
        RegularFileStatus status;
        const char* bytes;
    } cases[] = {
        {"file", 64, RegularFileStatus::Ok, "0123456789"},
        {"file", 10, RegularFileStatus::Ok, "0123456789"},
        {"file", 9, RegularFileStatus::TooLarge, ""},
        {"link", 64, RegularFileStatus::Ok, "0123456789"}, // the system's links are followed
        {"fifo", 64, RegularFileStatus::NotRegular, ""},
        {"link-to-fifo", 64, RegularFileStatus::NotRegular, ""},
        {"link-to-zero", 64, RegularFileStatus::NotRegular, ""},
        {"/dev/zero", 64, RegularFileStatus::NotRegular, ""},
        {"folder", 64, RegularFileStatus::NotRegular, ""},
        {"socket", 64, RegularFileStatus::NotRegular, ""},
        {"missing", 64, RegularFileStatus::Missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reading = std::async(std::launch::async, [this, &c] {
            std::string text = "left over";
            std::string error;
            const RegularFileStatus status = utils::readSystemFile(path(c.name), c.maxBytes, text, error);
            EXPECT_EQ(c.bytes, text);
            EXPECT_EQ(status == RegularFileStatus::Ok, error.empty()) << error;
            return status;
        });
        if (reading.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            const int writer = ::open(path("fifo").c_str(), O_WRONLY | O_NONBLOCK);
            // Waits before closing the writer, so the blocked reader has time to get through its
            // open.
            reading.wait();
            ::close(writer);
            FAIL() << "the read waited";
        }
        EXPECT_STREQ(nameOf(c.status), nameOf(reading.get()));
    }
    // A /proc file states a size of 0 and still holds its text; the bound
    // holds there too.
    std::string text;
    std::string error;
    ASSERT_EQ(RegularFileStatus::Ok, utils::readSystemFile("/proc/self/status", 1 << 20, text, error))
        << error;
    EXPECT_NE(std::string::npos, text.find("Name:")) << text;
    // With a stated size of 0, comparing that size with the bound could not refuse the file.
    // TooLarge has to come from the bytes actually read.
    EXPECT_EQ(RegularFileStatus::TooLarge, utils::readSystemFile("/proc/self/status", 16, text, error));
    EXPECT_EQ("", text);
}

} // namespace
