/*
 * Creates, converts and searches the CIM values that the encoder and the client's callers share. A
 * value carries its content as text, so the factories turn numbers and flags into text and
 * toUint32() parses it back with full checks. Type names go through one table in both directions,
 * and lookups of properties, methods and out parameters share one case-insensitive comparison. The
 * pointers that lookups return point into the searched object and are valid only while it lives
 * unchanged.
 */
#include "compat/cim/CimTypes.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>

namespace cim {

namespace {

struct TypeNameRow {
    CimType type;
    const char* name;
};

// The order counts, since typeFromName() takes the first match: String stands before Other, so
// "string" reads back as String and no name gives Other.
const TypeNameRow TYPE_NAMES[] = {
    {CimType::String, "string"}, {CimType::Boolean, "boolean"},   {CimType::Uint8, "uint8"},
    {CimType::Uint32, "uint32"}, {CimType::DateTime, "datetime"}, {CimType::Reference, "reference"},
    {CimType::Other, "string"},
};

bool sameName(const std::string& a, const std::string& b)
{
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// '"' and '\' escaped by '\'.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

const char* typeName(CimType type)
{
    for (const TypeNameRow& row : TYPE_NAMES) {
        if (row.type == type) {
            return row.name;
        }
    }
    return "string";
}

// The comparison is case-sensitive, unlike sameName(). On false, type keeps its former value.
bool typeFromName(const std::string& name, CimType& type)
{
    for (const TypeNameRow& row : TYPE_NAMES) {
        if (name == row.name) {
            type = row.type;
            return true;
        }
    }
    return false;
}

CimValue CimValue::null(CimType type)
{
    CimValue value;
    value.type = type;
    return value;
}

CimValue CimValue::string(const std::string& text)
{
    CimValue value;
    value.isNull = false;
    value.text = text;
    return value;
}

CimValue CimValue::uint32(std::uint32_t number)
{
    CimValue value;
    value.type = CimType::Uint32;
    value.isNull = false;
    value.text = std::to_string(number);
    return value;
}

CimValue CimValue::boolean(bool flag)
{
    CimValue value;
    value.type = CimType::Boolean;
    value.isNull = false;
    value.text = flag ? "true" : "false";
    return value;
}

// Stores the path in both forms: the text for reading, the structured path for encoding.
CimValue CimValue::reference(const CimObjectPath& path)
{
    CimValue value;
    value.type = CimType::Reference;
    value.isNull = false;
    value.text = path.toText();
    value.path.push_back(path);
    return value;
}

bool CimValue::toUint32(std::uint32_t& value) const
{
    if (isNull || isArray || type != CimType::Uint32 || text.empty()) {
        return false;
    }
    // strtoull would also accept leading spaces and a sign, and would wrap "-1" to a huge number,
    // so only digits may reach it.
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    // errno must be cleared first because strtoull sets it only on overflow. "4294967295" passes,
    // "4294967296" fails the range test, and a number beyond 64 bits fails through errno.
    errno = 0;
    const unsigned long long number = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0 || number > 0xFFFFFFFFull) {
        return false;
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

std::string CimObjectPath::toText() const
{
    std::string text = className;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        text += i == 0 ? "." : ",";
        text += keys[i].name + "=";
        const std::string& kind = keys[i].valueType;
        // Numeric and boolean keys stay bare; others, references included, are quoted, so a nested
        // path has its own quotes escaped.
        text += kind == "numeric" || kind == "boolean" ? keys[i].value : quoted(keys[i].value);
    }
    return text;
}

const CimProperty* CimInstance::find(const std::string& name) const
{
    for (const CimProperty& property : properties) {
        if (sameName(property.name, name)) {
            return &property;
        }
    }
    return nullptr;
}

bool CimClass::hasMethod(const std::string& name) const
{
    for (const std::string& method : methods) {
        if (sameName(method, name)) {
            return true;
        }
    }
    return false;
}

const CimValue* CimMethodResult::out(const std::string& name) const
{
    for (const CimParameter& parameter : outParameters) {
        if (sameName(parameter.first, name)) {
            return &parameter.second;
        }
    }
    return nullptr;
}

} // namespace cim
