#pragma once

// The login a user stored for a managed server, read straight from the
// user's list file: the only way the password of an entry is ever read.
// A stored login goes only to the address it was stored for: the one
// discovery heard the server at when the entry was added, or the one the
// user last logged in to with a typed password, which then replaced it
// (storeTypedLogin): a password is only ever sent where it was typed.

#include "json/Object.h"

#include <string>

namespace gateway {

struct StoredLogin {
    // The login request: "username", "password", "authentication",
    // "isEventMonitoringEnabled".
    json::Object request;
    // Where it may be sent; "" for an entry of an older list, sent nowhere.
    std::string address;
};

// The stored login for the server of `serverId` from the list of `owner`
// (ManagedServerList::ownerOf; the last matching entry counts); false when
// the list holds no such entry.
bool readStoredLogin(const std::string& owner, const std::string& serverId, StoredLogin& login);

// The login request of a typed login (the body the user posted): its
// "username" and "password" texts, its "authentication" object and its
// "isEventMonitoringEnabled" truth value, each when of its kind; false
// without both texts.
bool typedLoginOf(const json::Object& body, json::Object& login);

// Stores the typed login as the login of every entry of the server in the
// owner's list, tied to `address`, where it was typed; false when the list
// holds no such entry, the login is no whole one, or the list could not be
// written.
bool storeTypedLogin(const std::string& owner, const std::string& serverId, const std::string& address,
                     const json::Object& typed);

} // namespace gateway
