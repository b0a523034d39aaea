/*
 * Builds keys from a verb and a URI and compares them segment by segment. The public constructors
 * split the URI once, so m_segments must always correspond to m_uri. matchSegments does the
 * comparison and reports a conflict as a value; the compareURI overloads pass its outcome through
 * orderOf, which turns a conflict into an exception. The operators and get_parameter_values build
 * on that, and differ in when they compare the URIs and whether the exception gets out.
 */
#include "http/RestApi.h"

#include "utils/Exceptions.h"
#include "utils/Logger.h"

#include <algorithm>

namespace http {

// UNKNOWN has to stay at index 0, where get_verb_str takes its fallback text. A new verb needs
// both its row and a higher REST_VERB_COUNT: a count without a row leaves a null text that
// findVerb would compare with.
const RestApi::RestVerbAsStrings_ RestApi::RestVerbStrings[REST_VERB_COUNT] = {
    {"UNKNOWN", UNKNOWN}, {"GET", GET},       {"POST", POST},         {"PUT", PUT},
    {"DELETE", DELETE},   {"HEAD", HEAD},     {"OPTIONS", OPTIONS},   {"PATCH", PATCH},
    {"COPY", COPY},       {"LINK", LINK},     {"UNLINK", UNLINK},     {"PURGE", PURGE},
    {"LOCK", LOCK},       {"UNLOCK", UNLOCK}, {"PROPFIND", PROPFIND}, {"VIEW", VIEW},
};

namespace {

const char INVALID_PARAMETER[] = "invalid parameter in request uri";

RestApi::RestVerb_ verbFromText(const std::string& text)
{
    if (const std::optional<RestApi::RestVerb_> verb = RestApi::findVerb(text)) {
        return *verb;
    }
    // Thrown from the constructor's initializer list, so no key with a bad verb comes into being.
    throw utils::AppException(__FILE__, __LINE__, "Invalid REST verb " + text);
}

} // namespace

std::optional<RestApi::RestVerb_> RestApi::findVerb(const std::string& text)
{
    for (const RestVerbAsStrings_& row : RestVerbStrings) {
        if (text == row.text) {
            return row.verb;
        }
    }
    return std::nullopt;
}

// Leaves m_segments empty, whereas a key built from an empty URI holds one empty segment.
RestApi::RestApi() : m_verb(UNKNOWN), m_authenticationRequired(true) {}

RestApi::RestApi(RestVerb_ verb, const std::string& uri, bool authenticationRequired)
    : m_verb(verb), m_uri(uri), m_authenticationRequired(authenticationRequired),
      m_segments(splitSegments(uri))
{
    LOG_FUNCTION_ENTRY();
}

// Verb and URI of one route row, in the row's order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
RestApi::RestApi(const std::string& verb, const std::string& uri, bool authenticationRequired)
    : m_verb(verbFromText(verb)), m_uri(uri), m_authenticationRequired(authenticationRequired),
      m_segments(splitSegments(uri))
{
    LOG_FUNCTION_ENTRY();
}

RestApi::~RestApi() = default;

std::string RestApi::to_string() const
{
    LOG_FUNCTION_ENTRY();
    return get_verb_str() + " " + m_uri;
}

std::string RestApi::get_verb_str() const
{
    LOG_FUNCTION_ENTRY();
    for (const RestVerbAsStrings_& row : RestVerbStrings) {
        if (row.verb == m_verb) {
            return row.text;
        }
    }
    return RestVerbStrings[UNKNOWN].text;
}

namespace {

// Upper case as the program's ("C") locale has it.
char folded(char c)
{
    // Bytes outside A to Z pass unchanged, so accented letters in UTF-8 still compare by case.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

RestApi::Segments RestApi::splitSegments(const std::string& uri)
{
    // Every piece between slashes, empty ones too (the empty URI is one
    // empty piece), as it came: a literal is compared by its text without
    // regard to letter case, white space and all, as a value bound to a
    // variable is the piece as it came (whose reader refuses white space).
    Segments segments;
    segments.reserve(static_cast<std::size_t>(std::count(uri.begin(), uri.end(), '/')) + 1);
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = uri.find('/', start);
        const std::size_t end = slash == std::string::npos ? uri.size() : slash;
        Segment segment;
        // "/a/" gives "", "a" and "", one segment more than "/a". After the trailing slash start
        // equals uri.size(), which find and assign both accept.
        segment.text.assign(uri, start, end - start);
        segment.folded.resize(segment.text.size());
        std::transform(segment.text.begin(), segment.text.end(), segment.folded.begin(), folded);
        // "{}" is too short to be a variable and stays a literal.
        segment.variable =
            segment.text.size() > 2 && segment.text.front() == '{' && segment.text.back() == '}';
        segments.push_back(std::move(segment));
        if (slash == std::string::npos) {
            return segments;
        }
        start = slash + 1;
    }
}

RestApi::Match RestApi::matchSegments(const Segments& left, const Segments& right, ParameterMap* params)
{
    size_t count = std::min(left.size(), right.size());
    for (size_t i = 0; i < count; ++i) {
        const Segment& l = left[i];
        const Segment& r = right[i];
        // Comes before the variable tests, so "{id}" facing "{id}" is a match that binds nothing,
        // not a conflict.
        if (l.text == r.text) {
            continue;
        }
        if (l.variable && r.variable) {
            return Match::CONFLICT;
        }
        if (l.variable || r.variable) {
            // The name is bound with its braces. Bindings are made on the way and stay after a
            // later mismatch: "/a/{x}/b" against "/a/1/c" binds "{x}" to "1" and then returns
            // LESS.
            if (params) {
                params->emplace(l.variable ? l.text : r.text, l.variable ? r.text : l.text);
            }
            continue;
        }
        int order = l.folded.compare(r.folded);
        if (order != 0) {
            return order > 0 ? Match::GREATER : Match::LESS;
        }
    }
    // All shared positions matched, so the shorter URI is the lesser.
    if (left.size() == right.size()) {
        return Match::EQUAL;
    }
    return left.size() > right.size() ? Match::GREATER : Match::LESS;
}

int RestApi::orderOf(Match match)
{
    switch (match) {
    case Match::LESS:
        return -1;
    case Match::GREATER:
        return 1;
    case Match::EQUAL:
        return 0;
    case Match::CONFLICT:
        break;
    }
    throw utils::InputException(__FILE__, __LINE__, INVALID_PARAMETER);
}

int RestApi::compareURI(const std::string& other, ParameterMap& params) const
{
    LOG_FUNCTION_ENTRY();
    if (m_uri == other) {
        return 0;
    }
    return orderOf(matchSegments(m_segments, splitSegments(other), &params));
}

int RestApi::compareURI(const std::string& other) const
{
    ParameterMap scratch;
    return compareURI(other, scratch);
}

int RestApi::compareURI(const RestApi& other, ParameterMap* params) const
{
    LOG_FUNCTION_ENTRY();
    // Both sides are split already, so nothing is parsed here; a null params compares without
    // binding.
    if (m_uri == other.m_uri) {
        return 0;
    }
    return orderOf(matchSegments(m_segments, other.m_segments, params));
}

bool RestApi::get_parameter_values(const RestApi& other, ParameterMap& params) const
{
    LOG_FUNCTION_ENTRY();
    // Runs before verb and flag are looked at, so params may hold bindings although the result is
    // false, and a variable conflict throws even between different verbs. Names already in params
    // keep their old values.
    int order = compareURI(other, &params);
    return m_verb == other.m_verb && order == 0 && m_authenticationRequired == other.m_authenticationRequired;
}

bool RestApi::operator==(const RestApi& other) const
{
    LOG_FUNCTION_ENTRY();
    // The verb goes first, so keys of different verbs never throw. Equal here means matching:
    // "/a/{x}" equals "/a/1".
    return m_verb == other.m_verb && compareURI(other, nullptr) == 0 &&
           m_authenticationRequired == other.m_authenticationRequired;
}

bool RestApi::operator<(const RestApi& other) const
{
    LOG_FUNCTION_ENTRY();
    if (m_verb != other.m_verb) {
        return m_verb < other.m_verb;
    }
    try {
        return compareURI(other, nullptr) < 0;
    } catch (const utils::InputException& e) {
        // A conflict gives false in both directions, so neither key orders before the other. The
        // authentication flag takes no part in the order.
        utils::formatted_log_t(utils::ERROR, " inputException %1% ") % e.what();
        return false;
    }
}

} // namespace http
