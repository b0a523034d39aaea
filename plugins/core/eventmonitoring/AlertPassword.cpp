// AES-256-GCM under the alert credential key (OpenSSL EVP).
#include "plugins/core/eventmonitoring/AlertPassword.h"

#include "utils/Conversion.h"
#include "utils/FileBounds.h"
#include "utils/InstallHome.h"
#include "utils/Logger.h"
#include "utils/RegularFile.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plugins {
namespace alertpassword {

// The colon is no base64 character, so a text of the earlier form cannot begin with this prefix.
// isProtected and unprotectPassword both use its length as a literal 5, so a prefix of another
// length needs those two changed with it.
const char* const PROTECTED_PREFIX = "enc1:";

namespace {

const std::size_t KEY_SIZE = 32;
// Twelve bytes is the default GCM nonce length in OpenSSL, which is why neither direction sets a
// length on the cipher context.
const std::size_t NONCE_SIZE = 12;
const std::size_t TAG_SIZE = 16;

// Held by loadKey over the whole read-or-make sequence, so two threads of this process cannot both
// find the file missing and each make a key.
std::mutex s_keyMutex;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Its first KEY_SIZE bytes, read as a regular file only (never waiting on a
// FIFO or reading a device while the key's lock is held).
bool readKey(const std::string& path, std::vector<unsigned char>& key)
{
    utils::RegularFile file;
    std::string error;
    const utils::RegularFileStatus status = file.open(path, utils::filebounds::CREDENTIAL_KEY_BYTES, error);
    if (status != utils::RegularFileStatus::Ok) {
        // A missing file is the normal state before first use and loadKey then makes the key, so
        // only the other failures are logged.
        if (status != utils::RegularFileStatus::Missing) {
            utils::formatted_log_t(utils::ERROR, "alert credential key unreadable: %1%") % error;
        }
        return false;
    }
    key.assign(KEY_SIZE, 0);
    // A file shorter than 32 bytes gives false here, without a log line.
    return file.readAt(0, key.data(), KEY_SIZE) == KEY_SIZE;
}

// The key, made with mode 0600 when the file does not exist yet.
bool loadKey(std::vector<unsigned char>& key)
{
    std::lock_guard<std::mutex> hold(s_keyMutex);
    const std::string path = keyFilePath();
    if (readKey(path, key)) {
        return true;
    }
    std::vector<unsigned char> fresh(KEY_SIZE);
    if (RAND_bytes(fresh.data(), static_cast<int>(fresh.size())) != 1) {
        return false;
    }
    // O_EXCL lets the open succeed only when no file has this name. A key file that exists but is
    // short or unreadable therefore ends in false and is not overwritten, which would leave the
    // passwords sealed under it undecipherable.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        utils::formatted_log_t(utils::ERROR, "alert credential key %1% cannot be made") % path;
        return false;
    }
    const ssize_t written = ::write(fd, fresh.data(), fresh.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // A partly written file is removed, because its name would make every later O_EXCL open fail
    // while readKey keeps refusing its short content.
    if (written != static_cast<ssize_t>(fresh.size()) || !synced) {
        ::unlink(path.c_str());
        return false;
    }
    // The key is taken from the file and not from the fresh bytes, so the first use already works
    // with what later runs will read.
    return readKey(path, key);
}

std::string bytesText(const std::vector<unsigned char>& bytes)
{
    // Built from the iterator range, so zero bytes inside the sealed data are kept.
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::string keyFilePath()
{
    std::string home;
    if (utils::InstallHome::getHomePath(home) != 0) {
        // Without an install home the path is relative to the working directory:
        // ../conf/alert-credential.key.
        home = "..";
    }
    return home + "/conf/alert-credential.key";
}

bool isProtected(const std::string& stored)
{
    // A text shorter than five characters, also an empty one, compares unequal and does not throw.
    return stored.compare(0, 5, PROTECTED_PREFIX) == 0;
}

bool protectPassword(const std::string& clear, std::string& stored)
{
    std::vector<unsigned char> key;
    if (!loadKey(key)) {
        return false;
    }
    // GCM ciphertext is as long as the clear text. A password of 8 characters takes 12 + 8 + 16 =
    // 36 bytes, which become 48 base64 characters and 53 with the prefix.
    std::vector<unsigned char> sealed(NONCE_SIZE + clear.size() + TAG_SIZE);
    // A new nonce for each call, since GCM loses its protection when a nonce repeats under one
    // key. The same password thus gives a different stored text each time.
    if (RAND_bytes(sealed.data(), static_cast<int>(NONCE_SIZE)) != 1) {
        return false;
    }
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    // The order matters: the tag can be fetched only after the final step, and the first failing
    // call ends the chain with the caller's text untouched.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), sealed.data() + NONCE_SIZE, &length,
                          reinterpret_cast<const unsigned char*>(clear.data()),
                          static_cast<int>(clear.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), sealed.data() + NONCE_SIZE + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TAG_SIZE),
                            sealed.data() + NONCE_SIZE + clear.size()) != 1) {
        return false;
    }
    stored = std::string(PROTECTED_PREFIX) + utils::Conversion::encodeStringtoBase64(bytesText(sealed));
    return true;
}

bool unprotectPassword(const std::string& stored, std::string& clear)
{
    if (!isProtected(stored)) {
        // The earlier form carries no tag, so this branch reports success whatever the decoding
        // gives.
        clear = utils::Conversion::decodeStringtoBase64(stored);
        return true;
    }
    const std::string sealed = utils::Conversion::decodeStringtoBase64(stored.substr(5));
    // Keeps the subtraction for cipherSize from wrapping below zero. Exactly 28 bytes is valid and
    // stands for an empty password.
    if (sealed.size() < NONCE_SIZE + TAG_SIZE) {
        return false;
    }
    std::vector<unsigned char> key;
    if (!loadKey(key)) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
    const std::size_t cipherSize = sealed.size() - NONCE_SIZE - TAG_SIZE;
    // The extra byte keeps the buffer non-empty for an empty password, so data() points to real
    // storage.
    std::vector<unsigned char> plain(cipherSize + 1);
    std::vector<unsigned char> tag(bytes + NONCE_SIZE + cipherSize, bytes + sealed.size());
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    // The final step compares the tag, so the tag must be set before it. Another key or one
    // changed byte fails there, and the deciphered bytes are not handed out before that check has
    // passed.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes) != 1 ||
        EVP_DecryptUpdate(context.get(), plain.data(), &length, bytes + NONCE_SIZE,
                          static_cast<int>(cipherSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TAG_SIZE), tag.data()) !=
            1 ||
        EVP_DecryptFinal_ex(context.get(), plain.data() + length, &finalLength) != 1) {
        return false;
    }
    clear.assign(reinterpret_cast<const char*>(plain.data()),
                 static_cast<std::size_t>(length) + static_cast<std::size_t>(finalLength));
    return true;
}

} // namespace alertpassword
} // namespace plugins
