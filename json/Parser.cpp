/*
 * Builds the element tree from a finished token list by recursive descent, with one token of
 * lookahead. parseDocument() requires an object at the root and nothing after it; parseElement()
 * chooses by the next token's type and recurses through parseObject() and parseArray(), which fill
 * their targets in place. All of them share the position m_next, which match() advances, and the
 * depth m_depth. Errors leave as ParseException with a token's location, and whatever was parsed
 * before stays in the caller's object.
 */
#include "json/Parser.h"

#include <cmath>
#include <limits>
#include <locale>
#include <utility>

namespace json {
namespace reading {

namespace {

// Leaves the nesting level of one object or array, also when it fails.
class NestingLevel {
public:
    // Expects the depth to be raised already by enterNesting(); it only takes over lowering it.
    explicit NestingLevel(std::size_t& depth) : m_depth(depth) {}
    ~NestingLevel() { --m_depth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    std::size_t& m_depth;
};

} // namespace

Parser::Parser(const Tokens& tokens) : m_tokens(tokens)
{
    m_numberStream.imbue(std::locale::classic());
}

void Parser::parseDocument(Object& object)
{
    parseObject(object);
    if (!atEnd()) {
        const Token& extra = peek();
        throw Reader::ParseException("Expected End of token stream; found " + extra.value, extra.begin,
                                     extra.end);
    }
}

const Token& Parser::peek() const
{
    // There is no token to point at past the end, so the error names the last one's place, or a
    // default location when the list is empty.
    if (atEnd()) {
        if (m_tokens.empty()) {
            throw Reader::ParseException("Unexpected end of token stream", Reader::Location(),
                                         Reader::Location());
        }
        const Token& last = m_tokens.back();
        throw Reader::ParseException("Unexpected end of token stream", last.begin, last.end);
    }
    return m_tokens[m_next];
}

// Steps past the next token only if it has the wanted type; on a mismatch the position stays.
const Token& Parser::match(TokenType type)
{
    const Token& token = peek();
    if (token.type != type) {
        throwUnexpected(token);
    }
    ++m_next;
    return token;
}

void Parser::throwUnexpected(const Token& token) const
{
    throw Reader::ParseException("Unexpected token: " + token.value, token.begin, token.end);
}

void Parser::enterNesting(const Token& opening)
{
    // Checked before the depth is raised, so a refused opening leaves nothing to undo. The limit
    // bounds the recursion and with it the stack: were it 3, "[[[" would pass and a fourth "["
    // would be refused.
    if (m_depth >= Reader::MAX_NESTING_DEPTH) {
        throw Reader::ParseException("Nesting too deep", opening.begin, opening.end);
    }
    ++m_depth;
}

void Parser::parseElement(UnknownElement& element)
{
    const Token& token = peek();
    switch (token.type) {
    case TokenType::ObjectBegin:
        // The element converts to an Object reference for the call, so the members are parsed
        // straight into it, without a temporary.
        parseObject(element);
        break;
    case TokenType::ArrayBegin:
        parseArray(element);
        break;
    case TokenType::String:
        element = String(match(TokenType::String).value);
        break;
    case TokenType::Number:
        element = parseNumber(match(TokenType::Number));
        break;
    case TokenType::Boolean:
        element = Boolean(match(TokenType::Boolean).value == "true");
        break;
    case TokenType::Null:
        match(TokenType::Null);
        element = Null();
        break;
    default:
        // Closing and separating tokens end up here, which is how the trailing comma in "[1,]" is
        // refused.
        throwUnexpected(token);
    }
}

void Parser::parseObject(Object& object)
{
    enterNesting(match(TokenType::ObjectBegin));
    // Must follow enterNesting(): if that throws, the depth was not raised and must not be
    // lowered.
    NestingLevel level(m_depth);
    // peek() throws at the end of the tokens, so that is tested first; a missing closing brace is
    // then reported by the final match().
    bool more = !atEnd() && peek().type != TokenType::ObjectEnd;
    while (more) {
        const Token& name = match(TokenType::String);
        match(TokenType::MemberAssign);
        Object::Member member(name.value);
        parseElement(member.element);
        // Insert() would refuse the duplicate too, but with an exception that has no location. In
        // {"a":1,"a":2} the value 2 is parsed first, then the error points at the second "a".
        if (object.Find(member.name) != object.end()) {
            throw Reader::ParseException("Duplicate object member token: " + name.value, name.begin,
                                         name.end);
        }
        // Moved, so a nested value is not copied again at every level on the way up.
        object.Insert(std::move(member), object.end());
        more = !atEnd() && peek().type == TokenType::NextElement;
        if (more) {
            match(TokenType::NextElement);
        }
    }
    match(TokenType::ObjectEnd);
}

void Parser::parseArray(Array& array)
{
    enterNesting(match(TokenType::ArrayBegin));
    NestingLevel level(m_depth);
    bool more = !atEnd() && peek().type != TokenType::ArrayEnd;
    while (more) {
        // Indexing at Size() gives the new last element, which is then parsed in place.
        parseElement(array[array.Size()]);
        more = !atEnd() && peek().type == TokenType::NextElement;
        if (more) {
            match(TokenType::NextElement);
        }
    }
    match(TokenType::ArrayEnd);
}

// The text is read as a double in the classic locale. A token that is not a
// number at all (such as "-" or "1e") names its last character; one beyond the
// range of a double is refused rather than clamped.
Number Parser::parseNumber(const Token& token)
{
    // Reading the previous number to its end left the stream's end and fail flags set, and str()
    // does not reset them; without this the next extraction would fail.
    m_numberStream.clear();
    m_numberStream.str(token.value);
    double value = 0.0;
    m_numberStream >> value;
    if (m_numberStream.fail()) {
        // On overflow the extraction fails but stores the largest double with the number's sign,
        // so "1e999" and "-1e999" both land here; text that is no number stores 0.
        if (std::fabs(value) == std::numeric_limits<double>::max()) {
            throw Reader::ParseException("Number out of range: " + token.value, token.begin, token.end);
        }
        throw Reader::ParseException(std::string("Unexpected character in NUMBER token: ") +
                                         token.value.back(),
                                     token.begin, token.end);
    }
    // Extraction stops at the first character that cannot continue the number: "1.2.3" reads as
    // 1.2 and leaves the second point to be reported.
    const int leftOver = m_numberStream.get();
    if (leftOver != std::char_traits<char>::eof()) {
        throw Reader::ParseException(std::string("Unexpected character in NUMBER token: ") +
                                         static_cast<char>(leftOver),
                                     token.begin, token.end);
    }
    return Number(value);
}

} // namespace reading
} // namespace json
