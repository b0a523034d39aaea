#pragma once

// What the sections of the Brimlok controller document share while one
// document is built: the controller's records, its kind, the request's
// identifiers and the response whose "status" a failing command rewrites.

#include "plugins/family/common/BKControllerAccess.h"
#include "plugins/support/Reply.h"

#include "controllerlib/RecordAccess.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace bk {

struct BKDocumentContext {
    BKDocumentContext(BKControllerAccess& access_, const Bytes& ctrlInfo_, support::Reply& reply_)
        : access(access_), ctrlInfoBytes(ctrlInfo_), ctrlInfo(ctrlInfoBytes.data(), ctrlInfoBytes.size()),
          reply(reply_)
    {
    }

    BKControllerAccess& access;
    const Bytes& ctrlInfoBytes;
    drovex::ConstRecord ctrlInfo;
    support::Reply& reply;

    std::string kind;          // "BK", "PZK", "HVN", "YGV" or "iBK"
    bool softwareRaid = false; // kind YGV
    std::string serverId;
    std::string controllerIdText;
    std::string requestUri;
    std::string uriPrefix;
    std::string selfUri;

    // The manufacturing defaults as read by the identity section; all zero
    // when that read failed.
    Bytes mfcDefaults;
    // The auto-configuration option (behaviour mode); -1 when not read.
    int behaviourMode = -1;
};

// The command-failure answer for a repository status, 500. The document goes
// on past the reads it can do without and answers the last failure it met,
// so each of these replaces an earlier one.
HUBREX_EXPORT void writeCommandFailure(BKDocumentContext& context, int status);
// The same answered 200 (a count the document goes on without).
HUBREX_EXPORT void writeCommandFailureWithOk(BKDocumentContext& context, int status);

} // namespace bk
} // namespace plugins
