#pragma once

// The managed-server list of one user: one file per user in the
// managed-server folder, named after its owner (ownerOf: a host account's
// name, or the kind of login, "-ID:" and the identity the login proved) +
// "_ServerList", holding the JSON
// text of {"values": [entries]} enciphered whole with AES-256-CBC (no header,
// the cipher's padding). Key and IV are the leading 32 and 16 bytes of the
// settings managed_server_list_key and managed_server_list_iv.
//
// An owner that is not one plain file-name component (empty, ".", "..",
// or holding "/", "\" or NUL) has no list, and writes for it fail: no path
// is ever formed from it. A write makes the folder where it is missing (0700,
// as the install makes it). Files are readable by their owner only (0600) and
// are replaced whole (utils/AtomicFile): a failed write, or a crash in the
// middle of one, leaves the previous list as it was.

#include <cstddef>
#include <mutex>
#include <string>

namespace gateway {

class ManagedServerList {
public:
    // The one lock of every list: held from the existence test to the end of
    // a read, or of a write or removal.
    static std::mutex& lock();

    // The owner a user's list is kept under: the identity the login proved
    // (the session's user id), never the name typed. A host account of this
    // host (an identity that is its name, or none) keeps its own name, as
    // its list was always named; any other identity (an LDAP entry's
    // canonical DN, a domain and its user "domain\user", an account of
    // another host "user@address") is the kind in capitals, "-ID:" and the
    // identity, every byte but letters, digits and "-._@,=+:" written as
    // %XX. The account database of the host separates its fields with ":",
    // so no host account name holds one; the lists of LDAP and domain users
    // named "LDAP:<name>" and "DOMAIN:<name>" after their typed names are
    // read by no one (whose they were cannot be told). "" (no list) for a
    // host name holding ":", a kind without letters, another kind without
    // an identity, or an owner longer than MOST_OWNER_BYTES.
    static std::string ownerOf(const std::string& kind, const std::string& user, const std::string& identity);
    static constexpr std::size_t MOST_OWNER_BYTES = 200;

    // The list's path under the folder of the settings; false for an owner
    // that can name no file.
    static bool pathOf(const std::string& owner, std::string& path);
    static bool pathOf(const std::string& folder, const std::string& owner, std::string& path);
    // Whether the folder holds a file named exactly as the owner's list.
    static bool exists(const std::string& owner, std::string& path);

    // Whether the key the lists are enciphered with is the built-in one.
    static bool keyIsBuiltIn();

    // -1 on failure (unreadable, wrong key or IV, damaged); 0 for an empty
    // file, the text unchanged; otherwise the plaintext length, with the text.
    static int decrypt(const std::string& path, std::string& text);
    // -1 on failure (the file unchanged); otherwise the bytes written.
    static int encrypt(const std::string& text, const std::string& path);
};

// The id an entry URI names: the last segment once the first `prefixLength`
// characters and one trailing "/" are gone.
std::string entryIdOf(const std::string& uri, std::size_t prefixLength);

} // namespace gateway
