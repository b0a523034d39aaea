#pragma once

// The entries of a list answer, response[name], built one at a time. When
// the response is the one the request itself sends, each entry is written
// out as soon as the next one is asked for and then freed: a long list costs
// the text of its entries, never all their values at once. Any other
// response (a child request's, one that a caller reads back) gets an
// ordinary array. The answer's bytes are the same either way.
//
//     support::ListEntries entries(*getHTTPCommand(), response, "values");
//     for (...) {
//         buildEntry(entries.next(), ...);   // an empty element to fill
//     }
//     entries.finish();
//     response["count"] = json::UInt64(entries.size());
//
// An entry that is an object can instead be built through a builder
// (json/Builder.h), which writes it out as it goes and makes no value:
//
//     entries.addObject([&](json::ObjectBuilder& entry) { buildEntry(entry, ...); });
//
// With Added::Now the member is added at once, where the answer has it, and
// a handler that returns or throws before finish() leaves the entries built
// so far in it, as an array filled in place would. With
// Added::WhenFinished the member is added by finish() alone: a handler that
// never gets there leaves no list.

#include "http/HTTPCommand.h"
#include "json/Array.h"
#include "json/Builder.h"
#include "json/Object.h"
#include "json/UnknownElement.h"
#include "json/WrittenArray.h"

#include "hubrex_export.h"

#include <cstddef>
#include <string>

namespace plugins {
namespace support {

class HUBREX_EXPORT ListEntries {
public:
    enum class Added { Now, WhenFinished };

    ListEntries(http::HTTPCommand& command, json::Object& response, std::string name,
                Added added = Added::Now);
    // The entries of a response that no request sends as its own (one built
    // for a caller to read back): an ordinary array.
    ListEntries(json::Object& response, std::string name, Added added = Added::Now);
    ~ListEntries();
    ListEntries(const ListEntries&) = delete;
    ListEntries& operator=(const ListEntries&) = delete;

    // An empty element for the next entry; the entry before it is complete.
    json::UnknownElement& next();
    // The next entry, an object that `build` gives its builder; the entry
    // before it is complete. One that throws leaves the members it gave.
    void addObject(const json::BuildObject& build);
    // The entries asked for so far.
    std::size_t size() const { return m_size; }
    // Puts the list in the response; nothing more can be added.
    void finish();

    // Whether entries for `response` are written as they are made.
    static bool writesAhead(http::HTTPCommand& command, const json::Object& response);
    // The depth of an entry in the answer's text (the list is a member of
    // the answer): an entry given as a json::Written must be written for it.
    static constexpr int ENTRY_DEPTH = 2;

private:
    ListEntries(bool writing, json::Object& response, std::string name, Added added);
    void writePending();

    json::Object& m_response;
    const std::string m_name;
    const Added m_added;
    const bool m_writing;
    bool m_finished;
    std::size_t m_size;
    // Written ahead: the entries written, and the one being built (the
    // last asked for, while fewer are written than asked for).
    json::WrittenArray m_written;
    json::UnknownElement m_entry;
    // Kept as values: the list until finish() adds it (Added::WhenFinished),
    // and the array the entries go to.
    json::Array m_kept;
    json::Array* m_array;
};

} // namespace support
} // namespace plugins
