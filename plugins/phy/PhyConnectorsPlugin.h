#pragma once

// The PHY and connector plugin: a controller's SAS PHYs, SAS connectors and
// PCIe lanes, and the maximum link speed of a PHY and the speed of a lane.
// Every request reads the controller records afresh through the command
// table. A list builds each element's document as the element's own GET
// builds it, over the records the list read once; where that GET would read
// otherwise (an element path below a request path that its normalised path
// does not match), it asks each element by an in-process child request and
// leaves out a child that does not answer 200.

#include "plugins/framework/BasePlugin.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {

namespace model {
struct PhyEntry;
struct ConnectorEntry;
struct LaneEntry;
} // namespace model

class HUBREX_EXPORT PhyConnectorsPlugin : public BasePlugin {
public:
    PhyConnectorsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~PhyConnectorsPlugin() override;

    // The REST table, C = /servers/{server_id}/controllers/{controller_id}:
    //   0  GET  C/phys/{phy_id}/operations/LINK-SPEED    link-speed descriptor
    //   1  POST C/phys/{phy_id}/operations/LINK-SPEED    set a PHY's maximum link speed
    //   2  GET  C/phys                                   PHY list
    //   3  GET  C/phys/{phy_id}                          PHY document
    //   4  GET  C/connectors                             connector list
    //   5  GET  C/connectors/{connector_id}              connector document
    //   6  GET  C/connectors/{connector_id}/phys         the PHYs of a connector
    //   7  GET  C/phys/{phy_id}/operations               PHY operations list
    //   8  GET  C/lanes                                  lane list
    //   9  GET  C/lanes/{lane_id}                        lane document
    //   10 GET  C/lanes/{lane_id}/operations/LANE-SPEED  lane-speed descriptor
    //   11 POST C/lanes/{lane_id}/operations/LANE-SPEED  set a lane's maximum speed
    static const RouteTable<PhyConnectorsPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;
    using Bytes = std::vector<std::uint8_t>;

    // PhyDocuments.cpp
    Status getControllerPhys(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
    Status getControllerPhyInfo(const RequestTarget& params, const json::Object& request,
                                json::Object& response);
    // PhyLinkSpeed.cpp
    Status getControllerPhyLinkSpeed(const RequestTarget& params, const json::Object& request,
                                     json::Object& response);
    Status setControllerPhyLinkSpeed(const RequestTarget& params, const json::Object& request,
                                     json::Object& response);
    Status getControllerSpecificPhyOperations(const RequestTarget& params, const json::Object& request,
                                              json::Object& response);
    // ConnectorDocuments.cpp
    Status getControllerConnectors(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    Status getControllerConnectorInfo(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
    Status getControllerConnectorSpecificPhys(const RequestTarget& params, const json::Object& request,
                                              json::Object& response);
    // LaneDocuments.cpp
    Status getControllerLanes(const RequestTarget& params, const json::Object& request,
                              json::Object& response);
    Status getControllerLane(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
    Status getControllerLaneOperation(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
    Status setControllerLaneOperation(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);

    // What the common start of every handler reads.
    struct Target {
        std::string uri;            // the request URI as received
        std::string session;        // session identifier text
        std::string serverId;       // "{server_id}" as matched
        std::string controllerText; // "{controller_id}" as matched
        std::uint16_t controllerId = 0;
        std::string elementText; // the element's template value as matched
        std::uint32_t element = 0;
        const _COMMAND_HELPER_INFO* table = nullptr;
        bool fullAccess = false; // as the row decided it
    };
    // How the common start answers a bad identifier.
    enum class BadId { SchemaValidation, InvalidElement };
    // The common start, the steps of the opening frame
    // (plugins/model/OpeningFrame.h): request URI and session; an empty server id 400
    // (when `checkServerId`); the command table (500/5057); the controller
    // number and the element number `element` (none when absent) as
    // decimal numbers (404); then the controller record as a probe of the
    // controller (500 on failure), into `ctrlInfo`. False once answered.
    bool start(const RequestTarget& params, support::Reply& reply, bool checkServerId,
               std::optional<PathValue> element, BadId badId, Target& target, Bytes& ctrlInfo) const;
    using RecordRead = int (*)(std::uint32_t, void*, const char*, const char*);
    // A controller record of `size` bytes, zero-filled first; a failed read
    // answers the command failure (500). False once answered.
    bool readRecord(const Target& target, support::Reply& reply, RecordRead read, std::size_t size,
                    Bytes& record) const;
    // The same read without an answer: false when it failed.
    static bool recordRead(const Target& target, RecordRead read, std::size_t size, Bytes& record);
    // The start of the requests of one PHY: the common start with the PHY
    // id, the PHY record into `phys`, and a PHY number beyond the record's
    // entries answered 400. False once answered.
    bool startAtPhy(const RequestTarget& params, support::Reply& reply, BadId badId, Target& target,
                    Bytes& ctrlInfo, Bytes& phys) const;

    // The documents of the elements' own GETs, over records their caller
    // read: `target` is the element's (its URI, element text and number).
    static json::Object phyDocument(const Target& target, const model::PhyEntry& entry);
    static json::Object connectorDocument(const Target& target, const model::ConnectorEntry& entry,
                                          const Bytes& muxList);
    static json::Object laneDocument(const Target& target, const model::LaneEntry& lane);
    // The LINK-SPEED descriptor, allowed as the controller record and this
    // request's session allow it.
    json::Object linkSpeedDescriptor(const Target& target, const Bytes& ctrlInfo) const;
    // The target of element `element` of this request's controller at `uri`,
    // as that element's GET takes it.
    static Target elementTarget(const Target& target, const std::string& uri, std::uint32_t element);

    // The document of each element below this request's path
    // (childBase() + "/" + the element's number), in order, as the route of
    // `handler` answers it: built by `build` (with the element's position in
    // `elements`) when that route takes this request's server and controller
    // texts from those paths, else the "value" of a child request. An element
    // is left out where `build` gives false or the child does not answer 200.
    using ElementHandler = Status (PhyConnectorsPlugin::*)(const RequestTarget&, const json::Object&,
                                                           json::Object&);
    using ElementBuild =
        std::function<bool(const Target& element, std::size_t position, json::Object& value)>;
    json::Array elementValues(const Target& target, ElementHandler handler,
                              const std::vector<std::uint32_t>& elements, const ElementBuild& build) const;
    // Whether the route of `handler` takes this request's server and
    // controller texts from the element paths below `base`.
    bool elementPathsKeepTexts(const Target& target, ElementHandler handler, const std::string& base) const;
    // Success with "count" and "values".
    static Status answerList(support::Reply& reply, json::Object& response, std::uint64_t count,
                             json::Array values);

    // P/servers/{server_id}/controllers/{controller_id}, P the configured URI prefix.
    static std::string controllerUri(const Target& target);
    // The path of this request below the URI prefix, without a query string
    // or a trailing "/": the base of the list's child paths.
    std::string childBase() const;
    // True for the local server: "0" or this host's server identifier.
    static bool isLocalServer(const std::string& serverId);
    // {"state": "OPTIMAL"}
    static json::Object healthOptimal();
    // The operation descriptor's members common to LINK-SPEED and
    // LANE-SPEED: "self", "upon" (the element collection `collection` of
    // type `uponType`) and "properties" of operation `operation` with the
    // one action "SET", allowed as `allowed`.
    static json::Object speedDescriptor(const Target& target, const std::string& collection,
                                        const std::string& uponType, const std::string& operation,
                                        bool allowed);
};

} // namespace plugins
