// The main program of Valsum: the input file, the program's keywords, the
// order of the steps and the listing code.bvs with its messages.
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "library/atoms/atom_lists.h"
#include "library/geometry/distances_angles.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystal_metrics_checks.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/valsum/valsum.h"

namespace valsum {

namespace {

namespace al = klvr_atom_lists;
namespace bv = klvr_bond_valence;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;
namespace da = klvr_distances_angles;
namespace mg = klvr_math_general;
namespace sf = klvr_structure_files;
namespace su = klvr_string_utilities;

const char* const finished_in_error = " => PROGRAM VALSUM finished in error!";

void write_banner(int unit) {
  const std::string equals = std::string(22, ' ') + std::string(30, '=');
  const std::string stars = "    " + std::string(71, '*');
  const std::string lines[] = {"",
                               "",
                               equals,
                               std::string(22, ' ') + "====== PROGRAM VALSUM ======",
                               equals,
                               stars,
                               "    * Distances, angles and Bond-Valence Sums from  *.qzf or *.cif files  *",
                               stars,
                               std::string(22, ' ') + "(Version: February 2010)"};
  for (const std::string& l : lines) rt::write_record(unit, l);
}

// The text of line from column `column` on (blank when shorter).
std::string from_column(const std::string& line, std::size_t column) {
  return line.size() >= column ? line.substr(column - 1) : std::string();
}

bool starts_with(const std::string& line, std::string_view key) { return line.rfind(key, 0) == 0; }

// The configuration from the atom list with its species; false (and the
// run's end reported) when the species cannot be found.
bool configure_species() {
  bv::set_up_bv_config(atoms, bv_config);
  for (int i = 1; i <= atoms.n_atoms; ++i) bv_config.atoms(i) = atoms.atoms(i);
  bv::init_err_bond_valence();
  bv::set_bv_species(bv_config, spg.multiplicity, options.tol);
  return !bv::bond_valence_error;
}

// A failure of the bond-valence module that ends the run, after `what`.
void report_bond_valence_end(const std::string& what) {
  const std::string text = what + std::string(rt::trim(bv::bond_valence_message));
  for (int unit : {listing_unit, console_unit}) {
    rt::write_record(unit, "");
    rt::write_record(unit, text);
    rt::write_record(unit, finished_in_error);
  }
  rt::write_record(console_unit, "");
}

// Copies the named file to the console, line by line.
void show_file(const std::string& name) {
  constexpr int show_unit = 4;
  if (rt::open_old_readonly(show_unit, name) != 0) return;
  std::string line;
  while (rt::read_record(show_unit, line) == 0) rt::write_record(console_unit, line);
  rt::close_unit(show_unit);
}

// The first of the cell lengths and angles that a CIF file does not give
// (blank when it gives all six): the reader takes 1 A and 90 degrees for
// them, which is no cell of the structure.
std::string missing_cif_cell_item(const sf::File_Lines_Type& lines) {
  for (const char* item : {"_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha",
                           "_cell_angle_beta", "_cell_angle_gamma"}) {
    bool found = false;
    for (int k = 1; k <= lines.n_lines && !found; ++k) {
      const std::string line = su::l_case(rt::adjustl(lines.lines(k)));
      found = line.rfind(item, 0) == 0 && (line.size() == std::strlen(item) || line[std::strlen(item)] == ' ');
    }
    if (!found) return item;
  }
  return {};
}

// " (line n)" of the first CELL line of a keyword file, or nothing.
std::string cell_line(const sf::File_Lines_Type& lines) {
  for (int k = 1; k <= lines.n_lines; ++k)
    if (starts_with(std::string(rt::trim(su::u_case(rt::adjustl(lines.lines(k))))), "CELL"))
      return " (line " + std::to_string(k) + ")";
  return "";
}

// The occupancies the sums can take: finite and at most this in size (a
// value of 3.4e38 made the sums infinite and their differences no number).
constexpr float max_occupancy = 1000.0f;

// The line of the ATOM keyword of the atom (of its occurrence-th one),
// " (line n)", or "".
std::string atom_line(const sf::File_Lines_Type& lines, std::string_view label, int occurrence = 1) {
  const std::string want = su::u_case(std::string(rt::trim(label)));
  for (int k = 1; k <= lines.n_lines; ++k) {
    std::istringstream words(su::u_case(std::string(rt::trim(rt::adjustl(lines.lines(k))))));
    std::string key, name;
    words >> key >> name;
    if (key == "ATOM" && name == want && --occurrence == 0) return " (line " + std::to_string(k) + ")";
  }
  return "";
}

// The first atom whose label an earlier atom already has, as the text of
// the failure (blank when every label is its own). A repeated atom line
// (a file pasted twice) puts its atoms on the sites again: every neighbour
// is then found as often, and the angle listing grows with the square of
// the repetitions. Distinct atoms sharing a site (a mixed site) are kept.
std::string repeated_label(const al::Atom_Site_List_Type& list, const sf::File_Lines_Type& lines) {
  std::map<std::string, int> seen;
  for (int i = 1; i <= list.n_atoms; ++i) {
    const std::string label(list.atoms(i).label.trimmed());
    const int n = ++seen[label];
    if (n > 1)
      return " => The atom label " + label + " is given twice" + atom_line(lines, label, n) +
             ": every atom needs a label of its own";
  }
  return {};
}

// The bond-valence map of the MAP line. A map that cannot be made is said
// with its line and why, in the listing and on the console; the report and
// the summary stand, and the run goes on (it had ended in error, the
// summary lost).
void write_map() {
  std::string why;
  if (options.map_unreadable) {
    why = "its values cannot be read (na nb nc probe distance)";
  } else if (rt::trim(options.map_probe).empty()) {
    why = "it names no probe ion";
  } else {
    bv::write_bvs_map(bv_config, spg, cell, code, options.map_divisions[0], options.map_divisions[1],
                      options.map_divisions[2], options.map_probe, options.map_distance);
    if (bv::bond_valence_error) why = rt::trim(rt::adjustl(bv::bond_valence_message));
  }
  if (why.empty()) return;
  bv::init_err_bond_valence();
  const std::string text = " => The bond-valence map " + code + ".map of the MAP line (line " +
                           std::to_string(options.map_line) + " of " + code + ".qzf) is not made: " + why;
  for (int unit : {listing_unit, console_unit}) {
    rt::write_record(unit, "");
    rt::write_record(unit, text);
  }
}

// End of every path past the reading of the structure.
int end_run(int status) {
  rt::close_unit(listing_unit);
  bv::free_bv_config(bv_config);
  return status;
}

}  // namespace

void init_valsum_state() {
  code.clear();
  input_is_cif = false;
  cell = cm::Cell_Type{};
  spg = cs::Spg_Type{};
  atoms = al::Atom_Site_List_Type{};
  input_lines = sf::File_Lines_Type{};
  bv::free_bv_config(bv_config);
  bv_config = bv::Bv_Atom_Config_Type{};
  options = Options{};
  bond_valence_possible = true;
}

// The distance limit of the searches is listed in F6.3 (the heading of the
// bond distributions) and F8.4 (the headings of the distance tables): a
// DMAX they cannot hold, which they wrote as stars, is refused, as is one
// that is not above zero, which finds no distance.
constexpr int dmax_width = 6, dmax_places = 3;

std::string dmax_refusal(float dmax, int line) {
  if (dmax > 0.0f && rt::fixed_field_holds(dmax, dmax_width, dmax_places)) return {};
  const std::string highest = rt::fmt("(f0.3)", std::pow(10.0, dmax_width - dmax_places - 1) - 0.001);
  return " => The distance DMAX must be above 0 and at most " + highest + " (its listing field) (line " +
         std::to_string(line) + ")";
}

std::string scan_keywords(const sf::File_Lines_Type& lines, Options& opt) {
  std::string refusal;
  opt.n_user_lines = 0;
  for (std::string& l : opt.user_lines) l.assign(80, ' ');
  for (int k = 1; k <= lines.n_lines; ++k) {
    const std::string line(rt::trim(su::u_case(rt::adjustl(lines.lines(k)))));
    if (starts_with(line, "BVPAR")) {
      // A sixteenth pair finds no slot and is passed over.
      if (opt.n_user_lines == max_user_lines) continue;
      const std::size_t blank = line.find(' ');
      const std::string text = blank == std::string::npos ? std::string() : line.substr(blank + 1);
      opt.user_lines[static_cast<std::size_t>(opt.n_user_lines++)] = rt::ftext(80, rt::adjustl(text));
      // A d0 or B0 that is no number in its range is refused at its line
      // (a d0 of NaN or 1e30 had given sums of NaN or Infinity).
      float d0 = 0.0f, b0 = 0.0f;
      if (const std::string why = bv::bv_pair_parameters(text, d0, b0); !why.empty() && refusal.empty())
        refusal = " => The BVPAR pair " + std::string(rt::trim(rt::adjustl(text))) + " is refused: " + why + " (line " +
                  std::to_string(k) + ")";
    } else if (starts_with(line, "DMAX")) {
      // A single value is the distance, the angle limit keeping its
      // default; a value that is no finite number is read as none (the
      // defaults).
      float dmax = 3.2f, dangl = 0.0f;
      if (rt::list_read(from_column(line, 5), rt::InList(&dmax, &dangl)) > 0 || !std::isfinite(dmax) ||
          !std::isfinite(dangl)) {
        dmax = 3.2f;
        dangl = 0.0f;
      }
      opt.dmax = dmax;
      opt.dangl = dangl;
      if (refusal.empty()) refusal = dmax_refusal(opt.dmax, k);
    } else if (starts_with(line, "TOL")) {
      if (rt::list_read(from_column(line, 4), rt::InList(&opt.tol)) != 0 || !(opt.tol >= 0.001f) ||
          !std::isfinite(opt.tol))
        opt.tol = 20.0f;
    } else if (starts_with(line, "DISTAN")) {
      opt.list_distances = true;
    } else if (starts_with(line, "RESTR")) {
      opt.write_restraints = true;
    } else if (starts_with(line, "MAP")) {
      // The values given are taken, the others keep their defaults; a line
      // whose values cannot be read makes no map, said when the map is due.
      opt.bvs_map = true;
      opt.map_line = k;
      opt.map_divisions = {32, 32, 32};
      opt.map_probe.assign(4, ' ');
      opt.map_distance = 4.0f;
      opt.map_unreadable = rt::list_read(from_column(line, 4),
                                         rt::InList(&opt.map_divisions[0], &opt.map_divisions[1], &opt.map_divisions[2],
                                                    &opt.map_probe, &opt.map_distance)) > 0 ||
                           !std::isfinite(opt.map_distance);
      if (opt.map_unreadable) {
        opt.map_divisions = {32, 32, 32};
        opt.map_probe.assign(4, ' ');
        opt.map_distance = 4.0f;
      }
    } else if (starts_with(line, "VDIST")) {
      opt.polyhedra_distortion = true;
    }
  }
  return refusal;
}

int valsum_main() {
  init_valsum_state();
  write_banner(console_unit);
  rt::write_record(console_unit, "");
  mg::set_epsg(mg::special_position_tolerance);

  if (rt::command_argument_count() >= 1) {
    code = rt::get_command_argument(1);
  } else {
    rt::write_partial(console_unit, " => Code of the file xx.qzf(cif) (give xx): ");
    if (rt::read_record(keyboard_unit, code) != 0) code.clear();
  }
  code = std::string(rt::trim(code.substr(0, 256)));
  if (rt::trim(code).empty()) return 1;

  if (rt::file_exists(code + ".qzf")) {
    sf::read_structure_file(code + ".qzf", cell, spg, atoms, "QZF", std::nullopt, nullptr, &input_lines);
  } else if (rt::file_exists(code + ".cif")) {
    input_is_cif = true;
    sf::read_structure_file(code + ".cif", cell, spg, atoms, "CIF", std::nullopt, nullptr, &input_lines);
  } else {
    rt::write_record(console_unit, " File: " + code + ".qzf (or .cif) does'nt exist!");
    return 1;
  }
  std::string failure;
  if (sf::structure_files_error) {
    failure = rt::trim(sf::structure_files_message);
  } else if (input_is_cif) {
    const std::string item = missing_cif_cell_item(input_lines);
    if (!item.empty()) failure = " => No cell in the CIF file " + code + ".cif: " + item + " is missing";
  }
  if (failure.empty() && !cm::cell_is_sound(cell)) {
    failure = " =>" + cm::unsound_cell_text(cell, cell_line(input_lines));
  }
  if (failure.empty()) failure = repeated_label(atoms, input_lines);
  for (int i = 1; failure.empty() && i <= atoms.n_atoms; ++i) {
    const auto& a = atoms.atoms(i);
    if (!(std::fabs(a.occupancy) <= max_occupancy))
      failure = " => The occupancy of atom " + std::string(a.label.trimmed()) + " must be finite and at most " +
                rt::fmt("(i0)", static_cast<int>(max_occupancy)) + " in size" + atom_line(input_lines, a.label.trimmed());
  }
  options.tol = 20.0f;
  if (input_is_cif) options.list_distances = true;
  else if (failure.empty())
    failure = scan_keywords(input_lines, options);
  if (!failure.empty()) {
    rt::write_record(console_unit, failure);
    rt::write_record(console_unit, "    in the file: " + code + (input_is_cif ? ".cif" : ".qzf"));
    rt::write_record(console_unit, "");
    rt::write_record(console_unit, finished_in_error);
    return 1;
  }

  const std::string listing = code + ".bvs";
  if (rt::open_unit(listing_unit, listing, rt::OpenOptions{rt::OpenStatus::replace, rt::OpenAction::write}) != 0) {
    rt::write_record(console_unit, " => The listing file " + listing + " cannot be created");
    return 1;
  }
  // The listing holds the lines of a failure: written in place.
  rt::commit_unit(listing_unit);
  write_banner(listing_unit);
  rt::write_record(listing_unit, " ");
  rt::write_record(listing_unit, "");

  if (input_is_cif) {
    rt::write_record(listing_unit, " => Data obtained from CIF file: " + code + ".cif");
    rt::write_record(listing_unit, "");
    const std::string qzf_name = "QZF_file.qzf";
    if (al::qzf_group_symbol(spg).empty()) {
      // A copy whose Spgr line names no group could not be read back.
      rt::write_record(console_unit, " => No QZF-file is generated: the space group of " + code +
                                         ".cif, given by its operators, has no symbol a QZF-file can carry");
    } else if (rt::open_unit(qzf_unit, qzf_name, rt::OpenOptions{rt::OpenStatus::replace, rt::OpenAction::write}) ==
               0) {
      rt::write_record(qzf_unit, "Title  QZF-file generated from CIF file: " + code + ".cif");
      al::write_qzf(qzf_unit, cell, spg, atoms);
      rt::close_unit(qzf_unit);
      rt::write_record(console_unit, " => A QZF-file has been generated from CIF -> " + qzf_name);
      rt::write_record(console_unit, "    This file may be used to add instructions for VALSUM");
    } else {
      rt::write_record(console_unit, " => The file " + qzf_name + " cannot be created");
    }
  } else {
    rt::write_record(listing_unit, " => Content of the input file: ");
    rt::write_record(listing_unit, "");
    for (int k = 1; k <= input_lines.n_lines; ++k)
      rt::write_record(listing_unit, std::string(10, ' ') + std::string(rt::trim(input_lines.lines(k))));
  }

  rt::write_record(listing_unit, " ");
  rt::write_record(listing_unit, "");
  cm::write_crystal_cell(cell, listing_unit);
  cs::write_spacegroup(spg, console_unit);
  al::write_atom_site_list(atoms, std::nullopt, listing_unit);

  for (int i = 1; i <= atoms.n_atoms; ++i)
    if (std::fabs(atoms.atoms(i).charge) <= 0.001f) {
      bond_valence_possible = false;
      break;
    }

  if (options.write_restraints)
    da::write_restraints_file(options.dmax, options.dangl, cell, spg, atoms, listing_unit, restraints_unit);
  else if (options.list_distances)
    da::write_restraints_file(options.dmax, options.dangl, cell, spg, atoms, listing_unit);
  else
    da::write_restraints_file(options.dmax, options.dangl, cell, spg, atoms);
  if (da::geometry_error) {
    const std::string text(rt::trim(da::geometry_message));
    for (int unit : {listing_unit, console_unit}) {
      rt::write_record(unit, "");
      rt::write_record(unit, text);
      rt::write_record(unit, finished_in_error);
    }
    return end_run(1);
  }

  bond_distributions(atoms, options.dmax, listing_unit);

  bool configured = false;
  if (options.polyhedra_distortion) {
    if (!configure_species()) {
      report_bond_valence_end("    Species on list: ");
      return end_run(1);
    }
    configured = true;
    polyhedra_distortion(bv_config, spg, cell, listing_unit);
  }

  if (bond_valence_possible) {
    if (!configured && !configure_species()) {
      report_bond_valence_end("    Species on list: ");
      return end_run(1);
    }
    if (options.n_user_lines > 0) {
      const rt::View1<const std::string> user(options.user_lines.data(), max_user_lines);
      bv::set_bv_parameter_table(bv_config, options.n_user_lines, user);
      // The table builder takes the user pairs only for cations it does not
      // know; every BVPAR pair replaces the pair it names.
      if (!bv::bond_valence_error) bv::set_bv_user_pairs(bv_config, options.n_user_lines, user);
    } else {
      bv::set_bv_parameter_table(bv_config);
    }
    if (bv::bond_valence_error) {
      report_bond_valence_end("    Setting Table: ");
      return end_run(1);
    }
    bv::calc_bvs(bv_config, listing_unit, std::nullopt, std::nullopt, code);
    if (options.bvs_map && !bv::bond_valence_error) write_map();
  } else {
    rt::write_record(listing_unit, "");
    rt::write_record(listing_unit, " => Bond-Valence calculations imposible: ionic charges must be provided!");
  }
  if (bv::bond_valence_error) {
    // The sums were not made: the run ends in error.
    report_bond_valence_end("");
    return end_run(1);
  }

  if (!input_is_cif && bond_valence_possible) show_file(code + "_sum.bvs");
  for (int unit : {console_unit, listing_unit}) {
    rt::write_record(unit, "");
    rt::write_record(unit, " => Normal End of: PROGRAM VALSUM ");
  }
  rt::write_record(console_unit, " => Results in File: " + listing);
  return end_run(0);
}

}  // namespace valsum
