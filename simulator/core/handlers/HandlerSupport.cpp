/*
 * Finds the blob configured for a request, most specific key first, and answers it laid over zeros
 * of the request's length, so a missing blob still gives a full answer.
 */
#include "simulator/core/handlers/HandlerSupport.h"

#include "simulator/core/RecordTargets.h"

namespace drovexsim {

std::string blobKey(const Request& req)
{
    return commandName(req);
}

const Bytes* findBlob(const Controller& c, const Request& req)
{
    std::string key = blobKey(req);
    // A DCMD request carries its selector in mailbox byte 0, a legacy one in parameter byte 0.
    std::uint8_t selector = req.dcmd() ? req.mbox[0] : req.params[0];
    for (const std::string& k :
         {key + "@" + std::to_string(requestDevice(req)), key + ":" + std::to_string(selector), key}) {
        auto it = c.blobs.find(k);
        if (it != c.blobs.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

std::uint16_t answerBlobOrZeros(Context& ctx, const Request& req)
{
    Bytes record(req.length, 0);
    if (const Bytes* blob = findBlob(ctx.ctrl, req)) {
        copyPrefix(*blob, record);
    }
    return answerRecord(req, record);
}

} // namespace drovexsim
