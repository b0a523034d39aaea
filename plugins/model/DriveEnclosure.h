#pragma once

// The enclosure member of the document of a drive that sits in an enclosure:
// what the drives of one enclosure share of it (its identity from its own
// drive record, its type and position), read once per enclosure, and what is
// the drive's own (its attachment: connectors, connection status, location;
// for an SC enclosure its box).

#include "plugins/framework/ElementIds.h"
#include "plugins/model/DriveContext.h"
#include "plugins/model/DriveVocabulary.h"

#include "controllerlib/RecordAccess.h"
#include "json/Builder.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace model {

// What the members of the drives in one enclosure share of it.
struct EnclosurePart {
    // False when a record cannot be read or the enclosure is in no list: the
    // members of its drives are then empty.
    bool found = false;
    // Whether a member shows the drive's connectors and connection status (not
    // for an SGPIO backplane of the extended list of a controller other than
    // BK) and the drive's location (not on the extended list of such a
    // controller; always INTERNAL for the virtual enclosure).
    bool showsConnectors = false;
    bool showsLocation = false;
    bool internal = false;
    bool sc = false; // an SC enclosure: a member shows the drive's box
    std::uint16_t deviceId = 0;
    std::uint64_t position = 0;
    InquiryIdentity identity; // of the enclosure's own drive record
    std::string type;
};

// The part of enclosure `enclosureId`, over the records of the context's
// memo (the controller record, the enclosure's own drive record, the
// extended enclosure list where the controller offers it, never for the
// virtual enclosure, else the plain one, the generation and connectors).
HUBREX_EXPORT EnclosurePart readEnclosurePart(const DriveContext& context, ids::Enclosure enclosureId);

// The members of drive `drive`'s "enclosure", in the enclosure of `part`:
// none when the part was not found. `connectors` is the controller's
// connector record, or empty for a controller that has none (as for
// driveAttachment).
HUBREX_EXPORT void addDriveEnclosure(json::ObjectBuilder& member, const DriveContext& context,
                                     const EnclosurePart& part, const drovex::ConstRecord& drive,
                                     const std::vector<std::uint8_t>& connectors,
                                     const drovex::ConstRecord& controller);

} // namespace model
} // namespace plugins
