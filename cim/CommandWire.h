#pragma once

// The bytes of a controller command record on its way to a host's command
// service and back: the record's 32-byte head, then a body per command kind
// (data block; SCSI 64 + L, SMP 24 + R + S, STP 40 + A + B; DCMD the frame's
// first 28 bytes + N data bytes). Every field is read and written at its
// offset, never by copying structures, so the wire stays the same whatever
// the pointer size.

#include <cstdint>
#include <vector>

namespace ostrel {

// The request bytes of the record at `record` (a drovex::LibCommandParam).
// 0; kNoPassthroughBlock for a pass-through without its block; an unknown
// pass-through code leaves `bytes` empty.
int serialiseCommand(const void* record, std::vector<std::uint8_t>& bytes);

// Return codes after which the answer is copied into the record.
bool copiesBack(std::uint32_t returnCode);

// Copies an answer into the record: the head, then the body as the answer's
// own sizes give it, never more bytes than the request had in each place.
void copyBack(const std::vector<std::uint8_t>& answer, void* record);

} // namespace ostrel
