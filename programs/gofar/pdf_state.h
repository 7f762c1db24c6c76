// The state of one gofar run: the G(r) pattern, the per-kind arrays of the
// atom pairs, the calculation parameters of the keyword file and the names
// of the files. One instance lives for the whole process; every routine of
// the program reads and writes it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"

namespace gofar {

using klvr_atom_lists::Atom_Site_List_Type;
using klvr_crystal_metrics::Cell_Type;
using klvr_crystal_metrics::Tensor6;
using klvr_crystal_metrics::Vec3f;
using klvr_crystallographic_symmetry::Spg_Type;
using klvr_structure_files::File_Lines_Type;

// One G(r) curve on a regular r grid.
struct PDF_Pattern {
  std::string title;
  int32_t npts = 0;
  float rmin = 0.0f;
  float rmax = 0.0f;
  float rstep = 0.0f;
  float ymin = 0.0f;
  float ymax = 0.0f;
  float scale_factor = 1.0f;
  float ysum = 0.0f;
  rt::Array1<float> R, Y, YCALC, SIGMA;
};

// The distinct distances of one pair kind.
struct PDF_Pair_Kind {
  int32_t nd = 0;
  int32_t kind = 0;  // 0 until a pair of this kind is met
  rt::Array1<int32_t> MULT;
  rt::Array1<float> DIST;
  rt::Array1<float> FWHM;
};

// The pair kinds and the box of lattice translations the recalculations read.
struct PDF_Pairs {
  int32_t nkind = 0;
  rt::Array1<float> NA, NB, NC;
  rt::Array1<PDF_Pair_Kind> PAIRS;
};

// One atom of the super-cell. It carries the number of the asymmetric atom
// it stands for, and its label is never cut.
struct Cell_Atom {
  std::string label;
  std::string chem;    // chemical symbol
  std::string sfac;    // scattering-factor symbol
  std::string thtype;  // "isotr" or "aniso"
  int32_t asym = 0;    // number of its atom in asym_atoms
  Vec3f xyz;           // fractional coordinates in the (super-)cell
  float occ = 0.0f;
  Tensor6 uij{};  // U11 U22 U33 U12 U13 U23 in the unit cell's axes
};

struct Cell_Atom_List {
  std::vector<Cell_Atom> atoms;
  int32_t count() const { return static_cast<int32_t>(atoms.size()); }
};

// The module state. Call reset_state() to start again (tests do).
struct Gofar_State {
  PDF_Pattern pdf;
  // Per pair kind and per asymmetric atom.
  std::vector<std::string> LABEL;  // npair_types
  rt::Array2<int32_t> PAIR_IND;    // nat x nat
  rt::Array2<float> B;             // npair_types x 2
  rt::Array1<float> AMP;           // npair_types
  rt::Array2<float> U;             // 6 x npair_types
  rt::Array2<int32_t> PAIR_IJ;     // N x N, entries i <= j
  std::vector<char> RECALC;        // npair_types: kind to be recalculated
  int32_t radiation = 0;           // 1 neutrons, 0 X-rays
  int32_t npair_types = 0;
  int32_t debug_unit = 6;
  float dns = -1.0f;
  float rho0 = 0.0f;
  float b_avg = 0.0f;
  float qmax = 0.0f;
  float delta1 = 0.0f;
  float delta2 = 0.0f;
  float rcut = 0.0f;
  float sratio = 1.0f;
  float broad = 0.0f;
  float damp = 0.0f;
  float modif1 = 0.95f, modif2 = 10.0f, modif3 = 0.0f;
  bool obs_given = false;
  bool write_pairs = false;
  bool modif = false;
  bool use_qmax = false;
  bool debug = false;
  bool pdfget_format = true;
  std::string job_title;
  std::string pdffile;
  std::string pairfile;
  std::string debug_file;
  std::string formula;
  int32_t formula_line = 0;  // the CHEM_FORM line, 0 when none
  int32_t lun = 1;
  Atom_Site_List_Type asym_atoms;
  File_Lines_Type qzf_lines;
  // Of the keyword input.
  Spg_Type space_group;
  Spg_Type p1_group;
  std::array<int32_t, 3> cell_multipliers{1, 1, 1};
  // The lines of the SUPCEL and PDF_R in effect (the last taken), 0 when
  // none.
  int32_t supcel_line = 0;
  int32_t pdf_r_line = 0;
  bool write_generated_atoms = false;
  float range_rmin = 0.0f;
  float range_rmax = 0.0f;
  std::vector<std::string> ELEM;
  std::vector<float> COEF;
  // The name of the keyword file, for the messages on bad input.
  std::string input_file;
};

Gofar_State& state();
void reset_state();

// Four arrays of n zeros (n = npts of the pattern when absent); n < 1 writes
// a message and leaves the arrays.
void allocate_pdf_pattern(PDF_Pattern& pattern, std::optional<int32_t> n = std::nullopt);

// Factor and unit text of a processor time: seconds below 59.5 s, hours
// from 3600.5 s, minutes between.
void time_units(float seconds, float& factor, std::string& text);

// One free-form console line: the text, the time in its unit, the unit.
void report_cpu_time(std::string_view text, float seconds);

// Ends the program on input that cannot be used: the message lines on the
// console, the outputs of the run removed, a non-zero exit status.
[[noreturn]] void refuse_input(const std::vector<std::string>& lines);

// Refuses the run (as refuse_input) when bytes exceed the memory the
// process can have: the message names what asks for it and its line of
// the keyword file (line when above 0, else the first line whose first
// word is the keyword; the file alone when there is none).
void refuse_unless_memory(std::uint64_t bytes, const std::string& what, std::string_view keyword = {},
                          int32_t line = 0);

// Console output (unit 6), one record.
void say(std::string_view text);

}  // namespace gofar
