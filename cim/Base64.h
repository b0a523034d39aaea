#pragma once

// Base64 of the command texts that travel through "InvokeCommandEx": the
// RFC 4648 alphabet with "=" padding and no line breaks. Decoding skips
// characters outside the alphabet and stops after the group that carries
// the padding.

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

std::string encodeBase64(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> decodeBase64(const std::string& text);

} // namespace ostrel
