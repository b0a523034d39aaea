/*
 * Tells an element's kind by sending a casting visitor through it, and looks members up with
 * Object::Find, turning end() into nullptr. The path templates of json::find call both and stop at
 * the first nullptr.
 */
#include "json/Find.h"

#include "json/ElementImp.h"

namespace json {
namespace lookup {

template <typename T> const T* kindOf(const UnknownElement& element)
{
    UnknownElement::ConstCastVisitor_T<T> castVisitor;
    element.Accept(castVisitor);
    return castVisitor.element;
}

// The template's body is visible only here, so callers elsewhere link only against the kinds
// instantiated below; a further kind needs its own line.
template JSON_EXPORT const Null* kindOf<Null>(const UnknownElement&);
template JSON_EXPORT const Boolean* kindOf<Boolean>(const UnknownElement&);
template JSON_EXPORT const String* kindOf<String>(const UnknownElement&);
template JSON_EXPORT const UInt64* kindOf<UInt64>(const UnknownElement&);
template JSON_EXPORT const Number* kindOf<Number>(const UnknownElement&);
template JSON_EXPORT const Object* kindOf<Object>(const UnknownElement&);
template JSON_EXPORT const Array* kindOf<Array>(const UnknownElement&);

const UnknownElement* memberOf(const Object& object, const char* name)
{
    const auto found = object.Find(name);
    return found == object.end() ? nullptr : &found->element;
}

const UnknownElement* memberOf(const Object& object, const std::string& name)
{
    const auto found = object.Find(name);
    return found == object.end() ? nullptr : &found->element;
}

} // namespace lookup
} // namespace json
