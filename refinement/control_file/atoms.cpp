// The atom list of a phase: the dispatch by phase type, the nuclear atom
// entries with their betas, the plausibility warnings shared by every list
// and the cell-transformation lines that close each list.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/refinable_families.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {
// Slots as used below: 1 to 3 coordinates, 4 Biso, 5 occupation, 13 to 18 betas, 19 onwards
// form-factor parameters.
float& val(int a, int s) { return atom_parameters.value(a, s); }
float& cod(int a, int s) { return atom_parameters.code(a, s); }

// Values of n consecutive slots from s of atom a (or their codewords), read
// from one line with a mask of n reals.
bool read_slots(int a, int s, int n, bool codes) {
  // The buffer limits n to 16. The slots are assigned only after the whole line has been read, so
  // a bad line leaves them unchanged.
  float v[16] = {};
  rt::InList items;
  for (int k = 0; k < n; ++k) items.add(&v[k]);
  if (!read_fields(std::string(static_cast<std::size_t>(n), 'f'), items)) return false;
  for (int k = 0; k < n; ++k) (codes ? cod(a, s + k) : val(a, s + k)) = v[k];
  return true;
}

// The warning comes between the two lines, so it is given even when the codeword line then fails.
bool read_betas(int a) {
  if (!read_slots(a, slots::atom_beta11, 6, false)) return false;
  warn_atom_betas(a);
  return read_slots(a, slots::atom_beta11, 6, true);
}

// The beta line of atom a (with tail after the values) and its codes.
void write_betas(int unit, int a, std::string_view tail = {}) {
  // Five columns of 9 and a last one of 10, the same for both lines, so each codeword stands below
  // its beta. The tail goes on the value line only.
  Pcr_Line v, c;
  v.blanks(4);
  c.blanks(4);
  for (int s = 13; s <= 17; ++s) {
    v.f(9, 5, val(a, s));
    c.f(9, 2, cod(a, s));
  }
  v.f(10, 5, val(a, 18)).text(tail);
  c.f(10, 2, cod(a, 18));
  write_pcr_record(unit, v.str());
  write_pcr_record(unit, c.str());
}

bool profile_matching(int p) {
  const int j = std::abs(phase_control.jbt(p));
  return j == 2 || j == 3;
}

// The anisotropy level a run's numbering would give the phase, so that a
// file read and written without a run keeps its beta header line.
void note_aniso_level(int p) {
  if (profile_matching(p)) return;  // the numbering leaves these phases alone
  int& level = phase_control.atom_lines(p);
  // Rigid-body phases get level 1 whatever their atoms hold.
  if (std::abs(phase_control.jbt(p)) == 4) {
    level = 1;
    return;
  }
  const int base = atoms_before(p);
  for (int a = base + 1; a <= base + phase_control.nat(p) && a <= limits::nats; ++a) {
    // The level builds on the value already stored for the phase and on each atom's N_t; a nonzero
    // value in slots 9 to 11 lifts it to at least 2. write_nuclear_atoms prints the beta heading
    // when the level is not 0.
    level = raised_aniso_level(level, atom_texts.n_t[a - 1]);
    for (int s = 9; s <= 11; ++s)
      if (std::fabs(val(a, s)) >= 1.0e-9f) level = std::max(level, 2);
  }
}

// Each atom takes its value line and its codeword line, then what N_t asks for: a beta pair for 2,
// form-factor lines for 4, -4, 5 and -5, and after those a beta pair for 5 only. Any failure ends
// the list at that atom, with the earlier ones stored.
void read_nuclear_atoms(int p, int n) {
  // All phases share the atom arrays. With 12 atoms in earlier phases, the first atom here is a =
  // 13, at index 12 of the text arrays.
  const int base = atoms_before(p);
  for (int i = 1; i <= n; ++i) {
    const int a = base + i;
    std::string label = rt::ftext(6), typ = rt::ftext(4);
    float v[5] = {};
    std::int32_t in = 0, fin = 0, nt = 0, spc = 0;
    if (!read_fields("64fffffiiii", rt::InList(&label, &typ, &v[0], &v[1], &v[2], &v[3], &v[4], &in, &fin, &nt, &spc)))
      return;
    // Tested after the line is read, so the message can name it, and before anything is stored, so
    // no index passes the end of the arrays.
    if (a > limits::nats) {
      reader_error_at_line(100, " Too many atoms: all phases together hold at most " + rt::fmt("(i0)", limits::nats),
                           su::findfmt_line_count);
      return;
    }
    atom_texts.label[a - 1] = label;
    atom_texts.typ[a - 1] = typ;
    for (int s = 1; s <= 5; ++s) val(a, s) = v[s - 1];
    atom_state.in[a - 1] = in;
    atom_state.fin[a - 1] = fin;
    atom_texts.n_t[a - 1] = nt;
    atom_state.spc[a - 1] = spc;
    // pcr_line still holds the atom's value line here; the next read replaces it.
    store_atom_comment(a, pcr_line);
    // These checks read the stored slots and name the atom by its stored label, so they must
    // follow the assignments above.
    if (!coordinates_placeable(p, a, su::findfmt_line_count) || !biso_and_occupancy_listable(a, su::findfmt_line_count))
      return;
    // The atom listing shows In, Fin and Spc in I5.
    const std::string name(rt::trim(label));
    if (!listed_integer_fits(in, 5, "In of atom " + name, su::findfmt_line_count) ||
        !listed_integer_fits(fin, 5, "Fin of atom " + name, su::findfmt_line_count) ||
        !listed_integer_fits(spc, 5, "Spc of atom " + name, su::findfmt_line_count))
      return;
    warn_atom_values(p, a);
    if (!read_slots(a, 1, 5, true)) return;
    if (nt == 2 && !read_betas(a)) return;
    if (std::abs(nt) == 4 || std::abs(nt) == 5) {
      read_atom_form_factor_lines(p, a);
      // The form-factor reader reports failure only through this status.
      if (su::findfmt_status != 0) return;
      if (nt == 5 && !read_betas(a)) return;
    }
    // The codeword lines had to be read to keep the place in the file, but in a profile-matching
    // phase no atom parameter may keep a codeword.
    if (profile_matching(p))
      for (int s = 1; s <= limits::nat_p; ++s) cod(a, s) = 0.0f;
  }
}

void write_nuclear_atoms(int unit, int p) {
  write_pcr_record(unit, "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes");
  if (phase_control.atom_lines(p) != 0)
    write_pcr_record(unit, "!    beta11   beta22   beta33   beta12   beta13   beta23  /Codes");
  const int base = atoms_before(p);
  // Clipped so that the loop stays inside the shared arrays.
  const int n = std::min(phase_control.nat(p), limits::nats - base);
  for (int a = base + 1; a <= base + n; ++a) {
    Pcr_Line l, c;
    l.text(atom_texts.label[a - 1].view()).blanks(1).text(atom_texts.typ[a - 1].view()).blanks(2);
    // Undoes divide_layer_coordinates, so the file shows the coordinate as it was read: a stored
    // 0.25 with a layer axis of 40 is written as 10.
    for (int s = 1; s <= 3; ++s) l.f(9, 5, val(a, s) * layer_factor(p, s));
    l.f(9, 5, val(a, 4)).f(10, 5, val(a, 5));
    l.i(4, atom_state.in[a - 1]).i(4, atom_state.fin[a - 1]).i(4, atom_texts.n_t[a - 1]).i(5, atom_state.spc[a - 1]);
    l.blanks(2).text(rt::trim(atom_state.atom_comment[a - 1].view()));
    // 13 is the width before the first coordinate: label 6, blank 1, type 4, blanks 2. Each
    // codeword thus stands below its value.
    c.blanks(13);
    for (int s = 1; s <= 4; ++s) c.f(9, 2, cod(a, s));
    c.f(10, 2, cod(a, 5));
    write_pcr_record(unit, l.str());
    write_pcr_record(unit, c.str());
    const int nt = atom_texts.n_t[a - 1];
    // The reader takes a beta line for N_t 2 only (5 after the form
    // factors): write exactly what it takes back.
    if (nt == 2) write_betas(unit, a);
    // The betas of N_t 5 follow the form-factor lines, the order in which read_nuclear_atoms takes
    // them.
    if (std::abs(nt) == 4 || std::abs(nt) == 5) {
      write_atom_form_factor_lines(unit, p, a);
      if (nt == 5) write_betas(unit, a, " <- Betas 11,22,33,12,13,21");
    }
  }
}

void reset_cell_transform(int p) {
  auto& m = atom_state.cell_transform(p);
  // A unit matrix with a zero fourth column, the origin shift: the cell is left as it is.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = (i == j) ? 1.0f : 0.0f;
}

// Three lines, each a matrix row followed by the origin component. Rows are stored as they are
// read, so a failure in the second line leaves the first one changed.
void read_cell_transform(int p) {
  auto& m = atom_state.cell_transform(p);
  for (int i = 0; i < 3; ++i) {
    float v[4] = {};
    if (!read_fields("ffff", rt::InList(&v[0], &v[1], &v[2], &v[3]))) return;
    for (int j = 0; j < 4; ++j) m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = v[j];
  }
}

void write_cell_transform(int unit, int p) {
  // The sign of jdi changes only the heading; the numbers are written as stored under either
  // convention.
  const int jdi = phase_control.jdi(p);
  write_pcr_record(unit, "! Multiple Cell Transformation (origin in old cell)");
  write_pcr_record(unit, jdi == 2 ? "! IT convention : (a',b',c') = (a, b, c) . M "
                                  : "! Transpose of IT convention : (a',b',c')t = M . (a, b, c)t  ");
  const auto& m = atom_state.cell_transform(p);
  for (const auto& row : m) {
    Pcr_Line l;
    l.f(6, 1, row[0]).f(6, 1, row[1]).f(6, 1, row[2]).f(9, 4, row[3]);
    write_pcr_record(unit, l.str());
  }
}

// Whether the reading loop reads an atom list for phase p.
bool list_is_read(int p) {
  // Reader and writer both ask this function, which keeps them in step. Type 3 has no list, type 2
  // has one only when it has atoms, and other types count as having one even with no atoms, since
  // modes or a cell transformation may follow.
  const int j = std::abs(phase_control.jbt(p));
  if (j == 3) return false;
  return !(j == 2 && phase_control.nat(p) == 0);
}

}  // namespace

void store_atom_comment(int a, std::string_view line) {
  // The comment is stored with its # sign, so once written back it is found again at the next
  // reading.
  const std::size_t k = line.find('#');
  if (k == std::string_view::npos) return;
  atom_state.atom_comment[a - 1] = line.substr(k);
}

void atom_warning(std::string_view text, std::string_view label, std::string_view ending) {
  // The label is brought to six characters and the whole message cut to 80 before trailing blanks
  // are dropped.
  std::string buffer = std::string(text) + rt::ftext(6, label) + std::string(ending);
  window_message_writer(rt::trim(rt::ftext(80, buffer)));
}

bool coordinates_placeable(int p, int a, int line) {
  // In a layer phase the coordinate along the layer axis may be a length rather than a fraction,
  // as divide_layer_coordinates shows, so the limit in cells is not applied.
  if (phase_state.layer_axis(p) != 0) return true;
  for (int s = 1; s <= 3; ++s) {
    if (std::fabs(val(a, s)) <= max_fractional_coordinate) continue;
    reader_error_at_line(100,
                         " The fractional coordinates of atom " + std::string(rt::trim(atom_texts.label[a - 1].view())) +
                             " lie beyond " + rt::fmt("(i0)", static_cast<int>(max_fractional_coordinate)) +
                             " cells from the origin: single precision cannot place the atom",
                         line);
    return false;
  }
  return true;
}

bool biso_and_occupancy_listable(int a, int line) {
  const std::string label(rt::trim(atom_texts.label[a - 1].view()));
  // Width 10 with 5 decimals leaves four places before the point: 9999.99999 fits, and a minus
  // sign costs one digit. Occ is not tested once Biso has failed, so one message at most results.
  return listed_real_fits(val(a, 4), 10, 5, "Biso of atom " + label, line) &&
         listed_real_fits(val(a, 5), 10, 5, "Occ of atom " + label, line);
}

bool slots_listable(int a, std::initializer_list<int> slots, int line) {
  const std::string label(rt::trim(atom_texts.label[a - 1].view()));
  for (const int s : slots)
    if (!listed_real_fits(val(a, s), 10, 5, "P" + std::to_string(s) + " of atom " + label, line)) return false;
  return true;
}

// These are warnings only: no value is changed and reading goes on. The flag picks one of two
// spellings of the same message, and layer phases skip the coordinate test because their values
// need not be fractions.
void warn_atom_values(int p, int a, bool coordinate_spelling) {
  const std::string_view label = atom_texts.label[a - 1].view();
  if (phase_state.layer_axis(p) == 0) {
    for (int s = 1; s <= 3; ++s)
      if (std::fabs(val(a, s)) > 1.2f)
        atom_warning(coordinate_spelling ? " Warning!!, Fractional coordinate of atom "
                                         : " Warning!!, Fractional coordidate of atom ",
                     label, " exceeds 1.2!");
  }
  if (val(a, 4) < -1.0f)
    atom_warning(" Warning!!, Isotropic temperature factor of atom ", label, " is strongly negative !");
  if (val(a, 5) < 0.0f) atom_warning(" Warning!!, Occupation factor of atom ", label, " is negative !");
}

void warn_atom_betas(int a) {
  // Each beta is tested by itself, so one atom can give up to six equal warnings.
  for (int s = 13; s <= 18; ++s)
    if (std::fabs(val(a, s)) > 0.5f)
      atom_warning(" Warning!!, Some anisotropic Beta of atom ", atom_texts.label[a - 1].view(), " exceeds 0.5!");
}

float layer_factor(int p, int axis) {
  const int layer = phase_state.layer_axis(p);
  // Other than 1 only along the layer axis, and only once the division has been done; before that
  // the stored coordinate is still the one read.
  if (layer < 1 || layer > 3 || axis != layer || !atom_state.layer_coordinates_divided(p)) return 1.0f;
  return phase_cells(p).lengths(layer);
}

void divide_layer_coordinates(int p) {
  const int layer = phase_state.layer_axis(p);
  // The flag makes the division happen once for each reading; a second pass would shrink the
  // coordinates again.
  if (layer < 1 || layer > 3 || atom_state.layer_coordinates_divided(p)) return;
  const float length = phase_cells(p).lengths(layer);
  // Leaves before the flag is set, so a later call can still divide once the cell length is known.
  if (length == 0.0f) return;
  const int base = atoms_before(p);
  const bool rigid = std::abs(phase_control.jbt(p)) == 4;
  for (int a = base + 1; a <= base + phase_control.nat(p) && a <= limits::nats; ++a) {
    const std::string_view label = atom_texts.label[a - 1].view();
    if (!rigid) {
      // With a length of 40, a coordinate read as 10 becomes the fraction 0.25.
      val(a, layer) /= length;
    } else if (label_index_is_one(label)) {
      // In rigid-body phases only atoms whose label index is one are changed, and in slots 12 to
      // 14 instead of 1 to 3.
      val(a, 11 + layer) /= length;
    }
  }
  atom_state.layer_coordinates_divided(p) = true;
}

void read_atom_list(int& p) {
  su::findfmt_status = 0;
  // Done before the test below, so a phase without a list also has a defined transformation.
  reset_cell_transform(p);
  if (!list_is_read(p)) return;
  const int jbt = phase_control.jbt(p);
  const int n = std::max(0, phase_control.nat(p));
  // Newly read coordinates are undivided, so a flag left from an earlier reading must not stop
  // divide_layer_coordinates or make layer_factor scale them.
  atom_state.layer_coordinates_divided(p) = false;
  switch (jbt) {
    case 0:
    case 2:
    case -2:
    case 6:
    case -6:
      read_nuclear_atoms(p, n);
      // The modes follow the atoms in the file and are read only if those were read without error,
      // which also keeps the first error.
      if (su::findfmt_status == 0 && std::abs(jbt) == 6) read_symmetry_modes(p);
      break;
    case 4:
    case -4: read_rigid_body_atoms(p); break;
    case 10:
    case -10: read_nuclear_magnetic_atoms(p); break;
    case 15:
    case -15: read_modulated_atoms(p); break;
    default: read_magnetic_atoms(p); break;
  }
  if (su::findfmt_status != 0) return;
  // Needs the N_t values and slots just read, hence its place after the switch and the status
  // test.
  note_aniso_level(p);
  if (std::abs(phase_control.jdi(p)) == 2) read_cell_transform(p);
}

// The counterpart of read_atom_list, with the same choice of list by type. Phases must be written
// in ascending order, because the object counters run on from one list to the next.
void write_atom_lists(int unit, int p) {
  if (!list_is_read(p)) return;
  bool earlier = false;
  // Looks for a list in phases 1 to p - 1. If phase 1 is of type 3 and phase 2 of type 0, it finds
  // none at p = 2 and the counters start from zero there; at p = 3 they run on.
  for (int q = 1; q < p; ++q) earlier = earlier || list_is_read(q);
  if (!earlier) {
    // The first list written: the object numbers are given out again in
    // writing order.
    atom_state.sash_count = 0;
    atom_state.ff_object_count = 0;
  }
  const int jbt = phase_control.jbt(p);
  const bool atoms = phase_control.nat(p) > 0;
  switch (jbt) {
    case 0:
    case 2:
    case -2:
    case 6:
    case -6:
      if (atoms) write_nuclear_atoms(unit, p);
      // Not tied to the atom count, because the reader takes the modes after an empty list too.
      if (std::abs(jbt) == 6) write_symmetry_modes(unit, p);
      break;
    case 4:
    case -4:
      if (atoms) write_rigid_body_atoms(unit, p);
      break;
    case 10:
    case -10:
      if (atoms) write_nuclear_magnetic_atoms(unit, p);
      break;
    case 15:
    case -15:
      if (atoms) write_modulated_atoms(unit, p);
      break;
    default:
      if (atoms) write_magnetic_atoms(unit, p);
      break;
  }
  // Written whenever the reader reads it, also after an empty list.
  if (std::abs(phase_control.jdi(p)) == 2) write_cell_transform(unit, p);
}

}  // namespace tessaro
