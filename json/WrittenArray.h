#pragma once

// An array written element by element: each element appended is written at
// once and can be freed, so a long list never holds all its elements as
// values. Take() closes the array and hands it over as a json::Written, to be
// put where an array of the same depth would stand:
//
//     json::WrittenArray values(1);            // a member of the document
//     for (...) { json::UnknownElement entry; ...; values.Append(entry); }
//     document["values"] = values.Take();
//
// An element that is an object can be written as it is built, with no value
// made at all (json/Builder.h):
//
//     values.AppendObject([&](json::ObjectBuilder& entry) { ...; });
//
// The text is the writer's, byte for byte, for an array at that depth.

#include "json/Builder.h"
#include "json/Written.h"

#include "json_export.h"

#include <cstddef>
#include <string>

namespace json {

class UnknownElement;

class JSON_EXPORT WrittenArray {
public:
    // `depth`: the nesting of the array itself (1 for a member of the document).
    // The text starts in the thread's kept room (json/KeptText.h).
    explicit WrittenArray(int depth);
    WrittenArray(const WrittenArray&) = delete;
    WrittenArray& operator=(const WrittenArray&) = delete;
    ~WrittenArray();

    void Append(const UnknownElement& element);
    // Appends the object `build` gives its builder. When it throws, the
    // members it gave stay in the array as an object, and the exception
    // goes on.
    void AppendObject(const BuildObject& build);
    std::size_t Size() const { return m_size; }
    // The bytes of text written so far.
    std::size_t Bytes() const { return m_text.size(); }

    // The closed array; this one is left empty, at the same depth.
    Written Take();

private:
    // The separator and indent of the next element, then what `write` writes
    // of it through the writer; counted and kept as far as it got when
    // `write` throws.
    template <typename WriteElement> void append(const WriteElement& write);

    std::string m_text;
    int m_depth;
    std::size_t m_size;
    bool m_hasNumber;
};

} // namespace json
