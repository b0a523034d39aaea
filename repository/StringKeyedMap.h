#pragma once

// The repository's hash map from a text key to one value: 100 buckets chosen
// by the one-at-a-time hash of the key's bytes. insert() appends without
// looking for the key (a second entry of the same key is never reached by a
// lookup); put() replaces the value of an existing key. Keys compare
// case-sensitively.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace repository {

uint32_t oneAtATimeHash(const std::string& key);

template <class Value> class StringKeyedMap {
public:
    static constexpr std::size_t kBucketCount = 100;

    void insert(const std::string& key, Value value)
    {
        const uint32_t hash = oneAtATimeHash(key);
        append(m_buckets[hash % kBucketCount], Entry{key, std::move(value), hash});
    }

    void put(const std::string& key, Value value)
    {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
            return;
        }
        insert(key, std::move(value));
    }

    Value* find(const std::string& key)
    {
        const uint32_t hash = oneAtATimeHash(key);
        for (Entry& entry : m_buckets[hash % kBucketCount]) {
            if (entry.hash == hash && entry.key == key) {
                return &entry.value;
            }
        }
        return nullptr;
    }

    const Value* find(const std::string& key) const { return const_cast<StringKeyedMap*>(this)->find(key); }

    // Removes the first entry of the key; the bucket's last entry moves into the hole.
    bool remove(const std::string& key)
    {
        const uint32_t hash = oneAtATimeHash(key);
        std::vector<Entry>& bucket = m_buckets[hash % kBucketCount];
        for (std::size_t i = 0; i < bucket.size(); ++i) {
            if (bucket[i].hash == hash && bucket[i].key == key) {
                if (i + 1 != bucket.size()) {
                    bucket[i] = std::move(bucket.back());
                }
                bucket.pop_back();
                return true;
            }
        }
        return false;
    }

    std::size_t size() const
    {
        std::size_t count = 0;
        for (const auto& bucket : m_buckets) {
            count += bucket.size();
        }
        return count;
    }

    // Calls f(key, value) for every entry.
    template <class F> void forEach(F f)
    {
        for (auto& bucket : m_buckets) {
            for (Entry& entry : bucket) {
                f(entry.key, entry.value);
            }
        }
    }

    void clear()
    {
        for (auto& bucket : m_buckets) {
            bucket.clear();
        }
    }

private:
    struct Entry {
        std::string key;
        Value value;
        uint32_t hash;
    };

    // Buckets start with room for 4 entries and grow by 10.
    static void append(std::vector<Entry>& bucket, Entry entry)
    {
        if (bucket.capacity() == 0) {
            bucket.reserve(4);
        } else if (bucket.size() == bucket.capacity()) {
            bucket.reserve(bucket.capacity() + 10);
        }
        bucket.push_back(std::move(entry));
    }

    std::array<std::vector<Entry>, kBucketCount> m_buckets;
};

} // namespace repository
