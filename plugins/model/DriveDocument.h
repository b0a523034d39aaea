#pragma once

// The full document of one physical drive: its properties (identity, type,
// place, state, health, paths, vendor data, usability, security, sizes and
// block sizes, temperature, SMART and error counters) and its links. The
// single drive resource, the controller's drive list and the drive-group
// drive list all build their drives with it.

#include "plugins/framework/ElementIds.h"
#include "plugins/model/DriveContext.h"
#include "plugins/support/RecommendedOperations.h"

#include "json/Builder.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace model {

// What the health of a drive that is not in a healthy state is asked with:
// the health resource's answer to the question of the drive
// (model::driveHealthAnswer, over the context's table, server and session),
// under the controller as its caller's path names it, its issues'
// recommended operations asked of `operations`.
struct DriveHealthQuestion {
    ids::Controller controller;
    std::string controllerText;
    const support::RecommendedOperations& operations;
};

// Adds the properties of drive `deviceId` to `properties`. `driveUri` is
// the drive's URI as its caller answers it (the "uri" of the health question).
// Failed reads leave zero fields; nothing is answered as an error. The
// drive's record is read through the context's memo, where its caller may
// have read it already.
HUBREX_EXPORT void buildDriveDocument(json::ObjectBuilder& properties, const std::string& driveUri,
                                      const DriveContext& context, ids::Device deviceId,
                                      const DriveHealthQuestion& health);
// Adds the links of drive `deviceId`, under `uriPrefix`, to `links`.
HUBREX_EXPORT void buildDriveLinks(json::ObjectBuilder& links, const std::string& uriPrefix,
                                   const DriveContext& context, ids::Device deviceId);

// The block-size members of a drive record: the logical size L (512 for 0)
// and the physical size P, L shifted by emulatedBlockSize and kept to 16 bits.
struct BlockSizes {
    std::uint32_t logical = 512;
    std::uint16_t physical = 512;
    std::string emulationType; // "4K", "512e", "512n", ...
};
HUBREX_EXPORT BlockSizes blockSizes(std::uint16_t userDataBlockSize, std::uint8_t emulatedBlockSize);

} // namespace model
} // namespace plugins
