/*
 * Reads HTTP examples out of a Markdown guide in one forward pass and matches them against route
 * templates. Marks found before a request wait in local variables until the next request block
 * takes them. An answer block then completes the newest example, whose status of 0 means that it
 * still waits for one. Faults of form are reported as non-fatal gtest failures and reading goes
 * on.
 */
#include "e2e/support/E2EApiGuide.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>

namespace e2e {

namespace {

// Drops leading spaces and blank lines from the joined text, so a block with nothing after its
// first line gives an empty string, not a line end.
std::string joined(const std::vector<std::string>& lines, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i) {
        text += lines[i] + "\n";
    }
    const std::size_t first = text.find_first_not_of(" \n");
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::vector<std::string> segments(const std::string& path)
{
    std::vector<std::string> parts;
    // Without a '?' find returns npos and substr keeps the whole path. "/servers/0/?x=1" gives
    // "servers" and "0", since empty pieces are left out below.
    std::istringstream input(path.substr(0, path.find('?')));
    std::string part;
    while (std::getline(input, part, '/')) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

} // namespace

std::vector<GuideExample> readGuideExamples(const std::string& file)
{
    std::ifstream input(file);
    // Not fatal: for a file that cannot be opened the loop below never runs and the caller gets an
    // empty list.
    EXPECT_TRUE(input.good()) << file;
    std::vector<GuideExample> examples;
    std::string line;
    int number = 0;
    bool fresh = false;
    std::string session = "full";
    std::string filePath;
    std::vector<std::pair<std::string, std::string>> files;
    const std::string fileMark = "<!-- file: ";
    while (std::getline(input, line)) {
        ++number;
        if (line == "<!-- fresh server -->") {
            fresh = true;
            continue;
        }
        if (line == "<!-- with the logged-out session -->" || line == "<!-- without a session -->") {
            session = line == "<!-- without a session -->" ? "none" : "ended";
            continue;
        }
        if (line.compare(0, fileMark.size(), fileMark) == 0) {
            // The 4 is the length of the closing " -->". For "<!-- file: a/b -->" that is 18 - 11
            // - 4 = 3 characters, "a/b".
            filePath = line.substr(fileMark.size(), line.size() - fileMark.size() - 4);
            continue;
        }
        // Tested before the request check, so the block after a file mark is taken as file text
        // whatever its info string, even "http".
        if (!filePath.empty() && line.compare(0, 3, "```") == 0) {
            std::string text;
            while (std::getline(input, line) && line != "```") {
                ++number;
                text += line + "\n";
            }
            // The inner loop stops at the closing fence without counting it; this keeps `number`
            // in step with the document, and failure messages depend on it.
            ++number;
            files.emplace_back(filePath, text);
            filePath.clear();
            continue;
        }
        if (line != "```http") {
            continue;
        }
        const int start = number;
        std::vector<std::string> block;
        while (std::getline(input, line) && line != "```") {
            ++number;
            block.push_back(line);
        }
        ++number;
        if (block.empty()) {
            ADD_FAILURE() << "docs/API.md:" << start << " an empty block";
            continue;
        }
        std::istringstream first(block[0]);
        std::string word;
        std::string rest;
        first >> word >> rest;
        if (word == "HTTP/1.1") {
            // An answer needs a newest example with status 0, so a second answer to the same
            // request is refused as well.
            if (examples.empty() || examples.back().status != 0) {
                ADD_FAILURE() << "docs/API.md:" << start << " an answer without its request";
                continue;
            }
            examples.back().status = std::stol(rest);
            examples.back().answer = joined(block, 1);
            continue;
        }
        // The unanswered example is only reported; it stays in the list with status 0.
        if (!examples.empty() && examples.back().status == 0) {
            ADD_FAILURE() << examples.back().where() << " has no answer";
        }
        GuideExample example;
        example.line = start;
        example.freshServer = fresh;
        example.session = session;
        // The swap leaves the pending list empty, so these files go with this request and not with
        // later ones.
        example.files.swap(files);
        example.verb = word;
        example.path = rest;
        example.body = joined(block, 1);
        examples.push_back(example);
        // Both marks hold for one request only and return to their defaults here.
        fresh = false;
        session = "full";
    }
    // The last request has no successor to reveal its missing answer, so it is checked after the
    // loop.
    if (!examples.empty() && examples.back().status == 0) {
        ADD_FAILURE() << examples.back().where() << " has no answer";
    }
    return examples;
}

bool exampleOfRoute(const Route& route, const GuideExample& example)
{
    if (route.verb != example.verb) {
        return false;
    }
    const std::vector<std::string> pattern = segments(route.uriTemplate);
    const std::vector<std::string> path = segments(example.path);
    if (pattern.size() != path.size()) {
        return false;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        // segments() yields no empty strings, so front() has a character to read. "/servers/{id}"
        // matches "/servers/0?x=1": two segments each, the second a placeholder.
        if (pattern[i] != path[i] && pattern[i].front() != '{') {
            return false;
        }
    }
    return true;
}

} // namespace e2e
