// gnormode's input record, normode_input, and the file <code>.smb it
// writes for normode and reads back: the title, the space group (a symbol
// or generators), the k-vector with the label of its point in the
// Brillouin zone, the kind of vector (BASIR) and the atoms, one ATOM line
// each or, with explicit sublattices, SUBL blocks of At lines.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "programs/front_end_shell/model/front_shell.h"

namespace gnormode {

inline constexpr int max_atoms = 10;

struct Atom_Entry {
  std::string label;  // 4
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Normode_Input {
  std::string title;        // 80
  std::string space_group;  // 80; a text holding "," is generators
  std::array<float, 3> k_vector{};
  std::string zone_label;  // 2, written blank-padded
  int polar = 1;
  int atoms_in_cell = 0;
  int explicit_sublattices = 0;
  int atom_count = 0;
  std::array<Atom_Entry, max_atoms> atoms{};
};

// The record of the running program.
inline Normode_Input normode_input;

// New: the record's values and the shell's code; "Explicit Sublattices"
// keeps its state.
void clear_input(Normode_Input& in, front_end_shell::Shell_State& s);

// The lines of <code>.smb as gnormode writes them, and the file written.
std::vector<std::string> smb_lines(const Normode_Input& in);
std::string write_smb_file(const Normode_Input& in, const std::string& code);

// Reads <path_and_code>.smb into the record (what the file names replaces
// the record's values, the rest stays). error is "File not exists" for a
// missing file; loaded is false then and when there is no current file.
struct Smb_Load {
  bool loaded = false;
  std::string error;
};
Smb_Load load_smb_file(Normode_Input& in, const front_end_shell::Shell_State& s);

// The group name of an atom label: its part before the first "_" (empty
// without one).
std::string sublattice_name(const std::string& label);

}  // namespace gnormode
