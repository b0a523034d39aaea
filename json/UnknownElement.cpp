#include "json/UnknownElement.h"

#include "json/ElementImp.h"
#include "json/Exception.h"

#include <type_traits>
#include <utility>

namespace json {

namespace {

// Every Null element shares this one implementation: a Null holds nothing,
// so no element can change it. It is never freed.
UnknownElement::Imp* const sharedNull = new UnknownElement::Imp_T<Null>();

// Frees a value held apart from its element (the shared Null stays).
void dispose(UnknownElement::Imp* imp) noexcept
{
    if (imp != sharedNull) {
        delete imp;
    }
}

} // namespace

template <> UnknownElement::Imp* UnknownElement::Imp_T<Null>::Clone(void*) const
{
    return sharedNull;
}

template <typename ElementTypeT> UnknownElement UnknownElement::made()
{
    UnknownElement element;
    element.m_pImp = Imp_T<ElementTypeT>::Make(element.m_storage, ElementTypeT());
    return element;
}

template <> UnknownElement UnknownElement::made<Null>()
{
    return UnknownElement();
}

inline bool UnknownElement::isInline() const
{
    return static_cast<const void*>(m_pImp) == static_cast<const void*>(m_storage);
}

// The element becomes Null.
inline void UnknownElement::release() noexcept
{
    if (isInline()) {
        m_pImp->~Imp();
    } else {
        dispose(m_pImp);
    }
    m_pImp = sharedNull;
}

// Only into an element whose room is free (Null, or an object or array whose
// implementation the caller frees).
inline void UnknownElement::take(UnknownElement& other) noexcept
{
    if (other.isInline()) {
        m_pImp = other.m_pImp->MoveTo(m_storage);
        other.m_pImp->~Imp();
    } else {
        m_pImp = other.m_pImp;
    }
    other.m_pImp = sharedNull;
}

// The room is left as it is until a scalar is made in it.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
UnknownElement::UnknownElement() : m_pImp(sharedNull) {}
UnknownElement::UnknownElement(const Object& object) : UnknownElement()
{
    m_pImp = Imp_T<Object>::Make(m_storage, object);
}
UnknownElement::UnknownElement(const Array& array) : UnknownElement()
{
    m_pImp = Imp_T<Array>::Make(m_storage, array);
}
UnknownElement::UnknownElement(const Number& number) : UnknownElement()
{
    m_pImp = Imp_T<Number>::Make(m_storage, number);
}
UnknownElement::UnknownElement(const UInt64& number) : UnknownElement()
{
    m_pImp = Imp_T<UInt64>::Make(m_storage, number);
}
UnknownElement::UnknownElement(const Boolean& boolean) : UnknownElement()
{
    m_pImp = Imp_T<Boolean>::Make(m_storage, boolean);
}
UnknownElement::UnknownElement(const String& string) : UnknownElement()
{
    m_pImp = Imp_T<String>::Make(m_storage, string);
}
UnknownElement::UnknownElement(Object&& object) : UnknownElement()
{
    m_pImp = Imp_T<Object>::Make(m_storage, std::move(object));
}
UnknownElement::UnknownElement(Array&& array) : UnknownElement()
{
    m_pImp = Imp_T<Array>::Make(m_storage, std::move(array));
}
UnknownElement::UnknownElement(String&& string) : UnknownElement()
{
    m_pImp = Imp_T<String>::Make(m_storage, std::move(string));
}
UnknownElement::UnknownElement(Written&& written) : UnknownElement()
{
    m_pImp = Imp_T<Written>::Make(m_storage, std::move(written));
}
UnknownElement::UnknownElement(const Null&) : UnknownElement() {}
UnknownElement::UnknownElement(const UnknownElement& other) : UnknownElement()
{
    m_pImp = other.m_pImp->Clone(m_storage);
}

// The moved-from element is left Null (the shared Null: no allocation).
// NOLINTNEXTLINE(performance-noexcept-move-constructor)
UnknownElement::UnknownElement(UnknownElement&& other) : UnknownElement()
{
    take(other);
}

UnknownElement::~UnknownElement()
{
    release();
}

// The copy is made before the old value goes: a scalar owns nothing, and an
// object's or array's implementation is freed only after the copy.
UnknownElement& UnknownElement::operator=(const UnknownElement& other)
{
    if (this != &other) {
        if (isInline()) {
            release();
        }
        Imp* old = m_pImp;
        m_pImp = other.m_pImp->Clone(m_storage);
        dispose(old);
    }
    return *this;
}

// Likewise the value is taken out before the old one goes, so an element can
// be given one of its own descendants.
UnknownElement& UnknownElement::operator=(UnknownElement&& other) noexcept
{
    if (this != &other) {
        if (isInline()) {
            release();
        }
        Imp* old = m_pImp;
        take(other);
        dispose(old);
    }
    return *this;
}

// The new value is made before the old one goes, so a value held in the
// element's own subtree can be assigned and a failing copy leaves the
// element as it was. Only a scalar that replaces a scalar of another kind
// needs its copy made apart first: both live in the element's room.
template <typename ElementTypeT, typename ValueT> UnknownElement& UnknownElement::assign(ValueT&& value)
{
    if (m_pImp != sharedNull) {
        CastVisitor_T<ElementTypeT> same;
        m_pImp->Accept(same);
        if (same.element != nullptr) {
            // Giving an element its own value changes nothing.
            if (static_cast<const void*>(same.element) != static_cast<const void*>(&value)) {
                *same.element = std::forward<ValueT>(value);
            }
            return *this;
        }
        if (HeldInline<ElementTypeT>::value && isInline()) {
            ElementTypeT held(std::forward<ValueT>(value));
            release();
            m_pImp = Imp_T<ElementTypeT>::Make(m_storage, std::move(held));
            return *this;
        }
    }
    Imp* made = Imp_T<ElementTypeT>::Make(m_storage, std::forward<ValueT>(value));
    if (isInline()) {
        m_pImp->~Imp();
    } else {
        dispose(m_pImp);
    }
    m_pImp = made;
    return *this;
}

UnknownElement& UnknownElement::operator=(const Object& object)
{
    return assign<Object>(object);
}
UnknownElement& UnknownElement::operator=(Object&& object)
{
    return assign<Object>(std::move(object));
}
UnknownElement& UnknownElement::operator=(const Array& array)
{
    return assign<Array>(array);
}
UnknownElement& UnknownElement::operator=(Array&& array)
{
    return assign<Array>(std::move(array));
}
UnknownElement& UnknownElement::operator=(const Number& number)
{
    return assign<Number>(number);
}
UnknownElement& UnknownElement::operator=(const UInt64& number)
{
    return assign<UInt64>(number);
}
UnknownElement& UnknownElement::operator=(const Boolean& boolean)
{
    return assign<Boolean>(boolean);
}
UnknownElement& UnknownElement::operator=(const String& string)
{
    return assign<String>(string);
}
UnknownElement& UnknownElement::operator=(String&& string)
{
    return assign<String>(std::move(string));
}
UnknownElement& UnknownElement::operator=(Written&& written)
{
    return assign<Written>(std::move(written));
}
UnknownElement& UnknownElement::operator=(const Null&)
{
    release();
    return *this;
}

void UnknownElement::Swap(UnknownElement& other) noexcept
{
    if (this == &other) {
        return;
    }
    UnknownElement held;
    held.take(other);
    other.take(*this);
    take(held);
}

template <typename ElementTypeT> bool UnknownElement::Is() const
{
    ConstCastVisitor_T<ElementTypeT> castVisitor;
    m_pImp->Accept(castVisitor);
    return castVisitor.element != nullptr;
}

template <typename ElementTypeT> const ElementTypeT& UnknownElement::CastTo() const
{
    ConstCastVisitor_T<ElementTypeT> castVisitor;
    m_pImp->Accept(castVisitor);
    if (castVisitor.element == nullptr) {
        throw Exception("Bad cast");
    }
    return *castVisitor.element;
}

// A Null element (the usual one converted: a member just added) takes the
// new value straight into its room, without a visit.
template <typename ElementTypeT> ElementTypeT& UnknownElement::ConvertTo()
{
    if constexpr (!std::is_same<ElementTypeT, Null>::value) {
        if (m_pImp == sharedNull) {
            Imp* made = Imp_T<ElementTypeT>::Make(m_storage, ElementTypeT());
            m_pImp = made;
            return static_cast<Imp_T<ElementTypeT>*>(made)->value();
        }
    }
    CastVisitor_T<ElementTypeT> castVisitor;
    m_pImp->Accept(castVisitor);
    if (castVisitor.element == nullptr) {
        *this = made<ElementTypeT>();
        m_pImp->Accept(castVisitor);
    }
    return *castVisitor.element;
}

#define JSON_INSTANTIATE_ACCESS(ElementTypeT)                                                                \
    template JSON_EXPORT bool UnknownElement::Is<ElementTypeT>() const;                                      \
    template JSON_EXPORT const ElementTypeT& UnknownElement::CastTo<ElementTypeT>() const;                   \
    template JSON_EXPORT ElementTypeT& UnknownElement::ConvertTo<ElementTypeT>();

JSON_INSTANTIATE_ACCESS(Null)
JSON_INSTANTIATE_ACCESS(Boolean)
JSON_INSTANTIATE_ACCESS(String)
JSON_INSTANTIATE_ACCESS(UInt64)
JSON_INSTANTIATE_ACCESS(Number)
JSON_INSTANTIATE_ACCESS(Object)
JSON_INSTANTIATE_ACCESS(Array)

#undef JSON_INSTANTIATE_ACCESS

template JSON_EXPORT bool UnknownElement::Is<Written>() const;
template JSON_EXPORT const Written& UnknownElement::CastTo<Written>() const;

UnknownElement::operator const Object&() const
{
    return CastTo<Object>();
}
UnknownElement::operator const Array&() const
{
    return CastTo<Array>();
}
UnknownElement::operator const Number&() const
{
    return CastTo<Number>();
}
UnknownElement::operator const UInt64&() const
{
    return CastTo<UInt64>();
}
UnknownElement::operator const Boolean&() const
{
    return CastTo<Boolean>();
}
UnknownElement::operator const String&() const
{
    return CastTo<String>();
}
UnknownElement::operator const Null&() const
{
    return CastTo<Null>();
}

UnknownElement::operator Object&()
{
    return ConvertTo<Object>();
}
UnknownElement::operator Array&()
{
    return ConvertTo<Array>();
}
UnknownElement::operator Number&()
{
    return ConvertTo<Number>();
}
UnknownElement::operator UInt64&()
{
    return ConvertTo<UInt64>();
}
UnknownElement::operator Boolean&()
{
    return ConvertTo<Boolean>();
}
UnknownElement::operator String&()
{
    return ConvertTo<String>();
}
UnknownElement::operator Null&()
{
    return ConvertTo<Null>();
}

UnknownElement& UnknownElement::operator[](const std::string& name)
{
    return ConvertTo<Object>()[name];
}

const UnknownElement& UnknownElement::operator[](const std::string& name) const
{
    return CastTo<Object>()[name];
}

UnknownElement& UnknownElement::operator[](std::size_t index)
{
    return ConvertTo<Array>()[index];
}

const UnknownElement& UnknownElement::operator[](std::size_t index) const
{
    return CastTo<Array>()[index];
}

void UnknownElement::Accept(Visitor& visitor)
{
    m_pImp->Accept(visitor);
}

void UnknownElement::Accept(ConstVisitor& visitor) const
{
    m_pImp->Accept(visitor);
}

bool UnknownElement::operator==(const UnknownElement& other) const
{
    return m_pImp->Compare(*other.m_pImp);
}

} // namespace json
