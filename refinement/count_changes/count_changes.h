// Changes of the number of patterns and phases that the refinement state
// holds, slot by slot, for the control-file editor and for any caller that
// edits a model in memory.
//
// No operation changes NPATT (run_dimensions.npatt) or Nph
// (run_control.nph): after a copy the new pattern or phase stands in slot
// count + 1 and the caller raises the count; after a deletion the caller
// lowers it. Each operation returns true on success; a refused or failed
// operation writes one message line (window_message_writer) and leaves the
// state as it found it.
#pragma once

namespace tessaro {

// The dynamic pattern arrays (the 30 column arrays of the reflection and
// point blocks, WGHT and Code_ph) lose column k: columns behind it move
// down by one. Needs NPATT of 2 or more. Y keeps at least two columns.
bool decrease_patterns(int k);
// The dynamic pattern arrays get column NPATT + 1 (undefined contents;
// Y keeps at least two columns). Refused at NPATT 50.
bool increase_patterns();

// Pattern `source` into slot NPATT + 1: every per-pattern field of the
// state and the source's column of every dynamic pattern array.
bool copy_pattern(int source);
// Pattern ip out: the slots of patterns ip + 1 .. NPATT move down by one
// in every per-pattern field, and the dynamic arrays lose column ip.
bool delete_pattern(int ip);

// Phase `source` into slot Nph + 1, and its atoms into the atom slots
// behind the last atom of all phases.
bool copy_phase(int source);
// Phase iph out: later phases move down by one phase slot, their atoms by
// Nat(iph) atom slots.
bool delete_phase(int iph);

}  // namespace tessaro
