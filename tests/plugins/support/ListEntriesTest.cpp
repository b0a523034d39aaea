// A list answer built entry by entry: written ahead for the request's own
// response, kept as values for any other, and the same text either way,
// whether the handler fills its entries as values or gives them to a
// builder, and whether it finishes the list, returns before it or throws
// while building an entry.
#include "plugins/support/ListEntries.h"

#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "json/Elements.h"
#include "json/Writer.h"
#include "json/Written.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using plugins::support::ListEntries;

enum class Ending { Finished, Returned, Thrown };
enum class Entries { Filled, Built };

const char* nameOf(Ending ending)
{
    return ending == Ending::Finished ? "finished" : ending == Ending::Returned ? "returned" : "thrown";
}

std::string written(const json::Object& response)
{
    std::string text;
    json::Writer::Write(response, text);
    return text;
}

struct Handler {
    ListEntries::Added added;
    Ending ending;
    Entries entries;
};

// The entry through a builder.
void buildEntry(ListEntries& entries, int i, Ending ending)
{
    entries.addObject([&](json::ObjectBuilder& entry) {
        {
            json::ObjectBuilder self = entry.AddObject("self");
            self.Add("uri", json::String("/drives/" + std::to_string(i)));
        }
        if (i == 2 && ending == Ending::Thrown) {
            throw std::runtime_error("entry failed");
        }
        json::ObjectBuilder properties = entry.AddObject("properties");
        properties.Add("size", json::UInt64(512U * static_cast<unsigned>(i)));
    });
}

// What a handler does: a member before the list, three entries (the third
// half built when the handler throws), then the count after the list. Without
// a command, the list of a response built to be read back.
void fillList(http::HTTPCommand* command, json::Object& response, const Handler& handler)
{
    const Ending ending = handler.ending;
    response["status"] = json::String("ok");
    const std::unique_ptr<ListEntries> list =
        command != nullptr ? std::make_unique<ListEntries>(*command, response, "values", handler.added)
                           : std::make_unique<ListEntries>(response, "values", handler.added);
    ListEntries& entries = *list;
    for (int i = 0; i < 3; ++i) {
        if (handler.entries == Entries::Built) {
            buildEntry(entries, i, ending);
            if (i == 1 && ending == Ending::Returned) {
                return;
            }
            continue;
        }
        json::Object& entry = entries.next();
        entry["self"]["uri"] = json::String("/drives/" + std::to_string(i));
        if (i == 2 && ending == Ending::Thrown) {
            throw std::runtime_error("entry failed");
        }
        entry["properties"]["size"] = json::UInt64(512U * static_cast<unsigned>(i));
        if (i == 1 && ending == Ending::Returned) {
            return;
        }
    }
    entries.finish();
    response["count"] = json::UInt64(entries.size());
}

// The same answer built as plain values, as handlers built it before.
json::Object expectedAnswer(ListEntries::Added added, Ending ending)
{
    json::Object response;
    response["status"] = json::String("ok");
    json::Array values;
    for (int i = 0; i < 3; ++i) {
        json::Object& entry = values[values.Size()];
        entry["self"]["uri"] = json::String("/drives/" + std::to_string(i));
        if (i == 2 && ending == Ending::Thrown) {
            break;
        }
        entry["properties"]["size"] = json::UInt64(512U * static_cast<unsigned>(i));
        if (i == 1 && ending == Ending::Returned) {
            break;
        }
    }
    if (added == ListEntries::Added::Now) {
        response["values"] = values;
    } else if (ending == Ending::Finished) {
        response["values"] = values;
    }
    if (ending == Ending::Finished) {
        response["count"] = json::UInt64(3);
    }
    return response;
}

json::Object& run(http::HTTPCommand* command, json::Object& response, const Handler& handler)
{
    try {
        fillList(command, response, handler);
    } catch (const std::runtime_error&) {
        EXPECT_EQ(handler.ending, Ending::Thrown);
    }
    return response;
}

TEST(ListEntriesTest, AnswersTheSameTextWrittenAheadOrKept)
{
    for (const ListEntries::Added added : {ListEntries::Added::Now, ListEntries::Added::WhenFinished}) {
        for (const Ending ending : {Ending::Finished, Ending::Returned, Ending::Thrown}) {
            for (const Entries entries : {Entries::Filled, Entries::Built}) {
                SCOPED_TRACE(std::string(added == ListEntries::Added::Now ? "now, " : "when finished, ") +
                             nameOf(ending) + (entries == Entries::Built ? ", built" : ", filled"));
                const Handler handler{added, ending, entries};
                const std::string expected = written(expectedAnswer(added, ending));

                std::unique_ptr<http::HTTPCommand> command(
                    http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/api"));
                json::Object& own = run(command.get(), command->getResponseBody(), handler);
                EXPECT_EQ(written(own), expected);

                // A child request's response, and a response of the handler's own.
                std::unique_ptr<http::HTTPCommand> child(
                    command->clone(http::RestApi(http::RestApi::GET, "/servers/1/controllers", false)));
                json::Object& childResponse = run(child.get(), child->getResponseBody(), handler);
                EXPECT_EQ(written(childResponse), expected);
                json::Object other;
                EXPECT_EQ(written(run(command.get(), other, handler)), expected);
                json::Object withoutCommand;
                EXPECT_EQ(written(run(nullptr, withoutCommand, handler)), expected);
            }
        }
    }
}

// Entries are written ahead only into the response the request sends;
// every other caller can read its list back.
TEST(ListEntriesTest, KeepsValuesForResponsesThatAreReadBack)
{
    std::unique_ptr<http::HTTPCommand> command(
        http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/api"));
    std::unique_ptr<http::HTTPCommand> child(
        command->clone(http::RestApi(http::RestApi::GET, "/servers/1/controllers", false)));
    json::Object other;
    EXPECT_TRUE(ListEntries::writesAhead(*command, command->getResponseBody()));
    EXPECT_FALSE(ListEntries::writesAhead(*command, other));
    EXPECT_FALSE(ListEntries::writesAhead(*child, child->getResponseBody()));

    const Handler finished{ListEntries::Added::Now, Ending::Finished, Entries::Built};
    run(child.get(), child->getResponseBody(), finished);
    const json::Object& answer = child->getResponseBody();
    const json::Array& values = answer["values"];
    ASSERT_EQ(values.Size(), 3U);
    EXPECT_EQ(static_cast<const json::String&>(values[1]["self"]["uri"]).Value(), "/drives/1");

    // A list made without a command keeps its values even in the response
    // the request sends.
    run(nullptr, command->getResponseBody(), finished);
    EXPECT_EQ(static_cast<const json::Array&>(command->getResponseBody()["values"]).Size(), 3U);

    json::Object& own = command->getResponseBody();
    own = json::Object();
    run(command.get(), own, finished);
    EXPECT_TRUE(static_cast<const json::Object&>(own)["values"].Is<json::Written>());
}

} // namespace
