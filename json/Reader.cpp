/*
 * Drains the stream into one string, scans that into a token vector and parses the tokens into the
 * object; the two exception types only store the positions they are given.
 */
#include "json/Reader.h"

#include "json/Parser.h"
#include "json/Scanner.h"

#include <iterator>

namespace json {

Reader::ScanException::ScanException(const std::string& message, const Location& location)
    : Exception(message), m_location(location)
{
}

Reader::ScanException::~ScanException() = default;

Reader::ParseException::ParseException(const std::string& message, const Location& begin, const Location& end)
    : Exception(message), m_begin(begin), m_end(end)
{
}

Reader::ParseException::~ParseException() = default;

void Reader::Read(Object& object, std::istream& input)
{
    const std::string text{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    // Scanner and Parser keep references, so text and tokens must outlive them.
    const reading::Tokens tokens = reading::Scanner(text).scan();
    reading::Parser(tokens).parseDocument(object);
}

} // namespace json
