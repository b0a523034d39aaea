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
// characters in strings are escaped. Nothing follows the closing brace.
// Numbers are formatted in the classic locale whatever the stream's locale is.

#include "json/Object.h"
#include "json/Visitor.h"

#include "json_export.h"

#include <ostream>

namespace json {

class JSON_EXPORT Writer : public ConstVisitor {
public:
    static void Write(const Object& object, std::ostream& output);

private:
    explicit Writer(std::ostream& output);
    ~Writer() override;

    void Visit(const Null& value) override;
    void Visit(const Boolean& value) override;
    void Visit(const String& value) override;
    void Visit(const UInt64& value) override;
    void Visit(const Number& value) override;
    void Visit(const Object& value) override;
    void Visit(const Array& value) override;

    void writeIndent();
    void writeLineEnd();
    void writeString(const std::string& text);

    std::ostream& m_output;
    int m_depth;
};

} // namespace json
