/*
 * Loads the records that the sections of an enclosure document share. readEnclosureList must run
 * first: it picks the list form, finds the enclosure and sizes the drive record buffer that
 * readEnclosureDevice then fills. readInventory relies on the offsets found by the first step, so
 * it may run only when the enclosure was found. Controller-wide records can come from a store
 * shared by several documents, whereas the drive record is read for each one.
 */
#include "plugins/enclosure/EnclosureDocumentContext.h"

#include "plugins/model/EnclosureInventory.h"
#include "plugins/model/ExtendedEnclosureList.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

namespace plugins {
namespace enclosure {

namespace pd = drovex::pdinfo;

namespace {

// The record `which` as `read` gives it, through the context's kept records
// when it has them.
template <typename Read>
int readRecord(EnclosureDocumentContext& context, ListRecord which, Bytes& bytes, Read&& read)
{
    // Without a store the caller's buffer is filled directly. With one, the kept bytes are copied
    // out together with their status, so a kept failure is reported like a fresh one.
    if (context.kept == nullptr) {
        return read(bytes);
    }
    const model::KeptRecord& record = context.kept->once(which, read);
    bytes = record.bytes;
    return record.status;
}

} // namespace

// A return of 0 means that the reads worked, not that the enclosure exists; the caller has to
// check context.found as well.
int readEnclosureList(EnclosureDocumentContext& context)
{
    const _COMMAND_HELPER_INFO* table = context.table;
    const std::uint32_t enclosure = context.enclosure.value();
    int status = readRecord(context, ListRecord::ControllerInfo, context.ctrlInfo, [&](Bytes& bytes) {
        bytes.assign(drovex::ctrlinfo::kSize, 0);
        return table->getControllerInfo(context.controller.value(), bytes.data(), context.server.c_str(),
                                        context.session.c_str());
    });
    if (status != 0) {
        return status;
    }
    // Both conditions must hold. Enclosure 252 takes the standard list even on a controller that
    // supports the extended one.
    const bool extended = drovex::ConstRecord(context.ctrlInfo.data(), context.ctrlInfo.size())
                              .flag(drovex::ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount) &&
                          enclosure != kBackplaneId;
    context.extended = extended;
    utils::formatted_log_t(utils::INFO, "supportExtEnclDrvCount::  = '%1%'") % extended;
    utils::formatted_log_t(utils::DEBUG, "nEnclId:%1%") % enclosure;

    // finding the enclosure
    Bytes& list = context.list;
    // Gives the buffer its full zeroed size, since readEnclosureDevice passes only a bare pointer
    // and cannot grow it.
    context.pdInfo.assign(pd::kSize, 0);
    if (extended) {
        status = readRecord(context, ListRecord::ExtendedList, list, [&](Bytes& bytes) {
            model::ExtendedEnclosureList owned(*table, context.controller, context.server, context.session);
            bytes = owned.bytes();
            return owned.status();
        });
        if (status != 0) {
            return status;
        }
        // The first element with the id wins. If none matches, found keeps its initial false and
        // match stays 0.
        for (std::size_t offset : model::extendedListElements(list)) {
            if (model::extendedDeviceId(list, offset) == enclosure) {
                context.match = offset;
                context.found = true;
                break;
            }
        }
    } else {
        status = readRecord(context, ListRecord::StandardList, list, [&](Bytes& bytes) {
            bytes.assign(drovex::encllist::kSize, 0);
            return table->getEnclosureList(context.controller.value(), bytes.data(), context.server.c_str(),
                                           context.session.c_str());
        });
        if (status != 0) {
            return status;
        }
        // Two positions are kept: typeRecord for the type and match for the inventory. The second
        // search runs only if the first one found the id.
        context.found = model::lastListRecord(list, context.enclosure, context.typeRecord) &&
                        model::findListRecord(list, context.enclosure, context.match);
    }
    return 0;
}

// Uses context.device, which none of the functions here sets, so it must be filled in beforehand.
int readEnclosureDevice(EnclosureDocumentContext& context)
{
    return context.table->getPhysicalDeviceInfo(context.controller.value(), context.device,
                                                context.pdInfo.data(), context.server.c_str(),
                                                context.session.c_str());
}

// The extended form takes inventory and type from the same element. The standard form takes the
// type from typeRecord, which can be another record than match when an id is listed twice.
void readInventory(EnclosureDocumentContext& context)
{
    if (context.extended) {
        model::extendedInventory(context.list, context.match, context.details);
        context.type = model::extendedType(context.list, context.match);
    } else {
        model::listInventory(context.list, context.match, context.details);
        context.type = model::listType(context.list, context.typeRecord);
    }
}

} // namespace enclosure
} // namespace plugins
