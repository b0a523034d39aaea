#include "json/Object.h"

#include "json/Exception.h"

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

namespace {

// Matches the member named by `length` bytes at `name`; lengths are compared
// first, so most members are passed over without touching their bytes, then
// the first bytes, so that names of one length seldom need a comparison of
// their whole.
struct Named {
    bool operator()(const Object::Member& member) const
    {
        return member.name.size() == length &&
               (length == 0 ||
                (member.name[0] == name[0] && std::memcmp(member.name.data(), name, length) == 0));
    }

    const char* name;
    std::size_t length;
};

} // namespace

Object::iterator Object::Find(const std::string& name)
{
    return m_members.find_if(Named{name.data(), name.size()});
}

Object::const_iterator Object::Find(const std::string& name) const
{
    return m_members.find_if(Named{name.data(), name.size()});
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
    return m_members.insert(where, std::move(member));
}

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
    iterator found = m_members.find_if(Named{name, length});
    if (found == end()) {
        return m_members.emplace_back(std::string(name, length)).element;
    }
    return found->element;
}

const UnknownElement& Object::operator[](const char* name) const
{
    const_iterator found = m_members.find_if(Named{name, std::strlen(name)});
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
