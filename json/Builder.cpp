/*
 * Turns a run of Add calls into either a filled tree or written text; a null m_writer selects the
 * tree. Each addition first passes next(), which refuses it while a child is open and tells the
 * text side whether it is the first entry. A child builder holds a pointer to its parent's m_busy,
 * sets it on construction and clears it on destruction, so the child's scope alone decides when
 * the parent may go on.
 */
#include "json/Builder.h"

#include "json/Exception.h"
#include "json/Writer.h"

#include <utility>

namespace json {

namespace {

// A value's text through the writer: a scalar by its own visit, any element
// by its kind's.
void writeValue(ConstVisitor& writer, const UnknownElement& value)
{
    value.Accept(writer);
}

// For an UnknownElement both overloads match equally well and the non-template one above is
// preferred, so this one handles the scalar kinds.
template <typename Value> void writeValue(ConstVisitor& writer, const Value& value)
{
    writer.Visit(value);
}

} // namespace

NestedBuilder::NestedBuilder(Writer* writer, int depth, bool* parentBusy)
    : m_writer(writer), m_depth(depth), m_empty(true), m_busy(false), m_parentBusy(parentBusy)
{
    if (m_parentBusy != nullptr) {
        *m_parentBusy = true;
    }
}

NestedBuilder::~NestedBuilder()
{
    // Runs after the derived destructor's body, so the closing bracket is written before the
    // parent may add again.
    if (m_parentBusy != nullptr) {
        *m_parentBusy = false;
    }
}

bool NestedBuilder::next()
{
    // Checked before m_empty changes, so a refused addition leaves the builder as it was.
    if (m_busy) {
        throw Exception("Builder added to while a nested one is open");
    }
    const bool first = m_empty;
    m_empty = false;
    return first;
}

// Only the text's growth can fail here; the document is then lost with the
// answer that could not be made.
void NestedBuilder::end(const char (&brackets)[3]) noexcept
{
    // The derived destructors call this, and an exception escaping from one would end the program.
    // A tree has no closing text, so nothing is done for it.
    if (m_writer != nullptr) {
        try {
            m_writer->endContainer(m_depth, m_empty, brackets);
        } catch (...) { // NOLINT(bugprone-empty-catch)
        }
    }
}

ObjectBuilder::ObjectBuilder(Object& object) : ObjectBuilder(object, nullptr) {}

ObjectBuilder::ObjectBuilder(Object& object, bool* parentBusy)
    : NestedBuilder(nullptr, 0, parentBusy), m_object(&object)
{
}

ObjectBuilder::ObjectBuilder(Writer& writer, int depth, bool* parentBusy)
    : NestedBuilder(&writer, depth, parentBusy), m_object(nullptr)
{
}

ObjectBuilder::~ObjectBuilder()
{
    end("{}");
}

void ObjectBuilder::begin(Name name)
{
    // Called for a tree too, where the result is not needed, so that adding at the wrong time
    // throws at both ends.
    const bool first = next();
    if (m_writer != nullptr) {
        m_writer->beginMember(m_depth, first, name.text, name.length);
    }
}

template <typename Value> void ObjectBuilder::add(Name name, Value&& value)
{
    begin(name);
    if (m_writer != nullptr) {
        writeValue(*m_writer, value);
    } else {
        (*m_object)[name.text] = std::forward<Value>(value);
    }
}

void ObjectBuilder::Add(Name name, const String& value)
{
    add(name, value);
}

void ObjectBuilder::Add(Name name, String&& value)
{
    add(name, std::move(value));
}

void ObjectBuilder::Add(Name name, const Boolean& value)
{
    add(name, value);
}

void ObjectBuilder::Add(Name name, const UInt64& value)
{
    add(name, value);
}

void ObjectBuilder::Add(Name name, const Number& value)
{
    add(name, value);
}

void ObjectBuilder::Add(Name name, const UnknownElement& value)
{
    add(name, value);
}

void ObjectBuilder::Add(Name name, UnknownElement&& value)
{
    add(name, std::move(value));
}

ObjectBuilder ObjectBuilder::AddObject(Name name)
{
    begin(name);
    if (m_writer != nullptr) {
        // The child writes one level deeper, and the pointer to m_busy blocks this builder until
        // the child is destroyed.
        return ObjectBuilder(*m_writer, m_depth + 1, &m_busy);
    }
    return ObjectBuilder(static_cast<Object&>((*m_object)[name.text]), &m_busy);
}

ArrayBuilder ObjectBuilder::AddArray(Name name)
{
    begin(name);
    if (m_writer != nullptr) {
        return ArrayBuilder(*m_writer, m_depth + 1, &m_busy);
    }
    return ArrayBuilder(static_cast<Array&>((*m_object)[name.text]), &m_busy);
}

ArrayBuilder::ArrayBuilder(Array& array) : ArrayBuilder(array, nullptr) {}

ArrayBuilder::ArrayBuilder(Array& array, bool* parentBusy)
    : NestedBuilder(nullptr, 0, parentBusy), m_array(&array)
{
}

ArrayBuilder::ArrayBuilder(Writer& writer, int depth, bool* parentBusy)
    : NestedBuilder(&writer, depth, parentBusy), m_array(nullptr)
{
}

ArrayBuilder::~ArrayBuilder()
{
    end("[]");
}

template <typename Value> void ArrayBuilder::add(Value&& value)
{
    // Comes before beginElement so that a refused element leaves the text untouched.
    const bool first = next();
    if (m_writer != nullptr) {
        m_writer->beginElement(m_depth, first);
        writeValue(*m_writer, value);
    } else {
        m_array->Insert(std::forward<Value>(value));
    }
}

void ArrayBuilder::Add(const UnknownElement& value)
{
    add(value);
}

void ArrayBuilder::Add(UnknownElement&& value)
{
    add(std::move(value));
}

ObjectBuilder ArrayBuilder::AddObject()
{
    const bool first = next();
    if (m_writer != nullptr) {
        m_writer->beginElement(m_depth, first);
        return ObjectBuilder(*m_writer, m_depth + 1, &m_busy);
    }
    // Size() is one past the last index, so the subscript appends a single Null for the child to
    // fill as an object: with two elements, index 2 makes the third.
    return ObjectBuilder(static_cast<Object&>((*m_array)[m_array->Size()]), &m_busy);
}

} // namespace json
