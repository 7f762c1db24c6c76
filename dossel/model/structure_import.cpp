// The structure importers: SHELX, CIF and keyword files into a new model
// of one pattern and one phase, through the library's structure-file
// readers and the refinement program's own reset of the state blocks.
#include "dossel/model/structure_import.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "dossel/model/model_file.h"
#include "dossel/model/modified_mark.h"
#include "library/atoms/atom_lists.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace dossel {

namespace fs = std::filesystem;
namespace al = klvr_atom_lists;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;
namespace sf = klvr_structure_files;
namespace su = klvr_string_utilities;
using namespace tessaro;

namespace {

constexpr std::string_view not_found = "The required input file wasn't found";
constexpr std::string_view no_cell = "Cannot read Cell parameters!";

std::string in_file(std::string_view text, const std::string& file) { return std::string(text) + "\r\n(" + file + ")"; }

std::string trimmed(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }

// The file's lines without their line ends, blank-padded to the width the
// readers take (a longer line is kept whole); empty when it cannot be read.
std::vector<std::string> file_lines(const std::string& file, std::size_t width) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (in && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    su::blank_tabs(line);
    if (line.size() < width) line.resize(width, ' ');
    lines.push_back(line);
  }
  return lines;
}

rt::View1<const std::string> view_of(const std::vector<std::string>& lines) {
  return rt::View1<const std::string>(lines.data(), static_cast<int>(lines.size()));
}

// The reset of every import: the defaults of the refinement program, one
// pattern and one phase that contributes to it, a blank data file.
void fresh_model() {
  if (run_dimensions.allocated_bytes == 0) {
    read_dimensions_file();
    allocate_refinement_arrays();
  }
  init_global_state();
  blank_data_file_names();
  control_file_head.single_pattern_layout = true;
  run_control.aut = true;
  run_control.nph = 1;
  run_dimensions.npatt = 1;
  set_pattern_in_use(1);
  run_control.pcr = 1;
  phase_control.ph_contr(1)(1) = 1;
  phase_control.nat(1) = 0;
  // The imports read their files' lines through the library's readers (or
  // their own, for the keyword file), not its entry routine: the sites'
  // multiplicities, and the occupancies a CIF's are scaled by, take the
  // special-position tolerance that routine sets.
  klvr_math_general::set_epsg(klvr_math_general::special_position_tolerance);
}

void set_title(std::string_view text, bool phase_name) {
  const std::string t = trimmed(text);
  if (phase_name) phase_texts.name(1) = t;
  control_file_head.title = rt::ftext(150, "COMM " + t);
}

// The cell of phase 1 in pattern 1: its refinable values and the line
// the control file holds.
void set_cell(const std::array<float, 6>& cell) {
  for (int i = 0; i < 6; ++i)
    phase_pattern_parameters.value(1, slots::cell_a + i, 1) = cell[static_cast<std::size_t>(i)];
  phase_pattern_state.cell_parameters(1)(1) = cell;
}

// A cell the metrics can be built from.
bool good_cell(const cm::Cell_Type& cell) {
  if (cm::crys_error) return false;
  for (int i = 0; i < 3; ++i)
    if (!(cell.lengths(i + 1) > 0.0f) || !(cell.angles(i + 1) > 0.0f) || !(cell.angles(i + 1) < 180.0f)) return false;
  return true;
}

// The refusal of a file the model cannot hold: the model stays reset with
// no atoms, and the outcome says so.
Import_Outcome refuse(std::string_view text, const std::string& file) {
  phase_control.nat(1) = 0;
  return {false, in_file(text, file), true};
}

// A scattering type without its charge ("O2-", "O-2" and "Ti4+" give "O"
// and "Ti"): the refinement program's tables name the neutral atom.
std::string type_without_charge(std::string type) {
  for (char& c : type)
    if (std::string_view("0123456789+-").find(c) != std::string_view::npos) c = ' ';
  return type;
}

// The atoms of the list into phase 1. SHELX: the element as the type, the
// occupancy as the file gives it. CIF: the scattering type without its
// charge; the reader gives the occupancy times the site's share of the
// general position. B of isotropic atoms only (1 for a negative SHELX
// one): an atom stored with its betas has B 0, or its motion would count
// twice.
Import_Outcome store_atoms(const al::Atom_Site_List_Type& atoms, const std::string& file, bool shelx) {
  if (atoms.n_atoms > limits::nats)
    return refuse("The file holds " + std::to_string(atoms.n_atoms) + " atoms; a model holds at most " +
                      std::to_string(limits::nats),
                  file);
  for (int j = 1; j <= atoms.n_atoms; ++j) {
    const al::Atom_Site_Type& a = atoms.atoms(j);
    const std::size_t k = static_cast<std::size_t>(j - 1);
    const bool aniso = rt::trim(a.thermal_kind.view()) == "aniso";
    atom_texts.label[k] = a.label.view().substr(0, 6);
    atom_texts.typ[k] = shelx ? std::string(a.element_symbol.view())
                              : type_without_charge(std::string(a.scattering_symbol.view()));
    atom_parameters.value(j, slots::atom_x) = a.coords(1);
    atom_parameters.value(j, slots::atom_y) = a.coords(2);
    atom_parameters.value(j, slots::atom_z) = a.coords(3);
    atom_parameters.value(j, slots::atom_occ) = a.occupancy;
    atom_texts.n_t[k] = aniso ? 2 : 0;
    if (aniso)
      for (int s = 0; s < 6; ++s)
        atom_parameters.value(j, slots::atom_beta11 + s) = a.aniso[static_cast<std::size_t>(s)];
    atom_parameters.value(j, slots::atom_biso) = aniso ? 0.0f : (shelx && a.b_iso < 0.0f ? 1.0f : a.b_iso);
  }
  phase_control.nat(1) = atoms.n_atoms;
  return {true, {}};
}

// A reader's error, with the file.
Import_Outcome reader_failed(const std::string& file) {
  const std::string why = trimmed(sf::structure_files_message);
  return refuse(why.empty() ? std::string("The structure could not be read") : why, file);
}

// A line that may hold the keyword "atom" (any case, not a comment).
bool mentions_atom(std::string_view line) {
  const std::string t = trimmed(line);
  if (t.empty() || t[0] == '!') return false;
  std::string lower(t);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("atom") != std::string::npos;
}

void end_of_import(const Import_Outcome& outcome) {
  if (outcome.built) mark_modified();
}

}  // namespace

namespace {

enum class Source { shelx, cif };

// The SHELX and CIF imports after the file was found: the reset, the
// title (also the phase name), the cell, the group and the atoms.
Import_Outcome import_structure(const std::string& file, Source source) {
  const bool shelx = source == Source::shelx;
  const std::vector<std::string> lines = file_lines(file, shelx ? 80 : 132);
  if (lines.empty()) return {false, in_file("No lines could be read", file)};
  fresh_model();
  const auto all = view_of(lines);
  const int n = static_cast<int>(lines.size());

  std::string title(150, ' ');
  int first = 1;
  (shelx ? sf::shx_get_title : sf::cif_get_title)(all, first, n, title);
  set_title(title, true);

  // The wavelength of the CELL line; the readers below build the cell.
  float wavelength = 0.0f;
  if (shelx) {
    std::array<float, 6> cell{};
    first = 1;
    sf::shx_get_cell(all, first, n, rt::View1<float>(cell.data(), 6), std::nullopt, &wavelength);
  }
  cm::init_err_crys();
  sf::structure_files_error = false;
  cm::Cell_Type crystal;
  cs::Spg_Type group;
  al::Atom_Site_List_Type atoms;
  if (shelx) sf::read_shx_structure(all, n, crystal, group, atoms);
  else
    sf::cif_read_structure(all, n, crystal, group, atoms);
  // Without a CELL line of seven numbers the cell is zero: refused, not
  // taken as a model of zero volume.
  if ((shelx && !(wavelength > 0.0f)) || !good_cell(crystal)) return refuse(no_cell, file);
  if (sf::structure_files_error) return reader_failed(file);
  const auto named = [](std::string_view s) {
    const std::string t = trimmed(s);
    return !t.empty() && t != "unknown";
  };
  if (shelx || !named(group.hm_symbol.view())) {
    // A group built from its operators (SHELX's generators, a CIF that
    // gives only its operators) is named by its Hall symbol, and by its
    // table symbol when it is a tabulated setting.
    cs::get_hallsymb_from_gener(group);
    cs::init_err_symm();
  }
  if (named(group.hm_symbol.view())) {
    phase_state.sg_symbol(1) = group.hm_symbol.view();
  } else if (named(group.hall_symbol.view())) {
    phase_state.sg_symbol(1) = group.hall_symbol.view();
    phase_state.sg_source(1) = 1;
  } else {
    return refuse("The space group of the file's operators cannot be named by a symbol", file);
  }
  if (shelx) {
    pattern_control.lambda1(1) = wavelength;
    pattern_control.lambda2(1) = wavelength;
    pattern_control.ratio_pair(1) = {1.0f, 1.0f};
  }
  set_cell({crystal.lengths(1), crystal.lengths(2), crystal.lengths(3), crystal.angles(1), crystal.angles(2),
            crystal.angles(3)});
  phase_space_groups(1) = group;
  phase_cells(1) = crystal;
  const Import_Outcome outcome = store_atoms(atoms, file, shelx);
  end_of_import(outcome);
  return outcome;
}

}  // namespace

Import_Outcome model_from_shelx_file(const std::string& chosen) {
  const std::string code = model_code();
  if (code.empty()) return {};
  std::error_code ec;
  if (!chosen.empty()) {
    // The file the user chose, .res or .ins, is the file imported.
    if (!fs::is_regular_file(chosen, ec)) {
      run_identity.file_code = rt::ftext(512);
      return {false, in_file(not_found, chosen)};
    }
    return import_structure(chosen, Source::shelx);
  }
  std::string file = code + ".ins";
  if (!fs::is_regular_file(file, ec)) file = code + ".res";
  if (!fs::is_regular_file(file, ec)) {
    run_identity.file_code = rt::ftext(512);
    return {false, in_file(not_found, code + ".ins")};
  }
  return import_structure(file, Source::shelx);
}

Import_Outcome model_from_cif_file() {
  const std::string code = model_code();
  if (code.empty()) return {};
  const std::string file = code + ".cif";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    run_identity.file_code = rt::ftext(512);
    return {false, in_file(not_found, file)};
  }
  return import_structure(file, Source::cif);
}

Import_Outcome model_from_keyword_file(const std::string& file) {
  const std::vector<std::string> lines = file_lines(file, 80);
  if (lines.empty()) return {false, in_file("No lines could be read", file)};
  fresh_model();
  const auto all = view_of(lines);
  const int n = static_cast<int>(lines.size());

  // The readers fill texts of a fixed length, as a line of the file.
  std::string text(80, ' ');
  int first = 1;
  su::read_key_str(all, first, n, "title", text, '!');
  set_title(text, false);

  std::array<float, 10> values{};
  std::array<int32_t, 10> ints{};
  int count = 0;
  first = 1;
  su::read_key_value(all, first, n, "cell", rt::View1<float>(values.data(), 10), rt::View1<int32_t>(ints.data(), 10),
                     count, '!');
  if (count != 6) return refuse(no_cell, file);
  cm::init_err_crys();
  cm::Cell_Type crystal;
  cm::set_crystal_cell(cm::Vec3f(values[0], values[1], values[2]), cm::Vec3f(values[3], values[4], values[5]), crystal);
  if (!good_cell(crystal)) return refuse(no_cell, file);
  set_cell({values[0], values[1], values[2], values[3], values[4], values[5]});

  text.assign(80, ' ');
  first = 1;
  su::read_key_str(all, first, n, "spgr", text, '!');
  // The control file keeps 20 characters of the symbol: a longer one, cut,
  // could be another group.
  if (trimmed(text).size() > 20)
    return refuse("The space group \"" + trimmed(text) + "\" is longer than the 20 characters the control file takes",
                  file);
  const std::string symbol = trimmed(text);
  phase_state.sg_symbol(1) = symbol;
  cs::Spg_Type group;
  cs::set_spacegroup(symbol, group);
  if (cs::symm_error) {
    const std::string why = trimmed(cs::symm_error_message);
    cs::init_err_symm();
    return refuse("The space group \"" + symbol + "\" cannot be built: " + why, file);
  }

  int j = 0;
  for (int i = 1; i <= n;) {
    // The next atom line from line i on (none: the rest is blank, and no
    // line after it can hold one: the search ends instead of starting
    // again from every later line).
    std::string rest(80, ' ');
    const int from = i;
    su::read_key_str(all, i, n, "atom", rest, '!');
    if (i == from && rt::len_trim(rest) == 0 && !mentions_atom(lines[static_cast<std::size_t>(i - 1)])) break;
    ++i;
    std::string label(6, ' '), type(4, ' ');
    su::cutst(rest, nullptr, &label);
    su::cutst(rest, nullptr, &type);
    std::array<float, 10> v{};
    std::array<int32_t, 10> iv{};
    int got = 0;
    su::getnum(rest, rt::View1<float>(v.data(), 10), rt::View1<int32_t>(iv.data(), 10), got);
    if (got < 3) continue;
    if (++j > limits::nats)
      return refuse("The file holds more atoms than the " + std::to_string(limits::nats) + " a model holds", file);
    const std::size_t k = static_cast<std::size_t>(j - 1);
    atom_texts.label[k] = label;
    atom_texts.typ[k] = type_without_charge(type);
    atom_texts.n_t[k] = 0;
    atom_parameters.value(j, slots::atom_x) = v[0];
    atom_parameters.value(j, slots::atom_y) = v[1];
    atom_parameters.value(j, slots::atom_z) = v[2];
    atom_parameters.value(j, slots::atom_biso) = got >= 4 ? v[3] : 1.0f;
    // Left out, the occupancy is the site's share of the general position,
    // as the library's reader of these files gives it.
    const cm::Vec3f x(v[0], v[1], v[2]);
    atom_parameters.value(j, slots::atom_occ) =
        got >= 5 ? v[4]
                 : static_cast<float>(cs::get_multip_pos(x, group)) / static_cast<float>(std::max(group.multiplicity, 1));
  }
  phase_control.nat(1) = j;
  const Import_Outcome outcome{true, {}};
  end_of_import(outcome);
  return outcome;
}

}  // namespace dossel
