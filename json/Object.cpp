#include "json/Object.h"

#include "json/Exception.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace json {

Object::Member::Member(std::string nameIn) : name(std::move(nameIn)) {}

Object::Member::Member(std::string nameIn, const UnknownElement& elementIn)
    : name(std::move(nameIn)), element(elementIn)
{
}

bool Object::Member::operator==(const Member& other) const
{
    return name == other.name && element == other.element;
}

Object::iterator Object::Find(const std::string& name)
{
    return std::find_if(m_members.begin(), m_members.end(),
                        [&name](const Member& member) { return member.name == name; });
}

Object::const_iterator Object::Find(const std::string& name) const
{
    return std::find_if(m_members.begin(), m_members.end(),
                        [&name](const Member& member) { return member.name == name; });
}

Object::iterator Object::Insert(const Member& member)
{
    return Insert(member, end());
}

Object::iterator Object::Insert(const Member& member, iterator where)
{
    if (Find(member.name) != end()) {
        throw Exception("Object member already exists: " + member.name);
    }
    return m_members.insert(where, member);
}

Object::iterator Object::Insert(Member&& member, iterator where)
{
    if (Find(member.name) != end()) {
        throw Exception("Object member already exists: " + member.name);
    }
    iterator inserted = m_members.insert(where, Member(std::move(member.name)));
    inserted->element.Swap(member.element);
    return inserted;
}

namespace {

// The member named by `length` bytes at `name`, or end(); no string is made.
template <class Members> auto findNamed(Members& members, const char* name, std::size_t length)
{
    return std::find_if(members.begin(), members.end(), [name, length](const Object::Member& member) {
        return member.name.size() == length && std::memcmp(member.name.data(), name, length) == 0;
    });
}

} // namespace

UnknownElement& Object::operator[](const std::string& name)
{
    iterator found = Find(name);
    if (found == end()) {
        return m_members.emplace_back(name).element;
    }
    return found->element;
}

UnknownElement& Object::operator[](const char* name)
{
    const std::size_t length = std::strlen(name);
    iterator found = findNamed(m_members, name, length);
    if (found == end()) {
        return m_members.emplace_back(std::string(name, length)).element;
    }
    return found->element;
}

const UnknownElement& Object::operator[](const char* name) const
{
    const_iterator found = findNamed(m_members, name, std::strlen(name));
    if (found == end()) {
        throw Exception(std::string("Object member not found: ") + name);
    }
    return found->element;
}

const UnknownElement& Object::operator[](const std::string& name) const
{
    const_iterator found = Find(name);
    if (found == end()) {
        throw Exception("Object member not found: " + name);
    }
    return found->element;
}

bool Object::operator==(const Object& other) const
{
    return m_members == other.m_members;
}

} // namespace json
