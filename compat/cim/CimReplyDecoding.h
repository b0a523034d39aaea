#pragma once

// The CIM-XML replies (DSP0201) to the client's requests. Each decoder
// checks that the reply answers the named operation and throws CimException:
// CimError with the code and description of an ERROR element, BadReply for a
// reply that is no answer (not XML, truncated, another operation, missing
// elements, a value that does not fit its type, above the size limit, or
// declaring entities). The parser reads no external entity or DTD and
// substitutes no entity.

#include "compat/cim/CimTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace cim {

// Replies above this size are refused unread.
const std::size_t MAX_REPLY_BYTES = std::size_t{16} * 1024 * 1024;

CimClass decodeGetClass(const std::string& reply);
std::vector<CimInstance> decodeEnumerateInstances(const std::string& reply);
CimObjectPath decodeCreateInstance(const std::string& reply);
void decodeDeleteInstance(const std::string& reply);
CimMethodResult decodeInvokeMethod(const std::string& reply, const std::string& method);
// The indication of an export request (CIM > MESSAGE > SIMPLEEXPREQ >
// EXPMETHODCALL "ExportIndication" > EXPPARAMVALUE "NewIndication" > INSTANCE).
CimInstance decodeExportIndication(const std::string& request);

} // namespace cim
