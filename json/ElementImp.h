#pragma once

// Inside the element model: the implementation objects that hold one value of
// each kind, and the visitors that find out an element's kind. Only the
// model's own sources include this header.

#include "json/Array.h"
#include "json/Object.h"
#include "json/UnknownElement.h"
#include "json/Visitor.h"

#include <utility>

namespace json {

class UnknownElement::Imp {
public:
    virtual ~Imp() = default;
    virtual Imp* Clone() const = 0;
    virtual bool Compare(const Imp& other) const = 0;
    virtual void Accept(Visitor& visitor) = 0;
    virtual void Accept(ConstVisitor& visitor) const = 0;
};

// Visitors that do nothing; the typed ones below pick out their own kind.
class UnknownElement::CastVisitor : public Visitor {
public:
    void Visit(Null&) override {}
    void Visit(Boolean&) override {}
    void Visit(String&) override {}
    void Visit(UInt64&) override {}
    void Visit(Number&) override {}
    void Visit(Object&) override {}
    void Visit(Array&) override {}
};

class UnknownElement::ConstCastVisitor : public ConstVisitor {
public:
    void Visit(const Null&) override {}
    void Visit(const Boolean&) override {}
    void Visit(const String&) override {}
    void Visit(const UInt64&) override {}
    void Visit(const Number&) override {}
    void Visit(const Object&) override {}
    void Visit(const Array&) override {}
};

template <typename ElementTypeT> class UnknownElement::CastVisitor_T : public UnknownElement::CastVisitor {
public:
    using CastVisitor::Visit;
    void Visit(ElementTypeT& value) override { element = &value; }

    ElementTypeT* element = nullptr;
};

template <typename ElementTypeT>
class UnknownElement::ConstCastVisitor_T : public UnknownElement::ConstCastVisitor {
public:
    using ConstCastVisitor::Visit;
    void Visit(const ElementTypeT& value) override { element = &value; }

    const ElementTypeT* element = nullptr;
};

template <typename ElementTypeT> class UnknownElement::Imp_T : public UnknownElement::Imp {
public:
    explicit Imp_T(const ElementTypeT& value = ElementTypeT()) : m_value(value) {}
    explicit Imp_T(ElementTypeT&& value) : m_value(std::move(value)) {}

    Imp* Clone() const override { return new Imp_T(m_value); }

    bool Compare(const Imp& other) const override
    {
        UnknownElement::ConstCastVisitor_T<ElementTypeT> castVisitor;
        other.Accept(castVisitor);
        return castVisitor.element != nullptr && m_value == *castVisitor.element;
    }

    void Accept(Visitor& visitor) override { visitor.Visit(m_value); }
    void Accept(ConstVisitor& visitor) const override { visitor.Visit(m_value); }

private:
    ElementTypeT m_value;
};

// Nulls share one implementation (UnknownElement.cpp): a Null's clone is that one.
template <> UnknownElement::Imp* UnknownElement::Imp_T<Null>::Clone() const;

} // namespace json
