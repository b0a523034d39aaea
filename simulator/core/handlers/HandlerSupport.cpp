#include "simulator/core/handlers/HandlerSupport.h"

#include <cstdio>

namespace drovexsim {

std::string blobKey(const Request& req)
{
    char key[24];
    if (req.dcmd()) {
        std::snprintf(key, sizeof(key), "0x%08X", req.opcode);
    } else {
        std::snprintf(key, sizeof(key), "%u/%u", req.type, req.cmd);
    }
    return key;
}

std::uint16_t answerBlobOrZeros(Context& ctx, const Request& req)
{
    std::string key = blobKey(req);
    std::uint8_t selector = req.dcmd() ? req.mbox[0] : req.params[0];
    auto it = ctx.ctrl.blobs.find(key + ":" + std::to_string(selector));
    if (it == ctx.ctrl.blobs.end()) {
        it = ctx.ctrl.blobs.find(key);
    }
    Bytes record(req.length, 0);
    if (it != ctx.ctrl.blobs.end()) {
        copyPrefix(it->second, record);
    }
    return answerRecord(req, record);
}

} // namespace drovexsim
