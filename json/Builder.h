#pragma once

// Builders of a document that give its members and elements in the order
// they stand. The same building code serves two ends:
//   - over a json::Object (or json::Array) it fills the tree, each member set
//     as object[name] = value sets it;
//   - inside a json::WrittenArray it writes the text straight away, the bytes
//     json::Writer writes for the tree those members make, with no tree.
//
//     void buildPort(json::ObjectBuilder& port, const Port& p)
//     {
//         port.Add("name", json::String(p.name));
//         json::ObjectBuilder speed = port.AddObject("speed");
//         speed.Add("value", json::Number(p.speed));
//     }   // speed ends here, then port where its builder goes
//
// The rules that make both ends the same document:
//   - a name is given once in an object (text cannot take a member back);
//   - a nested object or array is complete before its parent takes the next
//     member or element: its builder goes out of scope first. Adding to a
//     builder while one of its children is open throws json::Exception
//     "Builder added to while a nested one is open", at both ends.
// A builder is neither copied nor moved; AddObject and AddArray hand theirs
// out by value, so `json::ObjectBuilder child = parent.AddObject(name);` is
// the builder itself.

#include "json/Array.h"
#include "json/Object.h"
#include "json/TrivialType.h"
#include "json/UnknownElement.h"

#include "json_export.h"

#include <cstddef>
#include <cstring>
#include <functional>

namespace json {

class Writer;
class ObjectBuilder;
class ArrayBuilder;

// A member's name and its length, taken where the name is given: the length
// of a name written in the code is known when it is compiled.
struct Name {
    // NOLINTNEXTLINE(google-explicit-constructor): names are given as texts.
    Name(const char* textIn) : text(textIn), length(std::strlen(textIn)) {}

    const char* text;
    std::size_t length;
};

// What builds an object, given its builder.
using BuildObject = std::function<void(ObjectBuilder&)>;

// What both builders keep: where they write, and whether a nested builder
// of theirs is open (their parent's flag is set while they are).
class JSON_EXPORT NestedBuilder {
public:
    NestedBuilder(const NestedBuilder&) = delete;
    NestedBuilder& operator=(const NestedBuilder&) = delete;

protected:
    // `writer`: null for a tree.
    NestedBuilder(Writer* writer, int depth, bool* parentBusy);
    ~NestedBuilder();
    // Before the next member or element: throws when a nested builder is
    // open; true when it is the first.
    bool next();
    // In text, the end of the object ("{}") or array ("[]").
    void end(const char (&brackets)[3]) noexcept;

    Writer* m_writer;
    int m_depth;
    bool m_empty;
    bool m_busy;

private:
    bool* m_parentBusy;
};

class JSON_EXPORT ObjectBuilder : private NestedBuilder {
public:
    // Fills `object`, adding to the members it has.
    explicit ObjectBuilder(Object& object);
    // Ends the object (the text's closing brace) and frees its parent.
    ~ObjectBuilder();

    void Add(Name name, const String& value);
    void Add(Name name, String&& value);
    void Add(Name name, const Boolean& value);
    void Add(Name name, const UInt64& value);
    void Add(Name name, const Number& value);
    void Add(Name name, const UnknownElement& value);
    void Add(Name name, UnknownElement&& value);

    // A member that is an object or an array, built through the builder
    // returned.
    ObjectBuilder AddObject(Name name);
    ArrayBuilder AddArray(Name name);

private:
    friend class ArrayBuilder;
    friend class WrittenArray;
    friend class WrittenObject;
    // Writes the object at `depth` through `writer`.
    ObjectBuilder(Writer& writer, int depth, bool* parentBusy);
    ObjectBuilder(Object& object, bool* parentBusy);

    // Checks that no child is open; in text, writes the separator, indent
    // and name of the next member.
    void begin(Name name);
    template <typename Value> void add(Name name, Value&& value);

    Object* m_object;
};

class JSON_EXPORT ArrayBuilder : private NestedBuilder {
public:
    // Fills `array`, after the elements it has.
    explicit ArrayBuilder(Array& array);
    // Ends the array (the text's closing bracket) and frees its parent.
    ~ArrayBuilder();

    void Add(const UnknownElement& value);
    void Add(UnknownElement&& value);
    // The next element, an object built through the builder returned.
    ObjectBuilder AddObject();

private:
    friend class ObjectBuilder;
    ArrayBuilder(Writer& writer, int depth, bool* parentBusy);
    ArrayBuilder(Array& array, bool* parentBusy);

    template <typename Value> void add(Value&& value);

    Array* m_array;
};

} // namespace json
