/*
 * Scans source text for braces and uses their nesting to find the line of the index-th direct
 * child of the list whose closing brace begins the recorded line. Where that line begins
 * otherwise, or the list has too few children, the recorded line comes back unchanged. The text is
 * scanned, not preprocessed, so braces in inactive #if branches count too.
 */
#include "routes/RowLine.h"

#include <cctype>
#include <vector>

namespace routes {

namespace {

struct Brace {
    std::size_t open;   // offset of "{"
    std::size_t close;  // offset of the matching "}"
    std::size_t parent; // index of the enclosing brace in the list, or NONE
};

constexpr std::size_t NONE = static_cast<std::size_t>(-1);

// Every matched pair of braces outside comments and literals, in the order
// they open.
std::vector<Brace> bracePairs(const std::string& text)
{
    std::vector<Brace> braces;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '/' && next == '/') {
            i = text.find('\n', i);
            if (i == std::string::npos) {
                break;
            }
        } else if (c == '/' && next == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) {
                break;
            }
            ++i;
        } else if (c == '"' ||
                   (c == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]))))) {
            // Braces inside a literal must not count. A backslash hides the character after it, so
            // an escaped quote does not end the literal. The digit separator in 1'000 never gets
            // here, because a digit stands before it.
            for (++i; i < text.size() && text[i] != c; ++i) {
                if (text[i] == '\\') {
                    ++i;
                }
            }
        } else if (c == '{') {
            // Listed on opening, so a parent comes before its children; close stays NONE if no
            // match follows.
            braces.push_back({i, NONE, open.empty() ? NONE : open.back()});
            open.push_back(braces.size() - 1);
        } else if (c == '}' && !open.empty()) {
            braces[open.back()].close = i;
            open.pop_back();
        }
    }
    return braces;
}

int lineAt(const std::string& text, std::size_t offset)
{
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        line += text[i] == '\n' ? 1 : 0;
    }
    return line;
}

// The offset where 1-based `line` begins, or npos past the end.
std::size_t lineStart(const std::string& text, int line)
{
    std::size_t offset = 0;
    for (int current = 1; current < line; ++current) {
        offset = text.find('\n', offset);
        if (offset == std::string::npos) {
            return offset;
        }
        ++offset;
    }
    return offset;
}

} // namespace

int rowLine(const std::string& source, int recordedLine, std::size_t index)
{
    const std::size_t begin = lineStart(source, recordedLine);
    if (begin == std::string::npos) {
        return recordedLine;
    }
    // On a blank line this finds the newline, so the search does not run on into the next line.
    const std::size_t first = source.find_first_not_of(" \t", begin);
    if (first == std::string::npos || source[first] != '}') {
        return recordedLine;
    }
    const std::vector<Brace> braces = bracePairs(source);
    for (std::size_t list = 0; list < braces.size(); ++list) {
        if (braces[list].close != first) {
            continue;
        }
        std::size_t seen = 0;
        for (std::size_t row = list + 1; row < braces.size() && braces[row].open < first; ++row) {
            // Only direct children advance `seen`: in {{1,{2}},{3}} index 1 is {3}, not {2}.
            if (braces[row].parent == list && seen++ == index) {
                return lineAt(source, braces[row].open);
            }
        }
    }
    return recordedLine;
}

} // namespace routes
