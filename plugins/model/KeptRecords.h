#pragma once

// Records read once and kept while a request builds its answer: the first
// ask for a key runs its read, later asks answer from the kept record, status
// and all. A list holds one set for all its entries, so a record of the
// controller as a whole is read once per list, not once per entry. A kept
// record stays where it is while others are added.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace plugins {

namespace model {

// A record as its read left it: the read's status, and the bytes (zeros past
// what a failed read wrote).
struct KeptRecord {
    int status = 0;
    std::vector<std::uint8_t> bytes;
};

template <typename Key> class KeptRecords {
public:
    // The record of `key`; the first time, `read(bytes)` fills an empty
    // vector and returns the status.
    template <typename Read> const KeptRecord& once(const Key& key, Read&& read)
    {
        auto found = m_records.find(key);
        if (found == m_records.end()) {
            KeptRecord record;
            record.status = read(record.bytes);
            found = m_records.emplace(key, std::move(record)).first;
        }
        return found->second;
    }

    // The same for a record of `size` bytes, zero-filled before
    // `read(data)` writes into them.
    template <typename Read> const KeptRecord& once(const Key& key, std::size_t size, Read&& read)
    {
        return once(key, [size, &read](std::vector<std::uint8_t>& bytes) {
            bytes.assign(size, 0);
            return read(bytes.data());
        });
    }

private:
    std::map<Key, KeptRecord> m_records;
};

} // namespace model
} // namespace plugins
