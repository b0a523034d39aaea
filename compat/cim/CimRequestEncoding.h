#pragma once

// The CIM-XML requests of the client (DSP0201): intrinsic calls with their
// IPARAMVALUEs and extrinsic method calls with their PARAMVALUEs. Every name
// and value is escaped; a text that XML 1.0 cannot carry (a control
// character other than tab, line feed and carriage return) throws
// CimException (BadRequest).

#include "compat/cim/CimTypes.h"

#include <string>

namespace cim {

// Flags of the intrinsic reads.
struct ReadFlags {
    bool deepInheritance = false;
    bool localOnly = false;
    bool includeQualifiers = false;
    bool includeClassOrigin = false;
};

std::string encodeGetClass(const std::string& nameSpace, const std::string& className,
                           const ReadFlags& flags);
std::string encodeEnumerateInstances(const std::string& nameSpace, const std::string& className,
                                     const ReadFlags& flags);
std::string encodeCreateInstance(const std::string& nameSpace, const CimInstance& instance);
std::string encodeDeleteInstance(const std::string& nameSpace, const CimObjectPath& path);
std::string encodeInvokeMethod(const std::string& nameSpace, const CimObjectPath& path,
                               const std::string& method, const std::vector<CimParameter>& inParameters);

// Text escaped for XML content and attribute values.
std::string xmlEscape(const std::string& text);
// The CIMObject header value of DSP0200: the namespace, or namespace ":"
// object path, '%'-escaped outside letters, digits and "-_.~/:=,".
std::string headerEscape(const std::string& text);

} // namespace cim
