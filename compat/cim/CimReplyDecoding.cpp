/*
 * Turns CIM-XML text into the client's value types. Each decode function parses the text into a
 * libxml2 tree, walks down to the element it needs and copies what it finds, so a result never
 * points into the tree, which is freed on return. Replies to operations pass through response(),
 * which checks the envelope and the method name and throws the server's own error; an indication
 * is a request and is walked separately. A missing required element or a value that does not fit
 * its type ends in bad(), and with it the whole decoding.
 */
#include "compat/cim/CimReplyDecoding.h"

#include "compat/cim/CimException.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <dlfcn.h>
#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace cim {

namespace {

// Lets unique_ptr free the tree on every way out, exceptions included. The node pointers used
// below belong to this tree, so the Document must outlive them.
struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

// Marked noreturn so that a function such as referencedPath() can end in it without returning a
// value.
[[noreturn]] void bad(const std::string& why)
{
    throw CimException(CimException::BadReply, "malformed CIM-XML reply: " + why);
}

// Accepts a null node, which is what an empty document gives as its root, and rejects text nodes,
// so white space between elements is skipped wherever children are searched.
bool named(const xmlNode* node, const char* name)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// The attribute's text; `present` tells whether it exists.
std::string attributeOf(const xmlNode* node, const char* name, bool* present = nullptr)
{
    // xmlGetProp returns an allocated copy, or null when the attribute is absent, so the text is
    // copied and the original freed here.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (present != nullptr) {
        *present = value != nullptr;
    }
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// An empty attribute is refused like a missing one: NAME="" cannot name anything.
std::string requiredAttribute(const xmlNode* node, const char* name)
{
    bool present = false;
    std::string text = attributeOf(node, name, &present);
    if (!present || text.empty()) {
        bad(std::string("<") + reinterpret_cast<const char*>(node->name) + "> without " + name);
    }
    return text;
}

// Gathers the text of the node and of everything below it; an empty element gives an empty string,
// not an error.
std::string contentOf(const xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// Looks at direct children only and takes the first match, so later elements of the same name are
// ignored.
const xmlNode* firstChild(const xmlNode* parent, const char* name)
{
    for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (named(child, name)) {
            return child;
        }
    }
    return nullptr;
}

const xmlNode* requiredChild(const xmlNode* parent, const char* name)
{
    const xmlNode* child = firstChild(parent, name);
    if (child == nullptr) {
        bad(std::string("<") + reinterpret_cast<const char*>(parent->name) + "> without <" + name + ">");
    }
    return child;
}

// Visits direct children of that name in document order; others are passed over silently, so an
// unexpected element does not fail the decoding.
template <class F> void eachChild(const xmlNode* parent, const char* name, F visit)
{
    for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (named(child, name)) {
            visit(child);
        }
    }
}

// The XML library stays loaded from the first parse to the process's end.
// Each thread that parses keeps a state of the library's, which the library
// frees when the thread ends; unloaded with the last plugin library that uses
// it, the library would first forget those states, and a thread that
// outlives the plugins (the one that stops them, and parses the replies of
// the CIM sessions it ends) would leave its own behind.
void keepParserLoaded()
{
    // dladdr finds the library's file from the address of one of its functions, so no file name is
    // fixed here. RTLD_NOLOAD loads nothing new and RTLD_NODELETE marks the copy already in
    // memory. The handle is not needed afterwards.
    Dl_info library{};
    if (::dladdr(reinterpret_cast<const void*>(&xmlReadMemory), &library) != 0 &&
        library.dli_fname != nullptr) {
        ::dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

// Used for the replies and for the listener's requests alike. The size and entity checks work on
// the raw text, before the parser sees any of it.
Document parse(const std::string& reply)
{
    // Once, before any thread parses.
    static const bool initialised = (keepParserLoaded(), xmlInitParser(), true);
    (void)initialised;
    if (reply.size() > MAX_REPLY_BYTES) {
        bad("larger than " + std::to_string(MAX_REPLY_BYTES) + " bytes");
    }
    // No entity declarations at all: nothing to expand, nothing to fetch.
    if (reply.find("<!ENTITY") != std::string::npos) {
        bad("declares entities");
    }
    // NONET forbids network access, NOERROR and NOWARNING keep the library from printing its own
    // messages, and NOCDATA turns CDATA sections into ordinary text nodes.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    Document document(
        xmlReadMemory(reply.data(), static_cast<int>(reply.size()), "reply.xml", nullptr, options));
    if (!document) {
        bad("not well-formed XML");
    }
    return document;
}

// The error of a response element, thrown as CimError.
void throwError(const xmlNode* response)
{
    // Returns normally when there is no ERROR element, which is how the caller learns that the
    // operation succeeded.
    const xmlNode* error = firstChild(response, "ERROR");
    if (error == nullptr) {
        return;
    }
    const std::string codeText = requiredAttribute(error, "CODE");
    char* end = nullptr;
    // strtol reports an overflow through errno but does not clear it on success, so an old value
    // would be taken for a failure.
    errno = 0;
    const long code = std::strtol(codeText.c_str(), &end, 10);
    // The whole text must be a number from 0 to 65535: "6" gives code 6, while "6x" stops at the
    // "x" and "70000" is out of range, so both are a bad reply rather than a CIM error.
    if (errno != 0 || end == codeText.c_str() || *end != '\0' || code < 0 || code > 0xFFFF) {
        bad("ERROR CODE \"" + codeText + "\"");
    }
    const std::string description = attributeOf(error, "DESCRIPTION");
    throw CimException(CimException::CimError,
                       "CIM error " + codeText + (description.empty() ? "" : ": " + description),
                       static_cast<int>(code));
}

// CIM > MESSAGE > SIMPLERSP > <responseElement NAME=name>, its ERROR thrown.
const xmlNode* response(xmlDoc* document, const char* responseElement, const std::string& name)
{
    const xmlNode* root = xmlDocGetRootElement(document);
    if (!named(root, "CIM")) {
        bad("root is not <CIM>");
    }
    const xmlNode* simple = requiredChild(requiredChild(root, "MESSAGE"), "SIMPLERSP");
    const xmlNode* answer = requiredChild(simple, responseElement);
    // Compared without regard to case, as CIM names are. The name is checked before the error is
    // looked at, so an ERROR that belongs to another call is reported as a bad reply and not as
    // this operation's failure.
    if (::strcasecmp(requiredAttribute(answer, "NAME").c_str(), name.c_str()) != 0) {
        bad(std::string("<") + responseElement + "> answers another call");
    }
    throwError(answer);
    return answer;
}

// Declared ahead because the two functions call each other: a key of an instance name can itself
// be a reference to another instance, to any depth.
CimObjectPath instanceName(const xmlNode* node);

CimObjectPath referencedPath(const xmlNode* valueReference)
{
    // INSTANCENAME directly, or inside LOCALINSTANCEPATH or INSTANCEPATH.
    for (const xmlNode* child = valueReference->children; child != nullptr; child = child->next) {
        // The first child of a known form decides. For the two path forms only the inner instance
        // name is kept; the host and namespace around it are dropped.
        if (named(child, "INSTANCENAME")) {
            return instanceName(child);
        }
        if (named(child, "LOCALINSTANCEPATH") || named(child, "INSTANCEPATH")) {
            return instanceName(requiredChild(child, "INSTANCENAME"));
        }
    }
    bad("<VALUE.REFERENCE> without an instance name");
}

CimObjectPath instanceName(const xmlNode* node)
{
    CimObjectPath path;
    // The class name is required but the keys are not: a name without KEYBINDING elements gives a
    // path with no keys.
    path.className = requiredAttribute(node, "CLASSNAME");
    eachChild(node, "KEYBINDING", [&](const xmlNode* binding) {
        CimKeyBinding key;
        key.name = requiredAttribute(binding, "NAME");
        if (const xmlNode* value = firstChild(binding, "KEYVALUE")) {
            bool typed = false;
            key.valueType = attributeOf(value, "VALUETYPE", &typed);
            // The default applies only when the attribute is absent, which is why its presence is
            // asked for separately from its text.
            if (!typed) {
                key.valueType = "string";
            }
            key.value = contentOf(value);
        } else if (const xmlNode* reference = firstChild(binding, "VALUE.REFERENCE")) {
            key.valueType = "reference";
            // The referenced path is kept as the single element of the vector, and its text form
            // goes into value, so code that reads only the text still finds the key filled.
            key.reference.push_back(referencedPath(reference));
            key.value = key.reference.front().toText();
        } else {
            bad("<KEYBINDING> without a value");
        }
        path.keys.push_back(key);
    });
    return path;
}

CimType typeOf(const xmlNode* node, const char* attribute)
{
    // Other is the starting value for the lookup, whose result is not tested here. Text typed
    // Other passes checkedText() as it stands.
    CimType type = CimType::Other;
    typeFromName(attributeOf(node, attribute), type);
    return type;
}

// A VALUE's text checked against its type.
std::string checkedText(const std::string& text, CimType type)
{
    // Checks uint8, uint32 and boolean only; text of other types is returned unchanged. For uint8
    // "255" passes and "256" is refused.
    if (type == CimType::Uint8 || type == CimType::Uint32) {
        const unsigned long long limit = type == CimType::Uint8 ? 0xFFull : 0xFFFFFFFFull;
        // Digits are checked by hand because strtoull would also accept leading spaces and a sign,
        // so " 5" and "-1" are refused here. Empty text is refused as well.
        bool digits = !text.empty();
        for (char c : text) {
            digits = digits && c >= '0' && c <= '9';
        }
        errno = 0;
        if (!digits || std::strtoull(text.c_str(), nullptr, 10) > limit || errno != 0) {
            bad("\"" + text + "\" is no " + typeName(type));
        }
    } else if (type == CimType::Boolean && ::strcasecmp(text.c_str(), "true") != 0 &&
               ::strcasecmp(text.c_str(), "false") != 0) {
        bad("\"" + text + "\" is no boolean");
    }
    return text;
}

// The value held by a PROPERTY, PROPERTY.ARRAY, PROPERTY.REFERENCE,
// RETURNVALUE or PARAMVALUE: null when it holds none.
CimValue valueIn(const xmlNode* holder, CimType type)
{
    // Starts as null and stays so when none of the three forms is found. This differs from an
    // empty value: an empty VALUE.ARRAY is an array of no items, and an empty VALUE of type string
    // is an empty text.
    CimValue value = CimValue::null(type);
    if (const xmlNode* reference = firstChild(holder, "VALUE.REFERENCE")) {
        value = CimValue::reference(referencedPath(reference));
    } else if (const xmlNode* array = firstChild(holder, "VALUE.ARRAY")) {
        value.isNull = false;
        value.isArray = true;
        // One item that does not fit the type fails the whole reply; it is not left out.
        eachChild(array, "VALUE",
                  [&](const xmlNode* item) { value.items.push_back(checkedText(contentOf(item), type)); });
    } else if (const xmlNode* scalar = firstChild(holder, "VALUE")) {
        value.isNull = false;
        value.text = checkedText(contentOf(scalar), type);
    }
    return value;
}

// Reads the class name and the properties in document order and leaves path unset, since an
// INSTANCE element does not carry its own name here. Qualifiers and other children are skipped.
CimInstance instance(const xmlNode* node)
{
    CimInstance made;
    made.className = requiredAttribute(node, "CLASSNAME");
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        CimProperty property;
        if (named(child, "PROPERTY") || named(child, "PROPERTY.ARRAY")) {
            property.name = requiredAttribute(child, "NAME");
            property.value = valueIn(child, typeOf(child, "TYPE"));
            // A null array property has no VALUE.ARRAY inside, so the element's name is the only
            // sign that it is an array.
            property.value.isArray = property.value.isArray || named(child, "PROPERTY.ARRAY");
        } else if (named(child, "PROPERTY.REFERENCE")) {
            property.name = requiredAttribute(child, "NAME");
            property.value = valueIn(child, CimType::Reference);
        } else {
            continue;
        }
        made.properties.push_back(property);
    }
    return made;
}

} // namespace

CimClass decodeGetClass(const std::string& reply)
{
    Document document = parse(reply);
    const xmlNode* answer = response(document.get(), "IMETHODRESPONSE", "GetClass");
    // Only the class name and its method names are kept; properties, qualifiers and method
    // parameters in the reply are not read.
    const xmlNode* node = requiredChild(requiredChild(answer, "IRETURNVALUE"), "CLASS");
    CimClass made;
    made.name = requiredAttribute(node, "NAME");
    eachChild(node, "METHOD",
              [&](const xmlNode* method) { made.methods.push_back(requiredAttribute(method, "NAME")); });
    return made;
}

std::vector<CimInstance> decodeEnumerateInstances(const std::string& reply)
{
    Document document = parse(reply);
    const xmlNode* answer = response(document.get(), "IMETHODRESPONSE", "EnumerateInstances");
    std::vector<CimInstance> instances;
    // No IRETURNVALUE: no instances.
    const xmlNode* values = firstChild(answer, "IRETURNVALUE");
    if (values == nullptr) {
        return instances;
    }
    // Each entry must hold both the instance and its name. The path comes from the latter, ready
    // for a later call on that instance; one incomplete entry fails the whole list.
    eachChild(values, "VALUE.NAMEDINSTANCE", [&](const xmlNode* named) {
        CimInstance made = instance(requiredChild(named, "INSTANCE"));
        made.path = instanceName(requiredChild(named, "INSTANCENAME"));
        instances.push_back(made);
    });
    return instances;
}

CimObjectPath decodeCreateInstance(const std::string& reply)
{
    Document document = parse(reply);
    const xmlNode* answer = response(document.get(), "IMETHODRESPONSE", "CreateInstance");
    // The server's answer is the path of the new instance, so a successful reply without one is
    // malformed.
    return instanceName(requiredChild(requiredChild(answer, "IRETURNVALUE"), "INSTANCENAME"));
}

void decodeDeleteInstance(const std::string& reply)
{
    Document document = parse(reply);
    // There is nothing to decode; the call is made for its checks, which throw when the server
    // refused or answered something else.
    response(document.get(), "IMETHODRESPONSE", "DeleteInstance");
}

// The reply and the method it answers: the one exchange's pair.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
CimMethodResult decodeInvokeMethod(const std::string& reply, const std::string& method)
{
    Document document = parse(reply);
    // The element differs from the other operations: METHODRESPONSE answers a method of the class,
    // IMETHODRESPONSE one built into the protocol.
    const xmlNode* answer = response(document.get(), "METHODRESPONSE", method);
    CimMethodResult result;
    if (const xmlNode* returned = firstChild(answer, "RETURNVALUE")) {
        result.returnValue = valueIn(returned, typeOf(returned, "PARAMTYPE"));
    } else {
        bad("<METHODRESPONSE> without <RETURNVALUE>");
    }
    eachChild(answer, "PARAMVALUE", [&](const xmlNode* parameter) {
        // A reference is recognised by its content, whatever PARAMTYPE says or whether it is there
        // at all; only other values take their type from the attribute.
        const CimType type = firstChild(parameter, "VALUE.REFERENCE") != nullptr
                                 ? CimType::Reference
                                 : typeOf(parameter, "PARAMTYPE");
        result.outParameters.emplace_back(requiredAttribute(parameter, "NAME"), valueIn(parameter, type));
    });
    return result;
}

// Walks the request's own envelope, since response() expects a reply's. Failures still come as
// CimException, which the listener answers with 400. The resulting instance has no path set.
CimInstance decodeExportIndication(const std::string& request)
{
    Document document = parse(request);
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (!named(root, "CIM")) {
        bad("root is not <CIM>");
    }
    const xmlNode* call =
        requiredChild(requiredChild(requiredChild(root, "MESSAGE"), "SIMPLEEXPREQ"), "EXPMETHODCALL");
    if (::strcasecmp(requiredAttribute(call, "NAME").c_str(), "ExportIndication") != 0) {
        bad("<EXPMETHODCALL> is no ExportIndication");
    }
    const xmlNode* parameter = requiredChild(call, "EXPPARAMVALUE");
    if (::strcasecmp(requiredAttribute(parameter, "NAME").c_str(), "NewIndication") != 0) {
        bad("<EXPPARAMVALUE> is no NewIndication");
    }
    return instance(requiredChild(parameter, "INSTANCE"));
}

} // namespace cim
