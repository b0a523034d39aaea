/*
 * Maps a login to an owner name, the owner to a file path, and moves the list text between that
 * file and memory, enciphered with AES-256-CBC. Under lock(), a caller gets the path from exists()
 * or pathOf(), the text from decrypt(), and writes the whole list back with encrypt(). These
 * functions don't take the lock themselves. Key and IV come from the preferences at each call, so
 * a file can be read back only while the leading bytes of those settings stay as they were at its
 * writing.
 */
#include "gateway/ManagedServerList.h"

#include "utils/AtomicFile.h"
#include "utils/FileSearch.h"
#include "utils/Folders.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/RegularFile.h"

#include <openssl/evp.h>

#include <cctype>

#include <sys/stat.h>

#include <memory>
#include <set>
#include <vector>

namespace gateway {

namespace {

const std::size_t KEY_BYTES = 32;
const std::size_t IV_BYTES = 16;
// Spare room in the output buffers. Padding adds 1 to 16 bytes: 20 bytes of text become 32 in a
// buffer of 36, and 16 bytes become 32 in a buffer of exactly 32.
const int BLOCK = 16;
// The largest list file that is read: thousands of entries of a few hundred bytes.
const std::uint64_t MAX_LIST_BYTES = std::uint64_t{4} * 1024 * 1024;

// Lets each early return of decrypt() and encrypt() release the cipher context.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

bool plainFileName(const std::string& owner)
{
    // The explicit length 3 puts the NUL into the searched set; without it the string would end
    // before that character.
    return !owner.empty() && owner != "." && owner != ".." &&
           owner.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The key and IV bytes; false when a setting is too short.
bool keyAndIv(std::string& key, std::string& iv)
{
    const utils::Preferences* preferences = utils::Preferences::get_instance();
    key = preferences->getManagedServerListKey();
    iv = preferences->getManagedServerListIv();
    // OpenSSL gets bare pointers and reads 32 and 16 bytes whatever the strings hold, so the
    // lengths must be checked here. Longer settings are accepted and cut.
    if (key.size() < KEY_BYTES || iv.size() < IV_BYTES) {
        utils::formatted_log_t(utils::ERROR, "The managed-server list key or IV setting is too short");
        return false;
    }
    key.resize(KEY_BYTES);
    iv.resize(IV_BYTES);
    return true;
}

// The pointer holds only while the string lives unchanged.
const unsigned char* bytesOf(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

bool ManagedServerList::keyIsBuiltIn()
{
    return utils::Preferences::get_instance()->isBuiltInManagedServerListKey(KEY_BYTES);
}

std::mutex& ManagedServerList::lock()
{
    // Made at the first call, which C++ keeps to one thread. The mutex is not recursive: a thread
    // that holds it must not lock it again.
    static std::mutex listLock;
    return listLock;
}

// Kind, user and identity of one stored login, in the order of its key.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string ManagedServerList::ownerOf(const std::string& kind, const std::string& user,
                                       const std::string& identity)
{
    std::string kindName;
    // Case and punctuation in the kind don't matter: "Ldap-1" gives "LDAP1". With no "-" left in
    // it, the kind ends clearly where "-ID:" begins.
    for (const char c : kind) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            kindName += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    std::string owner;
    if (kindName == "HOST" && (identity.empty() || identity == user)) {
        // Refusing ":" keeps a host name such as "LDAP-ID:bob" from naming another login's list.
        owner = user.find(':') == std::string::npos ? user : std::string();
    } else if (!kindName.empty() && !identity.empty()) {
        static const char HEX[] = "0123456789ABCDEF";
        owner = kindName + "-ID:";
        for (const char c : identity) {
            // Unsigned, because a negative char would break both isalnum and the index into HEX.
            const auto byte = static_cast<unsigned char>(c);
            // "%" is not among the kept characters and becomes "%25", so two different identities
            // never encode alike. A backslash, 0x5C, becomes "%5C".
            if (std::isalnum(byte) != 0 || std::string("-._@,=+:").find(c) != std::string::npos) {
                owner += c;
            } else {
                owner += '%';
                owner += HEX[byte >> 4];
                owner += HEX[byte & 0xF];
            }
        }
    }
    // Measured after escaping, where an escaped byte counts as three. A longer owner is refused
    // rather than cut, since two cut names could meet in one file.
    return owner.size() <= MOST_OWNER_BYTES ? owner : std::string();
}

bool ManagedServerList::pathOf(const std::string& folder, const std::string& owner, std::string& path)
{
    if (!plainFileName(owner) || folder.empty()) {
        return false;
    }
    // The separator is added only where the folder lacks it: "/lists" and "/lists/" both give
    // "/lists/bob_ServerList". On a false return the path is left untouched.
    path = folder + (folder.back() == '/' ? "" : "/") + owner + "_ServerList";
    return true;
}

bool ManagedServerList::pathOf(const std::string& owner, std::string& path)
{
    return pathOf(utils::Preferences::get_instance()->getManagedServerPath(), owner, path);
}

bool ManagedServerList::exists(const std::string& owner, std::string& path)
{
    const std::string folder = utils::Preferences::get_instance()->getManagedServerPath();
    if (folder.empty()) {
        utils::formatted_log_t(utils::ERROR, "Managed Server File path is empty ");
        return false;
    }
    // The path is set here even when the file turns out not to be there; a false result therefore
    // doesn't mean an empty path.
    if (!pathOf(folder, owner, path)) {
        return false;
    }
    std::set<std::string> names;
    try {
        utils::FileSearch().getFileNames(folder, names);
    } catch (const std::exception&) {
        return false;
    }
    if (names.empty()) {
        utils::formatted_log_t(utils::WARNING, "Cannot find files at path '%1%") % folder;
    }
    return names.count(owner + "_ServerList") > 0;
}

int ManagedServerList::decrypt(const std::string& path, std::string& text)
{
    std::string cipher;
    std::string error;
    if (utils::readRegularFile(path, MAX_LIST_BYTES, cipher, error) != utils::RegularFileStatus::Ok) {
        utils::formatted_log_t(utils::DEBUG, "%1%") % error;
        utils::formatted_log_t(utils::ERROR, "Reading of file failed in performDecrypt:%1%") % path;
        return -1;
    }
    // Answered before the cipher runs, as the final step would fail on input without a single
    // block.
    if (cipher.empty()) {
        return 0;
    }
    std::string key, iv;
    Context context(EVP_CIPHER_CTX_new());
    if (!keyAndIv(key, iv) || !context) {
        utils::formatted_log_t(utils::ERROR, "Exception generated in performDecrypt @EVP_CIPHER_CTX_new");
        return -1;
    }
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, bytesOf(key), bytesOf(iv)) != 1) {
        utils::formatted_log_t(utils::ERROR, "Exception generated in performDecrypt @EVP_DecryptInit_ex");
        return -1;
    }
    std::vector<unsigned char> plain(cipher.size() + BLOCK);
    int length = 0;
    int finalLength = 0;
    if (EVP_DecryptUpdate(context.get(), plain.data(), &length, bytesOf(cipher),
                          static_cast<int>(cipher.size())) != 1) {
        utils::formatted_log_t(utils::ERROR, "Exception generated in performDecrypt @EVP_DecryptUpdate");
        return -1;
    }
    // Checks and strips the padding. The caller's text is assigned only after this succeeds, so a
    // failure leaves it as it was.
    if (EVP_DecryptFinal_ex(context.get(), plain.data() + length, &finalLength) != 1) {
        utils::formatted_log_t(utils::ERROR, "Exception generated in performDecrypt @EVP_DecryptFinal_ex");
        return -1;
    }
    const int total = length + finalLength;
    text.assign(reinterpret_cast<const char*>(plain.data()), static_cast<std::size_t>(total));
    return total;
}

// The text and the file it is written to: the list's own path at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int ManagedServerList::encrypt(const std::string& text, const std::string& path)
{
    std::string key, iv;
    Context context(EVP_CIPHER_CTX_new());
    std::vector<unsigned char> cipher(text.size() + BLOCK);
    int length = 0;
    int finalLength = 0;
    // The order matters: the key is filled and the context tested before OpenSSL uses them, and
    // the final block is written behind the length the update reported.
    if (!keyAndIv(key, iv) || !context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, bytesOf(key), bytesOf(iv)) != 1 ||
        EVP_EncryptUpdate(context.get(), cipher.data(), &length, bytesOf(text),
                          static_cast<int>(text.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipher.data() + length, &finalLength) != 1) {
        utils::formatted_log_t(utils::ERROR, "Exception generated in performEncrypt");
        return -1;
    }
    const int total = length + finalLength;
    // The folder of the lists is the server's own: missing (an install home
    // without it, or one removed), it is made as the install makes it,
    // the service account's only.
    const std::string::size_type slash = path.rfind('/');
    std::string error;
    // A path without a folder part, or directly under "/", has no folder to make.
    if (slash != std::string::npos && slash > 0 &&
        !utils::makeFolders(path.substr(0, slash), S_IRWXU, error)) {
        utils::formatted_log_t(utils::ERROR, "File was not created : %1% (its folder: %2%)") % path % error;
        return -1;
    }
    // A link in the list's place is refused, as it always was.
    struct stat existing {};
    // lstat looks at the link itself, where stat would follow it. A missing file makes the call
    // fail and passes, as for a first write.
    if (::lstat(path.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) {
        utils::formatted_log_t(utils::ERROR, "File was not created : %1% (a symbolic link)") % path;
        return -1;
    }
    // Replaced whole, never cut short by a crash or a full disk, and readable
    // by the service account only.
    const std::string bytes(reinterpret_cast<const char*>(cipher.data()), static_cast<std::size_t>(total));
    if (!utils::replaceFileContents(path, bytes, S_IRUSR | S_IWUSR, error)) {
        utils::formatted_log_t(utils::ERROR, "File was not created : %1% (%2%)") % path % error;
        return -1;
    }
    return total;
}

// With a prefix of 4 characters, "/api/managedServers/ab12/" gives "ab12". The prefix is only
// measured, not compared. A URI no longer than it gives "", and so does one ending in "//", as
// just one slash is dropped.
std::string entryIdOf(const std::string& uri, std::size_t prefixLength)
{
    if (uri.size() <= prefixLength) {
        return std::string();
    }
    std::string rest = uri.substr(prefixLength);
    if (!rest.empty() && rest.back() == '/') {
        rest.pop_back();
    }
    const std::size_t slash = rest.rfind('/');
    return slash == std::string::npos ? rest : rest.substr(slash + 1);
}

} // namespace gateway
