// The refined structure of a phase as a qzf keyword file, read back by the
// library and run through its distance, angle, restraint and bond-valence
// routines: the .dis listing, the restraints file, the CIF geometry loops
// and the bond-valence summary.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "library/atoms/atom_lists.h"
#include "library/geometry/bond_valence.h"
#include "library/geometry/distances_angles.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/end_of_run/run_result_files.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {
namespace {

namespace su = klvr_string_utilities;
namespace bv = klvr_bond_valence;
namespace da = klvr_distances_angles;
namespace sf = klvr_structure_files;
std::string trimmed(std::string_view t) { return std::string(rt::trim(t)); }
void put(int unit, std::string_view r) { rt::write_record(unit, r); }

// The deviation of slot s of atom k, its own multiplier applied.
float atom_sigma(int k, int s) {
  // The stored number and its refinement code go in together, so the formatting rule for a
  // deviation stays in output_fields. write_qzf calls this for slots 1 to 5.
  return output_fields::quantity_sigma(atom_parameters.number(k, s), atom_parameters.code(k, s));
}
std::string setnum(float value, float sigma) { return output_fields::value_with_sigma(value, sigma); }
using output_fields::at_column;
int open_free_unit(const std::string& name) { return output_fields::open_on_free_unit(name); }

// The library tolerance of the call, put back on every path.
struct Tolerance_Guard {
  // The destructor sets the library default, not the value found on entry, so guards should not be
  // nested: the inner one would end the special-position tolerance while the outer one still needs
  // it. Copying is deleted for the same reason, since a temporary copy would reset it on
  // destruction.
  Tolerance_Guard() { klvr_math_general::set_epsg(klvr_math_general::special_position_tolerance); }
  ~Tolerance_Guard() { klvr_math_general::set_epsg_default(); }
  Tolerance_Guard(const Tolerance_Guard&) = delete;
  Tolerance_Guard& operator=(const Tolerance_Guard&) = delete;
};

// The comparison pads with blanks, so a fixed-length word with trailing blanks still matches.
bool bvs_phase(int p) { return rt::eq_padded(phase_state.bvs_word(p).view(), "BVS"); }

// The species text of atom k of phase p (cation or anion name in a
// bond-valence phase).
std::string species_of(int p, int k) {
  // The atom's type text is the fallback: it stays when the phase is not a bond-valence one or
  // when the species index fits neither name list.
  std::string species(atom_texts.typ[k - 1].view());
  if (bvs_phase(p)) {
    // One index runs over both lists, cations first. With 2 cations and 1 anion, s = 1 or 2 picks
    // a cation and s = 3 picks anion_names[0]. The extra tests against bvs_names keep the
    // subscript inside the name arrays even if a count is larger.
    const int s = atom_state.spc[k - 1];
    const int ncat = phase_state.n_cations(p), nan = phase_state.n_anions(p);
    if (s >= 1 && s <= ncat && s <= phase_limits::bvs_names)
      species = std::string(phase_state.cation_names(p)[s - 1].view());
    else if (s > ncat && s - ncat <= nan && s - ncat <= phase_limits::bvs_names)
      species = std::string(phase_state.anion_names(p)[s - ncat - 1].view());
  }
  return species;
}

// Writes base.qzf; false when the group is unknown (the file then ends with
// the notice and nothing else is run) or the file cannot be opened.
bool write_qzf(int p, const std::string& base) {
  const std::string name = base + ".qzf";
  const int q = open_free_unit(name);
  // A negative unit marks a failed open. The notice goes to unit 7, and the false result makes the
  // caller stop before it reads anything.
  if (q < 0) {
    put(7, " => Error opening the file: " + name);
    return false;
  }
  put(q, "!");
  put(q, "Title " + trimmed(" QZF-file generated from Tessaro for phase: " + std::string(phase_texts.name(p).view())));
  put(q, "!");
  const auto& cell = phase_cells(p);
  std::string text = " ";
  for (int i = 1; i <= 3; ++i) text = trimmed(text) + " " + setnum(cell.lengths(i), cell.lengths_sigma(i));
  for (int i = 1; i <= 3; ++i) text = trimmed(text) + " " + setnum(cell.angles(i), cell.angles_sigma(i));
  put(q, "Cell  " + trimmed(text));
  put(q, "!");
  const std::string symbol(phase_state.sg_symbol(p).view());
  // The word is searched for anywhere in the symbol, in lower case only. This early return has to
  // close the unit itself.
  if (symbol.find("unknown") != std::string::npos) {
    put(q, " Space group unknown! Calculation impossible!");
    put(q, " In a future release the user-given symmetry operators will be used");
    rt::close_unit(q);
    return false;
  }
  put(q, "SpGR  " + trimmed(symbol));
  put(q, "!");
  const int nat = phase_control.nat(p);
  if (nat > 0) {
    // Atoms of all phases share one numbering from 1, while the text arrays count from 0. If 12
    // atoms come before this phase, its first atom is k = 13 and its label is label[12].
    const int k0 = atoms_before(p);
    put(q, "!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]");
    for (int j = 1; j <= nat; ++j) {
      const int k = k0 + j;
      std::string record = "Atom " + std::string(atom_texts.label[k - 1].view()) + " " + species_of(p, k);
      // Start columns of x, y, z, Biso and Occ, 14 apart, in the order announced by the heading
      // record. Slot 3, which is z, goes to column 47.
      const std::size_t columns[] = {19, 33, 47, 61, 75};
      for (int s = 1; s <= 5; ++s)
        record = at_column(record, columns[s - 1], setnum(atom_parameters.value(k, s), atom_sigma(k, s)));
      put(q, trimmed(record));
    }
    put(q, "!");
  }
  // Written even for a phase without atoms, so the file still carries its distance limits and
  // tolerance.
  write_valsum_instructions(q, p);
  rt::close_unit(q);
  return true;
}

void dis_header(int d, const sf::File_Lines_Type& lines) {
  put(d, "");
  put(d, "");
  put(d, "                      ==============================");
  put(d, "                      ====== PROGRAM VALSUM ======");
  put(d, "                      ==============================");
  const std::string stars = "    ***********************************************************************";
  put(d, stars);
  put(d, "    * Distances, angles and Bond-Valence Sums from  *.qzf or *.cif files  *");
  put(d, stars);
  put(d, "");
  put(d, "            Version: February 2010 (run bound to Tessaro)");
  put(d, "");
  put(d, "");
  put(d, " => Content of the Tessaro generated QZF file: ");
  put(d, "");
  // These are the lines the library handed back from its read, so the listing shows the input that
  // was really used.
  for (int i = 1; i <= lines.n_lines; ++i) put(d, "         " + trimmed(lines.lines(i)));
  put(d, "");
  // The number printed is one above the counter: a counter of 0 prints 1. The temperature is that
  // of pattern 1.
  rt::write_formatted(d, "(a,i9,f10.3)",
                      rt::OutList(" => PARVAL (Numfile/Temperature): ", sequence_counter + 1, pattern_input.tsamp(1)));
  put(d, "");
}

}  // namespace

void write_valsum_instructions(int q, int p) {
  using output_fields::f_wide;
  put(q, "!   Valsum instructions ");
  // With jdi equal to 4 both keywords are left out, but DMAX and TOL are still written.
  // write_structure_and_distances tests the same value to choose its library call, so the two
  // tests must change together.
  if (phase_control.jdi(p) != 4) {
    put(q, "DISTANCE ");
    put(q, "RESTRAINTS ");
  }
  put(q, "DMAX " + f_wide(8, 4, phase_state.max_dst_dist(p), true) + f_wide(8, 4, phase_state.max_dst_angles(p), true));
  put(q, "TOL  " + f_wide(8, 4, phase_state.tolerance(p), true));
}

// Common stem of the .qzf, .dis and _dis.cif files: file code "abc" and phase 2 give "abc_2".
std::string structure_file_base(int p) { return trimmed(run_identity.file_code) + "_" + std::to_string(p); }
std::string restraints_file_base(int p) { return "KLVR_Restraints_" + std::to_string(p); }

void write_structure_and_distances(int p) {
  const Tolerance_Guard tolerance;
  const std::string base = structure_file_base(p);
  // For jbt of 6 or -6 the test stops at its first half and nothing is written, so base.qzf must
  // already exist for the read below.
  if (std::abs(phase_control.jbt(p)) != 6 && !write_qzf(p, base)) return;

  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystallographic_symmetry::Spg_Type spg;
  klvr_atom_lists::Atom_Site_List_Type atoms;
  sf::File_Lines_Type lines;
  // From here on the cell, group and atoms come from the file, so the results follow the values as
  // printed there and not the refinement arrays.
  sf::read_structure_file(base + ".qzf", cell, spg, atoms, std::string_view("QZF"), std::nullopt, nullptr, &lines);
  // The library reports failure through a flag. The .dis file is opened only after this test, so
  // there is nothing to close here and an earlier listing is left untouched.
  if (sf::structure_files_error) {
    const std::string msg = trimmed(sf::structure_files_message);
    window_message_writer(msg);
    put(7, "");
    put(7, " => " + msg);
    put(7, " => PROGRAM VALSUM finished in error!");
    put(7, "");
    return;
  }

  const int d = open_free_unit(base + ".dis");
  if (d < 0) {
    put(7, " => Error opening the file: " + base + ".dis," +
               " probably there are two instances of the program running simultaneuously");
    put(7, " => No calculation of distances/angles/BVS have been performed ");
    return;
  }
  // A value of -1 means no CIF output. A failed open is not fatal either: later steps test for a
  // positive unit and go on without the loops.
  int cif = -1;
  if (run_control.rpa == -1) cif = open_free_unit(base + "_dis.cif");

  dis_header(d, lines);
  klvr_crystal_metrics::write_crystal_cell(cell, d);
  klvr_crystallographic_symmetry::write_spacegroup(spg, d, true);
  klvr_atom_lists::write_atom_site_list(atoms, 0, d);

  bv::Bv_Atom_Config_Type config;
  const bool bvs = bvs_phase(p);
  // Every exit after the .dis file is open must pass through here once, to close the units and
  // free the bond-valence configuration.
  const auto finish = [&]() {
    rt::close_unit(d);
    if (cif > 0) rt::close_unit(cif);
    bv::free_bv_config(config);
  };
  // On error this has already called finish, so the caller must return at once and not use the
  // units or the configuration again.
  const auto bv_failed = [&]() {
    if (!bv::bond_valence_error) return false;
    put(d, trimmed(bv::bond_valence_message));
    put(d, "");
    put(d, " => PROGRAM VALSUM finished in error!");
    finish();
    return true;
  };
  if (bvs) {
    bv::set_up_bv_config(atoms, config);
    // The loop stays within both atom counts, and is skipped when the configuration holds no
    // array.
    if (config.atoms.allocated()) {
      for (int i = 1; i <= config.n_atoms && i <= atoms.n_atoms; ++i) config.atoms(i) = atoms.atoms(i);
    }
    // The error state is reset before the checked calls, so a failure in an earlier phase does not
    // stop this one. Species are set before the parameter table is built.
    bv::init_err_bond_valence();
    bv::set_bv_species(config, spg.multiplicity, phase_state.tolerance(p));
    if (bv_failed()) return;
    bv::set_bv_parameter_table(config);
    if (bv_failed()) return;
  }

  // The limits of the phase's bond-valence line in the control file.
  const float dmax = phase_state.max_dst_dist(p), dangl = phase_state.max_dst_angles(p);
  da::init_err_geometry();
  if (phase_control.jdi(p) != 4) {
    int restraints = -1;
    // This only obtains a unit number; the file name is passed to the library along with it, and
    // this function neither opens nor closes that file.
    su::get_logunit(restraints);
    const std::string rname = restraints_file_base(p) + ".rbdx";
    // Turns the -1 marker into an empty optional, so it is never passed on as a unit number.
    std::optional<int> cif_unit;
    if (cif > 0) cif_unit = cif;
    da::write_restraints_file(dmax, dangl, cell, spg, atoms, d, restraints, cif_unit, std::string_view(rname));
  } else {
    // For jdi equal to 4 the call carries no units and no file name, only the limits and the
    // structure.
    da::write_restraints_file(dmax, dangl, cell, spg, atoms);
  }
  // A geometry error is reported but does not end the run: the bond-valence sums below are still
  // calculated.
  if (da::geometry_error) {
    const std::string msg = trimmed(da::geometry_message);
    put(d, "");
    put(d, msg);
    window_message_writer(msg);
  }

  if (bvs) {
    bv::calc_bvs(config, d, std::nullopt, std::nullopt, std::string_view(base));
    // An error at this stage is only noted in the listing, because the cleanup that follows is the
    // same either way.
    if (bv::bond_valence_error) {
      put(d, "");
      put(d, trimmed(bv::bond_valence_message));
    }
  }
  finish();
}

}  // namespace tessaro
