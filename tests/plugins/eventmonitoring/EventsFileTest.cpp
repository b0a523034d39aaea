// The events files with small limits: the write cache flushed at the
// threshold and before reads, trimming to the newest events, the last
// processed event, pages newest first, clearing, names that differ only in
// case, and the per-thread file selection.
#include "plugins/core/eventmonitoring/EventsFile.h"

#include "support/TempHome.h"

#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using plugins::EventsFile;

// The message only fills the event; the tests tell events apart by sequence number. Events are
// persistent by default, so a test has to ask for one that must not count as last processed.
json::Object event(int sequence, bool persistent = true)
{
    json::Object properties;
    properties["sequenceNumber"] = json::Number(sequence);
    properties["isPersistent"] = json::Boolean(persistent);
    properties["message"] = json::String("event " + std::to_string(sequence));
    json::Object item;
    item["properties"] = properties;
    return item;
}

int sequenceOf(const json::UnknownElement& item)
{
    return static_cast<int>(static_cast<const json::Number&>(item["properties"]["sequenceNumber"]).Value());
}

// Events go in through EventsFile, but most checks read the file from disk themselves. A read
// through EventsFile writes the cached events out first and would hide whether they had still been
// in the cache.
class EventsFileTest : public ::testing::Test {
protected:
    // Threshold 3 and at most 5 events kept, in a folder made for this test.
    EventsFileTest()
        : folder(home.file("conf/monitor/logs")),
          events(EventsFile::Settings{folder, [] { return 3u; }, [] { return 5u; }})
    {
    }

    // Expects the name as it is on disk, in upper case, whatever spelling was selected. A missing
    // file gives an empty object, so fileExists() is needed to tell it from a file holding {}.
    json::Object fileDocument(const std::string& name) const
    {
        json::Object document;
        std::ifstream in(folder + "/" + name);
        if (in) {
            json::Reader::Read(document, in);
        }
        return document;
    }
    bool fileExists(const std::string& name) const
    {
        struct stat info;
        return ::stat((folder + "/" + name).c_str(), &info) == 0;
    }
    // Gives the sequences in file order, oldest first, the reverse of page(). The document is kept
    // in a local because the loop walks an array inside it.
    std::vector<int> storedSequences(const std::string& name) const
    {
        std::vector<int> sequences;
        const json::Object document = fileDocument(name);
        for (const json::UnknownElement& item :
             static_cast<const json::Array&>(document["eventhistory"]["events"])) {
            sequences.push_back(sequenceOf(item));
        }
        return sequences;
    }
    double lastProcessed(const std::string& name) const
    {
        return static_cast<const json::Number&>(fileDocument(name)["lastProcessedEvent"]).Value();
    }
    // Reads from the file this thread selected last and checks the result code on the way. The
    // sequences come newest first.
    std::vector<int> page(std::size_t offset, int expectedResult, std::size_t* total = nullptr)
    {
        std::size_t count = 0;
        json::Array values;
        EXPECT_EQ(expectedResult, events.readEvent(count, offset, values, false));
        if (total != nullptr) {
            *total = count;
        }
        std::vector<int> sequences;
        for (const json::UnknownElement& item : values) {
            sequences.push_back(sequenceOf(item));
        }
        return sequences;
    }

    // Members are initialised in the order of their declaration, and folder is built from home and
    // events from folder, so these three lines must keep their order.
    testsupport::TempHome home;
    std::string folder;
    EventsFile events;
};

TEST_F(EventsFileTest, CacheIsWrittenAtTheThresholdOnlyAndTheFolderIsMade)
{
    // The -1 reports that neither a file nor a cached event exists for the name. The name is
    // selected all the same, and the next event goes to it.
    EXPECT_EQ(-1, events.setLogFileName("0x500605b0000272c0_log.json"));
    events.writeEvent(event(1));
    EXPECT_EQ(0, events.setLogFileName("0x500605b0000272c0_log.json")) << "cached events make the file exist";
    events.writeEvent(event(2));
    // Two events are one short of the threshold of 3, so nothing is on disk yet; the third brings
    // all of them there at once.
    EXPECT_FALSE(fileExists("0X500605B0000272C0_LOG.JSON"));
    events.writeEvent(event(3));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), storedSequences("0X500605B0000272C0_LOG.JSON"));
    events.writeEvent(event(4));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), storedSequences("0X500605B0000272C0_LOG.JSON"))
        << "the fourth event stays in the cache";
    events.flushEventCache();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), storedSequences("0X500605B0000272C0_LOG.JSON"));
}

// Write-outs come after the events 3 and 6 and with the flush. The second cuts 1 to 6 down to 2 to
// 6, and the flush adds 7 and drops 2, which leaves the newest five.
TEST_F(EventsFileTest, WriteOutKeepsTheNewestEventsInOrder)
{
    events.setLogFileName("a_log.json");
    for (int sequence = 1; sequence <= 7; ++sequence) {
        events.writeEvent(event(sequence));
    }
    events.flushEventCache();
    EXPECT_EQ((std::vector<int>{3, 4, 5, 6, 7}), storedSequences("A_LOG.JSON"));
}

// Each row adds three events, which is the threshold, so it ends in a write-out without a flush.
// The rows share one file, so their order matters: the second shows that a write-out without a
// persistent event replaces the stored 10 with -1.
TEST_F(EventsFileTest, LastProcessedEventIsTheNewestPersistentOfTheFlush)
{
    struct Case {
        std::vector<std::pair<int, bool>> added;
        double expected;
    };
    const std::vector<Case> cases = {
        {{{10, true}, {11, false}, {12, false}}, 10},
        {{{20, false}, {21, false}, {22, false}}, -1},
        {{{812, true}, {813, false}, {814, true}}, 814},
    };
    events.setLogFileName("b_log.json");
    for (const Case& c : cases) {
        for (const auto& added : c.added) {
            events.writeEvent(event(added.first, added.second));
        }
        EXPECT_EQ(c.expected, lastProcessed("B_LOG.JSON")) << "first added " << c.added.front().first;
    }
}

TEST_F(EventsFileTest, PagesStartAtTheNewestAndIncludeCachedEvents)
{
    // With a threshold of 30, the events 1 to 30 reach the file on their own and 31 to 45 wait in
    // the cache. The limit of 300 keeps trimming out of this test.
    EventsFile wide(EventsFile::Settings{folder, [] { return 30u; }, [] { return 300u; }});
    wide.setLogFileName("c_log.json");
    for (int sequence = 1; sequence <= 45; ++sequence) {
        wide.writeEvent(event(sequence));
    }
    std::size_t total = 0;
    json::Array values;
    ASSERT_EQ(0, wide.readEvent(total, 0, values, false));
    EXPECT_EQ(45u, total) << "the 15 cached events are written out before the read";
    ASSERT_EQ(30u, values.Size());
    EXPECT_EQ(45, sequenceOf(values[0]));

    // The offset counts from the newest event: skipping 30 of 45 leaves 15 down to 1, a page
    // shorter than the full 30.
    json::Array oldest;
    ASSERT_EQ(0, wide.readEvent(total, 30, oldest, false));
    ASSERT_EQ(15u, oldest.Size());
    EXPECT_EQ(15, sequenceOf(oldest[0]));
    EXPECT_EQ(1, sequenceOf(oldest[14]));

    // An offset equal to the total is a valid empty page, and only one past it is an error. A
    // caller that pages by the number of events received can therefore land exactly on the end.
    json::Array empty;
    EXPECT_EQ(0, wide.readEvent(total, 45, empty, false));
    EXPECT_EQ(0u, empty.Size());
    json::Array beyond;
    EXPECT_EQ(-1, wide.readEvent(total, 46, beyond, false));

    // With true as the last argument the page size of 30 does not apply, and one call returns all
    // 45 events.
    json::Array download;
    ASSERT_EQ(0, wide.readEvent(total, 0, download, true));
    EXPECT_EQ(45u, download.Size());
}

TEST_F(EventsFileTest, ReadOfAnAbsentOrBrokenFile)
{
    events.setLogFileName("absent_log.json");
    std::size_t total = 7;
    // An absent file is an error, while the file below that exists but cannot be parsed counts as
    // a history without events and reads with success.
    EXPECT_TRUE(page(0, -1).empty());
    home.write("conf/monitor/logs/BROKEN_LOG.JSON", "{not json");
    events.setLogFileName("broken_log.json");
    EXPECT_TRUE(page(0, 0, &total).empty());
    EXPECT_EQ(0u, total);

    // Only a regular file is read: a folder or a FIFO (at once) is absent, and so is a
    // link, even to a file that could be read.
    fs::create_directories(folder + "/FOLDER_LOG.JSON");
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test.
    ASSERT_EQ(0, ::mkfifo((folder + "/FIFO_LOG.JSON").c_str(), 0600));
    // The link's target holds a valid history, so a refusal can only come from the link itself and
    // not from its content.
    home.write("conf/monitor/logs/TARGET.JSON", R"({"eventhistory": {"events": []}})");
    fs::create_symlink(folder + "/TARGET.JSON", folder + "/LINK_LOG.JSON");
    for (const char* name : {"folder_log.json", "fifo_log.json", "link_log.json"}) {
        EXPECT_EQ(-1, events.setLogFileName(name)) << name;
        EXPECT_TRUE(page(0, -1).empty()) << name;
        EXPECT_EQ(-1, events.lastProcessedEvent()) << name;
    }
}

// The threshold of 3 puts the events 1 to 3 on disk and leaves 4 in the cache. The record
// therefore stays at 3 after the clear: the dropped fourth event never counts as processed.
TEST_F(EventsFileTest, ClearKeepsLastProcessedEventAndDropsTheCache)
{
    events.setLogFileName("d_log.json");
    for (int sequence = 1; sequence <= 4; ++sequence) {
        events.writeEvent(event(sequence));
    }
    events.clearEvents();
    EXPECT_EQ(3, lastProcessed("D_LOG.JSON"));
    EXPECT_TRUE(storedSequences("D_LOG.JSON").empty());
    events.flushEventCache();
    EXPECT_TRUE(storedSequences("D_LOG.JSON").empty()) << "the cached fourth event went with the clear";
}

// Three events reach the threshold only if the three spellings share one cache entry. With an
// entry for each spelling, every one would hold a single event and nothing would be written.
TEST_F(EventsFileTest, NamesDifferingInCaseAreOneFileAndOneCacheEntry)
{
    events.setLogFileName("0xabc_log.json");
    events.writeEvent(event(1));
    events.setLogFileName("0XABC_LOG.JSON");
    events.writeEvent(event(2));
    events.setLogFileName("0xAbC_Log.Json");
    events.writeEvent(event(3));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), storedSequences("0XABC_LOG.JSON"));
}

TEST_F(EventsFileTest, NamesCarryTheControllerIdBesideTheAddress)
{
    EXPECT_EQ("0x500605b0000272c0_0_log.json", plugins::eventsFileName("0x500605b0000272c0", 0));
    EXPECT_EQ("0x500605b0000272c0_12_log.json", plugins::eventsFileName("0x500605b0000272c0", 12));
    EXPECT_EQ("0x500605b0000272c0_log.json", plugins::formerEventsFileName("0x500605b0000272c0"));
    // Two controllers of one address: two files.
    events.setLogFileName(plugins::eventsFileName("0xabc", 0));
    // The record goes to disk at once, without a flush, so lastProcessed() can read it from the
    // file right away.
    events.recordLastProcessedEvent(10);
    events.setLogFileName(plugins::eventsFileName("0xabc", 1));
    events.recordLastProcessedEvent(20);
    EXPECT_EQ(10, lastProcessed("0XABC_0_LOG.JSON"));
    EXPECT_EQ(20, lastProcessed("0XABC_1_LOG.JSON"));
}

TEST_F(EventsFileTest, AFormerFileIsTakenOverOnceAndOnlyWhenTheNewOneIsMissing)
{
    // One persistent event with number 7 and a matching record, so that the checks can tell
    // whether both parts were carried over.
    const std::string former = R"({"lastProcessedEvent": 7, "eventhistory": {"events": [)"
                               R"({"properties": {"sequenceNumber": 7, "isPersistent": true}}]}})";
    // Missing new file: the former one becomes it, with everything it held.
    home.write("conf/monitor/logs/0XA_LOG.JSON", former);
    EXPECT_TRUE(events.adoptFormerFile("0xa_log.json", "0xa_0_log.json"));
    EXPECT_FALSE(fileExists("0XA_LOG.JSON"));
    EXPECT_EQ(7, lastProcessed("0XA_0_LOG.JSON"));
    EXPECT_EQ(std::vector<int>{7}, storedSequences("0XA_0_LOG.JSON"));
    events.setLogFileName("0xa_0_log.json");
    // Reads the record through EventsFile too. The adoption is given both names and is no
    // selection, so the new name is selected first.
    EXPECT_EQ(7, events.lastProcessedEvent());
    // Once: a second controller of the same address finds no former file.
    EXPECT_FALSE(events.adoptFormerFile("0xa_log.json", "0xa_1_log.json"));
    EXPECT_FALSE(fileExists("0XA_1_LOG.JSON"));

    // An existing new file stays as it is, and so does the former one.
    home.write("conf/monitor/logs/0XB_LOG.JSON", former);
    home.write("conf/monitor/logs/0XB_0_LOG.JSON", R"({"lastProcessedEvent": 9})");
    EXPECT_FALSE(events.adoptFormerFile("0xb_log.json", "0xb_0_log.json"));
    EXPECT_EQ(9, lastProcessed("0XB_0_LOG.JSON"));
    EXPECT_TRUE(fileExists("0XB_LOG.JSON"));

    // Events cached for the new name: it is in use, nothing is taken over.
    home.write("conf/monitor/logs/0XC_LOG.JSON", former);
    events.setLogFileName("0xc_0_log.json");
    // One event is below the threshold, so no file of the new name exists yet. Only the cache
    // shows that the name is in use.
    events.writeEvent(event(1));
    EXPECT_FALSE(events.adoptFormerFile("0xc_log.json", "0xc_0_log.json"));
    EXPECT_TRUE(fileExists("0XC_LOG.JSON"));

    // Only a regular file is taken over, never a link.
    home.write("conf/monitor/logs/TARGET.JSON", former);
    fs::create_symlink(folder + "/TARGET.JSON", folder + "/0XD_LOG.JSON");
    EXPECT_FALSE(events.adoptFormerFile("0xd_log.json", "0xd_0_log.json"));
    EXPECT_FALSE(fileExists("0XD_0_LOG.JSON"));
}

// The regular file "blocked" stands where the parent folder has to be, so the folder cannot be
// made until the file is removed.
TEST_F(EventsFileTest, FailedWriteOutStoresEachEventOnceAndKeepsItCached)
{
    // A folder that cannot be made: the write-out fails at the threshold.
    home.write("blocked", "a file where the folder should be");
    EventsFile blocked(EventsFile::Settings{home.file("blocked/logs"), [] { return 2u; }, [] { return 5u; }});
    blocked.setLogFileName("e_log.json");
    blocked.writeEvent(event(1));
    // The second event reaches the threshold of 2 and sets off the write-out that fails. The
    // events have to stay in the cache, or they would be lost.
    blocked.writeEvent(event(2));
    EXPECT_EQ(0, blocked.setLogFileName("e_log.json")) << "the events stay cached";
    ::unlink(home.file("blocked").c_str());
    blocked.flushEventCache();
    json::Object document;
    std::ifstream in(home.file("blocked/logs/E_LOG.JSON"));
    ASSERT_TRUE(in);
    json::Reader::Read(document, in);
    // Exactly two: the failed attempt neither lost the events nor left copies that the flush would
    // add a second time.
    EXPECT_EQ(2u, static_cast<const json::Array&>(document["eventhistory"]["events"]).Size());
}

// A write-out that failed at the threshold (a full disk) is tried again with
// the next event, not only at a graceful stop: once the file can be written,
// every cached event reaches it without a flush.
TEST_F(EventsFileTest, AFailedWriteOutIsTriedAgainPastTheThreshold)
{
    home.write("full", "a file where the folder should be");
    // The limit of 10 is above the seven events written here, so trimming cannot hide a lost or
    // repeated event.
    EventsFile later(EventsFile::Settings{home.file("full/logs"), [] { return 3u; }, [] { return 10u; }});
    // Opens the file anew on each call and so sees its present state. A missing file gives an
    // empty list, the same as a file without events.
    const auto stored = [&] {
        std::vector<int> sequences;
        json::Object document;
        std::ifstream in(home.file("full/logs/E_LOG.JSON"));
        if (in) {
            json::Reader::Read(document, in);
            for (const json::UnknownElement& item :
                 static_cast<const json::Array&>(document["eventhistory"]["events"])) {
                sequences.push_back(sequenceOf(item));
            }
        }
        return sequences;
    };
    later.setLogFileName("e_log.json");
    for (int sequence = 1; sequence <= 3; ++sequence) {
        later.writeEvent(event(sequence));
    }
    EXPECT_TRUE(stored().empty()) << "the write-out at the threshold failed";
    ::unlink(home.file("full").c_str());
    // The cache now holds four events, one more than the threshold. A write-out tied to a count of
    // exactly 3 would not run again, so the test needs one that runs at or above it.
    later.writeEvent(event(4));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), stored()) << "the next event writes the cache out";
    // The cache starts again: the next write-out comes at the threshold.
    later.writeEvent(event(5));
    // The events 5 and 6 make two in the emptied cache, still below 3, so the file keeps its four
    // events until 7 arrives.
    later.writeEvent(event(6));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), stored());
    later.writeEvent(event(7));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7}), stored());
}

TEST_F(EventsFileTest, LastProcessedEventRecordKeepsTheHistory)
{
    events.setLogFileName("f_log.json");
    EXPECT_EQ(-1, events.lastProcessedEvent());
    for (int sequence = 1; sequence <= 3; ++sequence) {
        events.writeEvent(event(sequence));
    }
    // The write-out of the three events had stored 3 as the record. Setting 99 has to replace that
    // one value and leave the events alone.
    events.recordLastProcessedEvent(99);
    EXPECT_EQ(99, events.lastProcessedEvent());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), storedSequences("F_LOG.JSON"));

    // A missing file is made holding the record alone.
    events.setLogFileName("m_log.json");
    events.recordLastProcessedEvent(10);
    EXPECT_EQ(1u, fileDocument("M_LOG.JSON").Size());
    EXPECT_EQ(10, lastProcessed("M_LOG.JSON"));

    // The members of an existing file stay as they are.
    {
        // The surrounding block closes the stream, which puts the text on disk before EventsFile
        // reads it.
        std::ofstream kept(folder + "/K_LOG.JSON");
        kept << R"({"eventhistory": {"events": []}, "lastProcessedEvent": 5, "note": "x"})";
    }
    events.setLogFileName("k_log.json");
    events.recordLastProcessedEvent(7);
    const json::Object document = fileDocument("K_LOG.JSON");
    std::vector<std::string> members;
    // Compares the member names in the order of the document, which shows that the unknown member
    // "note" survives and that nothing is added.
    for (const json::Object::Member& member : document) {
        members.push_back(member.name);
    }
    EXPECT_EQ((std::vector<std::string>{"eventhistory", "lastProcessedEvent", "note"}), members);
    EXPECT_EQ(7, lastProcessed("K_LOG.JSON"));

    // A file that cannot be parsed is left as it is.
    {
        std::ofstream broken(folder + "/G_LOG.JSON");
        broken << "{\"lastProcessedEvent\": 5, \"eventhistory\": ";
    }
    events.setLogFileName("g_log.json");
    events.recordLastProcessedEvent(99);
    std::ifstream in(folder + "/G_LOG.JSON");
    // Compared as raw text because the content cannot be parsed. The extra parentheses around the
    // first iterator keep this line from being read as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("{\"lastProcessedEvent\": 5, \"eventhistory\": ", text);
}

// One writer and three readers share a single EventsFile, and each selects its own name. If the
// selection were common to all threads, events would land in a reader's file or a reader would see
// the writer's events.
TEST_F(EventsFileTest, ThreadsNeverRedirectEachOthersSelection)
{
    // The limit of 1000 is far above the 140 events, so a missing event at the end cannot be put
    // down to trimming.
    EventsFile wide(EventsFile::Settings{folder, [] { return 7u; }, [] { return 1000u; }});
    const int written = 140;
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        wide.setLogFileName("writer_log.json");
        for (int sequence = 0; sequence < written; ++sequence) {
            wide.writeEvent(event(sequence));
        }
        writing = false;
    });
    std::vector<std::thread> readers;
    std::atomic<int> misread{0};
    for (int reader = 0; reader < 3; ++reader) {
        // The loop counter is copied because it changes while the threads run. The other captures
        // are references, which hold because every thread is joined before the locals go.
        readers.emplace_back([&, reader] {
            const std::string name = "reader" + std::to_string(reader) + "_log.json";
            while (writing) {
                wide.setLogFileName(name);
                std::size_t total = 0;
                json::Array values;
                // Nothing is ever written under a reader's name, so its read must fail with a
                // total of 0. Any other outcome means it reached another thread's file.
                if (wide.readEvent(total, 0, values, false) == 0 || total != 0) {
                    ++misread;
                }
                if (wide.selectedPath() != folder + "/" + "READER" + std::to_string(reader) + "_LOG.JSON") {
                    ++misread;
                }
            }
        });
    }
    // The writer is joined first: it clears the flag as its last step, and the readers loop until
    // they see that.
    writer.join();
    for (std::thread& reader : readers) {
        reader.join();
    }
    // The selection belongs to the thread that made it, so this thread has to select the writer's
    // file itself before it can flush it.
    wide.setLogFileName("writer_log.json");
    wide.flushEventCache();
    EXPECT_EQ(0, misread.load());
    EXPECT_EQ(static_cast<std::size_t>(written), storedSequences("WRITER_LOG.JSON").size());
    for (int reader = 0; reader < 3; ++reader) {
        EXPECT_FALSE(fileExists("READER" + std::to_string(reader) + "_LOG.JSON"));
    }
}

} // namespace
