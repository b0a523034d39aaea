#pragma once

// Visitors over the seven element kinds and over text already written. The
// order of the Visit overloads is the order of the kinds: Null, Boolean,
// String, UInt64, Number, Object, Array; then Written (json/Written.h).

#include "json/TrivialType.h"

#include "json_export.h"

namespace json {

class Object;
class Array;
class Written;

class JSON_EXPORT Visitor {
public:
    virtual ~Visitor();

    virtual void Visit(Null& value) = 0;
    virtual void Visit(Boolean& value) = 0;
    virtual void Visit(String& value) = 0;
    virtual void Visit(UInt64& value) = 0;
    virtual void Visit(Number& value) = 0;
    virtual void Visit(Object& value) = 0;
    virtual void Visit(Array& value) = 0;
    virtual void Visit(Written& value) = 0;
};

class JSON_EXPORT ConstVisitor {
public:
    virtual ~ConstVisitor();

    virtual void Visit(const Null& value) = 0;
    virtual void Visit(const Boolean& value) = 0;
    virtual void Visit(const String& value) = 0;
    virtual void Visit(const UInt64& value) = 0;
    virtual void Visit(const Number& value) = 0;
    virtual void Visit(const Object& value) = 0;
    virtual void Visit(const Array& value) = 0;
    virtual void Visit(const Written& value) = 0;
};

} // namespace json
