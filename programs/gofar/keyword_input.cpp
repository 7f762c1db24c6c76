#include "programs/gofar/keyword_input.h"

#include <cmath>
#include <numbers>
#include <sstream>
#include <string_view>

#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics_checks.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/gofar/formula.h"
#include "programs/gofar/pair_setup.h"
#include "programs/gofar/strings.h"

namespace gofar {

namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;
namespace al = klvr_atom_lists;
namespace sf = klvr_structure_files;
namespace su = klvr_string_utilities;

namespace {

std::string where(int line) {
  const Gofar_State& st = state();
  if (line > 0) return " (file " + st.input_file + ", line " + std::to_string(line) + ")";
  return " (file " + st.input_file + ")";
}

// The line of the keyword file that gives the displacements of the atom:
// the U_IJ, B_IJ or BETA line after its ATOM line (the ATOM line when none
// follows), 0 when the file has no such atom.
int displacement_line(std::string_view label) {
  const Gofar_State& st = state();
  int atom = 0;
  for (int32_t l = 1; l <= st.qzf_lines.n_lines; ++l) {
    const std::string text = su::u_case(std::string(rt::trim(rt::adjustl(st.qzf_lines.lines(l)))));
    std::istringstream words(text);
    std::string key, name;
    words >> key >> name;
    if (key == "ATOM") {
      if (atom > 0) break;
      if (name == su::u_case(std::string(label))) atom = l;
    } else if (atom > 0 && (key == "U_IJ" || key == "B_IJ" || key == "BETA")) {
      return l;
    }
  }
  return atom;
}

// A displacement tensor (U11, U22, U33, U12, U13, U23) that is positive
// definite: its leading minors are above zero (in double).
bool positive_definite(const klvr_atom_lists::Tensor6& u) {
  const double u11 = u[0], u22 = u[1], u33 = u[2], u12 = u[3], u13 = u[4], u23 = u[5];
  const double m2 = u11 * u22 - u12 * u12;
  const double m3 = u11 * (u22 * u33 - u23 * u23) - u12 * (u12 * u33 - u23 * u13) + u13 * (u12 * u23 - u22 * u13);
  return u11 > 0.0 && m2 > 0.0 && m3 > 0.0 && std::isfinite(m3);
}

std::string three_digits(int k) { return rt::fmt("(i3.3)", k); }
std::string two_digits(int k) { return rt::fmt("(i2.2)", k); }

// The text after the keyword on the stored line, left-justified, at most
// 140 characters.
std::string text_after_keyword(const std::string& stored, std::size_t key_length) {
  std::string s = rt::adjustl(stored);
  s = s.size() > key_length ? s.substr(key_length) : std::string();
  s = std::string(rt::trim(rt::adjustl(s)));
  return s.substr(0, std::min<std::size_t>(s.size(), 140));
}

// A number keyword whose read failed on a value that is no number (not on
// a line that ends before its values do): the run is refused, the value
// named as the file writes it. The first of the keyword's `count` values
// that does not read as a T.
template <class T>
[[noreturn]] void refuse_unreadable_value(const std::string& key, int line, std::size_t count) {
  const std::string written = text_after_keyword(state().qzf_lines.lines(line), key.size());
  std::vector<std::string> fields;
  int n = 0;
  split_fields(written, " ,", fields, n);
  std::size_t seen = 0;
  for (const std::string& f : fields) {
    if (f.empty()) continue;
    if (++seen > count) break;
    T x{};
    if (rt::list_read(f, rt::InList(&x)) > 0)
      refuse_input({"Error: the value " + f + " of the " + key + " line is not a number" + where(line)});
  }
  refuse_input({"Error: a value of the " + key + " line is not a number" + where(line)});
}

// Reads the values after the keyword: the values the line gives are taken,
// those it leaves out keep their defaults. A value that is no number, or
// one read as NaN, Inf or beyond the real range, is refused at its line.
void read_values(const std::string& rest, const std::string& key, int line, std::vector<float*> targets,
                 const std::vector<float>& defaults) {
  std::vector<float> v = defaults;
  rt::InList in;
  for (float& x : v) in.add(&x);
  const int ios = rt::list_read(rest, in);
  if (ios > 0) refuse_unreadable_value<float>(key, line, targets.size());
  if (!rt::all_finite(in))
    refuse_input({"Error: a value of the " + key + " line is not a finite number" + where(line)});
  for (std::size_t i = 0; i < targets.size(); ++i) *targets[i] = v[i];
}

void set_pdf_grid(Gofar_State& st, int line) {
  PDF_Pattern& p = st.pdf;
  // The count is tested as a real before it becomes an integer: a range
  // of 1e38 has no integer count of points.
  const float count = (p.rmax - p.rmin) / p.rstep + 1.02f;
  if (!(count >= 1.0f)) refuse_input({"Error: the PDF_R line gives no grid point" + where(line)});
  refuse_unless_memory(count < 4.0e18f ? rt::bytes_for({int64_t(count)}, 4 * sizeof(float)) : UINT64_MAX,
                       "The PDF_R grid of " + rt::fmt("(es12.4)", count) + " points", "PDF_R", line);
  if (!(count < 2.0e9f)) refuse_input({"Error: the PDF_R line gives more than 2e9 grid points" + where(line)});
  p.npts = static_cast<int32_t>(count);
  allocate_pdf_pattern(p, p.npts);
  for (int32_t i = 1; i <= p.npts; ++i) p.R(i) = p.rmin + static_cast<float>(i - 1) * p.rstep;
  st.range_rmin = p.rmin;
  st.range_rmax = p.rmax;
  st.pdf_r_line = line;
}

void scan_keywords(Gofar_State& st, Cell_Type& cell, bool& list_atoms) {
  // The cell of the file: each SUPCEL line multiplies it, a later one
  // replacing an earlier.
  const Cell_Type file_cell = cell;
  for (int32_t l = 1; l <= st.qzf_lines.n_lines; ++l) {
    const std::string& stored = st.qzf_lines.lines(l);
    std::string work = rt::adjustl(su::u_case(stored));
    work = work.substr(0, std::min<std::size_t>(work.size(), 140));
    if (work.empty() || work[0] == '!' || work.compare(0, 4, "ATOM") == 0) continue;
    const std::size_t blank = work.find(' ');
    const std::string key = blank == std::string::npos ? std::string() : work.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : work.substr(blank);
    auto text = [&] { return text_after_keyword(stored, key.size()); };
    if (key == "TITLE") {
      st.job_title = text();
    } else if (key == "SUPCEL") {
      // The multipliers given are taken, those left out are 1, and the
      // atoms are listed only on a Y; a line without values is no super-cell.
      int32_t n[3] = {1, 1, 1};
      std::string answer(1, 'N');
      const int ios = rt::list_read(rest, rt::InList(&n[0], &n[1], &n[2], &answer));
      if (ios > 0) refuse_unreadable_value<int32_t>(key, l, 3);
      if (rt::trim(rest).empty()) continue;
      if (n[0] < 1 || n[1] < 1 || n[2] < 1) refuse_input({"Error: a SUPCEL multiplier is below 1" + where(l)});
      if (st.supcel_line > 0) {
        const std::string said = " => The SUPCEL line " + std::to_string(l) + " of file " + st.input_file +
                                 " replaces that of line " + std::to_string(st.supcel_line) +
                                 ": the super-cell is made of the file's cell";
        say(said);
        rt::write_record(st.lun, said);
      }
      st.supcel_line = l;
      for (int i = 0; i < 3; ++i) st.cell_multipliers[static_cast<std::size_t>(i)] = n[i];
      cm::set_crystal_cell(cm::Vec3f(float(n[0]) * file_cell.lengths(1), float(n[1]) * file_cell.lengths(2),
                                     float(n[2]) * file_cell.lengths(3)),
                           file_cell.angles, cell);
      cm::write_crystal_cell(cell, st.lun);
      if (!answer.empty() && answer[0] == 'Y') {
        st.write_generated_atoms = true;
        list_atoms = true;
        rt::list_write(6, rt::OutList(" => The generated atoms will be in powder file"));
      }
    } else if (key == "JOBTYPE") {
      const std::string t = text().substr(0, 8);
      const char c = t.empty() ? ' ' : t[0];
      if (c == 'N' || c == 'n') {
        st.radiation = 1;
        rt::list_write(6, rt::OutList(" => Neutrons Job ...."));
      } else if (c == 'X' || c == 'x') {
        st.radiation = 0;
        rt::list_write(6, rt::OutList(" => X-rays Job ...."));
      } else {
        refuse_input({"", "Don't understand the radiation type" + where(l)});
      }
    } else if (key == "CHEM_FORM") {
      st.formula = text();
      st.formula_line = l;
    } else if (key == "DNS") {
      read_values(rest, key, l, {&st.dns}, {-1.0f});
    } else if (key == "PDFFILE" || key == "PDFGETFILE") {
      st.pdffile = text();
      if (st.pdffile.empty()) st.pdffile = "pdf_pattern.dat";
      if (key == "PDFFILE") {
        st.obs_given = true;
        st.pdfget_format = false;
      } else {
        st.pdfget_format = true;
      }
      rt::write_record(st.lun, " => Observed PDF pattern is in '" + st.pdffile + "' file");
    } else if (key == "PDF_R") {
      read_values(rest, key, l, {&st.pdf.rmin, &st.pdf.rstep, &st.pdf.rmax}, {0.1f, 0.01f, 20.0f});
      if (st.pdf.rstep <= 0.0f) refuse_input({"Error: the PDF_R line needs a positive step" + where(l)});
      // No pair is closer than 0 (a grid from -9999 took a transform of
      // two million points with a large prime factor: hours).
      if (!(st.pdf.rmin >= 0.0f)) refuse_input({"Error: the PDF_R line needs an rmin of 0 or more" + where(l)});
      set_pdf_grid(st, l);
    } else if (key == "SCALE_FACTOR") {
      read_values(rest, key, l, {&st.pdf.scale_factor}, {1.0f});
    } else if (key == "PDF_RANGE") {
      read_values(rest, key, l, {&st.range_rmin, &st.range_rmax}, {0.5f, 20.0f});
    } else if (key == "RCUT") {
      read_values(rest, key, l, {&st.rcut}, {0.0f});
    } else if (key == "SRATIO") {
      read_values(rest, key, l, {&st.sratio}, {1.0f});
    } else if (key == "DAMP") {
      read_values(rest, key, l, {&st.damp}, {0.0f});
    } else if (key == "BROAD") {
      read_values(rest, key, l, {&st.broad}, {0.0f});
    } else if (key == "DELTAS") {
      read_values(rest, key, l, {&st.delta1, &st.delta2}, {0.0f, 0.0f});
    } else if (key == "QMAX") {
      read_values(rest, key, l, {&st.qmax}, {0.0f});
      if (st.qmax > 3.0f) st.use_qmax = true;
    } else if (key == "PAIRFILE") {
      st.pairfile = text();
      if (st.pairfile.empty()) st.pairfile = "pdf_pairs.dat";
      st.write_pairs = true;
      rt::list_write(6, rt::OutList(" => Information on calculated pairs is in '" + st.pairfile + "' file"));
    } else if (key == "MODIF") {
      read_values(rest, key, l, {&st.modif1, &st.modif2, &st.modif3}, {0.95f, 10.0f, 0.0f});
      st.modif = true;
    } else if (key == "DEBUG") {
      st.debug_file = text();
      st.debug = true;
      if (!st.debug_file.empty()) st.debug_unit = 10;
    }
  }
}

}  // namespace

void formula_from_atoms(int32_t g, std::string& formula) {
  const Gofar_State& st = state();
  std::vector<std::string> same;
  std::vector<float> coeff;
  for (int32_t i = 1; i <= st.asym_atoms.n_atoms; ++i) {
    const auto& a = st.asym_atoms.atoms(i);
    const float c = a.occupancy * static_cast<float>(g);
    const std::string sym = a.element_symbol.str();
    std::size_t k = 0;
    while (k < same.size() && same[k] != sym) ++k;
    if (k == same.size()) {
      same.push_back(sym);
      coeff.push_back(0.0f);
    }
    coeff[k] += c;
  }
  formula.clear();
  for (std::size_t k = 0; k < same.size(); ++k)
    formula += std::string(rt::trim(same[k])) + std::string(rt::trim(rt::adjustl(rt::fmt("(f10.3)", coeff[k]))));
  if (formula.size() > 140) formula.resize(140);
}

int32_t replicate_cell_atoms(const std::vector<Cell_Atom>& unit_cell, const std::array<int32_t, 3>& mult,
                             Cell_Atom_List& atoms) {
  atoms.atoms.clear();
  atoms.atoms.reserve(unit_cell.size() * static_cast<std::size_t>(mult[0]) * static_cast<std::size_t>(mult[1]) *
                      static_cast<std::size_t>(mult[2]));
  const float f1 = 1.0f / float(mult[0]), f2 = 1.0f / float(mult[1]), f3 = 1.0f / float(mult[2]);
  for (int32_t i1 = 0; i1 < mult[0]; ++i1)
    for (int32_t i2 = 0; i2 < mult[1]; ++i2)
      for (int32_t i3 = 0; i3 < mult[2]; ++i3)
        for (const Cell_Atom& u : unit_cell) {
          Cell_Atom a = u;
          a.label = u.label + "_" + two_digits(i1) + two_digits(i2) + two_digits(i3);
          a.xyz = Vec3f((u.xyz(1) + float(i1)) * f1, (u.xyz(2) + float(i2)) * f2, (u.xyz(3) + float(i3)) * f3);
          atoms.atoms.push_back(a);
        }
  return atoms.count();
}

namespace {

// The composition of the atoms: every element, in order of first
// appearance, with its atoms in the cell (occupancy times multiplicity).
void atoms_composition(int32_t G, std::vector<std::string>& elements, std::vector<float>& amounts) {
  const Gofar_State& st = state();
  elements.clear();
  amounts.clear();
  for (int32_t i = 1; i <= st.asym_atoms.n_atoms; ++i) {
    const auto& a = st.asym_atoms.atoms(i);
    const std::string e(rt::trim(a.element_symbol.view()));
    std::size_t k = 0;
    while (k < elements.size() && elements[k] != e) ++k;
    if (k == elements.size()) {
      elements.push_back(e);
      amounts.push_back(0.0f);
    }
    amounts[k] += a.occupancy * static_cast<float>(G);
  }
}

// Parses the formula into ELEM and COEF and sets b_avg. The formula must
// name elements only, the atoms' elements and no other, in the atoms'
// proportions (to half a percent of the whole): it sets the mean
// scattering power that every peak is divided by.
void check_formula(int32_t G) {
  Gofar_State& st = state();
  const std::string at = where(st.formula_line);
  const std::string f(rt::trim(st.formula));
  int nm = 0, ns = 0;
  std::string error;
  if (!parse_chemical_formula(st.formula, st.ELEM, st.COEF, nm, ns, error))
    refuse_input({"Error: the formula " + f + " cannot be read: " + error + at});
  if (nm < 1) refuse_input({"Error: the formula " + f + " names no element" + at});
  std::vector<std::string> names;
  std::vector<float> parts;
  for (int i = 0; i < nm; ++i) {
    const std::string e(rt::trim(st.ELEM[static_cast<std::size_t>(i)]));
    std::string sym(2, ' ');
    int32_t z = 0;
    klvr_scattering_tables::elem_symbol_from_label(e, sym, &z);
    if (z < 1 || std::string(rt::trim(sym)) != e)
      refuse_input({"Error: the formula " + f + " names " + e + ", which is no element" + at});
    std::size_t k = 0;
    while (k < names.size() && names[k] != e) ++k;
    if (k == names.size()) {
      names.push_back(e);
      parts.push_back(0.0f);
    }
    parts[k] += st.COEF[static_cast<std::size_t>(i)];
  }
  std::vector<std::string> elements;
  std::vector<float> amounts;
  atoms_composition(G, elements, amounts);
  if (static_cast<int>(elements.size()) != ns)
    refuse_input({"", "Error: There is a discrepancy in the number of different chemical species.",
                  "       I've found " + rt::fmt("(i2)", ns) + " in chemical formula and " +
                      rt::fmt("(i2)", static_cast<int32_t>(elements.size())) + " on the list in the qzf file." + at});
  float S = 0.0f, A = 0.0f;
  for (float c : parts) S += c;
  for (float c : amounts) A += c;
  if (!(S > 0.0f)) refuse_input({"Error: the formula " + f + " gives no amount of any element" + at});
  std::string given, found;
  bool agree = true;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    std::size_t j = 0;
    while (j < names.size() && names[j] != elements[k]) ++j;
    if (j == names.size())
      refuse_input({"Error: the formula " + f + " does not name " + elements[k] + ", an element of the atoms" + at});
    const float a = A > 0.0f ? amounts[k] / A : 0.0f, c = parts[j] / S;
    agree = agree && std::fabs(a - c) <= 0.005f;
    given += " " + elements[k] + rt::fmt("(f5.3)", c);
    found += " " + elements[k] + rt::fmt("(f5.3)", a);
  }
  if (!agree)
    refuse_input({"Error: the formula " + f + " gives the proportions" + given + " where the atoms give" + found + at});
  st.b_avg = 0.0f;
  for (int i = 0; i < nm; ++i)
    st.b_avg += (st.COEF[static_cast<std::size_t>(i)] / S) * GET_B(st.radiation, st.ELEM[static_cast<std::size_t>(i)]);
  if (st.b_avg == 0.0f) refuse_input({"Error: the average scattering power of " + f + " is 0" + at});
}

}  // namespace

void QZF_READ(std::string_view code, std::string_view mode, Cell_Type& cell, Cell_Atom_List& cell_atoms) {
  Gofar_State& st = state();
  cell_atoms.atoms.clear();
  if (st.debug && st.debug_unit == 10)
    rt::open_unit(10, st.debug_file, {rt::OpenStatus::replace, rt::OpenAction::write});
  const float t0 = rt::cpu_time();
  const std::string c(rt::trim(code));
  const std::string m(rt::trim(mode));
  if (m == "CIF") {
    st.input_file = c + ".cif";
    sf::read_structure_file(st.input_file, cell, st.space_group, st.asym_atoms, std::string_view("cif"));
  } else if (m == "QZF") {
    st.input_file = c + ".qzf";
    sf::read_structure_file(st.input_file, cell, st.space_group, st.asym_atoms, std::string_view("qzf"), std::nullopt,
                            nullptr, &st.qzf_lines);
  } else {
    say("");
    say("Don't understand the mode you want");
    rt::stop_program(1);
  }
  // The library's reader reports its failures in its error state; the
  // structure must hold a cell, a group and atoms.
  if (sf::structure_files_error)
    refuse_input({"Error: " + std::string(rt::trim(sf::structure_files_message)) + where(0)});
  if (cell.volume <= 0.0f) refuse_input({"Error: no cell is given" + where(0)});
  if (!cm::cell_is_sound(cell)) {
    int line = 0;
    for (int32_t l = 1; line == 0 && l <= st.qzf_lines.n_lines; ++l)
      if (su::u_case(std::string(rt::trim(rt::adjustl(st.qzf_lines.lines(l))))).rfind("CELL", 0) == 0) line = l;
    refuse_input({"Error:" + cm::unsound_cell_text(cell, where(line))});
  }
  if (st.asym_atoms.n_atoms < 1) refuse_input({"Error: no atom is given" + where(0)});
  if (st.space_group.multiplicity < 1) refuse_input({"Error: no space group is given" + where(0)});
  const int32_t G = st.space_group.multiplicity;

  rt::write_record(st.lun, "    Initial information taken from '" + c + "." + lowercase(m) + "' file");
  cm::write_crystal_cell(cell, st.lun);
  cs::write_spacegroup(st.space_group, st.lun);

  // Displacement parameters as U; an isotropic U gets the off-diagonal
  // terms that make it isotropic in oblique cells too.
  const float ca = std::cos(cell.rangles(1) * std::numbers::pi_v<float> / 180.0f);
  const float cb = std::cos(cell.rangles(2) * std::numbers::pi_v<float> / 180.0f);
  const float cg = std::cos(cell.rangles(3) * std::numbers::pi_v<float> / 180.0f);
  for (int32_t i = 1; i <= st.asym_atoms.n_atoms; ++i) {
    auto& a = st.asym_atoms.atoms(i);
    const std::string th(a.thermal_kind.trimmed());
    if (th == "isotr") {
      if (a.b_iso <= 0.001f) {
        say(" => Warning! Atom " + std::string(a.label.trimmed()) +
            " has a zero or negative Biso -> changed to Biso=0.1");
        a.b_iso = 0.1f;
      }
      const float u = static_cast<float>(double(a.b_iso) * 0.125 / std::numbers::pi / std::numbers::pi);
      a.aniso = {u, u, u, u * cg, u * cb, u * ca};
      a.aniso_kind = "u_ij";
    } else if (th == "aniso") {
      const std::string k(a.aniso_kind.trimmed());
      if (k == "beta") a.aniso = cm::convert_betas_u(a.aniso, cell);
      else if (k == "b_ij")
        a.aniso = cm::convert_b_u(a.aniso);
      // Pair widths come from the tensor: one that is not positive definite
      // has directions of negative mean square displacement.
      if (!positive_definite(a.aniso))
        refuse_input({"Error: the displacement tensor of atom " + std::string(a.label.trimmed()) +
                      " is not positive definite" + where(displacement_line(a.label.trimmed()))});
    }
  }
  // The ATOM line of a keyword file gives the occupancy of the site, 1 for a
  // full one. The atom lists keep it as the site's share of the cell's
  // general positions, which is also what the reader gives a site whose
  // occupancy is left out: the written occupancies are turned into that
  // share, and a share written for a full site is kept as it is.
  if (m == "QZF")
    for (int32_t i = 1; i <= st.asym_atoms.n_atoms; ++i) {
      auto& a = st.asym_atoms.atoms(i);
      const float full = float(a.site_multiplicity) / float(G);
      if (std::fabs(a.occupancy - full) <= 1.0e-4f * full) continue;
      if (a.occupancy > 1.0001f)
        refuse_input({"Error: the occupancy of atom " + std::string(a.label.trimmed()) + " is above 1" +
                      where(displacement_line(a.label.trimmed()))});
      a.occupancy *= full;
    }
  klvr_atom_lists::write_atom_site_list(st.asym_atoms, std::nullopt, st.lun);
  st.cell_multipliers = {1, 1, 1};
  st.supcel_line = 0;

  if (m == "CIF") {
    for (int32_t i = 1; i <= st.asym_atoms.n_atoms; ++i) {
      const auto& a = st.asym_atoms.atoms(i);
      cell_atoms.atoms.push_back({std::string(a.label.trimmed()), a.element_symbol.str(), a.scattering_symbol.str(),
                                  std::string(a.thermal_kind.trimmed()), i, a.coords, a.occupancy, a.aniso});
    }
  } else {
    bool list_atoms = st.write_generated_atoms;
    scan_keywords(st, cell, list_atoms);
    // The corrections act up to rcut, by default over the whole fitting
    // range; without PDF_R or PDF_RANGE that is the default grid's.
    if ((st.broad > 0.0f || st.delta1 > 0.0f || st.delta2 > 0.0f) && st.rcut <= 0.0001f)
      st.rcut = st.range_rmax > 0.0f ? st.range_rmax : 20.0f;
    std::vector<Cell_Atom> images;
    std::vector<Vec3f> orbit(192);
    std::vector<int32_t> ops(192);
    for (int32_t i = 1; i <= st.asym_atoms.n_atoms; ++i) {
      const auto& a = st.asym_atoms.atoms(i);
      const float cocc = site_occupancy(a);
      int32_t mult = 0;
      cs::get_orbit(a.coords, st.space_group, mult, rt::View1<Vec3f>(orbit.data(), 192),
                    rt::View1<int32_t>(ops.data(), 192), false, true);
      const float U[3][3] = {{a.aniso[0], a.aniso[3], a.aniso[4]},
                             {a.aniso[3], a.aniso[1], a.aniso[5]},
                             {a.aniso[4], a.aniso[5], a.aniso[2]}};
      for (int32_t k = 1; k <= mult; ++k) {
        const auto& R =
            st.space_group.operators[static_cast<std::size_t>(ops[static_cast<std::size_t>(k - 1)] - 1)].rotation;
        float RU[3][3] = {}, V[3][3] = {};
        for (int p = 0; p < 3; ++p)
          for (int q = 0; q < 3; ++q)
            for (int r = 0; r < 3; ++r) RU[p][q] += float(R(p + 1, r + 1)) * U[r][q];
        for (int p = 0; p < 3; ++p)
          for (int q = 0; q < 3; ++q)
            for (int r = 0; r < 3; ++r) V[p][q] += RU[p][r] * float(R(q + 1, r + 1));
        images.push_back({std::string(a.label.trimmed()) + "_" + three_digits(k), a.element_symbol.str(),
                          a.scattering_symbol.str(), std::string(a.thermal_kind.trimmed()), i,
                          orbit[static_cast<std::size_t>(k - 1)], cocc,
                          Tensor6{V[0][0], V[1][1], V[2][2], V[0][1], V[0][2], V[1][2]}});
      }
    }
    cs::set_spacegroup("P 1", st.p1_group);
    // The atoms of the super-cell, each with its label, sized before they
    // are made: a super-cell too large is refused at its SUPCEL line.
    const auto& m3 = st.cell_multipliers;
    const float cells = float(m3[0]) * float(m3[1]) * float(m3[2]);
    refuse_unless_memory(rt::bytes_for({int64_t(images.size()), m3[0], m3[1], m3[2]}, sizeof(Cell_Atom) + 32),
                         "The SUPCEL super-cell of " + std::to_string(m3[0]) + " x " + std::to_string(m3[1]) + " x " +
                             std::to_string(m3[2]) + " cells (" +
                             std::string(rt::trim(rt::adjustl(rt::fmt("(es12.4)", cells * float(images.size()))))) +
                             " atoms)",
                         "SUPCEL", st.supcel_line);
    replicate_cell_atoms(images, st.cell_multipliers, cell_atoms);
    if (list_atoms) {
      rt::write_record(st.lun, " => List of atoms positions generated in the super-cell");
      for (const Cell_Atom& a : cell_atoms.atoms) {
        const rt::FixedText<20> lab(a.label);
        const rt::FixedText<4> sfac(a.sfac);
        rt::write_formatted(st.lun, "(a,a,a,2x,3f12.6,7f12.5)",
                            rt::OutList("Atom ", lab.view(), sfac.view(), a.xyz(1), a.xyz(2), a.xyz(3), a.occ, a.uij[0],
                                        a.uij[1], a.uij[2], a.uij[3], a.uij[4], a.uij[5]));
      }
      rt::flush_unit(st.lun);
    }
  }

  if (!rt::trim(st.formula).empty()) {
    say("  => The formula you've entered is: " + std::string(rt::trim(st.formula)));
  } else {
    formula_from_atoms(G, st.formula);
    say("  => The calculated formula is: " + std::string(rt::trim(st.formula)));
  }
  check_formula(G);
  const int nm = static_cast<int>(st.ELEM.size());
  float S = 0.0f;
  for (int i = 0; i < nm; ++i) S += st.COEF[static_cast<std::size_t>(i)];
  if (st.dns < 0.0f) {
    // The atoms of the (super-)cell, each as much as its site is occupied.
    float atoms = 0.0f;
    for (int32_t i = 1; i <= st.asym_atoms.n_atoms; ++i) {
      const auto& a = st.asym_atoms.atoms(i);
      atoms += float(a.site_multiplicity) * site_occupancy(a);
    }
    for (int32_t n : st.cell_multipliers) atoms *= float(n);
    st.rho0 = atoms / cell.volume;
  } else {
    float M = 0.0f;
    for (int i = 0; i < nm; ++i) {
      float w = 0.0f;
      klvr_scattering_tables::elem_atomic_weight(st.ELEM[static_cast<std::size_t>(i)], w);
      M += (st.COEF[static_cast<std::size_t>(i)] / S) * w;
    }
    st.rho0 = 6.0221f * st.dns / (10.0f * M);
  }
  say("  => Number density of the compound is " + rt::fmt("(f9.6)", st.rho0));
  st.npair_types = st.asym_atoms.n_atoms * (st.asym_atoms.n_atoms + 1) / 2;
  if (st.debug) {
    report_cpu_time(" => CPU-time used to read and execute statements in QZF-file: ", rt::cpu_time() - t0);
    if (st.debug_unit == 10) rt::close_unit(10);
  }
}

}  // namespace gofar
