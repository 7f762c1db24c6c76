// The atoms of magnetic phases: moments (|Jbt| 1), conical structures (5),
// nuclear and magnetic parameters together (10) and magnetic parameters
// with displacement waves (15).
#include <algorithm>
#include <cstdlib>

#include "dossel/model/atom_grids.h"
#include "dossel/model/atom_rows.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace dossel {

using namespace tessaro;

namespace {

constexpr int magnetic_codes[6] = {0, 1, 2, 3, 4, -2};

bool magnetic_row(int n_t) { return n_t == 1 || n_t == 3; }
bool beta_row(int n_t) { return n_t == 2 || n_t == 3; }

int wave_slot(int w) { return 11 + 7 * w + 1; }  // first of the seven slots of wave w

Shown_Slots shown_for(int kind) {
  return [kind](const Atom_Row& r, int s) {
    if (s <= 5) return true;
    switch (kind) {
      case 1: return s <= 15;
      case 5: return s <= 10;
      case 10:
        return (magnetic_row(r.n_t) && s <= 12) || (beta_row(r.n_t) && s >= 13 && s <= 18) ||
               (r.n_t == 4 && s >= 19 && s <= 32);
      default:
        if (magnetic_row(r.n_t) && s <= 12) return true;
        if (beta_row(r.n_t) && s >= 13 && s <= 18) return true;
        return r.nki >= 1 && s >= wave_slot(1) && s < wave_slot(std::min(r.nki, limits::n_waves) + 1);
    }
  };
}

}  // namespace

int magnetic_option_of(int n_t) {
  for (int k = 0; k < 6; ++k)
    if (magnetic_codes[k] == n_t) return k + 1;
  return 0;
}

int magnetic_n_t_of(int option) { return option >= 1 && option <= 6 ? magnetic_codes[option - 1] : 0; }

Magnetic_Atoms fill_magnetic_atoms(int phase) {
  Magnetic_Atoms g;
  g.kind = std::abs(phase_control.jbt(phase));
  g.atoms = phase_atom_rows(phase);
  for (Atom_Row& r : g.atoms) r.option = std::max(1, magnetic_option_of(r.n_t));
  return g;
}

std::vector<int> magnetic_grid_atoms(const Magnetic_Atoms& g) {
  std::vector<int> out;
  for (std::size_t i = 0; i < g.atoms.size(); ++i)
    if (magnetic_row(magnetic_n_t_of(g.atoms[i].option))) out.push_back(static_cast<int>(i));
  return out;
}

std::vector<int> magnetic_thermal_atoms(const Magnetic_Atoms& g) {
  std::vector<int> out;
  for (std::size_t i = 0; i < g.atoms.size(); ++i) {
    const int n_t = magnetic_n_t_of(g.atoms[i].option);
    if (beta_row(n_t) || (g.kind == 10 && n_t == 4)) out.push_back(static_cast<int>(i));
  }
  return out;
}

std::vector<std::pair<int, int>> wave_grid_rows(const Magnetic_Atoms& g) {
  std::vector<std::pair<int, int>> out;
  for (std::size_t i = 0; i < g.atoms.size(); ++i)
    for (int w = 1; w <= g.atoms[i].nki; ++w) out.emplace_back(static_cast<int>(i), w);
  return out;
}

std::string vector_beyond(int kind, const Atom_Row& r, int listed, bool minus_k) {
  const int vectors = vectors_of_listed(listed, minus_k);
  const bool moment = kind == 1 || ((kind == 10 || kind == 15) && r.n_t != 0 && r.n_t != 2);
  if (const int last = last_vector_named(r.vek, listed, minus_k); moment && r.vek != 0 && last > vectors)
    return "Prog. Vec. " + std::to_string(r.vek) + " of atom " + r.label + " names vector " + std::to_string(last);
  if (kind == 15)
    for (int w = 1; w <= std::min(r.nki, static_cast<int>(r.dep.size())); ++w)
      if (const int dvek = r.dvek[static_cast<std::size_t>(w - 1)];
          r.dep[static_cast<std::size_t>(w - 1)] != 0 && (dvek < 1 || dvek > vectors))
        return "Dvek of wave " + std::to_string(w) + " of atom " + r.label + " names vector " + std::to_string(dvek);
  return "";
}

std::string vectors_phrase(int vectors) { return vectors == 0 ? "none" : "vectors 1 .. " + std::to_string(vectors); }

std::string store_magnetic_atoms(int phase, const Magnetic_Atoms& g) {
  // A row without its label or type first: the messages below name atoms
  // by their labels.
  const Shown_Slots no_slot = [](const Atom_Row&, int) { return false; };
  if (Grid_Value u; !rows_defined(g.atoms, no_slot, &u)) return naming_cell("Some Cells are undefined", u);
  std::vector<Atom_Row> rows = g.atoms;
  unsigned fields = 0;
  if (g.kind != 5) fields |= field_mag_vek;
  if (g.kind == 10 || g.kind == 15) {
    fields |= field_n_t;
    for (Atom_Row& r : rows) {
      if (g.kind == 15 && r.option == 6)
        return "Therm. Fact.: \"Biso -> BAniso\" is not available in a phase with displacement waves (atom " + r.label +
               ")";
      // The file's form-factor parameters of such a phase are the slots
      // of the first two displacement waves, and the dialog has no grid
      // for them: the block written would be the waves' values and codes.
      if (g.kind == 15 && r.option == 5)
        return "Therm. Fact.: \"Form Factor\" is not available in a phase with displacement waves (atom " + r.label +
               ")";
      // An N_t that no option carries stays while its row shows option 1.
      if (!(r.option == 1 && magnetic_option_of(r.n_t) == 0)) r.n_t = magnetic_n_t_of(r.option);
    }
  }
  if (g.kind == 10) fields |= field_spc;
  if (g.kind == 15) {
    fields |= field_waves;
    for (const Atom_Row& r : rows)
      if (r.nki < 0 || r.nki > limits::n_waves)
        return "Ndvk: atom " + r.label + " has " + std::to_string(r.nki) + " displacement waves; at most " +
               std::to_string(limits::n_waves) + " fit the atom's parameters";
  }
  if (Grid_Value u; !integers_read(rows, &u)) return naming_cell("Some Cells are undefined", u);
  if (g.kind == 15) {
    // A wave's Dep names one of the phase's displacement matrices (0 leaves
    // the wave out), as the reader takes it: never a file it refuses.
    const int depmat = phase_state.depmat(phase);
    for (const Atom_Row& r : rows)
      for (int w = 1; w <= std::min(r.nki, static_cast<int>(r.dep.size())); ++w)
        if (const int dep = r.dep[static_cast<std::size_t>(w - 1)]; dep < 0 || dep > depmat)
          return "Dep: wave " + std::to_string(w) + " of atom " + r.label + " names displacement matrix " +
                 std::to_string(dep) + "; the phase has " +
                 (depmat == 0 ? std::string("none") : "1 .. " + std::to_string(depmat));
  }
  // Every vector an atom names is one of the phase's: the reader refuses
  // any other.
  if (g.kind != 5) {
    const bool minus_k = phase_control.pm_k(phase) == 'Y';
    const int vectors = phase_control.nvk(phase);
    for (const Atom_Row& r : rows)
      if (const std::string beyond = vector_beyond(g.kind, r, minus_k ? vectors / 2 : vectors, minus_k);
          !beyond.empty())
        return beyond + "; the phase has " + vectors_phrase(vectors);
  }
  const Shown_Slots shown = shown_for(g.kind);
  if (Grid_Value u; !rows_defined(rows, shown, &u)) return naming_cell("Some Cells are undefined", u);
  std::string message;
  if (!store_atom_rows(phase, rows, fields, shown, nullptr, message)) return message;
  return "";
}

}  // namespace dossel
