/*
 * Assembles the document's value in a fixed order: self, the ids, the controller record, the
 * caller's properties, then the links. The context made from that record is handed to both
 * callbacks, so neither runs when the record cannot be read. The manufacturing defaults are
 * fetched by a separate call, whose failure is logged and returned but not answered through a
 * reply.
 */
#include "plugins/family/common/GX3DocumentValue.h"

#include "plugins/support/BuiltMember.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"

#include <optional>

namespace plugins {
namespace gx3 {

using JC = constants::JsonConstants;

bool buildDocumentValue(bk::BKControllerAccess& access, const family::ControllerDocumentRequest& request,
                        DocumentLine line, support::Reply& reply, json::Object& response,
                        const PropertiesWriter& writeProperties, LinksWriter writeLinks)
{
    support::BuiltMember value(response, JC::VALUE, request.valueTextDepth);
    family::writeDocumentSelf(request, value.builder());
    bk::Bytes ctrlInfo(drovex::ctrlinfo::kSize, 0);
    // Made once the record is read; the links read it too.
    std::optional<DocumentContext> context;
    {
        // This block ends before the links are written, so the properties builder is destroyed
        // before anything more is added to the value around it.
        json::ObjectBuilder properties = value.builder().AddObject(JC::PROPERTIES);
        family::writeDocumentIds(request, properties);
        const int status = access.getControllerInfo(ctrlInfo);
        if (status != 0) {
            reply.commandFailure(status, access.errorText(status), request.requestUri);
            return false;
        }
        context.emplace(access, ctrlInfo, request, line);
        if (!writeProperties(*context, properties)) {
            return false;
        }
    }
    writeLinks(*context, value.builder());
    return true;
}

bool readMfcDefaults(bk::BKControllerAccess& access, bk::Bytes& mfcDefaults)
{
    mfcDefaults.assign(drovex::mfcdefaults::kSize, 0);
    const int status = access.getMfcDefaults(mfcDefaults);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "getMfcDefaults failed: %1%") % access.errorText(status);
        // Zeroed again because a failed call may have filled part of the buffer; a caller that
        // goes on despite the false result then reads zeros.
        mfcDefaults.assign(mfcDefaults.size(), 0);
        return false;
    }
    return true;
}

} // namespace gx3
} // namespace plugins
