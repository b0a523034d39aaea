#pragma once

// The values, object paths and instances that the CIM client hands over:
// a value keeps its CIM type and its text as the server wrote it (arrays
// element by element); numbers are read from the text on demand.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cim {

// Other: a type this client does not interpret (its text is kept).
enum class CimType { String, Boolean, Uint8, Uint32, DateTime, Reference, Other };

// The CIM-XML name of a type ("string", "uint32", ...; "reference" has none).
const char* typeName(CimType type);
// The type of a CIM-XML TYPE text; false for a type this client does not read.
bool typeFromName(const std::string& name, CimType& type);

struct CimObjectPath;

// One key of an instance name: KEYVALUE (value type "string", "boolean" or
// "numeric") or, with value type "reference", the path in `reference` (one
// element; its text in `value`).
struct CimKeyBinding {
    std::string name;
    std::string value;
    std::string valueType = "string";
    std::vector<CimObjectPath> reference;
};

// INSTANCENAME: class name and keys. Its text form is
//     Class.Key1="value",Key2=5
// with '"' and '\' escaped by '\' inside quoted values.
struct CimObjectPath {
    std::string className;
    std::vector<CimKeyBinding> keys;

    std::string toText() const;
    bool empty() const { return className.empty(); }
};

struct CimValue {
    CimType type = CimType::String;
    bool isNull = true;
    bool isArray = false;
    std::string text;                // scalar value, or the path text of a reference
    std::vector<std::string> items;  // array elements
    std::vector<CimObjectPath> path; // a reference's path (one element)

    static CimValue null(CimType type);
    static CimValue string(const std::string& text);
    static CimValue uint32(std::uint32_t value);
    static CimValue boolean(bool value);
    static CimValue reference(const CimObjectPath& path);

    // The value as an unsigned 32-bit number: false when it is null, an
    // array, of another type or not a decimal number in range.
    bool toUint32(std::uint32_t& value) const;
};

struct CimProperty {
    std::string name;
    CimValue value;
};

struct CimInstance {
    std::string className;
    CimObjectPath path;
    std::vector<CimProperty> properties;

    // The property of that name (case-insensitive, as CIM names are), or null.
    const CimProperty* find(const std::string& name) const;
};

struct CimClass {
    std::string name;
    std::vector<std::string> methods;

    bool hasMethod(const std::string& name) const;
};

// A named method parameter (in or out).
using CimParameter = std::pair<std::string, CimValue>;

struct CimMethodResult {
    CimValue returnValue;
    std::vector<CimParameter> outParameters;

    // The out parameter of that name (case-insensitive), or null.
    const CimValue* out(const std::string& name) const;
};

} // namespace cim
