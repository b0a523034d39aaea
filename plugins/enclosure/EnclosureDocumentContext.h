#pragma once

// What the sections of the enclosure document share: the request's
// controller and enclosure, the command table, and the records read once for
// the whole document (controller information, the enclosure list in its
// standard or extended form, the enclosure device's drive record).

#include "plugins/framework/ElementIds.h"
#include "plugins/model/KeptRecords.h"

#include "json/Elements.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace enclosure {

using Bytes = std::vector<std::uint8_t>;

// The backplane's fixed device id: always read from the standard list.
constexpr std::uint32_t kBackplaneId = 252;

// The controller's records an enclosure document reads (controller
// information, the enclosure list in either form), which a list of
// enclosures reads once for all its entries.
enum class ListRecord { ControllerInfo, StandardList, ExtendedList };
using ListRecords = model::KeptRecords<ListRecord>;

struct EnclosureDocumentContext {
    const _COMMAND_HELPER_INFO* table = nullptr;
    std::string uri;
    std::string server;
    std::string session;
    ids::Controller controller;
    ids::Enclosure enclosure;
    std::uint16_t device = 0;
    // Where the controller's records are kept across documents; null: each
    // document reads its own.
    ListRecords* kept = nullptr;

    Bytes ctrlInfo;
    // The extended list holds the enclosure (never the backplane).
    bool extended = false;
    Bytes list;
    std::size_t match = 0;
    std::size_t typeRecord = 0; // standard form: the last record of the id
    bool found = false;
    Bytes pdInfo;

    // The enclosure's inventory and type, from its list record once found.
    json::Object details;
    std::uint8_t type = 0;
};

// Reads the controller information and the enclosure list and finds the
// enclosure in it; 0 or the status of the failing read.
int readEnclosureList(EnclosureDocumentContext& context);

// Reads the enclosure device's drive record; 0 or the failing status.
int readEnclosureDevice(EnclosureDocumentContext& context);

// Takes the inventory and type from the found list record.
void readInventory(EnclosureDocumentContext& context);

} // namespace enclosure
} // namespace plugins
