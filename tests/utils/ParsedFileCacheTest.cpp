// The kept parses of files: a parse that keeps nothing is tried again, and
// threads asking while the file is replaced each get a whole text's parse.
// (The health-spec tests show how an edit is found by status and text.)
#include "utils/ParsedFileCache.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The text itself, or nothing for "skip".
std::shared_ptr<const std::string> textOrNothing(const std::string&, const std::string& text)
{
    return text == "skip" ? nullptr : std::make_shared<const std::string>(text);
}

// Writes the text beside the file and renames it over the file.
void replace(const std::string& path, const std::string& text)
{
    const std::string side = path + ".new";
    std::ofstream(side) << text;
    ASSERT_EQ(0, std::rename(side.c_str(), path.c_str()));
}

TEST(ParsedFileCache, AParseThatKeepsNothingIsTriedAgain)
{
    utils::ParsedFileCache<std::string> cache(textOrNothing, 64);
    const std::string path = testsupport::processHome().file("parsed/kept.txt");
    EXPECT_EQ(nullptr, cache.current(path));
    EXPECT_EQ(0u, cache.work().reads);

    testsupport::processHome().write("parsed/kept.txt", "skip");
    EXPECT_EQ(nullptr, cache.current(path));
    EXPECT_EQ(nullptr, cache.current(path));
    EXPECT_EQ(2u, cache.work().parses);

    testsupport::processHome().write("parsed/kept.txt", "kept");
    const std::shared_ptr<const std::string> kept = cache.current(path);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ("kept", *kept);
    EXPECT_EQ(kept, cache.current(path));
    EXPECT_EQ(3u, cache.work().parses);

    // A folder has a status but no text.
    EXPECT_EQ(nullptr, cache.current(testsupport::processHome().file("parsed")));
}

TEST(ParsedFileCache, OnlyRegularFilesWithinTheBoundAreRead)
{
    // The bound is the cache's: 64 bytes here.
    utils::ParsedFileCache<std::string> cache(textOrNothing, 64);
    testsupport::TempHome& home = testsupport::processHome();
    home.write("parsed/bound/within", std::string(64, 'w'));
    home.write("parsed/bound/beyond", std::string(65, 'b'));
    ASSERT_EQ(0, ::mkfifo(home.file("parsed/bound/fifo").c_str(), 0600));
    ASSERT_EQ(0, ::symlink("/dev/zero", home.file("parsed/bound/zero").c_str()));
    ASSERT_EQ(0, ::symlink(home.file("parsed/bound/within").c_str(), home.file("parsed/bound/link").c_str()));

    ASSERT_NE(nullptr, cache.current(home.file("parsed/bound/within")));
    // A FIFO without a writer would hold the caller for ever; each of these answers at once.
    auto refused = std::async(std::launch::async, [&] {
        int kept = 0;
        for (const char* name : {"beyond", "fifo", "zero", "link"}) {
            kept += cache.current(home.file(std::string("parsed/bound/") + name)) != nullptr ? 1 : 0;
        }
        return kept;
    });
    if (refused.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        const int writer = ::open(home.file("parsed/bound/fifo").c_str(), O_WRONLY | O_NONBLOCK);
        refused.wait();
        ::close(writer);
        FAIL() << "the read waited on the FIFO";
    }
    EXPECT_EQ(0, refused.get());
}

TEST(ParsedFileCache, ThreadsAskingWhileTheFileIsReplacedGetWholeTexts)
{
    utils::ParsedFileCache<std::string> cache(textOrNothing, 64);
    const std::string path = testsupport::processHome().file("parsed/shared.txt");
    const std::vector<std::string> texts = {"first text", "other text", "third text"};
    testsupport::processHome().write("parsed/shared.txt", texts[0]);

    std::atomic<bool> writing{true};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            for (int call = 0; call < 2000; ++call) {
                const std::shared_ptr<const std::string> parsed = cache.current(path);
                if (parsed == nullptr ||
                    std::set<std::string>(texts.begin(), texts.end()).count(*parsed) == 0) {
                    ++wrong;
                }
            }
        });
    }
    std::thread writer([&] {
        for (int round = 0; writing; ++round) {
            replace(path, texts[round % texts.size()]);
        }
    });
    for (std::thread& reader : readers) {
        reader.join();
    }
    writing = false;
    writer.join();
    EXPECT_EQ(0, wrong.load());

    // The last replacement counts at once.
    replace(path, "after the threads");
    ASSERT_NE(nullptr, cache.current(path));
    EXPECT_EQ("after the threads", *cache.current(path));
}

} // namespace
