#pragma once

// The families whose answers the generic controller resources give as their
// own, by the path name that the controller's generation picks
// (plugins/model/ControllerGeneration.h: documentFamily, flashFamily): one
// table the compiler sees whole, each entry a family's builder declared in
// its builder header. A test's proxy passes its plugins a table of stand-ins
// (plugins/framework/BuilderPassingProxy.h).
//
//   "BK"  -> the Brimlok family: document, diagnostic, configuration service, firmware flash
//   "ZQ"  -> the ZQ family: document, diagnostic, configuration service
//   "GX3" -> the GX3 family: firmware flash

#include "plugins/family/bk/BKFamilyBuilder.h"
#include "plugins/family/gx3/GX3FamilyBuilder.h"
#include "plugins/family/zq/ZQFamilyBuilder.h"
#include "plugins/framework/RequestTarget.h"
#include "plugins/model/ControllerDocuments.h"
#include "plugins/model/ControllerFamilyAnswers.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class BasePlugin;

namespace controller {

// The answers of one family; an entry without a builder is refused as a
// route no library serves (model::answerDocument, model::answerFamily).
struct FamilyBuilders {
    model::DocumentBuilder document = nullptr;
    model::FamilyEntry diagnostic;
    model::FamilyEntry configurationService;
    model::FamilyEntry firmwareFlash;

    // The entry of `answer` (none for the flash utilization, which no family
    // builds for these resources).
    HUBREX_EXPORT const model::FamilyEntry& entry(model::FamilyAnswer answer) const;
};

struct ControllerFamilies {
    FamilyBuilders bk{&bk::document,
                      {&bk::diagnostic, bk::DIAGNOSTIC_TERMS},
                      {&bk::configurationService},
                      {&bk::firmwareFlash}};
    FamilyBuilders zq{&zq::document, {&zq::diagnostic}, {&zq::configurationService}, {}};
    FamilyBuilders gx3{nullptr, {}, {}, {&gx3::firmwareFlash}};

    // The family of path name `name`; one without builders for another name.
    HUBREX_EXPORT const FamilyBuilders& named(const std::string& name) const;
};

// GET /servers/{server_id}/controllers/{controller_id}/configurationservice
// once its path values are read: the configuration service of the
// controller's family in `families`, its failures naming the family's own
// path of it. A failed generation lookup names `requestUri`. The session and
// cookie are `command`'s (ConfigurationServiceBuilder.h for other folders).
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerConfigurationService(const ControllerFamilies& families, const BasePlugin& plugin,
                           const http::HTTPCommand& command, const std::string& serverId,
                           const ControllerId& controller, const std::string& requestUri,
                           const json::Object& request, json::Object& response);

} // namespace controller
} // namespace plugins
