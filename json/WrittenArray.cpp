/*
 * Builds a JSON array as text in a string taken from the thread's kept room. Each append runs a
 * short-lived writer over that string; Take ends the array and moves the string into a Written,
 * whose destructor gives the room back.
 */
#include "json/WrittenArray.h"

#include "json/KeptText.h"
#include "json/Writer.h"

#include <utility>

namespace json {

Written::Written(std::string&& text, int depth, bool hasNumber)
    : m_text(std::move(text)), m_depth(depth), m_hasNumber(hasNumber)
{
}

Written::~Written()
{
    KeptText::giveBack(KeptText::Use::List, std::move(m_text));
}

WrittenArray::WrittenArray(int depth)
    : m_text(KeptText::take(KeptText::Use::List)), m_depth(depth), m_size(0), m_hasNumber(false)
{
}

WrittenArray::~WrittenArray()
{
    KeptText::giveBack(KeptText::Use::List, std::move(m_text));
}

template <typename WriteElement> void WrittenArray::append(const WriteElement& write)
{
    Writer writer(m_text);
    // Must read m_size before it is raised: only an element appended at size 0 is begun as the
    // first.
    writer.beginElement(m_depth, m_size == 0);
    ++m_size;
    const auto done = [&] {
        writer.flush();
        m_hasNumber = writer.m_wroteNumber || m_hasNumber;
    };
    try {
        write(writer);
    } catch (...) {
        // The text outlives this writer, so what it wrote is flushed before the exception goes on.
        done();
        throw;
    }
    done();
}

void WrittenArray::Append(const UnknownElement& element)
{
    append([&](Writer& writer) { element.Accept(writer); });
}

void WrittenArray::AppendObject(const BuildObject& build)
{
    append([&](Writer& writer) {
        ObjectBuilder entry(writer, m_depth + 1, nullptr);
        build(entry);
    });
}

Written WrittenArray::Take()
{
    Writer writer(m_text);
    writer.endContainer(m_depth, m_size == 0, "[]");
    writer.flush();
    Written written(std::move(m_text), m_depth, m_hasNumber);
    // A moved-from string has unspecified content; cleared, it can take new elements.
    m_text.clear();
    m_size = 0;
    m_hasNumber = false;
    return written;
}

} // namespace json
