// The two files of a Pattern Calculation: the pattern in the free
// constant-step layout that the library's pattern reader takes ("!" and
// the title, 2theta start, step and end, then the intensities with the
// background, eight to a line), and the listing (banner, cell, group,
// supercell, atoms, conditions and, when asked for, the reflections with
// their structure factors). Both replace their file whole.
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "library/structure_factors/sf_calculation.h"
#include "programs/simudif/model/simudif_state.h"

namespace simudif {


// Runs after calculate_profile has filled s.pattern. A non-empty return is the error text, and
// calculate_powder_pattern then stops with s.flag still 1 and writes no listing.
std::string write_pattern_file(const Simudif_State& s, const std::string& file) {
  std::string message;
  const int u = open_output(file, message);
  if (u < 0) return message;
  const Calc_Parameters& p = s.params;
  rt::write_record(u, "!" + std::string(s.pattern.title.trimmed()));
  rt::write_formatted(u, "(3f10.4)", rt::OutList(p.thmin, p.step, p.thmax));
  // The background is added to a copy, so s.pattern keeps the bare peak sum. A negative npts is
  // clamped to 0 before the cast, which would otherwise turn it into a huge size.
  std::vector<float> y(static_cast<std::size_t>(std::max(s.pattern.npts, 0)));
  for (int32_t i = 1; i <= s.pattern.npts; ++i) y[static_cast<std::size_t>(i - 1)] = s.pattern.ycalc(i) + p.background;
  // The format repeats for every eight values: 2781 intensities fill 347 lines and leave five on a
  // last one. With no points the file ends after the range line.
  if (!y.empty()) rt::write_formatted(u, "(8f16.4)", rt::OutList().add(std::span<const float>(y)));
  return close_output(u, file);
}

// Reads the results that calculate_powder_pattern left in the state (calc_atoms, reflections and,
// for a supercell, super_cell), so it has to come after them.
std::string write_listing(const Simudif_State& s, const std::string& file) {
  std::string message;
  const int u = open_output(file, message);
  if (u < 0) return message;
  const Calc_Parameters& p = s.params;
  auto line = [u](std::string_view t) { rt::write_record(u, t); };
  line("");
  line("");
  line("              ------ PROGRAM: POWDER PATTERN CALCULATION  ------");
  line("                   ------ Version 1.0  December 2026 ------");
  line("    ***********************************************************************");
  line("    * Calculates powder diffraction patterns from a *.QZF or a *.CIF file *");
  line("    ***********************************************************************");
  line("");
  klvr_crystal_metrics::write_crystal_cell(s.cell, u);
  klvr_crystallographic_symmetry::write_spacegroup(s.spg, u);
  if (s.supercell) {
    // Half the box side in angstroms, divided below by each input cell length as
    // calculate_powder_pattern does for the displacements; the two must stay alike. A side of 0.5
    // on a 3.9 axis prints 0.06410.
    const float h = 0.5f * s.box;
    line("");
    line(" -- SUPERCELL Calculations, atoms randomly generated around ideal positions");
    line(" -- The Effective Space Group after atom ramdomization is 'P 1' ");
    line(" -- Box side for atom generation in angstroms: " + rt::fmt("(f8.4)", s.box));
    line("    Cellmult : " + rt::fmt("(i3,\" x \",i3,\" x \",i3)", s.n1, s.n2, s.n3));
    line("    Fractional (Subcell) Box Values for atom generation: " +
         rt::fmt("(3f9.5)", h / s.cell.lengths(1), h / s.cell.lengths(2), h / s.cell.lengths(3)));
    klvr_crystal_metrics::write_crystal_cell(s.super_cell, u);
    line("");
    line("    THE LIST OF RAMDOMLY GENERATED ATOMS IS GIVEN BELOW .... ");
  }
  // For a supercell these are the displaced atoms in fractions of the large cell: with n1 = 2, an
  // undisplaced x of 0.5 in the first cell is listed as 0.25. Otherwise they are the input atoms.
  klvr_atom_lists::write_atom_site_list(s.calc_atoms, std::nullopt, u);
  line(" ");
  line(" ");
  line("");
  line(p.radiation != 0 ? " => CALCULATION OF NEUTRON POWDER DIFFRACTION PATTERN"
                        : " => CALCULATION OF X-RAY POWDER DIFFRACTION PATTERN ");
  line(" => Resolution parameters UVWX: " + rt::fmt("(4f10.5)", p.u, p.v, p.w, p.x));
  line(" => Lambda: " + rt::fmt("(f10.5)", p.lambda));
  // Fixed text that restates the intensity formula of calculate_profile, so a change there has to
  // be repeated here.
  line(p.radiation != 0 ? " => Intensities: Lorentz factor 1/(2 cos(Theta) sin^2(Theta))"
                        : " => Intensities: Lorentz factor 1/(2 cos(Theta) sin^2(Theta)) and polarisation "
                          "(1 + cos^2(2Theta))/2 (unpolarised beam)");
  line(" => Background level: " + rt::fmt("(f10.5)", p.background) + " counts");
  line(" => Lorentzian and Gaussian sizes: " + rt::fmt("(2f10.2)", p.lorentzian_size, p.gaussian_size));
  line(" => 2Theta range and step: " + rt::fmt("(3f10.5)", p.thmin, p.step, p.thmax));
  line(" => Maximum sin(Theta)/Lambda (for generating reflections): " + rt::fmt("(f10.5)", p.stlmax));
  // Supercell reflections carry the indices and structure factors of the whole supercell, since
  // the reduction to one input cell sits in params.scale alone.
  if (s.save_reflections) klvr_sf_calculation::list_reflection_sf(u, s.reflections, p.radiation == 1 ? "NUC" : "XRA");
  return close_output(u, file);
}

}  // namespace simudif
