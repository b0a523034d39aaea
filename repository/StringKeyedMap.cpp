/*
 * Mixes a key's bytes one at a time into the 32-bit hash that StringKeyedMap reduces to a bucket.
 */
#include "repository/StringKeyedMap.h"

namespace repository {

uint32_t oneAtATimeHash(const std::string& key)
{
    uint32_t hash = 0;
    for (unsigned char byte : key) {
        hash += byte;
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return hash;
}

} // namespace repository
