// The CIF structure report: the global block, one data block per phase with
// its symmetry, cell, atoms and displacement parameters, and the conditions
// and agreement factors of one pattern.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/agreement.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/output/cif_reports.h"
#include "refinement/output/cif_template.h"
#include "refinement/output/cif_units.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/laue_single_crystal.h"

namespace tessaro {

namespace {

namespace tpl = cif_template;
using output_fields::refined_sigma;

// The factor in B = 8 pi^2 U. The parameters hold B and the report gives U, so atoms divides by
// it: a B of 0.79 becomes a U of 0.010.
constexpr float eight_pi2 = 78.95683520871486f;
constexpr int first_amplitude_slot = 97;  // amplitude m is slot 97 + m of the first pattern

// n is the whole width here, whereas the function of the same name in cif_profile.cpp widens the
// field for a longer text. The data names passed to it are shorter than their widths, which leaves
// a blank before the value.
std::string padded(std::string_view s, std::size_t n) { return rt::ftext(n, s); }

// setnum_std in a field of `width`, trimmed (its leading blank kept).
std::string number_text(float value, float sigma, std::size_t width = 30) {
  std::string t = rt::ftext(width);
  klvr_string_utilities::setnum_std(value, sigma, t);
  return std::string(rt::trim(t));
}
// The same adjusted left.
std::string number_left(float value, float sigma, std::size_t width = 30) {
  return std::string(rt::trim(rt::adjustl(number_text(value, sigma, width))));
}
// Takes the leading blanks off a number formatted in a fixed field, so that the values start in
// one column after their padded names.
std::string left(const std::string& s) { return std::string(rt::trim(rt::adjustl(s))); }

// What the writers below share: write_cif_structure sets the unit, the pattern and the kind of
// report once, and the functions get it as a constant reference, so no block can change it for the
// next.
struct Report {
  int unit = 61;
  int n = 1;            // the pattern
  bool single = false;  // single-crystal report
  int write(std::string_view line) const { return rt::write_record(unit, line); }
  void block(tpl::Block b) const { tpl::write_block(unit, b); }
};

// ---- atom types ----

void atom_types(const Report& r, int p, int first, int nat) {
  // The radiation code is taken from the phase for this pattern, not from the pattern itself.
  const int jtyp = phase_control.job_phase(p)(r.n);
  // Code 4, which radiation reports as electrons, takes the x-ray layout here. The flag picks both
  // the heading and the shape of the rows, and the two have to fit each other.
  const bool xray = jtyp == 0 || jtyp == 2 || jtyp == 4;
  // The species the atoms of this block use, each once, in the order met.
  std::array<bool, limits::n_spe + 1> listed{};
  // listed tells at once whether a species was met, and this vector keeps the order: atoms of
  // species 3, 1 and 3 give one row for 3 and then one for 1.
  std::vector<int> species;
  for (int a = first; a < first + nat; ++a) {
    const int s = scattering_tables.nuclear(a, r.n);
    // The range is tested before listed is read, because a number outside 1 to n_spe would index
    // past the array. Such an atom adds no row.
    if (s < 1 || s > limits::n_spe || listed[static_cast<std::size_t>(s)]) continue;
    listed[static_cast<std::size_t>(s)] = true;
    species.push_back(s);
  }
  // Returns before "loop_" is written, since a loop heading without values is not valid CIF.
  if (species.empty()) return;
  r.write("loop_");
  r.write("    _atom_type_symbol               ");
  r.block(xray ? tpl::type_head_xray : tpl::type_head_neutron);
  for (int s : species) {
    const Scattering_Record& rec = scattering_tables.record(s, r.n);
    const auto& c = rec.species_coefficients;
    const std::string symbol(rec.species_symbol.view());
    if (xray) {
      // One x-ray row is spread over three records: the symbol and six coefficients, three more
      // coefficients with dfp and dfpp, then the citation. That makes 13 values, and CIF allows it
      // because a line end inside a loop is just white space.
      r.write(rt::fmt("(a,6f10.5)", symbol, c[0], c[1], c[2], c[3], c[4], c[5]));
      r.write(rt::fmt("(a,5f10.5)", "    ", c[6], c[7], c[8], rec.dfp, rec.dfpp));
      r.write(" International_Tables_for_Crystallography_Vol.C(1991)_Tables_6.1.1.4_and_6.1.1.5");
    } else {
      // A neutron row has three values: the symbol, the number kept in dfp, which here is the
      // scattering length, and the citation of its table.
      r.write(rt::fmt("(a,f10.5,a)", symbol, rec.dfp, " " + neutron_table_citation()));
    }
  }
}

// ---- symmetry and cell ----

void symmetry(const Report& r, int p) {
  // Phase 0 stands for no phase: g stays null, and each item below writes "?" in place of a value,
  // so nothing is looked up for a phase that does not exist.
  const auto* g = p > 0 ? &phase_space_groups(p) : nullptr;
  // Symbols such as P 21/c contain blanks and would be read as several values without the quotes.
  const auto quoted = [](std::string_view s) { return "'" + std::string(rt::trim(s)) + "'"; };
  r.write(padded("_symmetry_cell_setting", 38) + (g ? std::string(rt::trim(g->crystal_system.view())) : "?"));
  r.write("_symmetry_space_group_name_H-M       " + (g ? quoted(g->hm_symbol.view()) : std::string("?")));
  r.write("_symmetry_space_group_name_Hall      " + (g ? quoted(g->hall_symbol.view()) : std::string("?")));
  r.write(" ");
  r.write("loop_");
  r.write("    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
  if (!g) {
    r.write(" ?");
  } else {
    // The multiplicity is limited to the size of the symbol array, so the loop cannot read past
    // its end.
    const int m = std::min<int>(g->multiplicity, static_cast<int>(g->operator_symbols.size()));
    for (int k = 0; k < m; ++k) r.write(quoted(g->operator_symbols[static_cast<std::size_t>(k)].view()));
  }
  r.write(" ");
}

void cell(const Report& r, int p) {
  static constexpr std::array<std::string_view, 6> names{"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                                         "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  std::array<std::string, 6> text;
  std::string volume = "?";
  if (p > 0) {
    const auto& stored = phase_pattern_state.cell_parameters(p)(r.n);
    // A cell constant with a parameter number inside valx is written from valx with the deviation
    // of that parameter. One that is not refined, or whose number lies beyond the array, is
    // written from the stored cell with a deviation of 0. The test for allocation comes before
    // ubound is asked.
    const auto rule = [&](int i) {
      const int k = phase_pattern_parameters.number(p, slots::cell_a + i, r.n);
      if (k > 0 && valx.allocated() && k <= valx.ubound()) return number_left(valx(k), refined_sigma(k));
      return number_left(stored[static_cast<std::size_t>(i)], 0.0f);
    };
    const int laue = phase_control.laue(p);
    const bool hexagonal = laue >= 8 && laue <= 12;
    for (int i = 0; i < 6; ++i) text[static_cast<std::size_t>(i)] = rule(i);
    if (hexagonal) {
      // For these Laue classes b repeats the text of a, deviation included, so the two cannot
      // differ in the report. The angles are taken from the stored cell without a deviation, even
      // where a parameter number is attached to them.
      text[1] = text[0];
      for (int i = 3; i < 6; ++i)
        text[static_cast<std::size_t>(i)] = number_left(stored[static_cast<std::size_t>(i)], 0.0f);
    }
    // v holds the volume and its variance. A volume of 0 means there is none here, and the one
    // from the phase setup is used; the deviation is the square root of the variance, with fabs
    // against a negative one.
    const auto& v = phase_volumes(p)(r.n);
    const float vol = v[0] != 0.0f ? v[0] : phase_setup_state.cell_volume(p)(r.n);
    volume = number_left(vol, std::sqrt(std::fabs(v[1])), 132);
  } else {
    text.fill("?");
  }
  for (std::size_t i = 0; i < 6; ++i) r.write(padded(names[i], 37) + text[i]);
  r.write(padded("_cell_volume", 37) + volume);
  r.write(padded("_cell_formula_units_Z", 37) + "?");
  r.write(padded("_cell_measurement_temperature", 37) + "?");
  r.block(tpl::cell_tail);
}

// ---- radiation, measurement, refinement ----

// The wavelength the report's data were measured and refined at: a
// single-crystal report's is that of the phase's intensity file (the
// control file's pattern line is not read for it); a list without one
// wavelength (Laue data) keeps the pattern's.
float report_wavelength(const Report& r, int p) {
  if (r.single && p > 0) {
    // A value of 0 or less means the file gives no single wavelength, and the function goes on to
    // the pattern's.
    const float lambda = phase_files::data_wavelength(p, r.n);
    if (lambda > 0.0f) return lambda;
  }
  return pattern_control.lambda1(r.n);
}

// The wavelengths of the observations a Laue pattern's run took (those of
// the phase's block that entered the refinement), lowest and highest; none
// (0, 0) when it took none.
struct Wavelength_Range {
  float lo = 0.0f, hi = 0.0f;
};
Wavelength_Range laue_wavelengths(const Report& r, int p) {
  Wavelength_Range w;
  // Phase 0 and patterns whose uni is not 10 return the empty range before the reflection block is
  // asked for.
  if (p <= 0 || pattern_control.uni(r.n) != 10) return w;
  const Observed_Block b = laue_observed_block(r.n, p);
  // The first accepted wavelength sets both ends. Taking the minimum against the initial 0 instead
  // would leave lo at 0 for good.
  bool any = false;
  for (int j = b.first; j <= b.last; ++j) {
    // An icod of 0 marks an observation that did not enter the refinement.
    if (icod(j, r.n) == 0) continue;
    const float lambda = refs_at(j, 5, r.n);
    w.lo = any ? std::min(w.lo, lambda) : lambda;
    w.hi = any ? std::max(w.hi, lambda) : lambda;
    any = true;
  }
  return w;
}

// Chooses the source items from the radiation code, then from uni or ilo. Phase 0 has no code of
// its own, so the pattern's job stands in for it.
void radiation(const Report& r, int p) {
  const int jtyp = p > 0 ? phase_control.job_phase(p)(r.n) : pattern_control.job(r.n);
  const int uni = pattern_control.uni(r.n);
  // Laue data are measured at many wavelengths of a white beam: the report
  // gives their range, not one wavelength; data of a single wavelength
  // read as Laue data give that wavelength.
  const Wavelength_Range laue = laue_wavelengths(r, p);
  // A range of 0.80 to 3.50 is white; 1.20 to 1.20 is not, and gives 1.20 as the single wavelength
  // below. With no Laue observations both ends are 0, so white is false and report_wavelength
  // decides.
  const bool white = laue.hi > laue.lo;
  const float single = laue.hi > 0.0f ? laue.hi : report_wavelength(r, p);
  // For a white beam the value itself is "?", and the range follows as a comment, so that a reader
  // of the CIF still finds exactly one value after the name.
  const std::string wavelength =
      white ? "_diffrn_radiation_wavelength      ?  # Laue (white-beam) data: observed wavelengths from" +
                  rt::fmt("(f9.5)", laue.lo) + " to" + rt::fmt("(f9.5)", laue.hi) + " A"
            : "_diffrn_radiation_wavelength      " + rt::fmt("(f12.5)", single);
  if (jtyp == 4) {
    r.write("_diffrn_source                   'Electron Microscope' ");
    r.write("_diffrn_radiation_type           'Electrons' ");
    r.write(wavelength);
    r.write("_diffrn_source_type  ?  # Put here the type of electron microscope and site");
  } else if (jtyp != 0 && jtyp != 2) {
    // Time-of-flight data have no single wavelength, so this branch writes none.
    if (uni == 1) {
      r.write("_diffrn_source           'spallation source'");
      r.write("_diffrn_source_target     ?  # Put here the type of target ");
      r.write("_diffrn_radiation_type   'TOF Neutron Diffraction' ");
      r.write("_diffrn_source_type       ?  # Put here the diffractometer and site ");
    } else {
      r.write("_diffrn_source           'nuclear reactor' ");
      r.write(white ? "_diffrn_radiation_type   'Laue (white-beam) Neutron Diffraction' "
                    : "_diffrn_radiation_type   'Constant Wavelength Neutron Diffraction' ");
      r.write(wavelength);
      r.write("_diffrn_source_type      ?  # Put here the diffractometer and site");
    }
  } else if (pattern_control.ilo(r.n) == 3) {
    r.write("_diffrn_source          'Synchrotron' ");
    // The value is an unquoted "?": an opened quote would make the file
    // unreadable.
    r.write("_diffrn_radiation_type  ?  # Put here the name of the beam-line and site");
    r.write(wavelength);
  } else {
    r.write("_diffrn_source              ? # Put here: 'rotating-anode X-ray tube' or similar ");
    r.write("_diffrn_radiation_type     'X-ray' ");
    r.write("_diffrn_source_target       ? # Put here the chemical symbol of the anode");
  }
}

// Called for powder reports; a single-crystal report has its reflection block in this place. The
// limits are the measured ones, without the zero that powder_refinement subtracts for the
// processed range.
void measured_pattern(const Report& r) {
  const int n = r.n;
  r.write(padded("_pd_meas_number_of_points", 34) + left(rt::fmt("(i6)", pattern_input.npts(n))));
  r.write(padded("_pd_meas_2theta_range_min", 34) + left(rt::fmt("(f12.5)", pattern_control.thmin(n))));
  r.write(padded("_pd_meas_2theta_range_max", 34) + left(rt::fmt("(f12.5)", pattern_control.thmax(n))));
  r.write(padded("_pd_meas_2theta_range_inc", 34) + left(rt::fmt("(f12.6)", pattern_control.step(n))));
  // For time of flight the two flight distances are left as "?" to be filled in, while the fixed
  // angle is known from the detector bank.
  if (pattern_control.uni(n) == 1) {
    r.write(" ");
    r.write("# The following three items are used for time-of-flight measurements only.");
    r.write(" ");
    r.write(padded("_pd_instr_dist_src/spec", 34) + "?");
    r.write(padded("_pd_instr_dist_spec/detc", 34) + "?");
    r.write(padded("_pd_meas_2theta_fixed", 34) + left(rt::fmt("(f10.4)", pattern_blocks.bank_two_theta(n))));
  }
}

// Puts the numbers between the fixed texts of the template, so the order of the r.block calls and
// of the items is the order in the file. The agreement factors belong to the pattern; the Bragg
// factor, the reflections and the restraints belong to phase p.
void powder_refinement(const Report& r, int p) {
  const int n = r.n;
  const auto& a = pattern_agreement(n);
  const auto real = [&](std::string_view name, std::size_t w, float v) {
    r.write(padded(name, w) + rt::fmt("(f12.4)", v));
  };
  const auto integer = [&](std::string_view name, int v) { r.write(padded(name, 34) + rt::fmt("(i12)", v)); };
  r.block(tpl::refine_pd_head);
  real("_pd_proc_ls_prof_R_factor", 35, a.all.rp);
  real("_pd_proc_ls_prof_wR_factor", 35, a.all.rwp);
  real("_pd_proc_ls_prof_wR_expected", 35, a.all.rexp);
  r.block(tpl::refine_pd_corr);
  real("_pd_proc_ls_prof_cR_factor", 36, a.all.crp);
  real("_pd_proc_ls_prof_cwR_factor", 36, a.all.crwp);
  real("_pd_proc_ls_prof_cwR_expected", 36, conventional_rexp(n));
  r.block(tpl::refine_pd_chi);
  real("_pd_proc_ls_prof_chi2", 32, a.all.chi2);
  real("_pd_proc_ls_prof_echi2", 32, a.bragg.chi2);
  r.block(tpl::refine_pd_ls);
  // Phase 0 has no entry in the phase arrays, so this item and the counts of reflections and
  // restraints are written as 0.
  real("_refine_ls_R_I_factor", 32, p > 0 ? phase_pattern_state.r_bragg(p)(n) : 0.0f);
  integer("_refine_ls_number_reflns", p > 0 ? reflection_phases.nrefl(p)(n) : 0);
  integer("_refine_ls_number_parameters", run_control.nref_par);
  // The sum of the phase's distance and angle restraints: 4 and 3 give 7.
  integer("_refine_ls_number_restraints", p > 0 ? phase_control.dis(p) + phase_control.ang(p) : 0);
  if (pattern_control.uni(n) == 0) {
    const float zero = pattern_parameters.value(1, n);
    r.block(tpl::refine_pd_angle);
    // As in the profile report, the zero is taken off both limits and not off the step.
    real("_pd_proc_2theta_range_min", 35, pattern_control.thmin(n) - zero);
    real("_pd_proc_2theta_range_max", 35, pattern_control.thmax(n) - zero);
    r.write(padded("_pd_proc_2theta_range_inc", 35) + rt::fmt("(f12.6)", pattern_control.step(n)));
    r.write(padded("_pd_proc_wavelength", 35) + rt::fmt("(f12.6)", pattern_control.lambda1(n)));
  }
  r.block(tpl::refine_pd_tail);
}

// ---- atoms ----

// Each quantity's own deviation: that of its parameter times its own
// multiplier (a y of 2x, a beta12 of half beta11, a B coded on another
// atom's parameter).
float atom_sigma(int a, int slot) {
  return output_fields::quantity_sigma(atom_parameters.number(a, slot), atom_parameters.code(a, slot));
}

// The absolute value makes 4 and -4 both count as a rigid-body phase.
bool rigid_body_phase(int p) { return std::abs(phase_control.jbt(p)) == 4; }

// The betas of atom a of phase p: slots 13-18, or 9-14 for an atom of a
// rigid-body phase (a plain atom keeps them there; the kernel reads them
// there).
int first_beta_slot(int p) { return rigid_body_phase(p) ? 9 : slots::atom_beta11; }

// Fetches either the six betas or their deviations from the same slots, so element q of one result
// always belongs to element q of the other.
klvr_crystal_metrics::Tensor6 betas(int p, int a, bool sigmas) {
  klvr_crystal_metrics::Tensor6 b{};
  const int first = first_beta_slot(p);
  for (int q = 0; q < 6; ++q)
    b[static_cast<std::size_t>(q)] = sigmas ? atom_sigma(a, first + q) : atom_parameters.value(a, first + q);
  return b;
}

// Anisotropic in the CIF: N_t 2 or 3; in a rigid-body phase only an atom
// whose betas are in use (N_t 2 there marks a plain atom, whose betas may
// all be zero while its Biso is refined).
bool anisotropic(int p, int a) {
  // Atoms are numbered from 1 through all phases, while the text arrays count from 0; hence a - 1
  // here and plain a for atom_parameters.
  const int nt = atom_texts.n_t[static_cast<std::size_t>(a - 1)];
  if (!rigid_body_phase(p)) return nt == 2 || nt == 3;
  if (nt != 2) return false;
  float sum = 0.0f;
  // Absolute values are summed so that betas of opposite sign, such as 0.002 and -0.002, do not
  // cancel and make the atom look isotropic.
  for (int q = 0; q < 6; ++q) sum += std::fabs(atom_parameters.value(a, first_beta_slot(p) + q));
  return sum >= 1.0e-7f;
}

void atoms(const Report& r, int p, int first, int nat) {
  r.block(tpl::atoms_head);
  if (nat <= 0) {
    // A loop without values is not CIF, and a row of unknowns would read as
    // an atom: a block without atoms has no atom loop.
    r.write("# No atoms in this block.");
    // Phase 0 always arrives here with no atoms, so this return also keeps the lookups by phase
    // below from being made with 0.
    return;
  }
  r.block(tpl::atom_site_loop);
  const auto& g = phase_space_groups(p);
  const auto& metrics = phase_cells(p);
  // A multiplicity or an occupation scale of 0 is replaced by 1, because both end up in a divisor
  // further down.
  const float general = g.multiplicity > 0 ? static_cast<float>(g.multiplicity) : 1.0f;
  const float reference = phase_setup_state.occupation_scale(p) != 0.0f ? phase_setup_state.occupation_scale(p) : 1.0f;
  bool any_aniso = false;
  for (int a = first; a < first + nat; ++a) {
    const auto ia = static_cast<std::size_t>(a - 1);
    std::string line = " " + std::string(atom_texts.label[ia].view());
    const auto append = [&](const std::string& field) {
      // Trimming both parts before they are joined keeps the row free of trailing blanks; the
      // blank between them separates the values even when a number has no leading one.
      line = std::string(rt::trim(line)) + " " + std::string(rt::trim(field));
    };
    for (int c = 1; c <= 3; ++c) {
      // In a phase with jbt 6 the deviation of a coordinate comes from mode_coordinate_sigma; in
      // other phases it is that of the coordinate's own parameter.
      const float s = phase_control.jbt(p) == 6 ? mode_coordinate_sigma(p, a, c) : atom_sigma(a, c);
      append(number_text(atom_parameters.value(a, c), s));
    }
    // The CIF mark for "not applicable", kept when neither branch below finds a displacement
    // parameter to name.
    std::string adp = ".";
    const int nt = atom_texts.n_t[ia];
    // An atom of a rigid-body phase whose betas are not in use is reported with its Biso, whatever
    // its n_t says.
    if (nt == 0 || (rigid_body_phase(p) && !anisotropic(p, a))) {
      adp = "Uiso";
      append(number_text(atom_parameters.value(a, slots::atom_biso) / eight_pi2,
                         atom_sigma(a, slots::atom_biso) / eight_pi2));
    } else if (anisotropic(p, a)) {
      adp = "Uani";
      any_aniso = true;
      // The betas and their deviations go through the same conversion with the phase's cell. The
      // row then gets the mean of the first three components, and the six single values follow in
      // the second loop.
      const auto u = klvr_crystal_metrics::convert_betas_u(betas(p, a, false), metrics);
      const auto su = klvr_crystal_metrics::convert_betas_u(betas(p, a, true), metrics);
      append(number_text((u[0] + u[1] + u[2]) / 3.0f, (su[0] + su[1] + su[2]) / 3.0f));
    } else {
      // No displacement parameter of either kind: the unknown value keeps
      // the row as long as the loop's names.
      append("?");
    }
    // The stored occupation contains the share of the site in the general position, which is
    // divided out again. With a general multiplicity of 8, a site multiplicity of 4 and a scale of
    // 1, the factor is 0.5, and a stored 0.5 is written as an occupancy of 1. The deviation is
    // divided by the same factor.
    const float site = static_cast<float>(phase_setup_state.atom_multiplicity[ia]) / general;
    const float factor = (site != 0.0f ? site : 1.0f) * reference;
    append(number_text(atom_parameters.value(a, slots::atom_occ) / factor, atom_sigma(a, slots::atom_occ) / factor));
    // The row ends with the kind of displacement parameter and the atom type, after the label,
    // three coordinates, U and occupancy: eight values, which have to match the names in
    // atom_site_loop.
    line = std::string(rt::trim(line)) + " " + adp + " " + std::string(atom_texts.typ[ia].view());
    r.write(line);
  }
  // The flag was set by the same test that selects the rows below, so a heading written here is
  // followed by at least one row.
  if (!any_aniso) return;
  r.block(tpl::aniso_head);
  for (int a = first; a < first + nat; ++a) {
    if (!anisotropic(p, a)) continue;
    const auto ia = static_cast<std::size_t>(a - 1);
    const auto u = klvr_crystal_metrics::convert_betas_u(betas(p, a, false), metrics);
    const auto su = klvr_crystal_metrics::convert_betas_u(betas(p, a, true), metrics);
    std::string line = " " + std::string(atom_texts.label[ia].view());
    // The components keep the order in which betas returns them, so the names in aniso_head have
    // to stand in that order too.
    for (std::size_t q = 0; q < 6; ++q) line += " " + number_text(u[q], su[q]);
    line += "  " + std::string(atom_texts.typ[ia].view());
    r.write(line);
  }
}

// ---- one data block ----

void phase_block(const Report& r, int p) {
  // The atoms of all phases lie in one list numbered from 1. If phase 1 has 5 atoms, phase 2
  // starts at atom 6 and runs for nat atoms.
  const int first = p > 0 ? atoms_before(p) + 1 : 1;
  const int nat = p > 0 ? phase_control.nat(p) : 0;
  r.write(" ");
  if (p > 0) {
    const std::string name(phase_texts.name(p).view().substr(0, 30));
    // At most 30 characters of the phase name go into the block name; a blank name becomes
    // phase_1, phase_2 and so on by its number.
    r.write("data_" + padded(cif_block_code(name, "phase_" + std::to_string(p)), 30));
  } else {
    r.write("data_no_phase");
  }
  r.block(tpl::chemical);
  // Left out for phase 0, as atom_types reads the radiation code of a phase at once.
  if (p > 0) atom_types(r, p, first, nat);
  r.block(tpl::crystal_head);
  r.write(r.single ? "# 6. CRYSTAL DATA" : "# 6. POWDER SPECIMEN AND CRYSTAL DATA");
  r.write(" ");
  symmetry(r, p);
  cell(r, p);
  // From here on the report's kind decides between the single-crystal and the powder texts; the
  // blocks common to both stay outside these choices.
  r.block(r.single ? tpl::crystal_sx : tpl::specimen_pd);
  r.block(tpl::absorption);
  r.block(tpl::experimental_head);
  if (!r.single) r.block(tpl::location_pd);
  r.write(" ");
  r.write("_diffrn_ambient_temperature          ?");
  radiation(r, p);
  r.block(tpl::diffrn_common);
  if (r.single) {
    r.block(tpl::reflns_sx);
  } else {
    r.block(tpl::measurement_pd);
    measured_pattern(r);
  }
  r.block(tpl::refinement_head);
  if (r.single) r.block(tpl::refine_sx);
  else
    powder_refinement(r, p);
  r.block(tpl::computing_head);
  r.write("_computing_data_collection           ?");
  if (r.single) {
    r.write("_computing_cell_refinement           ?");
    r.write("_computing_data_reduction            'REDUXA (KLVR-v.1)'");
  }
  r.write("_computing_structure_solution        ?");
  r.write("_computing_structure_refinement      TESSARO");
  r.write("_computing_molecular_graphics        ?");
  r.write("_computing_publication_material      ?");
  // Called for phase 0 too, with nat 0, where it writes a comment in place of the atom loop.
  atoms(r, p, first, nat);
  r.block(tpl::geometry);
}

}  // namespace

// Underscores in place of blanks make it one CIF value that needs no quotes. The text is shorter
// than 35 characters and is filled up with blanks.
std::string neutron_table_citation() { return rt::ftext(35, "Neutron_News_Vol.3_No.3_1992"); }

std::string cif_block_code(std::string_view name, std::string_view fallback) {
  std::string s(rt::trim(name));
  // The replacement goes byte by byte, so a letter stored as two bytes becomes two underscores. It
  // does not change the length, which the next step relies on when it compares s and name at the
  // same index.
  for (char& c : s)
    if (static_cast<unsigned char>(c) <= 32 || static_cast<unsigned char>(c) >= 127) c = '_';
  std::size_t k = 0;
  while (k < s.size() && s[k] == '_' && name[k] == ' ') ++k;  // leading blanks are not part of the name
  // Removes just those underscores that replaced leading blanks: two blanks followed by _Al x
  // become ___Al_x and then _Al_x, so an underscore of the name itself stays. A name of blanks
  // alone is empty after the trim and gives the fallback.
  s.erase(0, k);
  return s.empty() ? std::string(fallback) : s;
}

// Opens the file, writes the global block with the run's title, then one data block per phase
// through phase_block, and closes the file after the trailer. The Report built here is the one
// link between these steps; the phases share nothing else that is changed on the way.
void write_cif_structure(std::string_view file, int nph, int n) {
  Report r;
  r.n = n;
  // Either the run's own setting or the flag of this pattern makes it a single-crystal report, and
  // the choice then holds for all phase blocks.
  r.single = run_control.cry != 0 || control_file_head.int_flag(n);
  r.unit = cif_units::open_replacing(file);

  r.block(tpl::header);
  r.block(tpl::global_1);
  const std::string& title = control_file_head.title;
  const bool whole = run_dimensions.npatt == 1 && !rt::eq_padded(rt::sub(title, 1, 4), "COMM");
  // Used whole, the title is that of a run with one pattern that does not start with COMM;
  // otherwise its first four characters are dropped, and "COMM Y2O3" leaves " Y2O3". The title
  // needs at least four characters in that case, since substr throws when its start lies past the
  // end.
  const std::string_view used = whole ? std::string_view(title) : std::string_view(title).substr(4);
  r.write("; '" + std::string(rt::trim(used)) + "'");
  r.block(tpl::global_2);
  // A count of 0 gives the single block data_no_phase; a negative one passes both lines and leaves
  // the global block and the trailer alone.
  if (nph == 0) phase_block(r, 0);
  for (int p = 1; p <= nph; ++p) phase_block(r, p);
  r.block(tpl::trailer);
  cif_units::close(r.unit, file);
}

}  // namespace tessaro
