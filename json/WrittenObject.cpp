/*
 * Keeps one writer and one builder over a single string; Take ends the builder, flushes, then
 * moves the text out.
 */
#include "json/WrittenObject.h"

#include "json/KeptText.h"

#include <utility>

namespace json {

WrittenObject::WrittenObject(int depth)
    : m_text(KeptText::take(KeptText::Use::List)), m_depth(depth), m_writer(m_text),
      m_builder(new ObjectBuilder(m_writer, depth, nullptr))
{
}

WrittenObject::~WrittenObject()
{
    // Goes first, because the builder's end still writes through m_writer, which refers to m_text.
    m_builder.reset();
    KeptText::giveBack(KeptText::Use::List, std::move(m_text));
}

Written WrittenObject::Take()
{
    m_builder.reset(); // its end closes the object
    m_writer.flush();
    return Written(std::move(m_text), m_depth, m_writer.m_wroteNumber);
}

} // namespace json
