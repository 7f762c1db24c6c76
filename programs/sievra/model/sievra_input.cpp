// Sievra's inputs: the command-line argument, the keyword file, the
// inspection of a reflection file by "Browse..." and the fields read by
// "Run".
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"
#include "platform/gui/fields.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "programs/sievra/model/sievra_lines.h"
#include "programs/sievra/model/sievra_model.h"

namespace sievra {

namespace su = klvr_string_utilities;
namespace cs = klvr_crystallographic_symmetry;

// The entry is the letter's position in "MOTRHC" plus one: 'r' is raised to 'R', found at index 3,
// and gives 4.
int system_entry(char letter) {
  const std::size_t i = system_letters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  return i == std::string_view::npos || letter == ' ' ? 0 : static_cast<int>(i) + 1;
}

// The powder switch wins over format_kind, which keeps its last single-crystal value while powder
// is set; kinds 0 to 2 become entries 1 to 3, so CIF (2) gives 3.
int format_entry(const Selection_Settings& s) { return s.powder ? 4 : s.format_kind + 1; }

// Both "data/run1" and "data/run1.qzf" give the directory "data/", the code "run1" and the keyword
// file "run1.qzf". The keyword file is stored without its directory, so the caller must change to
// the returned one before read_keyword_file opens it.
std::string take_argument(std::string_view argument, Selection_Settings& s) {
  std::string name(rt::trim(rt::adjustl(argument)));
  std::string directory;
  const std::size_t sep = name.rfind('/');
  if (sep != std::string::npos) {
    directory = name.substr(0, sep + 1);
    name = name.substr(sep + 1);
  }
  if (name.find('.') == std::string::npos) {
    s.code = name;
    s.keyword_file = name + ".qzf";
  } else {
    // The code ends at the first dot, the file name keeps them all: "a.b.qzf" gives the code "a".
    s.code = name.substr(0, name.find('.'));
    s.keyword_file = name;
  }
  return directory;
}

namespace {

// The first non-blank character from column 5, blank when none.
char first_character(std::string_view line) {
  const std::string v = rt::adjustl(rt::sub(line, 5, 132));
  return v.empty() ? ' ' : v[0];
}

template <class T>
void read_value(std::string_view text, T& value) {
  // The read goes into a copy, so text that cannot be read leaves the setting as it was.
  T v = value;
  if (rt::list_read(text, rt::InList(&v)) == 0) value = v;
}

}  // namespace

// Lines may come in any order, and a repeated key overrides the earlier one; unknown keys are
// passed over. A number that cannot be read keeps its former value without a message, whereas a
// missing file or a bad system letter ends with a box and input_error set. The switch is not
// cleared here.
Box read_keyword_file(Selection_Settings& s) {
  std::ifstream in(s.keyword_file);
  if (s.keyword_file.empty() || !in) {
    s.input_error = true;
    return {Box::Kind::error, "Error opening the file: " + std::string(rt::trim(s.keyword_file))};
  }
  bool system_given = false;
  for (std::string line : input_lines(in, 132)) {
    // Padding gives the line its full 132 columns, so the fixed column ranges taken below exist
    // even on a short line.
    line.resize(132, ' ');
    const std::string key = su::u_case(rt::sub(line, 1, 4));
    const std::string_view from6 = rt::sub(line, 6, 132);
    const std::string_view from5 = rt::sub(line, 5, 132);
    if (key == "TITL") {
      s.title = cut(std::string(rt::trim(rt::adjustl(from6))), 80);
    } else if (key == "FILE") {
      s.reflection_file = std::string(rt::trim(rt::adjustl(from6)));
    } else if (key == "SYST") {
      s.system = first_character(line);
      system_given = true;
    } else if (key == "CENT") {
      s.centring = first_character(line);
    } else if (key == "THRE") {
      read_value(from5, s.threshold);
    } else if (key == "NSIG") {
      read_value(from5, s.nsigma);
    } else if (key == "HKL_") {
      read_value(from6, s.format_kind);
    } else if (key == "LAMB" || key == "WAVE") {
      read_value(from5, s.wavelength);
    } else if (key == "CELL") {
      // The six cell values are taken together or not at all: a line with a bad number must not
      // leave a mixture of old and new values.
      std::array<float, 6> c = s.cell;
      if (rt::list_read(from5, rt::InList().add(std::span<float>(c))) == 0) s.cell = c;
    } else if (key == "POWD") {
      s.powder = true;
    } else if (key == "ANGM") {
      read_value(from5, s.max_angle);
    } else if (key == "DFWH") {
      read_value(from5, s.dfwh);
    }
  }
  // A blank here comes from a SYST line with no letter after it, or from a system already blank in
  // the settings.
  if (s.system == ' ') {
    s.input_error = true;
    return {Box::Kind::stop, "Crystallographic system was undefined!"};
  }
  s.system = static_cast<char>(std::toupper(static_cast<unsigned char>(s.system)));
  if (system_letters.find(s.system) == std::string_view::npos) {
    s.input_error = true;
    return {Box::Kind::stop, std::string("Illegal crystal system: ") + s.system};
  }
  // Only N turns the centred lattices off; a blank or any other letter counts as Y. The flag
  // centred is derived from the letter, so the two must be changed together.
  s.centring = static_cast<char>(std::toupper(static_cast<unsigned char>(s.centring == ' ' ? 'Y' : s.centring)));
  if (s.centring != 'Y' && s.centring != 'N') s.centring = 'Y';
  s.centred = s.centring == 'Y';
  // Only the bare name is kept, "data/x.hkl" becoming "x.hkl", so the file is looked for in the
  // current directory.
  const std::size_t sep = s.reflection_file.rfind('/');
  if (sep != std::string::npos) s.reflection_file = s.reflection_file.substr(sep + 1);
  // Without a SYST line the system stays as it was, and the groups searched
  // are those of that system: the user is told which.
  if (!system_given)
    return {Box::Kind::warning, "No SYST line in " + std::string(rt::trim(s.keyword_file)) + ": the crystal system " +
                                    std::string(system_entries[static_cast<std::size_t>(system_entry(s.system) - 1)]) +
                                    " is assumed"};
  return {};
}

std::string cell_field_text(const Selection_Settings& s) {
  // One length above 0.1 is enough to show the cell; the initial all-zero cell gives a blank
  // field.
  if (!(s.cell[0] > 0.1f || s.cell[1] > 0.1f || s.cell[2] > 0.1f)) return {};
  return rt::fmt("(3f8.4,3f8.3)", s.cell[0], s.cell[1], s.cell[2], s.cell[3], s.cell[4], s.cell[5]);
}

std::string wavelength_field_text(float wavelength, int decimals) {
  return rt::fmt(decimals == 5 ? "(f12.5)" : "(f12.4)", wavelength);
}

namespace {

// The entry of the system list that a crystal-system name (its first
// three letters) stands for, 0 for none.
int entry_of_system_name(std::string_view name) {
  // The order must follow system_entries, since the index plus one is the list entry: "Hex" at
  // index 4 gives 5. The comparison is case-sensitive.
  static constexpr std::array<std::string_view, 6> starts = {"Mon", "Ort", "Tet", "Rho", "Hex", "Cub"};
  const std::string_view head = rt::sub(name, 1, 3);
  for (std::size_t i = 0; i < starts.size(); ++i)
    if (head == starts[i]) return static_cast<int>(i) + 1;
  return 0;
}

// The match is on the whole lower-case word, and four spellings lead to the one trigonal entry.
// Any other text gives 0, which leaves the dialog's list alone.
int entry_of_cell_setting(std::string_view v) {
  const std::string t(rt::trim(v));
  if (t == "monoclinic") return 1;
  if (t == "orthorhombic") return 2;
  if (t == "tetragonal") return 3;
  if (t == "rhomboedric" || t == "trigonalh" || t == "trigonal" || t == "rhombohedral") return 4;
  if (t == "hexagonal") return 5;
  if (t == "cubic") return 6;
  return 0;
}

// The cell goes only into the field's text, and take_run_fields later brings it into the settings;
// the wavelength is stored in the settings at once.
void inspect_cif(const std::string& name, Selection_Settings& s, Inspection& r) {
  r.format_entry = 3;
  s.powder = false;
  s.format_kind = 2;
  klvr_crystal_metrics::Cell_Type cell;
  cs::Spg_Type spg;
  klvr_structure_files::Atom_Site_List_Type atoms;
  klvr_structure_files::read_structure_file(name, cell, spg, atoms, "CIF");
  std::string text;
  for (int i = 1; i <= 3; ++i) text += "  " + rt::fmt("(f15.5)", cell.lengths(i));
  for (int i = 1; i <= 3; ++i) text += "  " + rt::fmt("(f8.4)", cell.angles(i));
  r.cell = text;
  // The file is read a second time as plain lines, because get_cif_item searches text for the cell
  // setting and the wavelength.
  std::ifstream in(name);
  const std::vector<std::string> lines = input_lines(in, 256);
  // The system of the space group comes first; the cell-setting item is asked only when that name
  // matches no entry.
  int entry = entry_of_system_name(spg.crystal_system.view());
  if (entry == 0) entry = entry_of_cell_setting(get_cif_item(lines, "symmetry"));
  if (entry > 0) r.system_entry = entry;
  const std::string wave = get_cif_item(lines, "wave");
  // Without a readable wavelength the earlier one stays, and it is what the field then shows.
  if (!rt::trim(wave).empty()) read_value(wave, s.wavelength);
  r.lambda = wavelength_field_text(s.wavelength, 5);
}

}  // namespace

Inspection inspect_reflection_file(const std::string& path, std::string_view code_field, Selection_Settings& s) {
  Inspection r;
  const std::size_t sep = path.rfind('/');
  const std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
  s.reflection_file = name;
  const std::size_t dot = path.rfind('.');
  // The type is judged by the last dot, in either case, but the code is cut at the first:
  // "x.1.CIF" is a CIF file with the code "x".
  s.cif = dot != std::string::npos && su::l_case(path.substr(dot)) == ".cif";
  if (rt::trim(code_field).empty()) {
    s.code = name.substr(0, name.find('.'));
    r.code = s.code;
  }
  if (s.cif) {
    inspect_cif(name, s, r);
    return r;
  }
  std::ifstream in(name);
  const std::vector<std::string> lines = input_lines(in, 150, 2);
  // An empty or unopened file leaves the format and the other fields as they were; the file name,
  // the cif flag and perhaps the code are already set.
  if (lines.empty()) return r;
  const std::string& first = lines[0];
  if (first.find("Pattern") != std::string::npos) {
    s.powder = true;
    r.format_entry = 4;
  } else {
    s.powder = false;
    // Free form is not recognised here: any file without "Pattern" in its first line is set to
    // SHELX columns, and the user picks free form in the list.
    s.format_kind = 0;
    r.format_entry = 1;
  }
  r.thresholds = true;
  if (const std::size_t at = first.find("Lambda:"); at != std::string::npos) {
    float w = 0.0f;
    if (read_next_real(std::string_view(first).substr(at + 7), w)) {
      s.wavelength = w;
      r.lambda = wavelength_field_text(w);
    }
  }
  // Everything after "CELL:" goes into the field, so the six numbers have to be the last thing on
  // the line.
  if (const std::size_t at = first.find("CELL:"); at != std::string::npos)
    r.cell = std::string(rt::trim(rt::adjustl(std::string_view(first).substr(at + 5))));
  if (lines.size() > 1) {
    const std::string& second = lines[1];
    if (const std::size_t at = second.find("SPGr:"); at != std::string::npos) {
      const std::string rest = rt::adjustl(std::string_view(second).substr(at + 5));
      // The symbol stands between "SPGr:" and "<-"; without the arrow there is no telling where it
      // ends, and it is ignored.
      const std::size_t arrow = rest.find("<-");
      const std::string symbol = arrow == std::string::npos ? std::string() : std::string(rt::trim(rest.substr(0, arrow)));
      if (!symbol.empty()) {
        klvr_symmetry_tables::set_spgr_info();
        cs::Spg_Type spg;
        cs::set_spacegroup(cut(symbol, 40), spg);
        if (!cs::symm_error) {
          const int entry = entry_of_system_name(spg.crystal_system.view());
          if (entry > 0) r.system_entry = entry;
        }
      }
    }
  }
  return r;
}

// Settings are overwritten as the fields are read, so a refused run can leave some already
// changed; a bad cell returns before the fields after it are touched.
Box take_run_fields(const Run_Fields& f, Selection_Settings& s) {
  s.input_error = false;
  s.code = cut(std::string(rt::trim(f.code)), 40);
  s.title = cut(std::string(rt::trim(f.title)), 80);
  std::array<float, 12> reals{};
  // With room for twelve numbers, a field holding seven is counted as 7 and refused, not cut to
  // six.
  std::array<int32_t, 12> ints{};
  int count = 0;
  su::getnum(cut(f.cell, 80), rt::View1<float>(reals.data(), 12), rt::View1<int32_t>(ints.data(), 12), count);
  if (count != 6) {
    s.input_error = true;
    return {Box::Kind::error, "Bad Cell Parameters!"};
  }
  for (int i = 0; i < 6; ++i) s.cell[i] = reals[i];
  // Failures are gathered here so that the remaining fields are still read and one box answers for
  // them all.
  bool bad = false;
  // A typed real as the dialogs read it; a blank wavelength is no
  // wavelength (single-crystal data need none).
  auto real_field = [&bad](const std::string& text, float& value, bool blank_is_zero = false) {
    if (blank_is_zero && rt::trim(text).empty()) {
      value = 0.0f;
      return;
    }
    const std::optional<double> v = gui::real_of_text(text);
    // The test is made after narrowing to float: 1e39 is finite as a double but overflows a float.
    if (!v || !std::isfinite(static_cast<float>(*v)))
      bad = true;
    else
      value = static_cast<float>(*v);
  };
  real_field(f.wavelength, s.wavelength, true);
  s.centred = f.centred;
  s.centring = f.centred ? 'Y' : 'N';
  // Entry 7, the blank one, and entries out of range give a blank letter, which is refused at the
  // end.
  s.system = f.system_entry >= 1 && f.system_entry <= 6 ? system_letters[f.system_entry - 1] : ' ';
  s.reflection_file = std::string(rt::trim(f.reflection_file));
  real_field(f.threshold, s.threshold);
  // Only the fields belonging to the chosen format are read, so bad text in the others does not
  // stop the run.
  if (f.format_entry >= 1 && f.format_entry <= 3) {
    s.format_kind = f.format_entry - 1;
    s.powder = false;
    real_field(f.nsigma, s.nsigma);
  } else if (f.format_entry == 4) {
    s.powder = true;
    real_field(f.max_angle, s.max_angle);
    real_field(f.dfwh, s.dfwh);
  }
  if (bad || s.reflection_file.empty()) {
    s.input_error = true;
    return {Box::Kind::warning, "Please, Check your Input Information. Try again!"};
  }
  if (s.system == ' ') {
    s.input_error = true;
    return {Box::Kind::warning, "Crystallographic system was undefined!"};
  }
  return {};
}

}  // namespace sievra
