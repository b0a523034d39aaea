#pragma once

// Inside the element model: the implementation objects that hold one value of
// each kind, and the visitors that find out an element's kind. Only the
// model's own sources include this header.

#include "json/Array.h"
#include "json/Object.h"
#include "json/UnknownElement.h"
#include "json/Visitor.h"
#include "json/Written.h"

#include <new>
#include <type_traits>
#include <utility>

namespace json {

class UnknownElement::Imp {
public:
    virtual ~Imp() = default;
    // A copy: a scalar's made in `storage` (an element's room), an object's
    // or array's on the heap.
    virtual Imp* Clone(void* storage) const = 0;
    // A scalar's value moved into a new implementation in `storage`; only
    // called for an implementation held in an element's room.
    virtual Imp* MoveTo(void* storage) noexcept = 0;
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
    void Visit(Written&) override {}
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
    void Visit(const Written&) override {}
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

// The kinds held in the element's own room.
template <typename ElementTypeT> struct HeldInline : std::false_type {
};
template <> struct HeldInline<Boolean> : std::true_type {
};
template <> struct HeldInline<String> : std::true_type {
};
template <> struct HeldInline<UInt64> : std::true_type {
};
template <> struct HeldInline<Number> : std::true_type {
};

template <typename ElementTypeT> class UnknownElement::Imp_T : public UnknownElement::Imp {
public:
    explicit Imp_T(const ElementTypeT& value = ElementTypeT()) : m_value(value) {}
    explicit Imp_T(ElementTypeT&& value) : m_value(std::move(value)) {}

    // A new implementation of the value: in `storage` for a scalar, else on the heap.
    template <typename ValueT> static Imp* Make(void* storage, ValueT&& value)
    {
        if constexpr (HeldInline<ElementTypeT>::value) {
            static_assert(sizeof(Imp_T) <= INLINE_SIZE && alignof(Imp_T) <= alignof(std::string),
                          "a scalar fits an element's room");
            return new (storage) Imp_T(std::forward<ValueT>(value));
        } else {
            (void)storage;
            return new Imp_T(std::forward<ValueT>(value));
        }
    }

    Imp* Clone(void* storage) const override { return Make(storage, m_value); }

    Imp* MoveTo(void* storage) noexcept override
    {
        if constexpr (HeldInline<ElementTypeT>::value) {
            return new (storage) Imp_T(std::move(m_value));
        } else {
            (void)storage;
            return this;
        }
    }

    bool Compare(const Imp& other) const override
    {
        UnknownElement::ConstCastVisitor_T<ElementTypeT> castVisitor;
        other.Accept(castVisitor);
        return castVisitor.element != nullptr && m_value == *castVisitor.element;
    }

    ElementTypeT& value() noexcept { return m_value; }

    void Accept(Visitor& visitor) override { visitor.Visit(m_value); }
    void Accept(ConstVisitor& visitor) const override { visitor.Visit(m_value); }

private:
    ElementTypeT m_value;
};

// Nulls share one implementation (UnknownElement.cpp): a Null's clone is that one.
template <> UnknownElement::Imp* UnknownElement::Imp_T<Null>::Clone(void* storage) const;

} // namespace json
