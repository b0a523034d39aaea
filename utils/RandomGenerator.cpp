/*
 * Makes UUID texts in two ways: sixteen bytes from getrandom with the version and variant bits set
 * in them, or a caller's text parsed and written back in canonical form. Neither form keeps state
 * between calls. The random form reports failure by an exception, the parsing form by the nil
 * UUID.
 */
#include "utils/RandomGenerator.h"

#include "utils/Exceptions.h"
#include "utils/Logger.h"

#include <boost/uuid/nil_generator.hpp>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace utils {

namespace {

// Fills the buffer from the kernel's generator, retrying after signals.
void fillFromSystem(unsigned char* buffer, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        // getrandom may give fewer bytes than asked, so each pass asks only for the rest, behind
        // those already filled.
        const ssize_t got = ::getrandom(buffer + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw AppException(__FILE__, __LINE__,
                               std::string("no random bytes from the operating system: ") +
                                   std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
}

} // namespace

RandomGenerator::RandomGenerator() = default;

RandomGenerator::~RandomGenerator() = default;

std::string RandomGenerator::generate()
{
    boost::uuids::uuid id;
    fillFromSystem(id.data, sizeof id.data);
    // Keeps the low four random bits: 0xAB becomes 0x4B.
    id.data[6] = static_cast<unsigned char>((id.data[6] & 0x0f) | 0x40); // version 4
    // Keeps six random bits under the top bits 10: 0xFF becomes 0xBF.
    id.data[8] = static_cast<unsigned char>((id.data[8] & 0x3f) | 0x80); // variant 1
    return boost::uuids::to_string(id);
}

std::string RandomGenerator::generate(const std::string& text)
{
    try {
        return boost::uuids::to_string(boost::uuids::string_generator()(text));
    } catch (...) {
        // The text is often a session cookie: a secret, so only its length is logged.
        formatted_log_t(DEBUG, "RandomGenerator::generate: a text of %1% characters is not a UUID") %
            text.size();
        return boost::uuids::to_string(boost::uuids::nil_uuid());
    }
}

} // namespace utils
