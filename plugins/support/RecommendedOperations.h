#pragma once

// Where the health computations take the operations their issues recommend.
// A recommendation names its operations in the health-spec file ("actions":
// ["LEARN"]), each an operation of the affected element of the controller
// being examined; its descriptor is what that operation's own GET answers as
// "value". The model asks this interface for it by those parts and never
// builds or sends a request itself: the asking handler hands in the source,
// which builds the descriptor by its GET's own call (a drive's:
// plugins/physicaldisk/RecommendedDriveOperations.h; a virtual drive's:
// plugins/virtualdriveoperations/RecommendedVirtualDriveOperationsBuilder.h;
// the energy pack's: plugins/energypack/RecommendedEnergyPackOperationsBuilder.h;
// one of several kinds by its element's kind: OperationsByElementKind.h, as
// the health's do, plugins/health/RecommendedHealthOperationsBuilder.h),
// is made by a maker another family was handed (RecommendedOperationsMaker
// below), or is none (NoRecommendedOperations).

#include "json/Elements.h"

#include "hubrex_export.h"

#include <memory>
#include <string>

namespace plugins {

class BasePlugin;

namespace support {

// One operation a recommendation names.
struct RecommendedOperation {
    std::string serverId;
    std::string controllerText; // the controller as the request's path names it
    // The affected element's part of its URI after the controller
    // ("/physicalDevices/9", "/energypack"); empty for the controller itself.
    std::string element;
    std::string name; // as the health-spec file names it
};

// The operation's own path:
// /servers/<server>/controllers/<controller><element>/operations/<name>.
HUBREX_EXPORT std::string operationPath(const RecommendedOperation& operation);

class HUBREX_EXPORT RecommendedOperations {
public:
    // The operation's descriptor, null when there is none.
    virtual json::UnknownElement descriptor(const RecommendedOperation& operation) const = 0;
    // A builder of another family hands its source out as this interface.
    virtual ~RecommendedOperations() = default;

protected:
    RecommendedOperations() = default;
    RecommendedOperations(const RecommendedOperations&) = default;
    RecommendedOperations& operator=(const RecommendedOperations&) = default;
};

// Makes a family's source for the request `plugin` answers: how a family
// that another one's builders reach is handed that one's source
// (plugins/BuiltinPlugins.cpp passes it through a proxy's builders).
using RecommendedOperationsMaker = std::unique_ptr<RecommendedOperations> (*)(const BasePlugin& plugin);

// No descriptor for any operation: each reads null.
class HUBREX_EXPORT NoRecommendedOperations final : public RecommendedOperations {
public:
    json::UnknownElement descriptor(const RecommendedOperation& operation) const override;
};

// The maker of a NoRecommendedOperations: what a proxy's builders hold until
// a real source is handed to them, so that no maker is ever null.
HUBREX_EXPORT std::unique_ptr<RecommendedOperations> noRecommendedOperations(const BasePlugin& plugin);

} // namespace support
} // namespace plugins
