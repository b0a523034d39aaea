// Enclosures and the energy pack.
#include "simulator/core/handlers/HandlerSupport.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/EnergyPack.h"

namespace drovexsim {

using namespace drovex;

namespace {

// DCMD mbox[0] = 1 asks for the extended list; the legacy form tells the two
// apart by the buffer: the extended list's first read is 40 bytes, later ones
// its total size, never the plain list's 4616.
std::uint16_t getList(Context& ctx, const Request& req)
{
    bool extended = req.dcmd() ? req.mbox[0] == 1 : req.length != encllist::kSize;
    return answerRecord(req, extended ? buildEnclosureListExt(ctx.ctrl) : buildEnclosureList(ctx.ctrl));
}

std::uint16_t getEnclosureStatus(Context& ctx, const Request& req)
{
    // Only the enclosure id in parameter bytes 0-1 is checked here; the answer itself comes from
    // answerBlobOrZeros. The handler serves both the plain and the extended status command.
    if (ctx.ctrl.findEnclosure(req.paramView().u16(0)) == nullptr) {
        return kStatusNotFound;
    }
    return answerBlobOrZeros(ctx, req);
}

// The energy pack handlers below ask this first, so without a pack they answer kStatusNotFound
// whatever the request holds.
bool packPresent(const Context& ctx)
{
    return ctx.ctrl.energyPack.present;
}

std::uint16_t bbuStatus(Context& ctx, const Request& req)
{
    return packPresent(ctx) ? answerRecord(req, buildBbuStatus(ctx.ctrl)) : kStatusNotFound;
}

std::uint16_t bbuCapacity(Context& ctx, const Request& req)
{
    return packPresent(ctx) ? answerRecord(req, buildBbuCapacity(ctx.ctrl)) : kStatusNotFound;
}

std::uint16_t bbuDesign(Context& ctx, const Request& req)
{
    return packPresent(ctx) ? answerRecord(req, buildBbuDesignInfo(ctx.ctrl)) : kStatusNotFound;
}

std::uint16_t bbuGetProperties(Context& ctx, const Request& req)
{
    return packPresent(ctx) ? answerRecord(req, buildBbuProperties(ctx.ctrl)) : kStatusNotFound;
}

std::uint16_t startLearn(Context& ctx)
{
    if (!packPresent(ctx)) {
        return kStatusNotFound;
    }
    // A second start is refused, so it cannot reset a cycle that is still running.
    if (ctx.ctrl.energyPack.learn.active) {
        return kStatusAlreadyInProgress;
    }
    // A fresh Operation drops whatever an earlier cycle left in its fields. active has to be set
    // afterwards, or the assignment would overwrite it.
    ctx.ctrl.energyPack.learn = Operation();
    ctx.ctrl.energyPack.learn.active = true;
    EventSpec spec = controllerEvent(151, "Energy pack learn cycle started");
    // Replaces the locale that controllerEvent filled in, so that the event is filed under the
    // energy pack.
    spec.locale = kLocaleEnergyPack;
    ctx.raise(spec);
    return kStatusOk;
}

std::uint16_t learn(Context& ctx, const Request&)
{
    return startLearn(ctx);
}

std::uint16_t setProperties(Context& ctx, const Request& req)
{
    if (!packPresent(ctx)) {
        return kStatusNotFound;
    }
    if (!hasInput(req, bbuproperties::kSize)) {
        return kStatusInvalidParameter;
    }
    ConstRecord in = req.in();
    // The delay may be 0 to 168 hours, which is seven days, and the mode 0 to 2. Either one out of
    // range refuses the whole record, and the stored properties stay as they were.
    if (in.get(bbuproperties::kLearnDelayHours) > 168 || in.get(bbuproperties::kLearnMode) > 2) {
        return kStatusInvalidParameter;
    }
    // Keeps the record byte for byte, including the fields not tested above; input beyond kSize is
    // dropped.
    ctx.ctrl.energyPack.properties.assign(in.data(), in.data() + bbuproperties::kSize);
    EventSpec spec = controllerEvent(306, "Energy pack properties changed");
    spec.locale = kLocaleEnergyPack;
    ctx.raise(spec);
    return kStatusOk;
}

// Legacy 5/5: without data a learn cycle, with 32 bytes the properties.
std::uint16_t setPropertiesOrLearn(Context& ctx, const Request& req)
{
    // The length alone decides. Any length other than 0 goes to setProperties, which refuses it if
    // the data is too short for the record.
    return req.length == 0 ? startLearn(ctx) : setProperties(ctx, req);
}

std::uint16_t sleep(Context& ctx, const Request&)
{
    // Accepted when a pack is present, but nothing in the model changes and no event is raised.
    return packPresent(ctx) ? kStatusOk : kStatusNotFound;
}

} // namespace

const std::vector<Command>& enclosureCommands()
{
    // startBBULearn has no legacy form of its own, because the legacy learn request shares its
    // command with the properties and is told apart in setPropertiesOrLearn.
    static const std::vector<Command> commands = {
        {"getEnclosureList", dcmd::kEnclGetList, legacyOf(legacy::kEnclosureList), getList},
        {"getEnclosureStatus", 0, legacyOf(legacy::kEnclosureStatus), getEnclosureStatus},
        {"getEnclosureStatusExt", 0, legacyOf(legacy::kEnclosureStatusExt), getEnclosureStatus},
        {"getBBUStatus", dcmd::kBbuGetStatus, legacyOf(legacy::kBbuStatus), bbuStatus},
        {"getBBUCapacity", dcmd::kBbuGetCapacity, legacyOf(legacy::kBbuCapacity), bbuCapacity},
        {"getBBUDesignInfo", dcmd::kBbuGetDesignInfo, legacyOf(legacy::kBbuDesignInfo), bbuDesign},
        {"getBBUProperties", dcmd::kBbuGetProperties, legacyOf(legacy::kBbuGetProperties), bbuGetProperties},
        {"startBBULearn", dcmd::kBbuLearn, kNoLegacy, learn},
        {"setBBUProperties", dcmd::kBbuSetProperties, legacyOf(legacy::kBbuSetPropertiesOrLearn),
         setPropertiesOrLearn},
        {"setBBUSleep", dcmd::kBbuSleep, legacyOf(legacy::kBbuSleep), sleep},
    };
    return commands;
}

} // namespace drovexsim
