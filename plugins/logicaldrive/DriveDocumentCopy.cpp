#include "plugins/logicaldrive/DriveDocumentCopy.h"

#include "common/JsonConstants.h"
#include "json/Elements.h"
#include "json/Exception.h"

namespace plugins {
namespace vdrive {

json::Object copyDriveDocument(const json::Object& answer)
{
    using JC = constants::JsonConstants;
    json::Object value;
    if (answer.Find(JC::VALUE) != answer.end()) {
        const json::UnknownElement& element = answer[JC::VALUE];
        try {
            value = static_cast<const json::Object&>(element);
        } catch (const json::Exception&) {
            // A value that is no object holds none of the members.
        }
    }
    json::Object copy;
    for (const char* member : {JC::SELF, JC::PROPERTIES, JC::URIS}) {
        copy[member] = value.Find(member) != value.end() ? value[member] : json::UnknownElement();
    }
    return copy;
}

} // namespace vdrive
} // namespace plugins
