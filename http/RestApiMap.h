#pragma once

// A collection of REST API templates with their values, for every map that is
// keyed by http::RestApi (the plugin manager's REST API map, a plugin's
// handler map, the registrations a plugin library returns).
//
//     http::RestApiMap<Handler> handlers;
//     handlers.insert({http::RestApi(http::RestApi::GET, "/servers/{server_id}", true), handler});
//     auto it = handlers.find(*command->getRestApi());   // the template that matches the request
//
// Lookup does not depend on how the entries are stored: `find` gives the
// stored template of the same verb that matches the key (segment count,
// literal segments without regard to case, a variable matching any segment)
// for every set of templates. A request's path is looked up in an index of
// the templates' segments (RestApiTrie.h); a key with variable segments of
// its own is compared with every template of its verb. The entries are kept
// in a strict order (verb, then the segments, a variable before any literal),
// which is the order of iteration.
//
// Registration rule (insert, operator[], findEquivalent): a template counts as
// present when a stored template of the same verb is equivalent to it, that
// is has the same number of segments and, at every position, equal literals
// or a variable on either side. So "/a/{x}" and "/a/{y}" are one key, and so
// are "/a/{x}" and "/a/b".

#include "http/RestApi.h"
#include "http/RestApiTrie.h"

#include <algorithm>
#include <map>
#include <utility>

namespace http {

// The strict order of stored templates; transparent for verb-only bounds.
struct RestApiTemplateLess {
    using is_transparent = void;

    static int compareSegments(const RestApi::Segments& left, const RestApi::Segments& right)
    {
        size_t count = left.size() < right.size() ? left.size() : right.size();
        for (size_t i = 0; i < count; ++i) {
            const RestApi::Segment& l = left[i];
            const RestApi::Segment& r = right[i];
            if (l.variable != r.variable) {
                return l.variable ? -1 : 1;
            }
            if (!l.variable) {
                int order = l.folded.compare(r.folded);
                if (order != 0) {
                    return order;
                }
            }
        }
        if (left.size() == right.size()) {
            return 0;
        }
        return left.size() < right.size() ? -1 : 1;
    }

    bool operator()(const RestApi& a, const RestApi& b) const
    {
        if (a.get_verb() != b.get_verb()) {
            return a.get_verb() < b.get_verb();
        }
        return compareSegments(a.get_segments(), b.get_segments()) < 0;
    }
    bool operator()(const RestApi& a, RestApi::RestVerb_ verb) const { return a.get_verb() < verb; }
    bool operator()(RestApi::RestVerb_ verb, const RestApi& b) const { return verb < b.get_verb(); }
};

template <class T> class RestApiMap {
    using Storage = std::map<RestApi, T, RestApiTemplateLess>;

public:
    using key_type = RestApi;
    using mapped_type = T;
    using value_type = typename Storage::value_type;
    using iterator = typename Storage::iterator;
    using const_iterator = typename Storage::const_iterator;
    using size_type = typename Storage::size_type;

    RestApiMap() = default;
    RestApiMap(const RestApiMap& other) : m_entries(other.m_entries) { reindex(); }
    RestApiMap& operator=(const RestApiMap& other)
    {
        if (this != &other) {
            m_entries = other.m_entries;
            reindex();
        }
        return *this;
    }
    // The entries keep their nodes, so the index still names them.
    RestApiMap(RestApiMap&&) noexcept = default;
    RestApiMap& operator=(RestApiMap&&) noexcept = default;

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    size_type size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear()
    {
        m_index.clear();
        m_entries.clear();
    }
    iterator erase(iterator position) { return erase(const_iterator(position)); }
    iterator erase(const_iterator position)
    {
        m_index.remove(position->first);
        return m_entries.erase(position);
    }

    // The stored template that matches the key (a request's concrete path, or
    // a template exactly as stored), or end(). A key segment such as "{x}"
    // facing a stored variable matches nothing there.
    iterator find(const RestApi& key) { return toMutable(findMatch(key)); }
    const_iterator find(const RestApi& key) const { return findMatch(key); }
    size_type count(const RestApi& key) const { return find(key) == end() ? 0 : 1; }

    // The stored template equivalent to the key under the registration rule.
    iterator findEquivalent(const RestApi& key) { return toMutable(findEquivalentEntry(key)); }
    const_iterator findEquivalent(const RestApi& key) const { return findEquivalentEntry(key); }

    // Adds the entry unless an equivalent template is present; returns the
    // position of the entry that holds the key and whether it was added.
    std::pair<iterator, bool> insert(const value_type& entry)
    {
        iterator present = findEquivalent(entry.first);
        if (present != end()) {
            return {present, false};
        }
        return indexed(m_entries.insert(entry));
    }
    std::pair<iterator, bool> insert(value_type&& entry)
    {
        iterator present = findEquivalent(entry.first);
        if (present != end()) {
            return {present, false};
        }
        return indexed(m_entries.insert(std::move(entry)));
    }
    template <class... Args> std::pair<iterator, bool> emplace(const RestApi& key, Args&&... args)
    {
        iterator present = findEquivalent(key);
        if (present != end()) {
            return {present, false};
        }
        return indexed(m_entries.emplace(std::piecewise_construct, std::forward_as_tuple(key),
                                         std::forward_as_tuple(std::forward<Args>(args)...)));
    }

    // The value of the equivalent template, added default-constructed when absent.
    T& operator[](const RestApi& key) { return emplace(key).first->second; }

    bool operator==(const RestApiMap& other) const { return m_entries == other.m_entries; }

private:
    template <class Accept> const_iterator scanVerb(const RestApi& key, Accept accept) const
    {
        const_iterator last = m_entries.upper_bound(key.get_verb());
        for (const_iterator it = m_entries.lower_bound(key.get_verb()); it != last; ++it) {
            if (accept(it->first)) {
                return it;
            }
        }
        return m_entries.end();
    }

    const_iterator findMatch(const RestApi& key) const
    {
        const RestApi::Segments& segments = key.get_segments();
        if (std::none_of(segments.begin(), segments.end(),
                         [](const RestApi::Segment& segment) { return segment.variable; })) {
            const_iterator found = m_entries.end();
            m_index.find(key, found);
            return found;
        }
        return scanVerb(key, [&key](const RestApi& stored) {
            return stored.get_uri() == key.get_uri() ||
                   RestApi::matchSegments(stored.get_segments(), key.get_segments(), nullptr) ==
                       RestApi::Match::EQUAL;
        });
    }

    const_iterator findEquivalentEntry(const RestApi& key) const
    {
        return scanVerb(key, [&key](const RestApi& stored) { return isEquivalent(stored, key); });
    }

    // Same segment count; at every position a variable on either side (two
    // different variables included) or literals equal without regard to case.
    static bool isEquivalent(const RestApi& a, const RestApi& b)
    {
        const RestApi::Segments& l = a.get_segments();
        const RestApi::Segments& r = b.get_segments();
        if (l.size() != r.size()) {
            return false;
        }
        for (size_t i = 0; i < l.size(); ++i) {
            if (!l[i].variable && !r[i].variable && l[i].folded != r[i].folded) {
                return false;
            }
        }
        return true;
    }

    iterator toMutable(const_iterator it) { return m_entries.erase(it, it); }

    std::pair<iterator, bool> indexed(std::pair<iterator, bool> inserted)
    {
        if (inserted.second) {
            m_index.add(inserted.first->first, inserted.first);
        }
        return inserted;
    }

    void reindex()
    {
        m_index.clear();
        for (const_iterator it = m_entries.begin(); it != m_entries.end(); ++it) {
            m_index.add(it->first, it);
        }
    }

    Storage m_entries;
    RestApiTrie<const_iterator> m_index;
};

} // namespace http
