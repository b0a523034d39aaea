#pragma once

// The answers of a controller's family that the generic controller resources
// give as their own: the diagnostic document, the configuration service and
// the firmware flash, and the flash utilization that the families'
// flash-cache resources give as theirs. The builders live in the families'
// own folders and are declared in their builder headers
// (plugins/family/bk/BKFamilyBuilder.h, ...), which the callers include; the
// generic controller resources pick them from a table of the families
// (plugins/controller/ControllerFamilies.h). Here is what they are built for
// and how a caller answers with one:
//
//     const model::FamilyTarget target = model::familyTarget(
//         *getHTTPCommand(), serverId, params.controller(), familyPath);
//     return model::answerFamily({&bk::diagnostic, bk::DIAGNOSTIC_TERMS}, *this, target, request, response);

#include "plugins/framework/RequestTarget.h"
#include "plugins/framework/RouteTable.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class BasePlugin;

namespace model {

// FlashUtilization is the other way round: the flash resource builds it and
// the families' flash-cache resources pass its answer on
// (FlashUtilizationAnswer.h).
enum class FamilyAnswer { Diagnostic, ConfigurationService, FirmwareFlash, FlashUtilization };

// The controller a family answer is for, and what the answer reads of the
// request that asks.
struct FamilyTarget {
    std::string serverId;
    ControllerId controller;
    // The session of the request, and whether it carries a session cookie at
    // all (under the authentication bypass it carries the special one).
    std::string session;
    bool sessionCookie = false;
    // The URI that the answer's failures name: the URI prefix followed by the
    // family's own path of the answer (".../servers/0/BK/controller/0/diag").
    std::string requestUri;
    // The URI prefix of the request's paths.
    std::string uriPrefix;
    // The image type the flash's own query names (logged only); empty for a
    // caller that forwards no query.
    std::string imageType;
    // What the caller may see or do, as the request's row decided it.
    CallerAccess access;
};

// The session and cookie of `command`, and its URI.
HUBREX_EXPORT FamilyTarget familyTarget(const http::HTTPCommand& command, const std::string& serverId,
                                        const ControllerId& controller);

// The same for a caller that answers for the family's path `familyPath`
// ("/servers/0/BK/controller/0/diag"): the request's URI prefix followed by that path.
HUBREX_EXPORT FamilyTarget familyTarget(const http::HTTPCommand& command, const std::string& serverId,
                                        const ControllerId& controller, const std::string& familyPath);
HUBREX_EXPORT FamilyTarget atFamilyPath(FamilyTarget target, const std::string& familyPath);

// Builds the answer into `response`, which may already hold the members that
// the caller wrote, and answers its status; the answer's own in-process
// requests are made from `plugin`'s request.
using FamilyBuilder = http::HTTPCommand::HTTPStatus_ (*)(const BasePlugin& plugin, const FamilyTarget& target,
                                                         const json::Object& request, json::Object& response);

// A builder with what it works on, stated as a route row states it
// (RouteTable.h), so that whichever caller reaches it, the answer is the
// same: with Terms::SessionCookie a target without the session cookie is
// refused 400 without a body before the builder runs. No other term is
// checked here.
struct FamilyEntry {
    FamilyBuilder build = nullptr;
    Terms terms = Terms::None;
};

// The answer of `entry`'s builder as the family's own resource gives it. The
// builders answer their failures by status and throw nothing into the caller
// (their JSON reads are json::find and support/MemberReads.h, their
// vocabulary lookups the find* ones of VirtualDrivePropertyMapper.h); a
// caller that returns this status as its own answers, should one ever throw,
// as the family's own resource would, since the request core answers what
// escapes either. An entry without a builder (a family that builds no such
// answer), or a target its terms refuse, leaves `response` as it is and
// answers 400, as a request that reaches no resource is left.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ answerFamily(const FamilyEntry& entry, const BasePlugin& plugin,
                                                          const FamilyTarget& target,
                                                          const json::Object& request,
                                                          json::Object& response);

} // namespace model
} // namespace plugins
