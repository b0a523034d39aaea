/*
 * Builds the JSON list of a controller's spares and offers it in two forms. answerSpareList opens
 * the spares, turns each shown record of one configuration view into a document and answers with a
 * status; listSpares runs the same function into a local object and hands status and object to
 * listedValues, so both forms hold the same entries.
 */
#include "plugins/model/SpareList.h"

#include "plugins/model/SpareDocument.h"
#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include <memory>

namespace plugins {
namespace model {

http::HTTPCommand::HTTPStatus_ answerSpareList(const support::RecommendedOperations& operations,
                                               const RequestTarget& params, const std::string& uri,
                                               const std::string& session, json::Object& response)
{
    support::Reply reply(response);
    std::unique_ptr<ControllerSpares> spares;
    if (openSpares(operations, params, uri, session, nullptr, spares, reply) == nullptr) {
        return reply.status();
    }
    // Every spare record with a drive, in configuration order.
    const support::ConfigDataView view = spares->configuration();
    json::Array values;
    for (std::size_t i = 0; i < view.spareCount(); ++i) {
        const support::SpareRecordView spare = view.spare(i);
        if (isShownSpare(spare)) {
            values.Insert(spares->document(spare));
        }
    }
    reply.success();
    // Counts the array and not the records: three records of which isShownSpare turns one down
    // give 2.
    response["count"] = json::UInt64(values.Size());
    response["values"] = values;
    return reply.status();
}

ListedValues listSpares(const support::RecommendedOperations& operations, const RequestTarget& params,
                        const std::string& uri, const std::string& session)
{
    json::Object answer;
    const http::HTTPCommand::HTTPStatus_ status = answerSpareList(operations, params, uri, session, answer);
    return listedValues(status, answer);
}

} // namespace model
} // namespace plugins
