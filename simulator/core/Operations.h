#pragma once

// Background operations on drives and virtual drives: starting, stopping,
// pausing and resuming them, and advancing them on every tick with their
// progress and end events.

#include "simulator/core/CommandTable.h"

#include <cstdint>

namespace drovexsim {

enum class PdOp { Rebuild, Patrol, Clear, Copyback, Erase };
enum class LdOp { Cc, Bgi, Init, Recon, Erase };

Operation& operationOf(Drive& d, PdOp op);
Operation& operationOf(VirtualDrive& v, LdOp op);

// Each answers a library status; events are raised through the context.
std::uint16_t startOperation(Context& ctx, Drive& d, PdOp op);
std::uint16_t stopOperation(Context& ctx, Drive& d, PdOp op);
std::uint16_t pauseOperation(Context& ctx, Drive& d, PdOp op, bool pause);
std::uint16_t startOperation(Context& ctx, VirtualDrive& v, LdOp op);
std::uint16_t stopOperation(Context& ctx, VirtualDrive& v, LdOp op);
std::uint16_t pauseOperation(Context& ctx, VirtualDrive& v, LdOp op, bool pause);

// Patrol read over every configured drive (controller-wide).
constexpr std::uint8_t kPatrolStopped = 0;
constexpr std::uint8_t kPatrolActive = 2;
constexpr std::uint8_t kPatrolPaused = 4;
std::uint16_t startPatrolRead(Context& ctx);
std::uint16_t stopPatrolRead(Context& ctx);
std::uint16_t pausePatrolRead(Context& ctx, bool pause);

// Advances every running operation of the controller by one tick; an
// operation takes opTicks ticks from start to end.
void advanceOperations(Controller& c, EventSink& events, unsigned opTicks);

// The copyback event `code` of a destination raised for its source as well,
// so that the source's cached records follow the copyback it gives.
void raiseForCopybackSource(Context& ctx, const Drive& destination, std::uint32_t code, const char* verb);

// The firmware-state change of a drive with its event (114).
void setDriveState(Context& ctx, Drive& d, std::uint16_t state);
// Recomputes the state of every virtual drive from its member drives.
void refreshVdStates(Context& ctx);
// The state change of a virtual drive with its event (81); nothing when unchanged.
void setVdState(Context& ctx, VirtualDrive& v, std::uint8_t state);

} // namespace drovexsim
