#pragma once

// The records that the descriptors of the drive operations read, kept while a
// list of them is built: a drive's operations list holds one set for its
// descriptors, the controller's operations one for the descriptors of all its
// drives. Each read answers as the read it stands for, status and all, and
// runs once: the controller's and the drives' own records (DriveRecordMemo),
// each drive's progress, the controller's allowed configuration options and
// personality, whether the request's server is this host and the array-helper
// document the spare descriptor asks for.

#include "plugins/model/DriveContext.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/KeptRecords.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace plugins {
namespace physicaldisk {

class HUBREX_EXPORT OperationReads {
public:
    OperationReads();
    ~OperationReads();
    OperationReads(const OperationReads&) = delete;
    OperationReads& operator=(const OperationReads&) = delete;

    model::DriveRecordMemo& records() { return m_records; }

    // The progress record of drive `deviceId`.
    const model::KeptRecord& progress(const model::DriveContext& context, std::uint16_t deviceId);
    // The controller's allowed configuration options and personality.
    const model::KeptRecord& allowedOptions(const model::DriveContext& context);
    const model::KeptRecord& personality(const model::DriveContext& context);
    // What `ask` answers the first time.
    bool localServer(const std::function<bool()>& ask);
    const model::ArrayHelperAnswer& arrayHelper(const std::function<model::ArrayHelperAnswer()>& ask);

private:
    enum class Whole { AllowedOptions, Personality };

    model::DriveRecordMemo m_records;
    model::KeptRecords<std::uint16_t> m_progress;
    model::KeptRecords<Whole> m_controller;
    std::unique_ptr<bool> m_localServer;
    std::unique_ptr<model::ArrayHelperAnswer> m_arrayHelper;
};

} // namespace physicaldisk
} // namespace plugins
