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

void WrittenArray::Append(const UnknownElement& element)
{
    m_text += m_size == 0 ? "[\n" : ",\n";
    m_hasNumber = Writer::WriteElement(element, m_depth + 1, m_text) || m_hasNumber;
    ++m_size;
}

void WrittenArray::AppendObject(const BuildObject& build)
{
    Writer writer(m_text);
    writer.beginElement(m_depth, m_size == 0);
    ++m_size;
    const auto done = [&] {
        writer.flush();
        m_hasNumber = writer.m_wroteNumber || m_hasNumber;
    };
    try {
        ObjectBuilder entry(writer, m_depth + 1, nullptr);
        build(entry);
    } catch (...) {
        done();
        throw;
    }
    done();
}

Written WrittenArray::Take()
{
    if (m_size == 0) {
        m_text = "[]";
    } else {
        Writer::WriteArrayEnd(m_depth, m_text);
    }
    Written written(std::move(m_text), m_depth, m_hasNumber);
    m_text.clear();
    m_size = 0;
    m_hasNumber = false;
    return written;
}

} // namespace json
