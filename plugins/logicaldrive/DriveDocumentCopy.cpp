#include "plugins/logicaldrive/DriveDocumentCopy.h"

#include "common/JsonConstants.h"
#include "plugins/support/MemberReads.h"
#include "json/Elements.h"

namespace plugins {
namespace vdrive {

json::Object copyDriveDocument(const json::Object& answer)
{
    using JC = constants::JsonConstants;
    // A value that is no object holds none of the members.
    const json::Object& value = support::objectAt(answer, JC::VALUE);
    json::Object copy;
    for (const char* member : {JC::SELF, JC::PROPERTIES, JC::URIS}) {
        copy[member] = support::copyAt(value, member);
    }
    return copy;
}

} // namespace vdrive
} // namespace plugins
