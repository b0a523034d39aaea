/*
 * Turns the declared body of a write route into Markdown: a short list of how a body is refused,
 * then a table with one line per member path. Rules are first merged by path and then printed. The
 * refusal texts are not written here but obtained by running the refusal itself and reading its
 * response, so they follow the real answer.
 */
#include "routes/BodyTable.h"

#include "json/Elements.h"
#include "json/Find.h"

#include <algorithm>
#include <string>
#include <vector>

namespace routes {

namespace {

using plugins::support::BodyContract;
using plugins::support::MemberRule;
using plugins::support::Reply;

// A table cell: a '|' would end it.
std::string cell(const std::string& text)
{
    // Turns "a|b" into "a\|b", which Markdown shows as a plain bar.
    std::string written;
    for (const char c : text) {
        written += c == '|' ? std::string("\\|") : std::string(1, c);
    }
    return written;
}

// The answer `answer` gives, as "400 with code 5002 \"Invalid URI Parameter\"".
std::string answerOf(Reply::Answer answer)
{
    json::Object response;
    Reply reply(response);
    // Calls the refusal through its member pointer. It fills the response, and the code and
    // description are then read from the first element of its "status" array.
    const int status = static_cast<int>((reply.*answer)());
    std::string text = std::to_string(status);
    const json::UInt64* code = json::find<json::UInt64>(response, "status", std::size_t{0}, "code");
    const json::String* description =
        json::find<json::String>(response, "status", std::size_t{0}, "description");
    if (code == nullptr) {
        return text + " without a status";
    }
    text += " with code " + std::to_string(code->Value());
    if (description != nullptr) {
        text += " \"" + description->Value() + "\"";
    }
    return text;
}

// What one rule asks, beside its kind and range.
std::string asked(const MemberRule& rule)
{
    std::string text = plugins::support::takenBy(rule);
    if (rule.refusal != nullptr) {
        text += " (refused with " + answerOf(rule.refusal) + ")";
    }
    return text;
}

struct Line {
    std::string path;
    std::vector<std::string> takes;
    bool closed = false;
    bool required = false;
    std::string fallback;
};

// Lines keep the order in which their paths first appear. Rules for a, b and a again give two
// lines, with the third rule's text added to the line of a.
std::vector<Line> linesOf(const std::vector<MemberRule>& rules)
{
    std::vector<Line> lines;
    for (const MemberRule& rule : rules) {
        auto line =
            std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.path == rule.path; });
        if (line == lines.end()) {
            lines.push_back(Line{rule.path, {}, false, false, std::string()});
            // Adding to the vector may move its elements, so the iterator is taken anew.
            line = lines.end() - 1;
        }
        const std::string text = asked(rule);
        // Rules that read the same appear once in the line.
        if (std::find(line->takes.begin(), line->takes.end(), text) == line->takes.end()) {
            line->takes.push_back(text);
        }
        // One closed or required rule is enough to mark the whole path.
        line->closed = line->closed || rule.closed;
        line->required = line->required || rule.required;
        // If several rules of a path name a default, the last one stands; an empty one does not
        // erase it.
        if (!rule.fallback.empty()) {
            line->fallback = rule.fallback;
        }
    }
    return lines;
}

std::string joined(const std::vector<std::string>& texts)
{
    std::string text;
    for (const std::string& part : texts) {
        text += (text.empty() ? "" : "; ") + part;
    }
    return text;
}

} // namespace

std::string bodyTable(const BodyContract& contract)
{
    std::string text =
        "- Refused with " + answerOf(contract.refusal) +
        (contract.checked == plugins::support::Checked::BeforeHandler
             ? ", before the handler runs.\n"
             : ", by the handler once the element it names is read, before anything is sent.\n");
    // A contract without members still gets this line, for example "refused; no member is
    // declared."
    text += std::string("- A member no rule names: ") +
            (contract.closed == plugins::support::Closed::Yes ? "refused" : "passed to the handler") +
            (contract.members.empty() ? "; no member is declared" : "") + ".\n";
    if (!contract.family.empty()) {
        text += "- Family: " + contract.family +
                " controllers only; a controller of another family is refused, nothing sent.\n";
    }
    // Without members there would be only a table header, so the text ends here.
    if (contract.members.empty()) {
        return text;
    }
    // The leading empty line separates the table from the list above, as Markdown needs.
    text += "\n| Member | Takes | Required or default |\n|---|---|---|\n";
    for (const Line& line : linesOf(contract.members)) {
        // Required wins over a default when a path has both. Escaping comes after joining, so a
        // bar in any of the joined texts is covered.
        text += "| `" + cell(line.path) + "` | " +
                cell(joined(line.takes) + (line.closed ? ", no members but those listed" : "")) + " | " +
                (line.required           ? std::string("required")
                 : line.fallback.empty() ? std::string("optional")
                                         : "default `" + cell(line.fallback) + "`") +
                " |\n";
    }
    return text;
}

} // namespace routes
