#pragma once

// The protected form of the SMTP password in the alert configuration:
// "enc1:" + base64(12-byte nonce | AES-256-GCM ciphertext | 16-byte tag)
// under the installation's alert credential key, 32 random bytes kept in
// <install home>/conf/alert-credential.key (mode 0600, made at first use).
// The earlier form, the plain base64 of the password, is still read.

#include <string>

namespace plugins {
namespace alertpassword {

extern const char* const PROTECTED_PREFIX; // "enc1:"

// The key file of the installation.
std::string keyFilePath();

// The stored text of a clear password; false (nothing stored) when the key
// cannot be read or made.
bool protectPassword(const std::string& clear, std::string& stored);
// The clear password of a stored text: the protected form deciphered, or the
// base64 decoding of the earlier form; false when a protected text does not
// decipher under the key.
bool unprotectPassword(const std::string& stored, std::string& clear);
// True for a text in the protected form.
bool isProtected(const std::string& stored);

} // namespace alertpassword
} // namespace plugins
