#pragma once

// One hot spare as its resource answers it (GET .../spares/{spare_id}): its
// type, the drive groups it is dedicated to and the full document of its
// drive, from the configuration that holds the spare records. The spares
// list, and the spares of a drive group, build each entry the same way over
// records read once for the whole list.

#include "plugins/framework/ElementIds.h"
#include "plugins/framework/RequestTarget.h"
#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/support/ConfigDataView.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RepositoryBlock.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <memory>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// What the spares of one controller are built over, each read at most once
// while it lives: the configuration holding the spare records, the
// array-helper scan (read at the first spare dedicated to an array) and the
// drive records.
class HUBREX_EXPORT ControllerSpares {
public:
    ControllerSpares(const support::RecommendedOperations& operations, const _COMMAND_HELPER_INFO& table,
                     ids::Controller controllerId, const std::string& serverId,
                     const std::string& controllerText, const std::string& session);
    ~ControllerSpares();
    ControllerSpares(const ControllerSpares&) = delete;
    ControllerSpares& operator=(const ControllerSpares&) = delete;

    // The status of the configuration's read (read at the first call): 0 when read.
    int configurationStatus();
    support::ConfigDataView configuration() const { return m_config.configuration(); }

    // True when the spares of these path values are built over these records.
    bool serves(const std::string& serverId, ids::Controller controllerId,
                const std::string& controllerText) const;

    // {"self", "properties", "uris"} of `spare`, a record of the configuration.
    json::Object document(const support::SpareRecordView& spare);
    // The same of the spare that drive `spare` stands for, as its resource
    // answers it; false when the configuration is not read or holds no such
    // spare (records without a drive are passed over, as the list does).
    bool document(ids::Device spare, json::Object& value);

private:
    const model::DriveGroupNumbering& driveGroups();

    const support::RecommendedOperations& m_operations;
    const _COMMAND_HELPER_INFO& m_table;
    ids::Controller m_controllerId;
    std::string m_serverId;
    std::string m_controllerText;
    std::string m_session;
    support::RepositoryBlock m_config;
    bool m_read = false;
    int m_status = 0;
    std::unique_ptr<model::DriveGroupNumbering> m_groups;
    DriveRecordMemo m_drives;
};

// Whether a spare record stands for a spare: it names a drive.
HUBREX_EXPORT bool isShownSpare(const support::SpareRecordView& spare);

// The path values and the configuration of both spare resources, answering
// their failures through `reply` (the request URI `uri` in those answers);
// null after such a failure. `shared`, when it serves the path values, is
// the one answered; otherwise `own` is made for them.
HUBREX_EXPORT ControllerSpares* openSpares(const support::RecommendedOperations& operations,
                                           const RequestTarget& params, const std::string& uri,
                                           const std::string& session, ControllerSpares* shared,
                                           std::unique_ptr<ControllerSpares>& own, support::Reply& reply);

// The template of one spare's resource.
extern HUBREX_EXPORT const char* const SPARE_ROUTE;

// GET SPARE_ROUTE for `params` into `response`, over `shared` when it
// serves them.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ answerSpare(const support::RecommendedOperations& operations,
                                                         const RequestTarget& params, const std::string& uri,
                                                         const std::string& session, ControllerSpares* shared,
                                                         json::Object& response);

} // namespace model
} // namespace plugins
