#pragma once

// The bodies the report operations take (support::BodyContract): the one
// action their descriptors offer, DOWNLOAD, and an empty "parameters" as the
// descriptors show it; nothing beside them, refused 400 {5002}.

#include "plugins/support/BodyContract.h"

#include "hubrex_export.h"

namespace plugins {
namespace model {

// The reports that read no member (the controller's, its events', the
// server's): no body, an empty object or the action; checked before the handler.
HUBREX_EXPORT const support::BodyContract& reportBody();
// The TTY log's report, which needs its action: checked by its handler.
HUBREX_EXPORT const support::BodyContract& downloadBody();

} // namespace model
} // namespace plugins
