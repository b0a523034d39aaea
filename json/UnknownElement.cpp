#include "json/UnknownElement.h"

#include "json/ElementImp.h"
#include "json/Exception.h"

#include <utility>

namespace json {

namespace {

// Every Null element made by default shares this one implementation: a Null
// holds nothing, so no element can change it. It is never freed.
UnknownElement::Imp* sharedNull()
{
    static UnknownElement::Imp* const shared = new UnknownElement::Imp_T<Null>();
    return shared;
}

void release(UnknownElement::Imp* imp)
{
    if (imp != sharedNull()) {
        delete imp;
    }
}

} // namespace

template <> UnknownElement::Imp* UnknownElement::Imp_T<Null>::Clone() const
{
    return sharedNull();
}

UnknownElement::UnknownElement() : m_pImp(sharedNull()) {}
UnknownElement::UnknownElement(const Object& object) : m_pImp(new Imp_T<Object>(object)) {}
UnknownElement::UnknownElement(const Array& array) : m_pImp(new Imp_T<Array>(array)) {}
UnknownElement::UnknownElement(const Number& number) : m_pImp(new Imp_T<Number>(number)) {}
UnknownElement::UnknownElement(const UInt64& number) : m_pImp(new Imp_T<UInt64>(number)) {}
UnknownElement::UnknownElement(const Boolean& boolean) : m_pImp(new Imp_T<Boolean>(boolean)) {}
UnknownElement::UnknownElement(const String& string) : m_pImp(new Imp_T<String>(string)) {}
UnknownElement::UnknownElement(Object&& object) : m_pImp(new Imp_T<Object>(std::move(object))) {}
UnknownElement::UnknownElement(Array&& array) : m_pImp(new Imp_T<Array>(std::move(array))) {}
UnknownElement::UnknownElement(String&& string) : m_pImp(new Imp_T<String>(std::move(string))) {}
UnknownElement::UnknownElement(const Null&) : m_pImp(sharedNull()) {}
UnknownElement::UnknownElement(const UnknownElement& other) : m_pImp(other.m_pImp->Clone()) {}
UnknownElement::UnknownElement(Imp* imp) : m_pImp(imp) {}

// The moved-from element is left Null (the shared Null: no allocation).
// NOLINTNEXTLINE(performance-noexcept-move-constructor)
UnknownElement::UnknownElement(UnknownElement&& other) : UnknownElement()
{
    Swap(other);
}

UnknownElement::~UnknownElement()
{
    release(m_pImp);
}

UnknownElement& UnknownElement::operator=(const UnknownElement& other)
{
    if (this != &other) {
        Imp* copy = other.m_pImp->Clone();
        release(m_pImp);
        m_pImp = copy;
    }
    return *this;
}

UnknownElement& UnknownElement::operator=(UnknownElement&& other) noexcept
{
    Swap(other);
    return *this;
}

void UnknownElement::Swap(UnknownElement& other) noexcept
{
    std::swap(m_pImp, other.m_pImp);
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

template <typename ElementTypeT> ElementTypeT& UnknownElement::ConvertTo()
{
    CastVisitor_T<ElementTypeT> castVisitor;
    m_pImp->Accept(castVisitor);
    if (castVisitor.element == nullptr) {
        *this = UnknownElement(new Imp_T<ElementTypeT>());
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
