#pragma once

// The key of a REST resource: a verb, a URI and whether the resource needs an
// authenticated session. Plugins register keys whose URI is a template with
// variable segments ("/servers/{server_id}/controllers/{controller_id}");
// every request carries a key with its concrete path. Matching a request
// against a template yields the values of the template's variables:
//
//     http::RestApi templ(http::RestApi::GET, "/servers/{server_id}", true);
//     std::map<std::string, std::string> values;
//     templ.get_parameter_values(requestKey, values);   // values["{server_id}"]
//
// Literal segments match without regard to letter case, and only a segment
// of the same text: " diagnostic" and "diagnostic%20" (as nginx decodes it)
// are other segments than "diagnostic". A variable segment (longer than 2
// characters, "{" ... "}") matches any one segment and binds it as it came,
// white space and all. To find the
// template of a request in a collection, use http::RestApiMap, which matches
// every stored template (operator< is the historic ordering, which is not a
// strict weak ordering and must not key a std::map).

#include "http_export.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace http {

class HTTP_EXPORT RestApi {
public:
    enum RestVerb_ {
        UNKNOWN = 0,
        GET = 1,
        POST = 2,
        PUT = 3,
        DELETE = 4,
        HEAD = 5,
        OPTIONS = 6,
        PATCH = 7,
        COPY = 8,
        LINK = 9,
        UNLINK = 10,
        PURGE = 11,
        LOCK = 12,
        UNLOCK = 13,
        PROPFIND = 14,
        VIEW = 15
    };

    struct RestVerbAsStrings_ {
        const char* text;
        RestVerb_ verb;
    };
    static constexpr int REST_VERB_COUNT = 16;
    static const RestVerbAsStrings_ RestVerbStrings[REST_VERB_COUNT];

    using ParameterMap = std::map<std::string, std::string>;

    // The verb of one of the 16 texts, compared exactly (case-sensitive);
    // none for any other text.
    static std::optional<RestVerb_> findVerb(const std::string& text);

    RestApi(RestVerb_ verb, const std::string& uri, bool authenticationRequired);
    // The verb given as one of the 16 texts, compared exactly (case-sensitive);
    // any other text throws utils::AppException "Invalid REST verb <text>".
    RestApi(const std::string& verb, const std::string& uri, bool authenticationRequired);
    RestApi(const RestApi&) = default;
    RestApi& operator=(const RestApi&) = default;
    virtual ~RestApi();

    virtual operator std::string() const { return to_string(); }
    // "<verb> <uri>", for example "GET /servers/{server_id}".
    virtual std::string to_string() const;

    RestVerb_ get_verb() const { return m_verb; }
    const std::string& get_uri() const { return m_uri; }
    bool isAuthenticationRequired() const { return m_authenticationRequired; }
    std::string get_verb_str() const;

    // Segment-wise comparison of this URI (left) with another (right):
    // -1, 0 or 1. Variables on either side match any segment and are bound in
    // params (first binding of a name wins); a variable facing a different
    // variable throws utils::InputException "invalid parameter in request uri".
    int compareURI(const std::string& other, ParameterMap& params) const;
    int compareURI(const std::string& other) const;

    // Fills params from matching this template against the other key's URI;
    // true when verbs, URIs and authentication flags all match.
    bool get_parameter_values(const RestApi& other, ParameterMap& params) const;

    bool operator==(const RestApi& other) const;
    // Verb first, then compareURI; a throwing comparison is logged and false.
    bool operator<(const RestApi& other) const;

    // One "/"-separated piece of a URI: as it came (the value a variable
    // binds), and in lower case (what a literal is compared by).
    struct Segment {
        std::string text;
        std::string folded;
        bool variable;
    };
    using Segments = std::vector<Segment>;
    const Segments& get_segments() const { return m_segments; }
    static Segments splitSegments(const std::string& uri);

    // The outcome of a segment-wise comparison; CONFLICT when two different
    // variables face each other at a position reached before any mismatch.
    enum class Match { LESS, EQUAL, GREATER, CONFLICT };
    // compareURI without exceptions; binds variables into params when given.
    static Match matchSegments(const Segments& left, const Segments& right, ParameterMap* params);

private:
    RestApi();
    // compareURI against another key, whose URI is already split.
    int compareURI(const RestApi& other, ParameterMap* params) const;
    // -1, 0 or 1; throws for Match::CONFLICT.
    static int orderOf(Match match);

    RestVerb_ m_verb;
    std::string m_uri;
    bool m_authenticationRequired;
    Segments m_segments;
};

} // namespace http
