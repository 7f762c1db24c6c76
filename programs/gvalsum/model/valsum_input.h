// gvalsum's input record, the texts of its dialog, and its files: the qzf
// keyword file it writes for valsum and reads back (the structure through
// the library's structure reader, the instructions by gvalsum's own
// keywords), and the import of a CIF file as <code>_qzf.qzf.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "programs/front_end_shell/model/front_shell.h"

namespace gvalsum {

inline constexpr int max_atoms = 450000;
inline constexpr int max_bv_parameters = 1024;

struct Valsum_Input {
  std::string title;           // 80
  std::string space_group;     // 80
  std::string cell_text;       // 130
  std::string dmax_text;       // 130
  std::string tolerance_text;  // 130
  std::string map_text;        // 130
  int distances = 0;
  int restraints = 0;
  int bv_map = 0;
  std::vector<std::string> atom_texts;  // 130 each; their number is the atom count
  std::vector<std::string> bv_texts;    // 80 each; the parameter count
  // The lines of the loaded file that the dialog neither shows nor writes
  // (the user's comments, valsum's VDIST, another program's keywords),
  // written back as they were, in their order, after the instructions; New
  // and Open start without them.
  std::vector<std::string> kept_lines;
};

// The record of the running program.
inline Valsum_Input valsum_input;

// New: the record's texts and counts and the shell's code; the map box
// keeps its state.
void clear_input(Valsum_Input& in, front_end_shell::Shell_State& s);

// The lines of <code>.qzf as gvalsum writes them.
std::vector<std::string> qzf_lines(const Valsum_Input& in);
// Writes <code>.qzf; empty on success, else the message.
std::string write_qzf_file(const Valsum_Input& in, const std::string& code);

// Reads <code>.qzf (the existence test on <path_and_code>.qzf) into the
// record. loaded is false when nothing was looked at (no code) or the file
// is missing; errors holds the messages in the order the boxes show them.
// The atom list is resized to the atoms the structure reader found, even
// after an error.
struct Load_Outcome {
  bool tried = false;   // a code was set
  bool loaded = false;  // the file existed and was read
  std::vector<std::string> errors;
};
Load_Outcome load_qzf_file(Valsum_Input& in, const front_end_shell::Shell_State& s);
// The keyword scan alone over the lines of a file, the i-th ATOM and BVPA
// lines to the i-th entries (the counts given by the caller).
void scan_qzf_keywords(const std::vector<std::string>& lines, Valsum_Input& in);
// Whether a line of a loaded file is kept as it was: neither blank nor one
// of the comment lines gvalsum writes itself (the user's comments are
// kept), nor a line of the structure the dialog shows (TITL, CELL,
// SPGR, ATOM and the anisotropic line after an atom), nor one that valsum
// takes as an instruction the dialog holds (BVPAR, DMAX, TOL, DISTAN,
// RESTR, MAP, tested as valsum tests them: upper case, leading blanks
// removed).
bool kept_line(std::string_view line);

// Import of a CIF file chosen as name (in the current directory): the code
// from the name; the structure read; <code>_qzf.qzf written and the code
// changed to <code>_qzf. Empty on success, else the message (the code of
// the CIF file then stays set).
std::string import_cif_file(const std::string& name, front_end_shell::Shell_State& s);

}  // namespace gvalsum
