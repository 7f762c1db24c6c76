// The CIF reports of a run and the phase reflection files: the structure
// report (global block and one data block per phase, on the fixed template
// of cif_template.h), the powder-pattern blocks of the observed and
// calculated profile, and, per phase and pattern, the merged reflection
// file (.hkl) with its RF2 and the magnetic structure-factor file (.mstf).
// The end-of-run driver calls them through end_of_run_writers; the wiring
// of the program installs them (install_cif_reports in run_wiring.cpp).
//
// Every file is written through the run-time layer's units, so that in
// the console program it goes to a temporary beside its name and is
// renamed over it when the run's outputs are committed.
#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// The structure report `file` for the run's phases (nph; 0 writes one block
// standing for no phase, a negative count none) and pattern n.
void write_cif_structure(std::string_view file, int nph, int n);
// The powder-pattern block of pattern n into `file`: appended when the file
// is still open from an earlier call, else the file is replaced.
void write_cif_profile(std::string_view file, int n);
// The reflection file of phase p in pattern n (nrefl: the reflections of the
// pattern's list, all phases) and, for pattern 1 when the phase asks for it,
// its magnetic structure-factor file.
void write_magnetic_structure_factors(int n, int nrefl, int p);

// A CIF block name made of `name` (trailing blanks removed): every blank
// and every character outside CIF's printable non-blank set becomes "_";
// `fallback` when nothing is left.
std::string cif_block_code(std::string_view name, std::string_view fallback);
// The one-word citation of the neutron scattering-length table (35
// characters).
std::string neutron_table_citation();

}  // namespace tessaro
