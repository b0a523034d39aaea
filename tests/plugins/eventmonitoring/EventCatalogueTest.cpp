// The event catalogue and the three files the install ships from it: the
// table is well formed, each shipped file is the one written from it (when
// one differs, the test writes the one the table gives into its build folder,
// to be copied over the shipped one), and the readers of the system find
// every event as the table has it.
#include "EventCatalogue.h"

#include "utils/KeyValueParser.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using eventcatalogue::Event;

// Reads the table afresh for each test. A malformed line throws here, which fails the test with
// that line in the message.
std::vector<Event> catalogue()
{
    return eventcatalogue::read(ORVIK_TEST_EVENT_CATALOGUE);
}

std::string shipped(const std::string& relative)
{
    return std::string(ORVIK_TEST_PACKAGED_CONF) + "/" + relative;
}

// Binary mode keeps the line ends as they are, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string and so counts as different from what the catalogue
// writes.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search moves on by one character, so overlapping matches would count too: "aa" occurs
    // twice in "aaa". For "%s", which cannot overlap itself, this makes no difference.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(EventCatalogue, EveryLineIsAWellFormedEvent)
{
    // The display texts of each argument kind the events carry.
    const std::map<int, std::size_t> kindTexts = {{0, 0}, {2, 1}, {7, 3}, {8, 3}, {10, 1}, {14, 3}, {15, 3}};
    const std::regex typeText("[A-Z][A-Z0-9_]*");
    const std::vector<Event> events = catalogue();
    ASSERT_FALSE(events.empty());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& event = events[i];
        SCOPED_TRACE(event.code);
        if (i > 0) {
            // Strictly less covers both rules at once: a repeated code fails just like one out of
            // order.
            EXPECT_LT(events[i - 1].code, event.code) << "codes ascend, each once";
        }
        EXPECT_TRUE(std::regex_match(event.type, typeText)) << event.type;
        EXPECT_GE(event.severityClass, -1);
        EXPECT_LE(event.severityClass, 3);
        // An argument kind missing from the map has to stop the test here, because at() in the
        // next check would throw for it. A new kind in the catalogue therefore needs an entry in
        // kindTexts first.
        ASSERT_EQ(1u, kindTexts.count(event.argumentKind)) << event.argumentKind;
        EXPECT_EQ(kindTexts.at(event.argumentKind), event.labels.size());
        EXPECT_FALSE(event.description.empty());
        // The format is the description with one place per argument.
        EXPECT_EQ(0u, event.format.find(event.description)) << event.format;
        // Each label names one argument, so an event with three labels needs exactly three "%s" in
        // its format.
        EXPECT_EQ(event.labels.size(), occurrences(event.format, "%s")) << event.format;
        for (const std::string& label : event.labels) {
            EXPECT_FALSE(label.empty());
        }
    }
}

TEST(EventCatalogue, TheShippedFilesAreWrittenFromIt)
{
    const std::vector<Event> events = catalogue();
    // Pairs each shipped file with the function that writes it. The relative path serves twice: to
    // find the packaged file and to place the fresh one below the output folder.
    struct File {
        const char* shipped; // below packaging/conf
        std::function<std::string(const std::vector<Event>&)> write;
    };
    const File files[] = {
        {"monitor/eventcode.ini", eventcatalogue::eventCodeFile},
        {"languages/en-US/bk_events_spec.ini", eventcatalogue::eventSpecFile},
        {"languages/en-US/alertspec.json", eventcatalogue::alertSpecFile},
    };
    for (const File& file : files) {
        SCOPED_TRACE(file.shipped);
        const std::string written = file.write(events);
        if (written == fileText(shipped(file.shipped))) {
            continue;
        }
        const boost::filesystem::path fresh =
            boost::filesystem::path(ORVIK_TEST_CATALOGUE_OUTPUT) / boost::filesystem::path(file.shipped);
        // The relative paths have folders of their own, such as languages/en-US, and an output
        // stream does not create them.
        boost::filesystem::create_directories(fresh.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the failure message names it.
        std::ofstream(fresh.string(), std::ios::binary | std::ios::trunc) << written;
        // ADD_FAILURE lets the loop go on, so one run writes every file that differs and not just
        // the first.
        ADD_FAILURE() << "packaging/conf/" << file.shipped << " is not what the catalogue gives: copy "
                      << fresh.string() << " over it";
    }
}

// Reads the packaged files back through the parsers instead of comparing text, so a value that the
// writer and the parser treat differently shows up here even when the files match the catalogue.
TEST(EventCatalogue, TheReadersFindEveryEventAsCatalogued)
{
    const utils::KeyValueParser types(shipped("monitor/eventcode.ini"), "=");
    const utils::KeyValueParser formats(shipped("languages/en-US/bk_events_spec.ini"), "=");
    json::Object document;
    std::istringstream alertSpec(fileText(shipped("languages/en-US/alertspec.json")));
    ASSERT_NO_THROW(json::Reader::Read(document, alertSpec));
    const json::Object& entries = document["alertSpec"];
    const std::vector<Event> events = catalogue();
    // Equal counts, together with finding each event below, mean that the files hold no entry
    // beyond the catalogue's.
    EXPECT_EQ(events.size(), types.keys_in_file_order().size());
    EXPECT_EQ(events.size(), formats.keys_in_file_order().size());
    EXPECT_EQ(events.size(), entries.Size());
    for (const Event& event : events) {
        const std::string code = std::to_string(event.code);
        SCOPED_TRACE(code);
        EXPECT_EQ(event.type, types.get_resource_key_value(code));
        EXPECT_EQ(event.format, formats.get_resource_key_value(code));
        // The entry is looked up first and the test stops if it is absent, since the lines below
        // read its members.
        ASSERT_TRUE(entries.Find(code) != entries.end());
        const json::Object& entry = entries[code];
        EXPECT_EQ(eventcatalogue::CONTROLLER_LABEL,
                  static_cast<const json::String&>(entry["ctrlId"]).Value());
        EXPECT_EQ(event.description, static_cast<const json::String&>(entry["description"]).Value());
        std::vector<std::string> labels;
        for (const json::UnknownElement& label : static_cast<const json::Array&>(entry["parameters"])) {
            labels.push_back(static_cast<const json::String&>(label).Value());
        }
        // Comparing the vectors checks the order of the labels as well as their texts.
        EXPECT_EQ(event.labels, labels);
    }
}

} // namespace
