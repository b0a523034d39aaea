#pragma once
// The index RestApiMap looks a request up in: the stored templates of each
// verb as a tree of their segments, a literal segment (without regard to
// case) or a variable at each level. A request's path walks down it segment
// by segment, the literal child first, then the variable one, so a lookup
// costs a few steps per segment whatever the number of templates.
//
// Two stored templates never match the same request: that would make them
// equivalent, and RestApiMap keeps one template per equivalence. So the
// first template the walk reaches is the one a scan of them all would find.

#include "http/RestApi.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace http {

template <class Entry> class RestApiTrie {
public:
    RestApiTrie() = default;
    RestApiTrie(const RestApiTrie&) = delete;
    RestApiTrie& operator=(const RestApiTrie&) = delete;
    RestApiTrie(RestApiTrie&&) noexcept = default;
    RestApiTrie& operator=(RestApiTrie&&) noexcept = default;

    void add(const RestApi& key, Entry entry)
    {
        Node* node = &m_roots[key.get_verb()];
        for (const RestApi::Segment& segment : key.get_segments()) {
            node = segment.variable ? node->variableChild(true) : node->literalChild(segment.folded, true);
        }
        node->entry = entry;
        node->stored = true;
    }

    void remove(const RestApi& key)
    {
        auto root = m_roots.find(key.get_verb());
        Node* node = root == m_roots.end() ? nullptr : &root->second;
        for (auto it = key.get_segments().begin(); node != nullptr && it != key.get_segments().end(); ++it) {
            node = it->variable ? node->variableChild(false) : node->literalChild(it->folded, false);
        }
        if (node != nullptr) {
            node->stored = false;
        }
    }

    void clear() { m_roots.clear(); }

    // The entry of the template that matches the request's path, whose
    // segments are all literal; false when none does.
    bool find(const RestApi& request, Entry& found) const
    {
        auto root = m_roots.find(request.get_verb());
        if (root == m_roots.end()) {
            return false;
        }
        const Node* node = walk(root->second, request.get_segments(), 0);
        if (node == nullptr) {
            return false;
        }
        found = node->entry;
        return true;
    }

private:
    struct Node {
        // Sorted by the folded text.
        std::vector<std::pair<std::string, std::unique_ptr<Node>>> literals;
        std::unique_ptr<Node> variable;
        Entry entry{};
        bool stored = false;

        Node* literalChild(const std::string& folded, bool make)
        {
            auto it = literalAt(literals, folded);
            if (it != literals.end() && it->first == folded) {
                return it->second.get();
            }
            return make ? literals.emplace(it, folded, std::make_unique<Node>())->second.get() : nullptr;
        }
        const Node* literalChild(const std::string& folded) const
        {
            auto it = literalAt(literals, folded);
            return it != literals.end() && it->first == folded ? it->second.get() : nullptr;
        }
        // Where the child of that text is, or would go.
        template <class Literals> static auto literalAt(Literals& sorted, const std::string& folded)
        {
            return std::lower_bound(
                sorted.begin(), sorted.end(), folded,
                [](const auto& child, const std::string& text) { return child.first < text; });
        }
        Node* variableChild(bool make)
        {
            if (!variable && make) {
                variable = std::make_unique<Node>();
            }
            return variable.get();
        }
    };

    static const Node* walk(const Node& node, const RestApi::Segments& segments, std::size_t at)
    {
        if (at == segments.size()) {
            return node.stored ? &node : nullptr;
        }
        if (const Node* literal = node.literalChild(segments[at].folded)) {
            if (const Node* found = walk(*literal, segments, at + 1)) {
                return found;
            }
        }
        return node.variable ? walk(*node.variable, segments, at + 1) : nullptr;
    }

    std::map<RestApi::RestVerb_, Node> m_roots;
};

} // namespace http
