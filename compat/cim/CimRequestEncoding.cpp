/*
 * Builds CIM-XML requests by string concatenation: small helpers each return a finished XML
 * fragment, and the encode functions nest these into one document between HEAD and TAIL. Text is
 * escaped once, at the point where attribute(), instanceName() or valueElement() puts it into the
 * XML, so a finished fragment must not be escaped again further up. The intrinsic operations go
 * through intrinsic(), while encodeInvokeMethod() builds its own METHODCALL. No state is kept
 * between calls, and a CimException from xmlEscape() passes straight through to the caller.
 */
#include "compat/cim/CimRequestEncoding.h"

#include "compat/cim/CimException.h"

#include <cstdio>

namespace cim {

namespace {

// HEAD leaves CIM, MESSAGE and SIMPLEREQ open and TAIL closes them in reverse order, so the two
// must change together.
const char* const HEAD = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                         "<CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\">"
                         "<MESSAGE ID=\"1\" PROTOCOLVERSION=\"1.0\"><SIMPLEREQ>";
const char* const TAIL = "</SIMPLEREQ></MESSAGE></CIM>\n";

// The leading space lets the result follow an element name directly. Only the value is escaped, so
// the name must be a literal that is valid XML as it stands.
std::string attribute(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + xmlEscape(value) + "\"";
}

// Writes one NAMESPACE element per non-empty segment: "root/cimv2" gives root and cimv2, and
// "/root//cimv2/" gives the same two.
std::string localNamespacePath(const std::string& nameSpace)
{
    std::string xml = "<LOCALNAMESPACEPATH>";
    std::size_t start = 0;
    while (start <= nameSpace.size()) {
        std::size_t slash = nameSpace.find('/', start);
        if (slash == std::string::npos) {
            // The last segment runs to the end of the text; start then becomes size + 1, which
            // ends the loop.
            slash = nameSpace.size();
        }
        if (slash > start) {
            xml += "<NAMESPACE" + attribute("NAME", nameSpace.substr(start, slash - start)) + "/>";
        }
        start = slash + 1;
    }
    return xml + "</LOCALNAMESPACEPATH>";
}

std::string flagValue(const char* name, bool flag)
{
    return std::string("<IPARAMVALUE NAME=\"") + name + "\"><VALUE>" + (flag ? "TRUE" : "FALSE") +
           "</VALUE></IPARAMVALUE>";
}

// Declared ahead because valueReference() and instanceName() call each other: a key can refer to
// an instance that has reference keys of its own.
std::string instanceName(const CimObjectPath& path);

std::string valueReference(const CimObjectPath& path)
{
    return "<VALUE.REFERENCE>" + instanceName(path) + "</VALUE.REFERENCE>";
}

std::string instanceName(const CimObjectPath& path)
{
    std::string xml = "<INSTANCENAME" + attribute("CLASSNAME", path.className) + ">";
    for (const CimKeyBinding& key : path.keys) {
        xml += "<KEYBINDING" + attribute("NAME", key.name) + ">";
        // A reference key nests the whole INSTANCENAME of its path; the recursion ends at a path
        // without such keys.
        if (key.valueType == "reference" && !key.reference.empty()) {
            xml += valueReference(key.reference.front());
        } else {
            xml += "<KEYVALUE" + attribute("VALUETYPE", key.valueType) + ">" + xmlEscape(key.value) +
                   "</KEYVALUE>";
        }
        xml += "</KEYBINDING>";
    }
    return xml + "</INSTANCENAME>";
}

// The VALUE, VALUE.ARRAY or VALUE.REFERENCE of a value; nothing for null.
std::string valueElement(const CimValue& value)
{
    // The caller still writes the enclosing element, and its missing VALUE child is how CIM-XML
    // expresses null. An empty string that is not null gives an empty VALUE element instead.
    if (value.isNull) {
        return "";
    }
    // Tested before isArray: a reference is encoded from its path, and its text is not used.
    if (value.type == CimType::Reference) {
        return value.path.empty() ? std::string() : valueReference(value.path.front());
    }
    if (value.isArray) {
        std::string xml = "<VALUE.ARRAY>";
        for (const std::string& item : value.items) {
            xml += "<VALUE>" + xmlEscape(item) + "</VALUE>";
        }
        return xml + "</VALUE.ARRAY>";
    }
    return "<VALUE>" + xmlEscape(value.text) + "</VALUE>";
}

std::string property(const CimProperty& property)
{
    const CimValue& value = property.value;
    if (value.type == CimType::Reference) {
        return "<PROPERTY.REFERENCE" + attribute("NAME", property.name) + ">" + valueElement(value) +
               "</PROPERTY.REFERENCE>";
    }
    // Chosen by isArray and not by the items, so a null or empty array is still sent as
    // PROPERTY.ARRAY.
    const char* element = value.isArray ? "PROPERTY.ARRAY" : "PROPERTY";
    return std::string("<") + element + attribute("NAME", property.name) +
           attribute("TYPE", typeName(value.type)) + ">" + valueElement(value) + "</" + element + ">";
}

// The parameters go in unchanged, so they must be complete IPARAMVALUE elements with their texts
// already escaped.
std::string intrinsic(const char* method, const std::string& nameSpace, const std::string& parameters)
{
    return std::string(HEAD) + "<IMETHODCALL NAME=\"" + method + "\">" + localNamespacePath(nameSpace) +
           parameters + "</IMETHODCALL>" + TAIL;
}

std::string classNameParameter(const std::string& className)
{
    return "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME" + attribute("NAME", className) + "/></IPARAMVALUE>";
}

} // namespace

// Tab, line feed and carriage return become numeric character references, because an XML parser
// turns the raw characters into spaces in attribute values and a raw CR LF into one line feed in
// content.
std::string xmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative,
            // compare below 0x20 and be refused. With it, bytes from 0x80 up pass unchanged.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                throw CimException(CimException::BadRequest, "a value holds a control character");
            }
            out += c;
        }
    }
    return out;
}

// Works byte by byte, so a UTF-8 character of two bytes gives two escapes. For example, X.Name="a
// b" becomes X.Name=%22a%20b%22, and '%' itself becomes %25.
std::string headerEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                           std::string("-_.~/:=,").find(c) != std::string::npos;
        if (plain) {
            out += c;
        } else {
            // Exactly '%', two hex digits and the terminating NUL, as u is at most 0xFF.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            out += escaped;
        }
    }
    return out;
}

// Sends three of the four flags; deepInheritance has no effect here, only in
// encodeEnumerateInstances().
std::string encodeGetClass(const std::string& nameSpace, const std::string& className, const ReadFlags& flags)
{
    return intrinsic("GetClass", nameSpace,
                     classNameParameter(className) + flagValue("LocalOnly", flags.localOnly) +
                         flagValue("IncludeQualifiers", flags.includeQualifiers) +
                         flagValue("IncludeClassOrigin", flags.includeClassOrigin));
}

std::string encodeEnumerateInstances(const std::string& nameSpace, const std::string& className,
                                     const ReadFlags& flags)
{
    return intrinsic("EnumerateInstances", nameSpace,
                     classNameParameter(className) + flagValue("DeepInheritance", flags.deepInheritance) +
                         flagValue("LocalOnly", flags.localOnly) +
                         flagValue("IncludeQualifiers", flags.includeQualifiers) +
                         flagValue("IncludeClassOrigin", flags.includeClassOrigin));
}

std::string encodeCreateInstance(const std::string& nameSpace, const CimInstance& instance)
{
    // Only the class name and the properties are sent; the path member of the instance is ignored.
    std::string xml =
        "<IPARAMVALUE NAME=\"NewInstance\"><INSTANCE" + attribute("CLASSNAME", instance.className) + ">";
    for (const CimProperty& one : instance.properties) {
        xml += property(one);
    }
    return intrinsic("CreateInstance", nameSpace, xml + "</INSTANCE></IPARAMVALUE>");
}

std::string encodeDeleteInstance(const std::string& nameSpace, const CimObjectPath& path)
{
    return intrinsic("DeleteInstance", nameSpace,
                     "<IPARAMVALUE NAME=\"InstanceName\">" + instanceName(path) + "</IPARAMVALUE>");
}

// Unlike the intrinsic calls, the target is a LOCALINSTANCEPATH that joins namespace and instance
// name. Parameters keep the order of inParameters.
std::string encodeInvokeMethod(const std::string& nameSpace, const CimObjectPath& path,
                               const std::string& method, const std::vector<CimParameter>& inParameters)
{
    std::string xml = std::string(HEAD) + "<METHODCALL" + attribute("NAME", method) + "><LOCALINSTANCEPATH>" +
                      localNamespacePath(nameSpace) + instanceName(path) + "</LOCALINSTANCEPATH>";
    for (const CimParameter& parameter : inParameters) {
        const CimValue& value = parameter.second;
        // PARAMTYPE names the element type only; that a parameter is an array shows in the
        // VALUE.ARRAY from valueElement().
        const std::string type = value.type == CimType::Reference ? "reference" : typeName(value.type);
        xml += "<PARAMVALUE" + attribute("NAME", parameter.first) + attribute("PARAMTYPE", type) + ">" +
               valueElement(value) + "</PARAMVALUE>";
    }
    return xml + "</METHODCALL>" + TAIL;
}

} // namespace cim
