#pragma once

// Prints a json::Object as TAB-indented JSON text:
//
//     {
//     <TAB>"name" : "value",
//     <TAB>"list" : [
//     <TAB><TAB>1,
//     <TAB><TAB>0.5
//     <TAB>]
//     }
//
// Empty objects and arrays are "{}" and "[]"; numbers have 20 significant
// digits (as printf's %.20g), NaN and infinities are written as null; control
// characters in strings are escaped, and so are the UTF-8 characters a reader
// may take for a line end, a terminal command or a turn of the text's
// direction (U+0080 to U+009F, U+2028 to U+202E, U+2066 to U+2069, as
// "\u0085"). Nothing follows the closing brace.
// Numbers are formatted in the classic locale whatever the stream's locale is.
// The text is built in one string and written to the stream in one piece.
// A json::Written element is copied as it stands, where its depth is the
// depth it meets; elsewhere the writer throws json::Exception.

#include "json/Object.h"
#include "json/Visitor.h"

#include "json_export.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace json {

class JSON_EXPORT Writer : public ConstVisitor {
public:
    // Leaves the stream's precision at 20 digits when a number was written.
    static void Write(const Object& object, std::ostream& output);
    // Appends the text to the string.
    static void Write(const Object& object, std::string& text);

private:
    friend class WrittenArray;
    friend class WrittenObject;
    friend class NestedBuilder;
    friend class ObjectBuilder;
    friend class ArrayBuilder;
    explicit Writer(std::string& text);
    ~Writer() override;

    // The pieces the builders (json/Builder.h) write a document with; each
    // takes the depth of the object or array it writes in. A member's or
    // element's value is then written at the depth after it (m_depth).
    // The object's opening brace before its first member, then the member's
    // separator, indent, name and " : ".
    void beginMember(int depth, bool first, const char* name, std::size_t length);
    // The array's opening bracket before its first element, then the
    // element's separator and indent.
    void beginElement(int depth, bool first);
    // The end of an object ("{}") or array ("[]"): both brackets when it
    // is empty, else the new line, indent and closing bracket.
    void endContainer(int depth, bool empty, const char (&brackets)[3]);

    void Visit(const Null& value) override;
    void Visit(const Boolean& value) override;
    void Visit(const String& value) override;
    void Visit(const UInt64& value) override;
    void Visit(const Number& value) override;
    void Visit(const Object& value) override;
    void Visit(const Array& value) override;
    void Visit(const Written& value) override;

    void writeIndent();
    void writeSeparator(bool first);
    void writeString(const char* bytes, std::size_t length);
    bool copyPlain(char* out, const char* bytes, std::size_t length);
    void writeName(bool first, const char* name, std::size_t length);
    void writeEscaped(const char* text, std::size_t length);

    void writeNumber(double value);
    void writeNumber(unsigned long long value);

    // The text is gathered in the writer's own chunk and appended to m_text
    // a chunk at a time: the string grows by appends, which copy what it
    // holds but never fill the room first.
    static constexpr std::size_t CHUNK = 8192;
    // Room for `length` (at most CHUNK) bytes at m_cursor.
    char* room(std::size_t length);
    // Appends the chunk's bytes to the text and empties the chunk.
    void flush();
    void put(char byte);
    void put(const char* bytes, std::size_t length);
    template <std::size_t N> void put(const char (&literal)[N]) { put(literal, N - 1); }

    std::string& m_text;
    char* m_cursor;
    int m_depth;
    bool m_wroteNumber;
    char m_chunk[CHUNK];
};

} // namespace json
