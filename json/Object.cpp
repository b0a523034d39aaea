#include "json/Object.h"

#include "json/Exception.h"

#include <cstring>
#include <utility>

namespace json {

namespace {

// An object gets its index of names when it reaches this many members: up to
// there, comparing lengths and first bytes member by member costs less than
// hashing the name.
constexpr std::size_t INDEXED_FROM = 16;

// Whether the member is named by the key's bytes; lengths are compared
// first, so most members are passed over without touching their bytes, then
// the first bytes, so that names of one length seldom need a comparison of
// their whole.
template <typename Key> bool named(const Object::Member& member, const Key& key)
{
    return member.name.size() == key.length &&
           (key.length == 0 ||
            (member.name[0] == key.name[0] && std::memcmp(member.name.data(), key.name, key.length) == 0));
}

// Two bits of 64 for a name, drawn from its length and its first, middle and
// last bytes: names that differ in any of these seldom set the same two.
std::uint64_t signatureOf(const char* name, std::size_t length)
{
    std::uint64_t bytes = length;
    if (length > 0) {
        bytes |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[0])) << 32 |
                 static_cast<std::uint64_t>(static_cast<unsigned char>(name[length / 2])) << 40 |
                 static_cast<std::uint64_t>(static_cast<unsigned char>(name[length - 1])) << 48;
    }
    const std::uint64_t mixed = bytes * 0x9E3779B97F4A7C15ULL;
    return std::uint64_t{1} << (mixed >> 58) | std::uint64_t{1} << ((mixed >> 52) & 63);
}

} // namespace

Object::Member::Member(std::string nameIn) : name(std::move(nameIn)) {}

Object::Member::Member(const Key& key) : name(key.name, key.length) {}

Object::Member::Member(std::string nameIn, const UnknownElement& elementIn)
    : name(std::move(nameIn)), element(elementIn)
{
}

bool Object::Member::operator==(const Member& other) const
{
    return name == other.name && element == other.element;
}

Object::Object(const Object& other) = default;

Object& Object::operator=(const Object& other)
{
    if (this != &other) {
        Object copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Object& Object::operator=(Object&& other) noexcept
{
    if (this != &other) {
        Object taken(std::move(other));
        m_members.swap(taken.m_members);
        m_index.swap(taken.m_index);
        std::swap(m_signature, taken.m_signature);
    }
    return *this;
}

inline Object::Key Object::keyOf(const char* name, std::size_t length) const
{
    return Key{name, length, m_index.active() ? NameIndex::hashOf(name, length) : 0,
               signatureOf(name, length)};
}

inline std::size_t Object::positionOf(const Key& key) const
{
    if (m_index.active()) {
        const std::size_t found =
            m_index.find(key.hash, [this, &key](std::size_t at) { return named(m_members[at], key); });
        return found == NameIndex::NONE ? m_members.size() : found;
    }
    if ((m_signature & key.bits) != key.bits) {
        return m_members.size();
    }
    return static_cast<std::size_t>(
        m_members.find_if([&key](const Member& member) { return named(member, key); }) - m_members.begin());
}

inline void Object::prepareIndex()
{
    if (m_index.active()) {
        m_index.reserveOne();
    } else if (m_members.size() + 1 >= INDEXED_FROM) {
        NameIndex built;
        for (std::size_t at = 0; at < m_members.size(); ++at) {
            const std::string& name = m_members[at].name;
            built.reserveOne();
            built.add(NameIndex::hashOf(name.data(), name.size()), at);
        }
        built.reserveOne();
        m_index = std::move(built);
    }
}

// The index takes the member once it is in place. A key made before the
// index was built gets its hash here, before the name may be moved away.
template <typename... Args>
inline Object::iterator Object::place(const Key& key, std::size_t where, Args&&... args)
{
    const bool hashed = m_index.active();
    prepareIndex();
    const std::uint32_t hash =
        hashed || !m_index.active() ? key.hash : NameIndex::hashOf(key.name, key.length);
    const std::size_t size = m_members.size();
    if (where == size) {
        m_members.emplace_back(std::forward<Args>(args)...);
    } else {
        m_members.insert(m_members.begin() + static_cast<std::ptrdiff_t>(where),
                         Member(std::forward<Args>(args)...));
    }
    m_signature |= key.bits;
    if (m_index.active()) {
        if (where != size) {
            m_index.shiftFrom(where);
        }
        m_index.add(hash, where);
    }
    return begin() + static_cast<std::ptrdiff_t>(where);
}

Object::iterator Object::Find(const std::string& name)
{
    return begin() + static_cast<std::ptrdiff_t>(positionOf(keyOf(name.data(), name.size())));
}

Object::const_iterator Object::Find(const std::string& name) const
{
    return begin() + static_cast<std::ptrdiff_t>(positionOf(keyOf(name.data(), name.size())));
}

Object::iterator Object::Find(const char* name)
{
    return begin() + static_cast<std::ptrdiff_t>(positionOf(keyOf(name, std::strlen(name))));
}

Object::const_iterator Object::Find(const char* name) const
{
    return begin() + static_cast<std::ptrdiff_t>(positionOf(keyOf(name, std::strlen(name))));
}

Object::iterator Object::Insert(const Member& member)
{
    return Insert(member, end());
}

Object::iterator Object::Insert(const Member& member, iterator where)
{
    const Key key = keyOf(member.name.data(), member.name.size());
    if (positionOf(key) != m_members.size()) {
        throw Exception("Object member already exists: " + member.name);
    }
    return place(key, static_cast<std::size_t>(where - begin()), member);
}

Object::iterator Object::Insert(Member&& member, iterator where)
{
    const Key key = keyOf(member.name.data(), member.name.size());
    if (positionOf(key) != m_members.size()) {
        throw Exception("Object member already exists: " + member.name);
    }
    return place(key, static_cast<std::size_t>(where - begin()), std::move(member));
}

UnknownElement& Object::operator[](const std::string& name)
{
    const Key key = keyOf(name.data(), name.size());
    const std::size_t found = positionOf(key);
    if (found == m_members.size()) {
        return place(key, found, key)->element;
    }
    return m_members[found].element;
}

UnknownElement& Object::operator[](const char* name)
{
    const Key key = keyOf(name, std::strlen(name));
    const std::size_t found = positionOf(key);
    if (found == m_members.size()) {
        return place(key, found, key)->element;
    }
    return m_members[found].element;
}

const UnknownElement& Object::operator[](const char* name) const
{
    const std::size_t found = positionOf(keyOf(name, std::strlen(name)));
    if (found == m_members.size()) {
        throw Exception(std::string("Object member not found: ") + name);
    }
    return m_members[found].element;
}

const UnknownElement& Object::operator[](const std::string& name) const
{
    const std::size_t found = positionOf(keyOf(name.data(), name.size()));
    if (found == m_members.size()) {
        throw Exception("Object member not found: " + name);
    }
    return m_members[found].element;
}

bool Object::operator==(const Object& other) const
{
    return m_members == other.m_members;
}

} // namespace json
