#pragma once

// A JSON value of any kind. An element owns exactly one implementation object
// (never null; a default element is Null); copying an element copies its whole
// subtree. A boolean, text or number is held inside the element itself, an
// object or array on the heap: a reference to an object or array stays valid
// when its element is moved, one to a scalar does not.
//
// Two ways to reach the value inside:
//   - strict access, on a const element: `const json::Object& o = element;`
//     throws json::Exception "Bad cast" when the element is of another kind;
//   - converting access, on a non-const element: `json::Object& o = element;`
//     first replaces an element of another kind by the empty value of the
//     wanted kind (its old content is lost), and never throws.
// A lookup that neither throws nor changes anything is json::find
// (json/Find.h): a pointer to the value, or nullptr.
//
//     json::UnknownElement doc;            // Null
//     doc["status"][0]["code"] = json::UInt64(0);   // now an object
//     const json::UnknownElement& view = doc;
//     const json::Array& status = view["status"];   // strict

#include "json/TrivialType.h"

#include "json_export.h"

#include <cstddef>
#include <string>

namespace json {

class Object;
class Array;
class Written;
class Visitor;
class ConstVisitor;

class JSON_EXPORT UnknownElement {
public:
    class Imp;
    class CastVisitor;
    class ConstCastVisitor;
    template <typename ElementTypeT> class CastVisitor_T;
    template <typename ElementTypeT> class ConstCastVisitor_T;
    template <typename ElementTypeT> class Imp_T;

    UnknownElement();
    UnknownElement(const Object& object);
    UnknownElement(const Array& array);
    UnknownElement(const Number& number);
    UnknownElement(const UInt64& number);
    UnknownElement(const Boolean& boolean);
    UnknownElement(const String& string);
    // These take the value's content instead of copying it (a temporary
    // object, array or text is moved in, not copied).
    UnknownElement(Object&& object);
    UnknownElement(Array&& array);
    UnknownElement(String&& string);
    // Text already written (json/Written.h); it can only be moved in.
    UnknownElement(Written&& written);
    UnknownElement(const Null& null);
    UnknownElement(const UnknownElement& other);
    // Leaves `other` Null.
    UnknownElement(UnknownElement&& other); // NOLINT(performance-noexcept-move-constructor)
    ~UnknownElement();

    // The clone is taken before the old value is destroyed, so an element can
    // be assigned one of its own descendants.
    UnknownElement& operator=(const UnknownElement& other);
    UnknownElement& operator=(UnknownElement&& other) noexcept;
    // The same as assigning an element made of the value, without making
    // one: an element of the value's kind takes the value into the one it
    // holds (a reference to that stays valid), any other is replaced.
    UnknownElement& operator=(const Object& object);
    UnknownElement& operator=(Object&& object);
    UnknownElement& operator=(const Array& array);
    UnknownElement& operator=(Array&& array);
    UnknownElement& operator=(const Number& number);
    UnknownElement& operator=(const UInt64& number);
    UnknownElement& operator=(const Boolean& boolean);
    UnknownElement& operator=(const String& string);
    UnknownElement& operator=(String&& string);
    UnknownElement& operator=(Written&& written);
    UnknownElement& operator=(const Null& null);

    void Swap(UnknownElement& other) noexcept;

    // Strict access ("Bad cast" on a kind mismatch).
    operator const Object&() const;
    operator const Array&() const;
    operator const Number&() const;
    operator const UInt64&() const;
    operator const Boolean&() const;
    operator const String&() const;
    operator const Null&() const;

    // Converting access (replaces a mismatching value by the kind's default).
    operator Object&();
    operator Array&();
    operator Number&();
    operator UInt64&();
    operator Boolean&();
    operator String&();
    operator Null&();

    // Non-const: converting access as an Object, then Object::operator[].
    UnknownElement& operator[](const std::string& name);
    // Const: strict access as an Object, then Object::operator[] const.
    const UnknownElement& operator[](const std::string& name) const;
    // Non-const: converting access as an Array, then Array::operator[].
    UnknownElement& operator[](std::size_t index);
    // Const: strict access as an Array, then Array::operator[] const.
    const UnknownElement& operator[](std::size_t index) const;

    // Instantiated for the seven kinds: Null, Boolean, String, UInt64, Number,
    // Object and Array; Is and CastTo for Written too.
    template <typename ElementTypeT> bool Is() const;
    template <typename ElementTypeT> const ElementTypeT& CastTo() const;
    template <typename ElementTypeT> ElementTypeT& ConvertTo();

    void Accept(Visitor& visitor);
    void Accept(ConstVisitor& visitor) const;

    // Same kind and equal value; a Number never equals a UInt64.
    bool operator==(const UnknownElement& other) const;
    bool operator!=(const UnknownElement& other) const { return !(*this == other); }

private:
    // Room for the largest scalar's implementation (a text's).
    static constexpr std::size_t INLINE_SIZE = sizeof(void*) + sizeof(std::string);

    template <typename ElementTypeT> static UnknownElement made();
    template <typename ElementTypeT, typename ValueT> UnknownElement& assign(ValueT&& value);
    bool isInline() const;
    void release() noexcept;
    // Takes the other's value; the other is left Null.
    void take(UnknownElement& other) noexcept;

    alignas(std::string) unsigned char m_storage[INLINE_SIZE];
    Imp* m_pImp;
};

} // namespace json
