// The input of an outside structure-drawing program for one phase, in its
// two dialects: explicit operators and centring duplications (Jvi = 1), or
// drawing parameters and element-labelled atoms (Jvi = 2).
#include <string>
#include <string_view>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {
namespace {

// Writes one phase as plain text records: title, cell, symmetry and atoms, in a form chosen by
// Jvi. Lattice data come from a symmetry library call that leaves its results in shared variables,
// so that call has to precede both branches. The first form spells out the operators and adds
// duplication lines for the inversion and the centring; the second gives only the group symbol and
// splits each atom label into element and number. Any other Jvi leaves the opened file without
// records.
constexpr int sch_unit = 18;

void put(const std::string& r) { rt::write_record(sch_unit, r); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Thirty characters, three fields of ten. The leading blanks of each field separate the numbers,
// so callers need not add one.
std::string xyz(int a) {
  return rt::fmt("(3f10.5)", atom_parameters.value(a, 1), atom_parameters.value(a, 2), atom_parameters.value(a, 3));
}

// The inversion line comes before the test on count, so a primitive centrosymmetric group still
// gets it. Codes 2 to 4 write one face translation each and code 7 writes all three.
void duplications(int p, int lattice, int count) {
  constexpr const char* a_text = "X, 1/2+Y, 1/2+Z    ";
  constexpr const char* b_text = "1/2+X, Y, 1/2+Z    ";
  constexpr const char* c_text = "1/2+X, 1/2+Y, Z    ";
  if (phase_control.cen(p) == 2) put("DUPL  1-X,1-Y,1-Z");
  if (count == 1) return;
  switch (lattice) {
    case 2: put(std::string("DUPL ") + a_text); break;
    case 3: put(std::string("DUPL ") + b_text); break;
    case 4: put(std::string("DUPL ") + c_text); break;
    case 5: put("DUPL 1/2+X, 1/2+Y, 1/2+Z"); break;
    case 6:
      put("DUPL 1/3+X, 2/3+Y, 2/3+Z");
      put("DUPL 2/3+X, 1/3+Y, 1/3+Z");
      break;
    case 7:
      put(std::string("DUPL ") + a_text);
      put(std::string("DUPL ") + b_text);
      put(std::string("DUPL ") + c_text);
      break;
    default: break;
  }
}

// Element part and rest of an atom label (at most four characters used).
void split_label(std::string label, std::string& element, std::string& rest) {
  if (is_digit(label[1])) {
    element = label.substr(0, 1);
    rest = label.substr(1, 3);
    return;
  }
  if (!is_digit(label[2])) {
    label[2] = ' ';
    label[3] = '1';
  }
  element = label.substr(0, 2);
  rest = label.substr(2, 2);
}

}  // namespace

void write_drawing_file(int p) {
  using namespace phase_files;
  if (!open_or_stop(15, 1, p)) return;
  const int jvi = phase_control.jvi(p);
  int before = 0;
  // Atoms of all phases share one numbering, so the earlier phases' counts give the offset of this
  // one.
  for (int q = 1; q < p; ++q) before += phase_control.nat(q);
  const int nat = phase_control.nat(p);
  const std::string name(phase_texts.name(p).view().substr(0, 70));
  const std::string symbol(phase_state.sg_symbol(p).view());
  klvr_crystallographic_symmetry::latsym(symbol);
  const int lattice = klvr_crystallographic_symmetry::current_lattice_code;
  const int count = klvr_crystallographic_symmetry::current_lattice_count;
  if (jvi == 1) {
    put("TITL " + name);
    put("Remark: " + symbol);
    put("CELL " + cell_6f10(p, 1));
    // The atoms are one transfer: a phase without atoms leaves one empty record.
    if (nat == 0) put("");
    for (int a = before + 1; a <= before + nat; ++a)
      put("ATOM " + std::string(atom_texts.label[a - 1].view()) + " " + xyz(a));
    const auto& group = phase_space_groups(p);
    for (int i = 1; i <= phase_control.nsym(p); ++i) {
      const auto& op = group.operators[static_cast<std::size_t>(i - 1)];
      std::string r = "SYMM ";
      // All three rows go on one record: 24 characters each, 77 with the keyword.
      for (int row = 1; row <= 3; ++row)
        r += rt::fmt("(f12.6,3i4)", op.translation(row), op.rotation(row, 1), op.rotation(row, 2), op.rotation(row, 3));
      put(r);
    }
    duplications(p, lattice, count);
    put("BOX    0.05  0.05  0.05");
    put("ADD");
    put("END");
  } else if (jvi == 2) {
    // The title ends with the lattice letter of the group's symbol.
    put("TITL " + name + "   " + klvr_crystallographic_symmetry::current_lattice_letter.substr(0, 1));
    put("CELL " + cell_6f10(p, 1));
    put("SPGR " + symbol);
    for (const char* r :
         {"FORM 4", "VIEW 1 0 0", "XYZR  -0.2 1.2 -0.2 1.2 -0.20 1.20", "OCTA 90 10 2.1 0.1", "TETR 109 10 1.7 0.36",
          "SHAD -1 ", "BZRR 3.25 !Put here the correct information", "PARA 1 1 1 1 1 1 1 3.3", "END"})
      put(r);
    for (int a = before + 1; a <= before + nat; ++a) {
      std::string element, rest;
      split_label(std::string(atom_texts.label[a - 1].view()), element, rest);
      put(element + " " + rest + xyz(a));
    }
  }
  rt::close_unit(sch_unit);
}

}  // namespace tessaro
