// The structures of a phase described by symmetry modes: one viewer file
// per single mode or per irreducible representation, listed in the output
// listing, and the complete distorted structure as a qzf file, listed in
// the listing and the summary. The phase's atoms keep the distorted
// positions afterwards.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/normal_matrix.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/magnetic_viewer.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/end_of_run/run_result_files.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/refinement_codes.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {
namespace {

namespace su = klvr_string_utilities;
namespace vt = viewer_texts;
namespace of = output_fields;

constexpr int first_amplitude_slot = 97;  // amplitude m is slot 97 + m of the first pattern
// A unit below 1 is a file that could not be opened: its records are dropped.
void put(int unit, std::string_view r) {
  // This lets the writers below run the same way with or without a file, while records for the
  // listing (unit 7) and the summary (unit 8) still go out.
  if (unit > 0) rt::write_record(unit, r);
}
std::string trimmed(std::string_view t) { return std::string(rt::trim(t)); }

// The deviation of a quantity of number n with its own multiplier.
float sigma_of(int n, float code) { return output_fields::quantity_sigma(n, code); }
std::string setnum(float value, float sigma) { return output_fields::value_with_sigma(value, sigma); }
using output_fields::at_column;

// Opens file on a free unit for writing; -1 (with a message) when it cannot.
int open_file(const std::string& name) {
  // The returned value may go straight to put, which drops records for a failed unit; close_unit,
  // however, must be called only after a test for a positive unit.
  const int unit = output_fields::open_on_free_unit(name);
  if (unit < 1) window_message_writer(" => Error opening file: " + name);
  return unit;
}

// Working set of one phase: texts, symmetry and mode entries are gathered once by prepare, while
// amplitudes, codes and flags are read from the global state at each call. Atoms of the phase are
// k0 + 1 to k0 + nat.
struct Phase_Modes {
  int p = 0, k0 = 0, nat = 0, nmodes = 0;
  std::vector<Pol_Vector> entries;
  std::string base;
  std::string cell_text, spaceg_text;
  std::vector<std::string> symm, msym;
  float a = 1.0f, b = 1.0f, c = 1.0f;
  rt::Mat3<float> gd;
  char lattice = 'P';

  // A mode number outside 1 to nmodes gives 0, so an entry with such a number adds nothing to a
  // displacement instead of reading a foreign parameter slot.
  float amplitude(int m) const {
    if (m < 1 || m > nmodes) return 0.0f;
    return phase_pattern_parameters.value(p, first_amplitude_slot + m, 1);
  }
  int number(int m) const {
    if (m < 1 || m > nmodes) return 0;
    return phase_pattern_parameters.number(p, first_amplitude_slot + m, 1);
  }
  float sigma(int m) const {
    if (m < 1 || m > nmodes) return 0.0f;
    return sigma_of(number(m), phase_pattern_parameters.code(p, first_amplitude_slot + m, 1));
  }
  // The flag steers the output: for a single mode a negative value suppresses its file and 1 asks
  // for arrows. The flag of mode 1, when it is 2 or -2, switches the whole phase to one structure
  // per representation.
  int selector(int m) const { return m >= 1 && m <= nmodes ? atom_state.amplitude_flag(p, m) : 0; }
  std::string label(int m) const { return trimmed(atom_state.amplitude_name_at(p, m).view()); }
};

// The moment form of an operator symbol: translations dropped, x, y, z
// turned into u, v, w.
std::string msym_of(std::string_view symbol) {
  // Works on characters: -x+1/2,y,-z turns into -u,v,-w once the translation has been blanked and
  // packed out. No determinant sign enters, because the arrows drawn with these records are
  // displacements, which turn like positions and not like moments.
  std::string s(symbol);
  for (char& ch : s) {
    if (ch == '+' || ch == '/' || (ch >= '1' && ch <= '9')) ch = ' ';
    else if (ch == 'x')
      ch = 'u';
    else if (ch == 'y')
      ch = 'v';
    else if (ch == 'z')
      ch = 'w';
  }
  s = su::pack_string(s);
  // A negative translation such as x-1/2 leaves a minus sign hanging before the comma; it is
  // blanked here and packed out below.
  for (std::size_t k = 0; k + 1 < s.size(); ++k)
    if (s[k] == '-' && s[k + 1] == ',') s[k] = ' ';
  return "MSYM " + trimmed(su::pack_string(s)) + ", 0.0";
}

Phase_Modes prepare(int p, int nat) {
  Phase_Modes pm;
  pm.p = p;
  pm.nat = std::min(nat, limits::nats);
  pm.k0 = atoms_before(p);
  // The second limit needs k0: together they keep k0 + nat inside the atom arrays, and a negative
  // result becomes an empty phase.
  pm.nat = std::max(0, std::min(pm.nat, limits::nats - pm.k0));
  pm.nmodes = std::clamp(atom_state.n_amplitudes(p), 0, limits::n_amplitudes_max);
  const int nv = std::min(atom_state.n_vector_modes(p), atom_state.pol_rows);
  for (int i = 1; i <= nv; ++i) pm.entries.push_back(atom_state.pol_vector(i, p));
  pm.base = trimmed(run_identity.file_code) + "_" + std::to_string(p);
  const auto& cell = phase_cells(p);
  pm.a = cell.lengths(1);
  pm.b = cell.lengths(2);
  pm.c = cell.lengths(3);
  pm.gd = cell.GD;
  std::string ct = "CELL ";
  for (int i = 1; i <= 3; ++i) ct += of::f(11, 5, cell.lengths(i));
  for (int i = 1; i <= 3; ++i) ct += of::f(11, 4, cell.angles(i));
  pm.cell_text = rt::ftext(80, ct);
  const auto& g = phase_space_groups(p);
  pm.spaceg_text = rt::ftext(80, "SPACEG " + std::string(g.hm_symbol.view()));
  pm.lattice = g.lattice_letter.view()[0];
  // A centre code of 0 doubles the reduced operators and another code multiplies them: 4 reduced
  // operators give 8 for codes 0 and 2 and 4 for code 1. The clamp below keeps the loop inside the
  // operator table.
  int nops = g.centre_code == 0 ? 2 * g.reduced_count : g.reduced_count * g.centre_code;
  nops = std::clamp(nops, 0, static_cast<int>(g.operators.size()));
  for (int i = 1; i <= nops; ++i) {
    const std::string_view sym = g.operator_symbols[i - 1].view();
    // symm and msym grow together, since the arrow block writes them in pairs by index.
    pm.symm.push_back(rt::ftext(80, "SYMM " + std::string(sym)));
    pm.msym.push_back(rt::ftext(80, msym_of(sym)));
  }
  return pm;
}

// Length of a fractional displacement through the metric tensor, the square root of d.G.d, valid
// for oblique cells too. In a cubic cell of edge 10, d = (0.01, 0, 0) gives sqrt(0.0001 * 100) =
// 0.1.
float distance(const Phase_Modes& pm, const float d[3]) {
  float s = 0.0f;
  for (int i = 1; i <= 3; ++i) {
    float r = 0.0f;
    for (int j = 1; j <= 3; ++j) r += pm.gd(i, j) * d[j - 1];
    s += d[i - 1] * r;
  }
  return std::sqrt(s);
}

std::string displacements(const float d[3], float dist) {
  return of::f(10, 5, d[0]) + of::f(10, 5, d[1]) + of::f(10, 5, d[2]) + of::f(12, 5, dist);
}

// The display text of an atom's viewer text, with its colour.
std::string display_of(std::string_view w) { return vt::with_colour(vt::display_text(w, {"BOND", "CONN", "POLY"})); }

const char* const column_header =
    "                         X           Y           Z           dx         dy        dz       Dist(A)";
const char* const box_record = "box -0.29 1.29  -0.31 1.31 -0.25 1.25";

// The atom records of one structure (a single mode or an irrep): the
// contribution of atom k is the sum over the entries that take part.
// file < 0 when the structure has no file.
template <class Takes_Part>
void structure_atoms(const Phase_Modes& pm, int file, bool arrows, Takes_Part takes_part) {
  // Keeps the displacements of the first pass, because the arrow scale depends on the largest one
  // and is known only after the last atom.
  std::vector<std::array<float, 3>> work(static_cast<std::size_t>(pm.nat));
  for (int j = 1; j <= pm.nat; ++j) {
    const int k = pm.k0 + j;
    const std::string label(atom_texts.label[k - 1].view());
    std::string record = "Atom " + label + " " + std::string(atom_texts.typ[k - 1].view());
    const std::string t = display_of(atom_state.atom_comment[k - 1].view());
    float d[3];
    // Entries are matched to the atom by label, and takes_part selects the mode or representation.
    // The stored coordinates are read but not changed, so each structure starts from the same
    // undistorted atoms.
    for (int c = 1; c <= 3; ++c) {
      const float x = atom_parameters.value(k, c);
      float xp = x;
      for (const Pol_Vector& e : pm.entries)
        if (rt::eq_padded(e.atm.view(), label) && takes_part(e)) xp += pm.amplitude(e.nm) * e.v[c - 1] * e.coeff;
      d[c - 1] = xp - x;
      // With arrows the record shows the undisplaced position, because the arrow itself carries
      // the shift; without arrows it shows the displaced one. The columns are 17, 29 and 41.
      record = at_column(record, static_cast<std::size_t>(17 + 12 * (c - 1)), setnum(arrows ? x : xp, 0.0f));
    }
    const float dist = distance(pm, d);
    if (file > 0) put(file, trimmed(record) + "  " + trimmed(t));
    // The displacements are added after the file record has gone out, so they appear in the
    // listing only.
    record = at_column(record, 52, displacements(d, dist));
    put(7, "     " + trimmed(record));
    // Fractional shifts become lengths along the axes, times ten; the scale below cancels the
    // factor in the drawing.
    work[j - 1] = {d[0] * 10.0f * pm.a, d[1] * 10.0f * pm.b, d[2] * 10.0f * pm.c};
  }
  // The arrow block below needs a file, so a structure that is only listed ends here.
  if (file <= 0) return;
  for (int j = 1; j <= pm.nat; ++j) {
    const std::string w(atom_state.atom_comment[pm.k0 + j - 1].view());
    if (rt::trim(w).empty()) continue;
    const std::string u = su::u_case(w);
    for (const char* key : {"BOND", "CONN", "POLY"}) {
      const std::size_t q = vt::column(u, key);
      if (q > 0) put(file, vt::part(w, q, 80));
    }
  }
  if (!arrows) return;
  float largest = 0.0f;
  for (const auto& w : work)
    for (float v : w) largest = std::max(largest, std::abs(v));
  if (pm.nat == 0) largest = std::numeric_limits<float>::max();
  // The largest component is drawn with length 1.2: a shift of 0.005 along an axis of 10 is stored
  // as 0.5, and if it is the largest the scale is 2.4. If nothing moves, the division has a zero
  // divisor, but the test in the loop below then skips every atom and the scale is not written.
  const float scale = 1.2f / largest;
  put(file, "arrow_disp");
  put(file, "{");
  put(file, std::string("LATTICE ") + pm.lattice);
  put(file, "K   0.0   0.0   0.0");
  for (std::size_t i = 0; i < pm.symm.size(); ++i) {
    put(file, pm.symm[i]);
    put(file, pm.msym[i]);
  }
  for (int j = 1; j <= pm.nat; ++j) {
    const auto& w = work[j - 1];
    if (std::abs(w[0]) + std::abs(w[1]) + std::abs(w[2]) < 1.0e-5f) continue;
    const int k = pm.k0 + j;
    std::string text =
        "MATOM " + std::string(atom_texts.label[k - 1].view()) + " " + std::string(atom_texts.typ[k - 1].view());
    for (int c = 1; c <= 3; ++c) text += vt::number(10, 5, atom_parameters.value(k, c));
    put(file, trimmed(text) + "   Scale " + vt::number(8, 4, scale));
    put(file, "SKP    1   1  " + vt::number(10, 5, w[0]) + vt::number(10, 5, w[1]) + vt::number(10, 5, w[2]) +
                  "  0.00000  0.00000  0.00000    0.00000");
  }
  put(file, "}");
}

void viewer_head(const Phase_Modes& pm, int file, const std::string& title) {
  put(file, title);
  put(file, pm.spaceg_text);
  put(file, pm.cell_text);
  put(file, box_record);
}

void single_modes(const Phase_Modes& pm) {
  for (int m = 1; m <= pm.nmodes; ++m) {
    const int s = pm.selector(m);
    const std::string title = "Structure corresponding to the single mode #" + rt::fmt("(i3)", m) + " with amplitude " +
                              pm.label(m) + " :" + of::f(10, 5, pm.amplitude(m));
    int file = -1;
    // A mode with a negative flag keeps file at -1: it is still listed, but no viewer file is
    // opened.
    if (s >= 0) {
      file = open_file(pm.base + "_mode_" + std::to_string(m) + ".qvx");
      if (file > 0) viewer_head(pm, file, "!Title: " + title);
    }
    put(7, "");
    put(7, " => " + title);
    put(7, column_header);
    structure_atoms(pm, file, s == 1, [m](const Pol_Vector& e) { return e.nm == m; });
    if (file > 0) rt::close_unit(file);
    put(7, "");
  }
}

// Representations are taken in the order in which they first appear among the entries, and each
// gets a file, a listing and a global amplitude that also goes to the summary.
void irreducible_representations(const Phase_Modes& pm) {
  std::vector<std::string> irreps;
  for (const Pol_Vector& e : pm.entries) {
    const std::string r(e.irrep.view());
    if (std::find(irreps.begin(), irreps.end(), r) == irreps.end()) irreps.push_back(r);
  }
  // A mode has one entry for each atom it moves, so its amplitude would be summed several times
  // without this mark. The vector has one extra element because mode numbers start at 1.
  std::vector<bool> counted(static_cast<std::size_t>(pm.nmodes) + 1, false);
  const bool arrows = pm.selector(1) == 2;
  for (const std::string& r : irreps) {
    float sum = 0.0f, sum_sigma = 0.0f;
    for (const Pol_Vector& e : pm.entries) {
      if (e.irrep.view() != r || e.nm < 1 || e.nm > pm.nmodes || counted[static_cast<std::size_t>(e.nm)]) continue;
      counted[static_cast<std::size_t>(e.nm)] = true;
      // The global amplitude is the root of the sum of squares, and its deviation follows by
      // propagation without correlations. Amplitudes 3 and 4, both with deviation 0.1, give 5 and
      // sqrt(0.09 + 0.16) / 5 = 0.1.
      const float a = pm.amplitude(e.nm), as = a * pm.sigma(e.nm);
      sum += a * a;
      sum_sigma += as * as;
    }
    const float amplitude = std::sqrt(sum);
    // An amplitude near zero gets no deviation, which avoids the division by it.
    const float sigma = amplitude > 1.0e-6f ? std::sqrt(sum_sigma) / amplitude : 0.0f;
    const std::string title = "Structure corresponding to the single Irreducible representation:" + trimmed(r);
    const int file = open_file(pm.base + "_Irrep_" + trimmed(r) + ".qvx");
    if (file > 0) viewer_head(pm, file, "!Title: " + title);
    put(7, "");
    put(7, " => " + title);
    put(7, column_header);
    structure_atoms(pm, file, arrows, [&r](const Pol_Vector& e) { return e.irrep.view() == r; });
    const std::string global = "   => Global Amplitude of Representation " + r + " : " + setnum(amplitude, sigma);
    put(7, "");
    put(7, global);
    put(8, global);
    if (file > 0) rt::close_unit(file);
    put(7, "");
  }
  put(8, " ");
}

// Must run after the single-mode or representation structures, which read the undistorted
// coordinates that this function replaces. A second call would add the displacements once more.
void complete_structure(const Phase_Modes& pm, int qzf) {
  put(7, "");
  put(7, " => Final Complete Structure with contribution of all modes ");
  put(7,
      "                           X             Y             Z           Biso           Occ             dx        "
      "dy        dz       Dist(A)");
  put(8, "");
  put(8, "                           X             Y             Z           Biso           Occ     ");
  put(qzf, "!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]");
  const int p = pm.p;
  const bool bvs = rt::eq_padded(phase_state.bvs_word(p).view(), "BVS");
  const int ncat = phase_state.n_cations(p), nan = phase_state.n_anions(p);
  for (int j = 1; j <= pm.nat; ++j) {
    const int k = pm.k0 + j;
    const std::string label(atom_texts.label[k - 1].view());
    std::string species(atom_texts.typ[k - 1].view());
    if (bvs) {
      // One index covers both lists, cations first: with 2 cations, 3 means the first anion. An
      // index outside the lists leaves the atom type as the species.
      const int s = atom_state.spc[k - 1];
      if (s >= 1 && s <= ncat && s <= phase_limits::bvs_names)
        species = std::string(phase_state.cation_names(p)[s - 1].view());
      else if (s > ncat && s - ncat <= nan && s - ncat <= phase_limits::bvs_names)
        species = std::string(phase_state.anion_names(p)[s - ncat - 1].view());
    }
    std::string record = "Atom " + label + " " + species;
    float d[3];
    float xp[3];
    for (int c = 1; c <= 3; ++c) {
      const float x = atom_parameters.value(k, c);
      float v = x;
      for (const Pol_Vector& e : pm.entries) {
        if (!rt::eq_padded(e.atm.view(), label)) continue;
        v += pm.amplitude(e.nm) * e.v[c - 1] * e.coeff;
      }
      xp[c - 1] = v;
      d[c - 1] = v - x;
      record =
          at_column(record, static_cast<std::size_t>(19 + 14 * (c - 1)), setnum(v, mode_coordinate_sigma(p, k, c)));
    }
    for (int s = 4; s <= 5; ++s)
      record = at_column(
          record, static_cast<std::size_t>(s == 4 ? 61 : 75),
          setnum(atom_parameters.value(k, s), sigma_of(atom_parameters.number(k, s), atom_parameters.code(k, s))));
    // The file and the summary get the record before the displacement columns are appended; the
    // listing gets the longer one.
    put(qzf, trimmed(record));
    put(8, "     " + trimmed(record));
    record = at_column(record, 88, displacements(d, distance(pm, d)));
    put(7, "     " + trimmed(record));
    // Stored last, since the displacement and its distance are measured from the old coordinates.
    // From here on the parameter table holds the distorted position.
    for (int c = 1; c <= 3; ++c) atom_parameters.value(k, c) = xp[c - 1];
  }
}

}  // namespace

float mode_coordinate_sigma(int p, int a, int c) {
  // The number of parameters is held to the size of the matrix, so that the gradient cannot reach
  // beyond it; with no parameters the deviation is 0.
  const int n = std::min(run_control.nref_par, std::min(rjac.rows(), rjac.cols()));
  if (n < 1) return 0.0f;
  // x' = x + sum of A(Nm) V(c) Coeff over the atom's entries; a quantity
  // coded with multiplier m moves by m times its parameter.
  std::vector<double> g(static_cast<std::size_t>(n) + 1, 0.0);
  // Accumulates the derivative of the coordinate by parameter number, element 0 staying unused.
  // Contributions of one parameter add up, as when several modes share it, and number 0, a
  // quantity that is not refined, is ignored.
  const auto add = [&](int k, double v) {
    if (k >= 1 && k <= n) g[static_cast<std::size_t>(k)] += v;
  };
  add(atom_parameters.number(a, c), multiplier_of_code(atom_parameters.code(a, c)));
  const std::string_view label = atom_texts.label[static_cast<std::size_t>(a - 1)].view();
  for (int i = 1; i <= atom_state.n_vector_modes(p); ++i) {
    const Pol_Vector& e = atom_state.pol_vector(i, p);
    // The slot limit is tested before the parameter tables are read with that slot.
    if (!rt::eq_padded(e.atm.view(), label) || e.nm < 1 || first_amplitude_slot + e.nm > limits::mpar) continue;
    const int slot = first_amplitude_slot + e.nm;
    // The derivative is coefficient times vector component times code multiplier: 0.5, 0.02 and 1
    // add 0.01 to the element of that parameter. Going through covariance_form brings in the
    // correlations between parameters, which separate deviations would miss.
    add(phase_pattern_parameters.number(p, slot, 1), double(e.coeff) * e.v[static_cast<std::size_t>(c - 1)] *
                                                         multiplier_of_code(phase_pattern_parameters.code(p, slot, 1)));
  }
  return static_cast<float>(std::sqrt(covariance_form(g)));
}

// prepare runs first, then the header records, the partial structures and last the complete one,
// which moves the atoms. The order has to stay, because the partial structures are built from the
// undistorted positions.
void write_mode_structures(int p, int nat) {
  const Phase_Modes pm = prepare(p, nat);
  const std::string rule = "   " + std::string(71, '=');
  const std::string head =
      "   === FINAL ATOMS POSITIONS CALCULATED FROM SYMMETRY MODES FOR PHASE: " + rt::fmt("(i3)", p);
  put(7, "");
  put(7, rule);
  put(7, head);
  put(7, "   ===    Preceded by the structures corresponding to single modes     ===");
  put(7, rule);
  put(7, "");
  put(8, "");
  put(8, rule);
  put(8, head);
  put(8, rule);
  put(8, "");

  // Without its qzf file the structures are still listed and the atoms
  // still moved, so that the later writers see the distorted structure.
  const int qzf = open_file(pm.base + ".qzf");
  put(qzf, "!");
  put(qzf,
      "Title " + trimmed(" QZF-file generated from Tessaro for phase: " + std::string(phase_texts.name(p).view())));
  const auto& cell = phase_cells(p);
  std::string text = "CELL ";
  for (int i = 1; i <= 3; ++i) text = trimmed(text) + " " + setnum(cell.lengths(i), cell.lengths_sigma(i));
  for (int i = 1; i <= 3; ++i) text = trimmed(text) + " " + setnum(cell.angles(i), cell.angles_sigma(i));
  put(qzf, trimmed(text));
  put(qzf, "!");
  put(qzf, "SpGR  " + trimmed(phase_space_groups(p).hm_symbol.view()));
  put(qzf, "!");

  if (pm.nat > 0) {
    // Magnitude 2 selects representations and a smaller one single modes; above 2 neither is
    // written and only the complete structure follows. A phase without modes reads as 0 and skips
    // the single modes too.
    const int a = std::abs(pm.selector(1));
    if (a == 2) {
      irreducible_representations(pm);
    } else if (a < 2 && pm.nmodes >= 1) {
      single_modes(pm);
    }
  }
  complete_structure(pm, qzf);

  put(qzf, "!");
  put(8, "");
  put(7, "");
  if (qzf > 0) {
    // These instructions go into the same file, so they must be written before the unit is closed.
    write_valsum_instructions(qzf, p);
    rt::close_unit(qzf);
  }
}

}  // namespace tessaro
