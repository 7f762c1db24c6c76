// The atoms of symmetry-mode phases with their polarisation vectors and
// mode amplitudes, the propagation vectors of a phase and the
// micro-absorption coefficients of a pattern.
#include <cstdlib>

#include "dossel/model/atom_grids.h"
#include "dossel/model/atom_rows.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// The mode number k starts at 1, so mode 1 sits in slot 98 and slot 97 itself holds no amplitude
// here.
constexpr int amplitude_slot = 97;  // mode k in phase slot 97 + k of pattern 1

// Tells which slots of a row count for its option: slots up to 5 for all options, except that
// option 2 leaves out 4, then 13 to 18 for option 2 and 19 to 32 for option 3. The store below
// hands it both to the check for undefined cells and to store_atom_rows, so the two must go on
// using one rule.
bool mode_atoms_shown(const Atom_Row& r, int s) {
  if (s <= 5) return !(s == 4 && r.option == 2);
  if (r.option == 2) return s >= 13 && s <= 18;
  if (r.option == 3) return s >= 19 && s <= 32;
  return false;
}

// The polarisation-vector table with room for rows vectors per phase.
void widen_vector_table(int rows) {
  auto& st = atom_state;
  // The table grows but never shrinks, since the other phases share its row count.
  if (rows <= st.pol_rows) return;
  std::vector<Pol_Vector> wider(static_cast<std::size_t>(rows) * limits::npht);
  // The vectors of one phase lie side by side, so a new row count moves the start of each later
  // phase: with 3 rows, vector 1 of phase 2 goes to index (2 - 1) * 3 + 0 = 3. The entries are
  // therefore copied one by one, not as a block.
  for (int p = 1; p <= limits::npht; ++p)
    for (int i = 1; i <= st.pol_rows; ++i)
      wider[static_cast<std::size_t>((p - 1) * rows + i - 1)] = st.pol_vector(i, p);
  st.pol_vectors = std::move(wider);
  // Changed after the copy, whose loop runs up to the old row count.
  st.pol_rows = rows;
}

// The range test comes first, so a caller may ask about phase - 1 or phase + 1 at either end of
// the list and get false without jbt being read.
bool mode_phase(int p) { return p >= 1 && p <= run_control.nph && std::abs(phase_control.jbt(p)) == 6; }

}  // namespace

Symmetry_Mode_Atoms fill_symmetry_mode_atoms(int phase) {
  Symmetry_Mode_Atoms g;
  g.atoms.bond_valence = bond_valence_phase(phase);
  g.atoms.atoms = phase_atom_rows(phase);
  // An N_t that no option carries shows as option 1. The row's own n_t is left alone, which lets
  // the store recognise the case and keep it.
  for (Atom_Row& r : g.atoms.atoms) r.option = std::max(1, nuclear_option_of(r.n_t));
  const auto& st = atom_state;
  // The smaller of the two counts, so that the loop stays inside the rows the table has.
  for (int i = 1; i <= std::min(st.n_vector_modes(phase), st.pol_rows); ++i)
    g.vectors.push_back({atom_state.pol_vector(i, phase), true, {}, {}});
  for (int k = 1; k <= std::min(st.n_amplitudes(phase), limits::n_amplitudes_max); ++k) {
    Mode_Row m;
    m.label = rt::trim(atom_state.amplitude_name_at(phase, k).view());
    m.amplitude = {phase_pattern_parameters.value(phase, amplitude_slot + k, 1),
                   phase_pattern_parameters.code(phase, amplitude_slot + k, 1), true};
    m.qvx = atom_state.amplitude_flag(phase, k);
    g.modes.push_back(m);
  }
  return g;
}

// Returns an empty text on success, otherwise the reason for refusing. The checks come first and
// store_atom_rows, which can still refuse, is the first write; the vectors and amplitudes change
// once it has succeeded.
std::string store_symmetry_mode_atoms(int phase, const Symmetry_Mode_Atoms& g) {
  if (Grid_Value u; !rows_defined(g.atoms.atoms, mode_atoms_shown, &u))
    return naming_cell("Some cells are undefined (II)", u);
  if (Grid_Value u; !integers_read(g.atoms.atoms, &u)) return naming_cell("Some cells are undefined (II)", u);
  // A blank label is a line the control-file reader stops at.
  const auto blank = [](std::string_view text) { return rt::len_trim(text) == 0; };
  for (const Vector_Row& v : g.vectors) {
    if (!v.defined) return "Some cells are undefined (III)";
    if (blank(v.v.atm.view())) return naming_cell("Some cells are undefined (III)", v.atm_cell);
    if (blank(v.v.irrep.view())) return naming_cell("Some cells are undefined (III)", v.irrep_cell);
  }
  for (const Mode_Row& m : g.modes) {
    if (blank(m.label)) return naming_cell("Some cells are undefined (IV)", m.label_cell);
    if (!m.amplitude.defined) return naming_cell("Some cells are undefined (IV)", m.amplitude);
    if (!m.qvx_defined) return naming_cell("Some cells are undefined (IV)", m.qvx_cell);
    if (m.qvx < qvx_lowest || m.qvx > qvx_highest)
      return naming_cell("QVX Output takes " + std::to_string(qvx_lowest) + " to " + std::to_string(qvx_highest),
                         m.qvx_cell);
  }
  // The reader sizes the vector table by the first phase and takes no later
  // mode phase with more vectors than the one before it.
  const int nv = static_cast<int>(g.vectors.size());
  // Vector counts may not rise from one mode phase to the next. Between mode phases of 4 and 2
  // vectors, this one takes 2 to 4; a neighbour of another kind sets no bound.
  if (nv < 1) return "Number of Polarisation Vectors: a symmetry-mode phase needs at least one vector";
  if (mode_phase(phase - 1) && nv > atom_state.n_vector_modes(phase - 1))
    return "Number of Polarisation Vectors: Phase " + std::to_string(phase) + " may hold at most " +
           std::to_string(atom_state.n_vector_modes(phase - 1)) + ", the number of Phase " + std::to_string(phase - 1);
  if (mode_phase(phase + 1) && nv < atom_state.n_vector_modes(phase + 1))
    return "Number of Polarisation Vectors: Phase " + std::to_string(phase) + " needs at least " +
           std::to_string(atom_state.n_vector_modes(phase + 1)) + ", the number of Phase " + std::to_string(phase + 1);
  const int nm = static_cast<int>(g.modes.size());
  // The check of mode numbers that follows also refuses a phase without modes: at least one vector
  // is present by now, and with nm = 0 no mode number fits.
  if (nm > limits::n_amplitudes_max)
    return "Number of Symmetry Modes: at most " + std::to_string(limits::n_amplitudes_max);
  // Each vector belongs to one of the modes, as the reader takes it.
  for (std::size_t i = 0; i < g.vectors.size(); ++i)
    if (const int mode = g.vectors[i].v.nm; mode < 1 || mode > nm)
      return "Mode Number " + std::to_string(mode) + " of Vector #" + std::to_string(i + 1) + " is not one of the " +
             (nm == 0 ? std::string("symmetry modes: the phase has none") : std::to_string(nm) + " symmetry modes");

  std::vector<Atom_Row> rows = g.atoms.atoms;
  for (Atom_Row& r : rows)
    if (!(r.option == 1 && nuclear_option_of(r.n_t) == 0)) r.n_t = nuclear_n_t_of(r.option);
  std::string message;
  const unsigned fields = field_n_t | (g.atoms.bond_valence ? field_spc : 0u);
  if (!store_atom_rows(phase, rows, fields, mode_atoms_shown, nullptr, message)) return message;

  auto& st = atom_state;
  // Must come before the vectors are stored, as nv may exceed the rows the table has so far.
  widen_vector_table(nv);
  st.n_vector_modes(phase) = nv;
  for (int i = 1; i <= nv; ++i) st.pol_vector(i, phase) = g.vectors[static_cast<std::size_t>(i - 1)].v;
  st.n_amplitudes(phase) = nm;
  for (int k = 1; k <= nm; ++k) {
    const Mode_Row& m = g.modes[static_cast<std::size_t>(k - 1)];
    st.amplitude_name_at(phase, k) = m.label;
    phase_pattern_parameters.value(phase, amplitude_slot + k, 1) = m.amplitude.value;
    phase_pattern_parameters.code(phase, amplitude_slot + k, 1) = m.amplitude.code;
    st.amplitude_flag(phase, k) = m.qvx;
  }
  // Both follow the number of modes: 5 modes fill slots 98 to 102, so the last slot is 102.
  phase_control.furth(phase) = nm;
  phase_state.further_last_slot(phase) = amplitude_slot + nm;
  return "";
}

// ---- propagation vectors

Propagation_Vectors fill_propagation_vectors(int phase) {
  Propagation_Vectors g;
  // A negative Nvk counts as no vectors, and with none the -k choice shows as off whatever pm_k
  // holds.
  const int c = std::clamp(phase_control.nvk(phase), 0, limits::n_eq);
  g.minus_k = c > 0 && phase_control.pm_k(phase) == 'Y';
  // With -k added, the count covers both halves of the list and the dialog gets the first: Nvk = 4
  // gives 2 rows.
  const int n = g.minus_k ? c / 2 : c;
  for (int v = 1; v <= n; ++v) {
    std::array<Grid_Value, 3> row{};
    for (int i = 1; i <= 3; ++i)
      row[static_cast<std::size_t>(i - 1)] = {propagation_vectors.value(i, v, phase),
                                              propagation_vectors.code(i, v, phase), true};
    g.rows.push_back(row);
  }
  return g;
}

std::string store_propagation_vectors(int phase, const Propagation_Vectors& g) {
  const int n = static_cast<int>(g.rows.size());
  // Each row takes two places when its -k is stored too, so half as many rows fit.
  const int top = g.minus_k ? limits::n_eq / 2 : limits::n_eq;
  if (n > top)
    return "Number of Propagation vectors: at most " + std::to_string(top) +
           (g.minus_k ? " when -k is added to the list" : "");
  for (const auto& row : g.rows)
    for (const Grid_Value& v : row)
      if (!v.defined) return naming_cell("Some fields are undefined", v);
  // The phase's atoms keep naming vectors of the list.
  if (const int kind = std::abs(phase_control.jbt(phase)); kind == 1 || kind == 10 || kind == 15)
    for (const Atom_Row& r : phase_atom_rows(phase))
      if (const std::string beyond = vector_beyond(kind, r, n, g.minus_k); !beyond.empty())
        return "Number of Propagation vectors: " + beyond + "; the phase would have " +
               vectors_phrase(g.minus_k ? 2 * n : n);
  for (int v = 1; v <= n; ++v)
    for (int i = 1; i <= 3; ++i) {
      const Grid_Value& c = g.rows[static_cast<std::size_t>(v - 1)][static_cast<std::size_t>(i - 1)];
      propagation_vectors.value(i, v, phase) = c.value;
      propagation_vectors.code(i, v, phase) = c.code;
      // The -k of each vector as the symmetry constraints append it.
      if (g.minus_k) {
        // The -k vectors follow the whole list in the same order: with n = 2, those of vectors 1
        // and 2 go to places 3 and 4. The fill relies on this when it reads just the first half.
        propagation_vectors.value(i, n + v, phase) = -c.value;
        propagation_vectors.code(i, n + v, phase) = -c.code;
      }
    }
  phase_control.pm_k(phase) = g.minus_k ? 'Y' : 'N';
  phase_control.nvk(phase) = g.minus_k ? 2 * n : n;
  // Marks the count as already doubled. number_model_for_writer halves Nvk only under this mark,
  // so it has to change together with pm_k and nvk.
  phase_state.minus_k_completed(phase) = g.minus_k && n > 0;
  return "";
}

// ---- micro-absorption

Microabsorption fill_microabsorption(int pattern) {
  Microabsorption g;
  const int more = pattern_blocks.more(pattern);
  g.active = more == 1 || more == 3;
  for (int k = 0; k < 3; ++k)
    g.p[static_cast<std::size_t>(k)] = {pattern_parameters.value(slot_p0 + k, pattern),
                                        pattern_parameters.code(slot_p0 + k, pattern), true};
  return g;
}

// Switching off returns before the cells are looked at, so an undefined cell does not hinder it
// and the stored values and codes stay as they were.
std::string store_microabsorption(int pattern, const Microabsorption& g) {
  int& more = pattern_blocks.more(pattern);
  if (!g.active) {
    // Odd values, 1 and 3, mean the coefficients are in use. One step down keeps the rest of the
    // setting: 3 becomes 2, and 1 becomes 0.
    if (more == 1 || more == 3) more -= 1;
    return "";
  }
  for (const Grid_Value& v : g.p)
    if (!v.defined) return naming_cell("Some fields are undefined", v);
  for (int k = 0; k < 3; ++k) {
    pattern_parameters.value(slot_p0 + k, pattern) = g.p[static_cast<std::size_t>(k)].value;
    pattern_parameters.code(slot_p0 + k, pattern) = g.p[static_cast<std::size_t>(k)].code;
  }
  // The reverse step, 0 to 1 or 2 to 3. A value already at 1 or 3 is left alone, so storing twice
  // does not count up.
  if (more == 0 || more == 2) more += 1;
  return "";
}

}  // namespace dossel
