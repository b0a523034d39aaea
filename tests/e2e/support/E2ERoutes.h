#pragma once

// The REST APIs the plugin manager registers, as the route lister
// (tools/routes/ListRoutes.cpp) reports them for a plugin folder: the
// built-in plugins and the plugin libraries in that folder, loaded the way
// the server loads them, each with the access and terms its route row declares.

#include <string>
#include <vector>

namespace e2e {

struct Route {
    std::string verb;
    std::string uriTemplate;
    std::string access; // the row's, as plugins::accessName names it
    bool sessionNeeded = true;
    bool handlerWritten = true;
    std::string plugin;
    std::string terms; // the row's, as plugins::termNames names them

    bool hasTerm(const std::string& term) const { return terms.find(term) != std::string::npos; }

    std::string key() const { return verb + " " + uriTemplate; }
    bool changesState() const { return verb == "POST" || verb == "PUT" || verb == "DELETE"; }
    // The template with every value filled in: server 0, controller 0, else "0".
    std::string path() const;
};

// The APIs the lister program `lister` reports for `pluginFolder`; a
// template without its leading "/" (never reached: every request path
// begins with one below the prefix) is left out and fails the calling test.
std::vector<Route> registeredRoutes(const std::string& lister, const std::string& pluginFolder);

} // namespace e2e
