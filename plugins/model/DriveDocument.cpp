/*
 * Turns the binary records of one physical drive and its controller into a JSON document, and
 * builds the drive's links. buildDriveDocument reads both records through a memo, then hands them
 * to a chain of write functions that each add their members to the same builder, so the call order
 * sets the order in which members are added. Most values are decoded from the records; serial
 * number, key ID, SMART data, import check and, for some controllers, temperature need further
 * commands through the context's table. The write functions use context.memo unchecked, so they
 * must be given the context that MemoOf supplies.
 */
#include "plugins/model/DriveDocument.h"

#include "plugins/model/DriveEnclosure.h"
#include "plugins/model/DriveHealth.h"
#include "plugins/model/DriveLocation.h"
#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/DriveSmart.h"
#include "plugins/model/DriveSupport.h"
#include "plugins/model/DriveVocabulary.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/JoinedText.h"
#include "plugins/support/RepositoryBlock.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"
#include "plugins/model/PhyRecords.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"

#include <string>
#include <utility>
#include <vector>

namespace plugins {
namespace model {

using constants::JsonConstants;
namespace pdinfo = drovex::pdinfo;
namespace ctrlinfo = drovex::ctrlinfo;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The generation text for which writePlace reads the SAS connector record.
const char* const BK_GENERATION = "BK";
constexpr std::uint8_t kConfigAfterImportIndex = 0xFF;
constexpr std::uint32_t kBlock4K = 4096;
// Inclusive lower limit in usabilityDeclineReason: 1,048,576 blocks of 512 bytes, or 131,072
// blocks of 4096, reach it exactly.
constexpr std::uint64_t kSmallestUsableBytes = 0x20000000; // 512 MB
constexpr std::size_t kKeyIdSize = 256;

// Writes `value` in decimal at `out`, at least `width` characters wide, padded
// on the left with `pad`; returns the end of what it wrote.
// Value, width and pad character of one field.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
char* writePadded(char* out, unsigned int value, std::size_t width, char pad)
{
    // Ten digits hold the largest 32-bit value, 4294967295. The digits are produced last to first,
    // so they are filled in from the end of this buffer and copied out forwards afterwards.
    char digits[10];
    char* const end = digits + sizeof digits;
    char* first = end;
    // The body runs at least once, so that 0 gives the digit "0" and not an empty field.
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    // Padding makes up the missing width and never cuts digits: with width 2 and pad '0', 7
    // becomes "07" and 123 stays "123". No terminator is written, so the caller has to use the
    // returned end pointer.
    for (auto length = static_cast<std::size_t>(end - first); length < width; ++length) {
        *out++ = pad;
    }
    while (first != end) {
        *out++ = *first++;
    }
    return out;
}

// The year (at least four wide, space-padded), then month, day, hours, minutes
// and seconds (at least two wide, zero-padded): "2025-03-04T05:06:07Z".
std::string shieldTime(const drovex::ConstRecord& drive)
{
    const std::size_t at = pdinfo::kShieldDiagTime;
    // The widest case is 5 characters for the year, five times a separator plus 3 digits, and the
    // final Z: 5 + 20 + 1 = 26. Widening a field or adding one means checking this size again.
    char text[32]; // a 16-bit year and five 8-bit fields at their widest: 26
    char* out = writePadded(text, drive.u16(at), 4, ' ');
    // Each separator goes before its field: '-' before month and day, 'T' before hours, ':' before
    // minutes and seconds.
    const char separators[] = "--T::";
    for (std::size_t i = 0; i < 5; ++i) {
        *out++ = separators[i];
        // The five one-byte fields follow the two-byte year directly, hence the offset of 2. A
        // zero-filled record gives "   0-00-00T00:00:00Z", so a drive without a recorded time
        // still gets a text.
        out = writePadded(out, drive.u8(at + 2 + i), 2, '0');
    }
    *out++ = 'Z';
    return std::string(text, out);
}

bool healthyState(std::uint64_t state)
{
    // writeHealth reports these states as optimal without asking the health resource. Adding a
    // state here therefore also stops the issues of drives in that state from being looked up.
    return state == drovex::kPdUnconfiguredGood || state == drovex::kPdHotSpare ||
           state == drovex::kPdRebuild || state == drovex::kPdOnline || state == drovex::kPdCopyback ||
           state == drovex::kPdSystem;
}

// The member `name` of a drive's sizes.
// Blocks and block size of one size member, read from the same record.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void addSize(json::ObjectBuilder& sizes, const char* name, std::uint64_t blocks, std::uint16_t blockSize,
             std::uint64_t blocks512)
{
    json::ObjectBuilder size = sizes.AddObject(name);
    double value = 0;
    std::string unit;
    // The conversion fills value and unit from the block count and the block size together. The
    // caller computes blocks512 itself, because this function does not rescale the count.
    utils::Conversion::convertSizeInBlocksToSuitableUnitsUsingBlocks(blocks, value, unit, blockSize);
    size.Add(JsonConstants::VALUE, json::Number(value));
    size.Add(JsonConstants::UNIT, json::String(std::move(unit)));
    size.Add("512blocks", json::UInt64(blocks512));
}

// The PHYs of the controller that carry the drive's port byte.
std::uint64_t phyCountOf(const DriveContext& c, std::uint8_t port)
{
    // A failed read of the PHY connections gives a count of 0, and the PHY entries are then not
    // consulted.
    if (c.memo->phyConnections(c).status != 0) {
        return 0;
    }
    std::uint64_t count = 0;
    for (const model::PhyEntry& entry : c.memo->phys(c)) {
        // An entry counts when its port number is marked valid as well as equal. Without the
        // validity test, entries with an unset port number could match a drive whose port byte
        // happens to hold the same value.
        count += entry.sasPortNumberValid && entry.sasPortNumber == port ? 1 : 0;
    }
    return count;
}

std::string usabilityDeclineReason(const drovex::ConstRecord& drive, std::uint32_t logicalBlockSize)
{
    // This tests the size as the record holds it, so a stored 0 is reported as incompatible,
    // although blockSizes reads 0 as 512.
    const std::uint64_t blockSize = drive.get(pdinfo::kUserDataBlockSize);
    if (blockSize != 512 && blockSize != kBlock4K) {
        return "Incompatible Block size";
    }
    // Past the check above, the block size is 512 or 4096 and logicalBlockSize, as blockSizes
    // derives it, has the same value. The product is formed in 64 bits: 1,048,575 blocks of 512
    // bytes fall just short of the limit and give "Less than 512 MB".
    const std::uint64_t bytes = drive.get(pdinfo::kCoercedSize) * logicalBlockSize;
    return bytes >= kSmallestUsableBytes
               ? "Could be one of Device is not certified, Device limit exceeded or unsupported interface"
               : "Less than 512 MB";
}

} // namespace

// The two block sizes of one drive, read from the same record.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
BlockSizes blockSizes(std::uint16_t userDataBlockSize, std::uint8_t emulatedBlockSize)
{
    BlockSizes sizes;
    // Everything below works on the substituted size, so a stored 0 never reaches the shift or the
    // type text.
    sizes.logical = userDataBlockSize == 0 ? 512 : userDataBlockSize;
    // The shift runs in 64 bits (a 16-bit size shifted by up to 31 bits), then 16 bits are kept.
    sizes.physical =
        static_cast<std::uint16_t>(static_cast<std::uint64_t>(sizes.logical) << (emulatedBlockSize & 31));
    // From 1024 bytes up, the type names the physical size in whole K; below that it names the
    // logical size and whether there is emulation. Examples as (size, shift): (512, 0) gives
    // physical 512 and "512n", (512, 3) gives 512 << 3 = 4096 and "512e", (4096, 0) gives 4096 and
    // "4K".
    if (sizes.logical >= 1024) {
        sizes.emulationType = std::to_string(sizes.physical / 1024) + "K";
    } else {
        sizes.emulationType = std::to_string(sizes.logical) + (emulatedBlockSize != 0 ? "e" : "n");
    }
    return sizes;
}

namespace {

// 4. The automatic-configuration option, where the controller offers it.
std::uint32_t autoConfigOptionOf(const DriveContext& context, const drovex::ConstRecord& controller)
{
    std::uint32_t autoConfigOption = 0;
    // The configuration is requested just for controllers that report personality change. For
    // others the option stays 0, and that is the value exposureText then works with.
    if (controller.get(ctrlinfo::kAdapterOperations3SupportPersonalityChange) != 0) {
        const Bytes& autoConfig = context.memo->autoConfig(context).bytes;
        autoConfigOption =
            static_cast<std::uint32_t>(drovex::ConstRecord(autoConfig.data(), autoConfig.size())
                                           .get(drovex::autoconfig::kAutoCfgOption));
    }
    return autoConfigOption;
}

// 5. Type.
void writeType(const drovex::ConstRecord& drive, json::ObjectBuilder& properties)
{
    json::ObjectBuilder type = properties.AddObject("type");
    // The three texts and the flag are decoded from the drive record alone, so this member needs
    // no further command.
    type.Add("scsi", json::String(deviceTypeText(drive)));
    type.Add("interface", json::String(interfaceText(drive)));
    type.Add("media", json::String(mediaTypeText(drive)));
    type.Add("isSecurityCapable", json::Boolean(drive.flag(pdinfo::kFdeCapable)));
}

// 6. Place: on a controller connector, or in an enclosure.
void writePlace(const DriveContext& context, const drovex::ConstRecord& drive,
                const drovex::ConstRecord& controller, json::ObjectBuilder& properties)
{
    std::string generation;
    // A zero-filled stand-by record of full size: the attachment code gets a buffer of the
    // expected length even when no connector record is read. Being static, it can be bound by
    // reference below like the memo's bytes.
    static const Bytes none(drovex::sasconnectors::kSize, 0);
    // Both conditions matter: the generation has to be read successfully and has to match. If the
    // read fails, the zero-filled connectors are used.
    const bool bk = context.memo->generation(context, generation) && generation == BK_GENERATION;
    const Bytes& connectors = bk ? context.memo->sasConnectors(context).bytes : none;
    // A drive gets exactly one of "directAttached" and "enclosure", decided by whether its
    // enclosure ID is the reserved no-enclosure value.
    if (drive.get(pdinfo::kEnclDeviceId) == drovex::pdlist::kNoEnclosure) {
        properties.AddObject("directAttached")
            .Add(JsonConstants::CONNECTOR,
                 json::String(driveAttachment(context, drive, connectors, controller).connector));
    } else {
        // The enclosure data comes through the memo, so drives of one list that share a memo also
        // share what it holds for the enclosure.
        const EnclosurePart& enclosure = context.memo->enclosurePart(
            context, ids::Enclosure(static_cast<std::uint16_t>(drive.get(pdinfo::kEnclDeviceId))));
        json::ObjectBuilder member = properties.AddObject("enclosure");
        addDriveEnclosure(member, context, enclosure, drive, connectors, controller);
    }
}

// 7-11. Slot, exposure, states, foreign import, shield and transport.
void writeStates(const DriveContext& context, const drovex::ConstRecord& drive,
                 std::uint32_t autoConfigOption, json::ObjectBuilder& properties)
{
    properties.Add("slot", json::String(std::to_string(drive.get(pdinfo::kSlotNumber))));
    // Exposure depends on the controller's option as well as on the drive, which is why
    // autoConfigOptionOf has to run before this function.
    const std::string exposure = exposureText(drive, autoConfigOption);
    utils::formatted_log_t(utils::DEBUG, "getPDExposedBehavior(bkPDInfo,bkConfigParam):%1%") % exposure;
    properties.Add("exposedAs", json::String(exposure));
    properties.Add(JsonConstants::STATE, json::String(driveStateText(drive)));
    properties.Add("powerState", json::String(powerStateText(drive)));

    // Foreign drives: whether their configuration can be imported.
    const bool foreign = drive.flag(pdinfo::kIsForeign);
    properties.Add(JsonConstants::IS_FOREIGN, json::Boolean(foreign));
    if (foreign) {
        // The block is handed the matching free function together with the out pointer that the
        // read fills. The contents are not examined: whether the read succeeds is the whole
        // answer.
        support::RepositoryBlock config(context.table.freeConfigAfterImport);
        const int status = context.table.readConfigAfterImport(
            context.controllerId.value(), kConfigAfterImportIndex, config.out(), context.serverId.c_str(),
            context.sessionId.c_str());
        // Status 0 means importable. Drives that are not foreign get no such member at all, so a
        // reader has to treat its absence as different from false.
        properties.Add("isForeignImportable", json::Boolean(status == 0));
    }

    // Shield and transport.
    properties.Add("isInShieldState", json::Boolean(isShielded(drive)));
    {
        // The inner scope ends the shield builder before the next member is added to properties.
        json::ObjectBuilder shield = properties.AddObject("shieldInfo");
        shield.Add("counter", json::UInt64(drive.get(pdinfo::kShieldCounter)));
        shield.Add("lastDiagCompletionTime", json::String(shieldTime(drive)));
    }
    // The same record field also decides isReadyForRemoval in writeCapabilities, so the two
    // members agree.
    const bool removable = drive.get(pdinfo::kDisabledForRemoval) != 0;
    properties.Add("isTransportReady", json::Boolean(removable));
}

// 13. Health: healthy states are optimal, others ask the health resource.
void writeHealth(const drovex::ConstRecord& drive, const std::string& driveUri, ids::Device deviceId,
                 const DriveContext& context, const DriveHealthQuestion& health,
                 json::ObjectBuilder& properties)
{
    const std::uint64_t fwState = drive.get(pdinfo::kFwState);
    // The state is decided from the drive record first, so a drive in a healthy state costs no
    // health question.
    if (healthyState(fwState)) {
        properties.AddObject(JsonConstants::HEALTH)
            .Add(JsonConstants::STATE, json::String(JsonConstants::HEALTH_OPTIMAL));
    } else {
        // Here the whole "health" member is the answer of the health resource, not just a state.
        // The controller and its text come from the question, while server, session and table come
        // from the context.
        properties.Add(JsonConstants::HEALTH,
                       driveHealthAnswer(context.table, context.serverId, health.controller,
                                         health.controllerText, context.sessionId, driveUri, deviceId,
                                         health.operations));
    }
}

// 14. Paths.
void writePaths(const DriveContext& context, const drovex::ConstRecord& drive,
                json::ObjectBuilder& properties)
{
    const std::uint8_t port = static_cast<std::uint8_t>(drive.get(pdinfo::kConnectedPorts));
    // Counted once before the loop, since both paths report the same port and the same PHY count;
    // they differ just in the SAS address.
    const std::uint64_t phyCount = phyCountOf(context, port);
    json::ArrayBuilder paths = properties.AddArray("paths");
    // Only a stored count of exactly 2 gives two paths. Other values, such as 0 from a failed read
    // or 3, give one, so the array is never empty and the loop stays within the two address
    // fields.
    const std::uint64_t pathCount = drive.get(pdinfo::kPathCount) == 2 ? 2 : 1;
    for (std::uint64_t n = 0; n < pathCount; ++n) {
        json::ObjectBuilder path = paths.AddObject();
        path.Add("sasAddresses", json::String(utils::Conversion::U64ToUpperHexString(
                                     drive.get(n == 0 ? pdinfo::kSasAddress0 : pdinfo::kSasAddress1))));
        path.Add("sasPortNumber", json::UInt64(port));
        path.Add("phyCount", json::UInt64(phyCount));
    }
}

// 15-17. Vendor data, usability and serial number.
void writeIdentity(const DriveContext& context, const drovex::ConstRecord& drive, ids::Device deviceId,
                   json::ObjectBuilder& properties)
{
    // The inquiry data is a record within the drive record; wrapping it separately lets
    // inquiryIdentity use offsets that start at the inquiry data.
    InquiryIdentity inquiry = inquiryIdentity(drovex::ConstRecord(
        drive.bytes(pdinfo::kInquiryData, pdinfo::kInquiryDataSize), pdinfo::kInquiryDataSize));
    properties.Add("vendor", json::String(std::move(inquiry.vendor)));
    properties.Add("product", json::String(std::move(inquiry.product)));
    properties.Add("revision", json::String(std::move(inquiry.revision)));

    // Usability: an unusable drive says why; a clear or erase in progress
    // makes any drive unusable for now.
    const bool unusable = drive.get(pdinfo::kUnusable) != 0;
    const std::uint64_t active = drive.get(pdinfo::kProgActive);
    // Either bit is enough: a running clear or a running erase makes the drive unusable, even when
    // the record itself does not mark it so.
    const bool wiping = (active & (drovex::kPdProgClear | drovex::kPdProgErase)) != 0;
    properties.Add("isUsable", json::Boolean(!unusable && !wiping));
    // Wiping is tested first, so a drive that is both being wiped and marked unusable reports the
    // operation in progress. A usable drive gets no reason member.
    if (wiping) {
        properties.Add("usablityDeclineReason", json::String("Erase or Clear Operation is in progress"));
    } else if (unusable) {
        // The logical size is needed here to turn the coerced block count into bytes for the 512
        // MB test.
        const BlockSizes sizes = blockSizes(static_cast<std::uint16_t>(drive.get(pdinfo::kUserDataBlockSize)),
                                            static_cast<std::uint8_t>(drive.get(pdinfo::kEmulatedBlockSize)));
        properties.Add("usablityDeclineReason", json::String(usabilityDeclineReason(drive, sizes.logical)));
    }

    // Serial number.
    properties.Add(JsonConstants::SERIAL_NUMBER,
                   json::String(readSerialNumber(context.table, context.controllerId, deviceId,
                                                 context.serverId, context.sessionId)));
}

// 18. Security of a self-encrypting drive.
void writeSecurity(const DriveContext& context, const drovex::ConstRecord& drive, ids::Device deviceId,
                   json::ObjectBuilder& properties)
{
    // Without encryption support the whole "security" member is left out, not filled with false
    // values.
    if (drive.flag(pdinfo::kFdeCapable)) {
        // addSecurityFlags writes its flags under other names, so they are collected in a
        // temporary object and copied to the names this document uses.
        json::Object flags;
        addSecurityFlags(flags, drive);
        json::ObjectBuilder security = properties.AddObject("security");
        security.Add("isEnabled", flags[JsonConstants::FDE_ENABLED]);
        security.Add("isSecured", flags["secured"]);
        security.Add("isLocked", flags["locked"]);
        security.Add("isKeyForeign", flags["foreign"]);
        std::string keyId = "NA";
        // The key ID is requested only while the drive is flagged as locked; otherwise the text
        // stays "NA".
        if (drive.flag(pdinfo::kSecurityLocked)) {
            // Zeroed before the call because the text is taken from the buffer whatever the call
            // returns.
            Bytes key(kKeyIdSize, 0);
            context.table.getKeyIDForDevice(context.controllerId.value(), 0, deviceId.value(), key.data(),
                                            context.serverId.c_str(), context.sessionId.c_str());
            keyId = drovex::ConstRecord(key.data(), key.size()).text(0, key.size());
        }
        security.Add("keyId", json::String(std::move(keyId)));
    }
}

// 19-23. Protection, queueing, spares, link speeds, sizes, removal and bridge.
void writeCapabilities(const drovex::ConstRecord& drive, bool ncq, json::ObjectBuilder& properties)
{
    properties.Add("protection", json::String(protectionTypeText(drive)));
    properties.Add("isNCQ", json::Boolean(ncq));
    properties.Add("isCommissionedSpare", json::Boolean(drive.flag(pdinfo::kCommissionedSpare)));
    properties.Add("isEmergencySpare", json::Boolean(drive.flag(pdinfo::kEmergencySpare)));
    // The maximum speed comes from the device's own speed field and the negotiated one from its
    // link field; both use the same decoder, so equal codes give equal texts.
    properties.Add("maxLinkSpeed",
                   json::String(linkSpeedText(static_cast<std::uint16_t>(drive.get(pdinfo::kDeviceSpeed)))));
    properties.Add("negotiatedLinkSpeed",
                   json::String(linkSpeedText(static_cast<std::uint16_t>(drive.get(pdinfo::kLinkSpeed)))));

    // Sizes and block sizes.
    const std::uint16_t userBlockSize = static_cast<std::uint16_t>(drive.get(pdinfo::kUserDataBlockSize));
    const std::uint8_t emulated = static_cast<std::uint8_t>(drive.get(pdinfo::kEmulatedBlockSize));
    const BlockSizes sizes = blockSizes(userBlockSize, emulated);
    const std::uint64_t coerced = drive.get(pdinfo::kCoercedSize);
    utils::formatted_log_t(utils::DEBUG, "nUserDataBlockSize:%1%") % sizes.logical;
    utils::formatted_log_t(utils::DEBUG, "bkPDInfo.coercedSize  :%1%") % coerced;
    utils::formatted_log_t(utils::DEBUG, "bkPDInfo.emulatedBlockSize:%1%") % static_cast<unsigned>(emulated);
    {
        json::ObjectBuilder size = properties.AddObject("size");
        addSize(size, "raw", drive.get(pdinfo::kRawSize), userBlockSize, drive.get(pdinfo::kRawSize));
        // The coerced count is in logical blocks, and one 4096-byte block equals eight of 512:
        // 1,000 such blocks are given as 8,000. For other logical sizes the count is passed on
        // unchanged.
        addSize(size, "coerced", coerced, userBlockSize, sizes.logical == kBlock4K ? coerced * 8 : coerced);
    }
    {
        json::ObjectBuilder emulation = properties.AddObject("emulation");
        emulation.Add("type", json::String(sizes.emulationType));
        emulation.Add("blockSize", json::UInt64(sizes.logical));
    }
    // A stored size of 0 gives 512 whatever the shift is. With size 0 and shift 3, blockSizes
    // would derive a physical size of 4096, and this test keeps that value out of the document.
    properties.Add("physicalBlockSize", json::UInt64(userBlockSize != 0 ? sizes.physical : 512));

    // Removal and bridge.
    properties.Add("isReadyForRemoval", json::Boolean(drive.get(pdinfo::kDisabledForRemoval) != 0));
    // The "bridge" member exists only for drives that report one, so its texts are not read for
    // the others.
    if (drive.get(pdinfo::kBridgePresent) != 0) {
        json::ObjectBuilder bridge = properties.AddObject("bridge");
        const auto text = [&](drovex::TextField field) {
            // bytes can return null for a field, in which case the text is empty and the
            // conversion is not called.
            const std::uint8_t* bytes = drive.bytes(field.offset, field.width);
            return bytes == nullptr
                       ? std::string()
                       : utils::Conversion::U8ArrayToString(bytes, static_cast<std::uint32_t>(field.width));
        };
        bridge.Add("vendor", json::String(text(pdinfo::kBridgeVendor)));
        bridge.Add("product", json::String(text(pdinfo::kBridgeProduct)));
        bridge.Add("revision", json::String(text(pdinfo::kBridgeRevision)));
    }
}

// 24-26. Temperature, SMART and error counters.
void writeStatus(const DriveContext& context, const drovex::ConstRecord& drive,
                 const drovex::ConstRecord& controller, ids::Device deviceId, const std::string& driveUri,
                 json::ObjectBuilder& properties)
{
    json::ObjectBuilder status = properties.AddObject("status");
    bool hasTemperature = true;
    std::uint64_t temperature = 0;
    // There are three cases: the controller supports temperature and the drive record holds it;
    // otherwise it is read by command, but just for a drive in power state 0; for the remaining
    // drives the member is left out, so that no made-up 0 appears. After a failed controller read
    // the flag is clear, so the command path applies.
    if (controller.flag(ctrlinfo::kPdOperationsSupportTemperature)) {
        temperature = drive.get(pdinfo::kTemperature);
    } else if (drive.get(pdinfo::kPowerState) == 0) {
        temperature = readTemperature(context.table, context.controllerId, deviceId, context.serverId,
                                      context.sessionId);
    } else {
        hasTemperature = false;
    }
    if (hasTemperature) {
        status.Add("temperature", support::temperatureObject(static_cast<double>(temperature)));
    }
    if (drive.flag(pdinfo::kSmartSupported)) {
        json::Object smart;
        // SMART data is optional: any result other than success leaves the member out, and the
        // rest of the status is still written.
        if (readSmartInfo(context.table, context.controllerId, deviceId, smart, context.serverId,
                          context.sessionId, driveUri) == http::HTTPCommand::HTTP_SUCCESS_OK) {
            status.Add(JsonConstants::SMART, std::move(smart[JsonConstants::SMART]));
        }
    }
    // The error counters come straight from the drive record and are added whether or not
    // temperature and SMART were available.
    json::ObjectBuilder errors = status.AddObject(JsonConstants::ERROR);
    errors.Add("mediaErrorCount", json::UInt64(drive.get(pdinfo::kMediaErrorCount)));
    errors.Add("otherErrorCount", json::UInt64(drive.get(pdinfo::kOtherErrorCount)));
    errors.Add("isBadBlockTableFull", json::Boolean(drive.get(pdinfo::kBadBlockTableFull) != 0));
    errors.Add("predictiveFailCount", json::UInt64(drive.get(pdinfo::kPredictiveFailCount)));
}

} // namespace

void buildDriveDocument(json::ObjectBuilder& properties, const std::string& driveUri,
                        const DriveContext& shared, ids::Device deviceId, const DriveHealthQuestion& health)
{
    // Declared first because the records below are references obtained from it, and the write
    // functions use them to the end. With a memo in the shared context, drives of one list reuse
    // controller records; without one, this document reads its own.
    MemoOf memo(shared);
    const DriveContext& context = memo.context();
    const std::string deviceText = std::to_string(deviceId.value());

    // 1-3. The controller and drive records; failed reads leave zeros.
    const DriveRecordMemo::Record& controllerRecord = memo->controllerInfo(context);
    const drovex::ConstRecord controller(controllerRecord.bytes.data(), controllerRecord.bytes.size());
    properties.Add("displayId", json::String(deviceText));
    properties.Add(JsonConstants::DEVICE_ID, json::UInt64(deviceId.value()));
    // The drive record is fetched once here and passed on, so all members taken from it describe
    // the same reading.
    const DriveRecordMemo::Record& driveRecord = memo->deviceInfo(context, deviceId);
    const drovex::ConstRecord drive(driveRecord.bytes.data(), driveRecord.bytes.size());
    const std::uint32_t autoConfigOption = autoConfigOptionOf(context, controller);

    writeType(drive, properties);
    writePlace(context, drive, controller, properties);
    writeStates(context, drive, autoConfigOption, properties);

    // 12. NCQ and the temperature source, where the controller record was read.
    const drovex::ConstRecord& second = controller;
    // The status test makes the rule explicit: NCQ is reported only if the controller record was
    // really read and its flag is set.
    const bool ncq = controllerRecord.status == 0 && second.flag(ctrlinfo::kPdOperationsSupportNCQ);

    writeHealth(drive, driveUri, deviceId, context, health, properties);
    writePaths(context, drive, properties);
    writeIdentity(context, drive, deviceId, properties);
    writeSecurity(context, drive, deviceId, properties);
    writeCapabilities(drive, ncq, properties);
    writeStatus(context, drive, second, deviceId, driveUri, properties);
    // 27. Host exposure.
    properties.AddObject("hostExposure").Add("isExposed", json::Boolean(false));
}

// 28. Links.
void buildDriveLinks(json::ObjectBuilder& links, const std::string& uriPrefix, const DriveContext& shared,
                     ids::Device deviceId)
{
    // When the caller's context carries a memo, the drive record read for the document can serve
    // here too; otherwise it is read again for the links.
    MemoOf memo(shared);
    const DriveContext& context = memo.context();
    const DriveRecordMemo::Record& driveRecord = memo->deviceInfo(context, deviceId);
    const drovex::ConstRecord drive(driveRecord.bytes.data(), driveRecord.bytes.size());
    const std::string deviceText = std::to_string(deviceId.value());
    // For server "1", controller 0 and drive 12, base is the prefix plus
    // "/servers/1/controllers/0", and driveBase adds "/physicalDevices/12". Most links hang off
    // base; "operations" belongs to the drive itself and uses driveBase.
    const std::string base = support::joinedText({uriPrefix, "/servers/", context.serverId, "/controllers/",
                                                  std::to_string(context.controllerId.value())});
    const std::string driveBase = support::joinedText({base, "/physicalDevices/", deviceText});
    // No resource lists the connectors or the virtual drives of one drive:
    // the links name the controller's lists, as "driveGroup" does. Only a
    // spare has a spare document.
    links.Add("controllers",
              json::String(support::joinedText({uriPrefix, "/servers/", context.serverId, "/controllers"})));
    links.Add("connectors", json::String(support::joinedText({base, "/connectors"})));
    links.Add("virtualDrives", json::String(support::joinedText({base, "/virtualDrives"})));
    // The enclosure ID comes from the drive record, which is why building links needs a record
    // read at all, together with the spare test below.
    links.Add("enclosure", json::String(support::joinedText(
                               {base, "/enclosures/", std::to_string(drive.get(pdinfo::kEnclDeviceId))})));
    links.Add("driveGroup", json::String(support::joinedText({base, "/driveGroups"})));
    // The spare document is addressed by the drive's own device ID, so no separate spare number
    // has to be looked up.
    if (isHotSpare(drive)) {
        links.Add("spare", json::String(support::joinedText({base, "/spares/", deviceText})));
    }
    links.Add("operations", json::String(support::joinedText({driveBase, "/operations"})));
}

} // namespace model
} // namespace plugins
