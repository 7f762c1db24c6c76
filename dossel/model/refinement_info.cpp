// What dialog 104 shows and stores, from the model.
#include "dossel/model/refinement_info.h"

#include <algorithm>
#include <cstdlib>

#include "refinement/state/global_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// A negative count is read as 0, so the loops and comparisons below need no test of their own.
int patterns() { return std::max(run_dimensions.npatt, 0); }
int phases() { return std::max(run_control.nph, 0); }

// Checks against the array limits, not the current counts; callers that want only existing
// patterns must bound the loop themselves.
bool contributes(int phase, int pattern) {
  if (phase < 1 || phase > limits::npht || pattern < 1 || pattern > limits::npatt) return false;
  return phase_control.ph_contr(phase)(pattern) == 1;
}

}  // namespace

// Opening can change the model: a job of one phase and one pattern has its contribution switched
// on before anything is shown.
Refinement_Info_Opening open_refinement_info() {
  Refinement_Info_Opening o;
  o.current_pattern = patterns() >= 1 ? 1 : 0;
  o.current_phase = phases() >= 1 ? 1 : 0;
  if (patterns() == 1 && phases() == 1) phase_control.ph_contr(1)(1) = 1;
  for (int p = 1; p <= info_pattern_pages; ++p) o.pattern_pages[static_cast<std::size_t>(p - 1)] = p <= patterns();
  for (int f = 1; f <= info_phase_pages; ++f) o.phase_pages[static_cast<std::size_t>(f - 1)] = f <= phases();
  auto& fl = o.fields;
  const auto& rc = run_control;
  fl.ncy = rc.ncy;
  fl.eps = rc.eps;
  fl.r_at = rc.r_at;
  fl.r_an = rc.r_an;
  fl.r_pr = rc.r_pr;
  fl.r_gl = rc.r_gl;
  // Buttons count from 1 and the model from 0, so dum 2 marks button 3. An out-of-range value
  // marks none, and store_refinement_info then leaves it alone.
  if (rc.dum >= 0 && rc.dum <= 2) fl.others = rc.dum + 1;
  // Value 3 has no button in the group; it shows as the separate box, and the group is disabled.
  if (rc.dum == 3) {
    fl.others_enabled = false;
    fl.bragg_box = true;
  }
  if (rc.ias == 0 || rc.ias == 1) fl.reordering = rc.ias + 1;
  return o;
}

Pattern_Page pattern_page(int p) {
  Pattern_Page g;
  // With no pattern the first page stands in, with its controls off, and the model is not read at
  // position 0.
  if (patterns() < 1 || p < 1) {
    g.dialog = pattern_page_dialogs[0];
    g.controls = g.background = g.instrumental = g.micro_absorption = false;
    return g;
  }
  if (p <= info_pattern_pages) g.dialog = pattern_page_dialogs[static_cast<std::size_t>(p - 1)];
  const auto& pc = pattern_control;
  g.ste = pc.ste(p);
  const int iwg = pc.iwg(p);
  if (iwg >= 0 && iwg <= 2) g.weighting = iwg + 1;
  if (pc.nba(p) == -2) g.background = false;
  if (run_control.cry != 0) g.background = g.instrumental = g.micro_absorption = false;
  // Micro-absorption needs job 0 or 2 together with ilo 0.
  if (!((pc.job(p) == 0 || pc.job(p) == 2) && pc.ilo(p) == 0)) g.micro_absorption = false;
  return g;
}

Phase_Page phase_page(int f) {
  Phase_Page g;
  auto none = [&] {
    g.atoms = g.prop_vectors = g.profile = g.micro_structure = g.hkl_shifts = g.further = false;
    g.pattern_radios.fill(false);
  };
  if (phases() < 1 || f < 1) {
    g.dialog = phase_page_dialogs[0];
    none();
    return g;
  }
  if (f <= info_phase_pages) g.dialog = phase_page_dialogs[static_cast<std::size_t>(f - 1)];
  // Only the patterns that have a page get a radio button, while the search below runs over all
  // patterns, so the chosen one may lie beyond the buttons.
  for (int p = 1; p <= info_pattern_pages; ++p)
    g.pattern_radios[static_cast<std::size_t>(p - 1)] = p <= patterns() && contributes(f, p);
  for (int p = 1; p <= patterns() && g.chosen_pattern == 0; ++p)
    if (contributes(f, p)) g.chosen_pattern = p;
  // Without a contributing pattern there is no pattern to open these dialogs for. The test also
  // keeps position 0 away from profile_is_intensities.
  if (g.chosen_pattern == 0) {
    g.profile = g.micro_structure = g.hkl_shifts = g.further = false;
  } else if (profile_is_intensities(f, g.chosen_pattern)) {
    g.profile_text = "Intensities";
    g.micro_structure = false;
  }
  const int jbt = std::abs(phase_control.jbt(f));
  if (jbt == 2 || jbt == 3) g.atoms = false;
  // The control file keeps further parameters only as the TLS lines of a
  // rigid-body phase (a symmetry-mode phase edits its amplitudes in its
  // atom dialog): on any other phase an edit would be lost on Save.
  if (jbt != 4) g.further = false;
  return g;
}

// Code -2 has no grid, which agrees with pattern_page switching the background off. Codes from 2
// up and from -5 down are point lists; the rest, such as -3, 0 and 1, are coefficients.
Background_Grid background_grid(int p) {
  if (p < 1 || p > patterns()) return Background_Grid::none;
  const int nba = pattern_control.nba(p);
  if (nba == -2) return Background_Grid::none;
  if (nba >= 2 || nba <= -5) return Background_Grid::points;
  return Background_Grid::coefficients;
}

// The sign of jbt does not matter: -4 and 4 both give the nuclear grid. Kinds not listed have no
// atom grid.
Atom_Grid atom_grid(int f) {
  if (f < 1 || f > phases()) return Atom_Grid::none;
  switch (std::abs(phase_control.jbt(f))) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 10:
    case 15: return Atom_Grid::nuclear;
    case 6: return Atom_Grid::symmetry_modes;
    default: return Atom_Grid::none;
  }
}

// Same test as integrated_intensity_profile, but positions outside the arrays answer false.
bool profile_is_intensities(int f, int p) {
  if (f < 1 || f > limits::npht || p < 1 || p > limits::npatt) return false;
  return std::abs(phase_control.irf(f)(p)) == 4;
}

// Counterpart of open_refinement_info and pattern_page: button numbers go back to model codes by
// subtracting 1, so button 3 of others stores dum 2.
void store_refinement_info(const Refinement_Info_Fields& fields,
                           const std::array<Pattern_Values, info_pattern_pages>& values) {
  auto& rc = run_control;
  rc.ncy = fields.ncy;
  rc.eps = fields.eps;
  rc.r_at = fields.r_at;
  rc.r_an = fields.r_an;
  rc.r_pr = fields.r_pr;
  rc.r_gl = fields.r_gl;
  // A group with no button marked (a value the file gave out of range)
  // keeps the model's value rather than storing -1.
  if (fields.reordering >= 1) rc.ias = fields.reordering - 1;
  // The box takes precedence over the button group, since both write dum.
  if (fields.bragg_box) rc.dum = 3;
  else if (fields.others >= 1)
    rc.dum = fields.others - 1;
  // Stops at the smaller of the pattern count and the page count, so entries for absent patterns
  // are ignored and patterns without a page keep their values.
  for (int p = 1; p <= std::min(patterns(), info_pattern_pages); ++p) {
    const Pattern_Values& v = values[static_cast<std::size_t>(p - 1)];
    pattern_control.ste(p) = v.ste;
    if (v.weighting >= 1) pattern_control.iwg(p) = v.weighting - 1;
  }
}

}  // namespace dossel
