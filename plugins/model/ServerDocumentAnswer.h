#pragma once

// What the server document, as GET /servers/{server_id} answers it, is built
// for: the server plugin builds it (plugins/server/ServerDocumentBuilder.h
// for the resources of other folders).

#include <string>

namespace plugins {
namespace model {

// The document asked for, and what it reads of the request that asks.
struct ServerDocumentTarget {
    std::string serverId; // "{server_id}" as the path gives it, not empty
    std::string session;
    std::string uri; // the document's request URI: its "self" link, and what its failures name
};

} // namespace model
} // namespace plugins
