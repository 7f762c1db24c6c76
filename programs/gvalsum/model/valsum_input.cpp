// gvalsum's qzf file: the lines it writes, the keywords it reads back and
// the CIF import.
#include "programs/gvalsum/model/valsum_input.h"

#include "library/atoms/atom_lists.h"
#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace gvalsum {

using namespace front_end_shell;

namespace sf = klvr_structure_files;
namespace su = klvr_string_utilities;

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }
// Columns i to the end of a line (1-based), empty beyond it.
std::string from_column(std::string_view line, std::size_t i) {
  // The length test keeps substr from throwing on a short line: "Atom" from column 5 gives an
  // empty text, and "Title abc" from column 6 gives " abc".
  return line.size() >= i ? std::string(line.substr(i - 1)) : std::string();
}
// Limits a text to the width noted beside its field in the record, 80 or 130 characters.
std::string cut(std::string s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

constexpr std::string_view no_atoms = "The number of atoms is zero!, Check the CIF file ";

// The comment lines gvalsum writes itself: a file read back drops them, as
// it writes them anew.
constexpr std::string_view cell_comment = "!   Unit cell parameters:  a, b, c, Alpha, Beta, Gamma";
// kept_line compares with these same constants. If a wording changes, files written with the old
// one keep that line as a user's comment beside the new one.
constexpr std::string_view group_comment = "!     Space Group";
constexpr std::string_view atoms_comment =
    "!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]";
constexpr std::string_view instructions_comment = "!   Valsum instructions ";

// The reader's message, or the words for an empty atom list.
std::string reader_failure() {
  // The reader can end without an error and still find no atoms; its message is then blank and the
  // fixed words stand in.
  const std::string m(rt::trim(sf::structure_files_message));
  return m.empty() ? std::string(no_atoms) : m;
}

// What one read yields: the parsed structure together with the raw lines, which load_qzf_file
// scans for its own keywords.
struct Structure {
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystallographic_symmetry::Spg_Type spg;
  klvr_atom_lists::Atom_Site_List_Type atoms;
  sf::File_Lines_Type lines;
};

// The structure of a file; false with the reader's message when it failed
// or found no atom.
bool read_structure(const std::string& file, std::string_view mode, Structure& st, std::string& message) {
  // The reader's error flag and message are shared state, so they are reset before each read;
  // otherwise an earlier file's failure could be taken for this one's.
  sf::init_err_structure_files();
  sf::read_structure_file(file, st.cell, st.spg, st.atoms, mode, std::nullopt, nullptr, &st.lines);
  if (sf::structure_files_error || st.atoms.n_atoms <= 0) {
    message = reader_failure();
    return false;
  }
  return true;
}

}  // namespace

// Resets the whole record, kept lines included, then puts the default texts in. With both code
// fields empty, load_qzf_file returns without trying anything.
void clear_input(Valsum_Input& in, Shell_State& s) {
  // The map's tick goes with its job (kept, it had asked the next job
  // for a map with an empty divisions field).
  in = Valsum_Input{};
  in.dmax_text = "  3.200  0.000";
  in.tolerance_text = "   20.00";
  s.path_and_code.clear();
  s.code.clear();
  s.working_directory.clear();
  s.input_rejected = false;
}

// Fixes the order of the file: title, cell, space group, atoms, instructions, then the kept lines.
// The keywords must stay in step with scan_qzf_keywords, which reads the texts back by column.
std::vector<std::string> qzf_lines(const Valsum_Input& in) {
  std::vector<std::string> l;
  l.push_back("Title " + std::string(rt::trim(in.title)));
  l.emplace_back(cell_comment);
  l.push_back("Cell  " + std::string(rt::trim(in.cell_text)));
  l.emplace_back(group_comment);
  l.push_back("Spgr  " + std::string(rt::trim(in.space_group)));
  if (!in.atom_texts.empty()) {
    l.emplace_back(atoms_comment);
    for (const std::string& a : in.atom_texts) l.push_back("Atom " + std::string(rt::trim(a)));
  }
  l.emplace_back(instructions_comment);
  if (in.distances == 1) l.push_back("DISTANCE ");
  if (in.restraints == 1) l.push_back("RESTRAINTS ");
  if (in.bv_map == 1) l.push_back("MAP " + std::string(rt::trim(in.map_text)));
  for (const std::string& b : in.bv_texts) l.push_back("BVPARM " + std::string(rt::trim(b)));
  // The two instruction fields are written whole, as the dialog holds them.
  l.push_back("DMAX " + rt::ftext(130, in.dmax_text));
  l.push_back("TOL  " + rt::ftext(130, in.tolerance_text));
  l.insert(l.end(), in.kept_lines.begin(), in.kept_lines.end());
  return l;
}

std::string write_qzf_file(const Valsum_Input& in, const std::string& code) {
  return write_text_file(code + ".qzf", qzf_lines(in));
}

// The scan only sets ticks and never clears them, so the record should be cleared before a new
// file is scanned. When a keyword with a single value appears twice, the later line wins.
void scan_qzf_keywords(const std::vector<std::string>& lines, Valsum_Input& in) {
  std::size_t atom = 0, bv = 0;
  for (const std::string& raw : lines) {
    // Padding to 132 columns makes the four-letter key available on short lines, and lets a bare
    // "TOL" or "MAP" match its key with the trailing blank.
    const std::string up = su::u_case(rt::ftext(132, raw));
    const std::string key = up.substr(0, 4);
    if (key == "TITL") {
      in.title = cut(trimmed(from_column(raw, 6)), 80);
    } else if (key == "CELL") {
      in.cell_text = cut(trimmed(rt::sub(up, 5, 132)), 130);
    } else if (key == "SPGR") {
      in.space_group = cut(trimmed(from_column(raw, 6)), 80);
    } else if (key == "ATOM") {
      // Only as many atoms are taken as the caller made room for: with three entries, a fourth
      // ATOM line is skipped.
      if (atom < in.atom_texts.size()) in.atom_texts[atom++] = cut(trimmed(from_column(raw, 5)), 130);
    } else if (key == "BVPA") {
      // The value starts after the first blank, so the keyword may be longer than the four letters
      // tested. It comes from the upper-case copy; without a blank it is empty.
      const std::size_t blank = up.find(' ');
      if (bv < in.bv_texts.size())
        in.bv_texts[bv++] = cut(std::string(rt::trim(up.substr(blank == std::string::npos ? up.size() : blank + 1))), 80);
    } else if (key == "DMAX") {
      // A single value is the distance, as valsum reads it.
      float dmax = 3.2f, dangl = 0.0f;
      // Only a positive status counts as bad input. "DMAX 3.5" runs out of values, keeps 0 for the
      // second and gives " 3.500 0.000"; after bad input both are reset, as the first may already
      // have been changed.
      if (rt::list_read(rt::sub(up, 5, 132), rt::InList(&dmax, &dangl)) > 0) {
        dmax = 3.2f;
        dangl = 0.0f;
      }
      in.dmax_text = rt::fmt("(2f6.3)", dmax, dangl);
    } else if (key == "TOL ") {
      float tol = 20.0f;
      // Here running out of values counts as well, so a TOL line without a number gives 20,
      // written as "  20.000".
      if (rt::list_read(rt::sub(up, 4, 132), rt::InList(&tol)) != 0) tol = 20.0f;
      in.tolerance_text = rt::fmt("(f8.3)", tol);
    } else if (key == "DIST") {
      in.distances = 1;
    } else if (key == "REST") {
      in.restraints = 1;
    } else if (key == "MAP ") {
      in.bv_map = 1;
      in.map_text = cut(std::string(rt::trim(from_column(raw, 5))), 130);
    }
  }
}

bool kept_line(std::string_view line) {
  // At least eight characters are kept so that head[0] exists even for an empty line.
  const std::string head = su::u_case(rt::adjustl(rt::ftext(std::max<std::size_t>(line.size(), 8), line)));
  if (rt::trim(head).empty()) return false;
  if (head[0] == '!') {
    const std::string comment(rt::trim(rt::adjustl(line)));
    for (std::string_view own : {cell_comment, group_comment, atoms_comment, instructions_comment})
      if (comment == rt::trim(own)) return false;
    return true;
  }
  // These are prefix tests on the shifted, upper-case line: "TOL 15" is dropped because qzf_lines
  // writes it anew, while "VDIST" begins with none of the keys and is kept.
  for (std::string_view key : {"TITL", "CELL", "SPGR", "ATOM", "U_IJ", "B_IJ", "BETA", "BVPAR", "DMAX", "TOL",
                               "DISTAN", "RESTR", "MAP"})
    if (head.starts_with(key)) return false;
  return true;
}

Load_Outcome load_qzf_file(Valsum_Input& in, const Shell_State& s) {
  Load_Outcome out;
  if (s.path_and_code.empty() || s.code.empty()) return out;
  out.tried = true;
  if (!rt::file_exists(s.path_and_code + ".qzf")) {
    out.errors.push_back("Operation Cancelled: File does not exist");
    return out;
  }
  // Set before the reader runs, so loaded stays true when the structure fails to read; the failure
  // shows in errors.
  out.loaded = true;
  Structure st;
  std::string message;
  const bool read = read_structure(s.code + ".qzf", "QZF", st, message);
  // Taken even after a failed read, and never below 0, since a negative number cast to size_t
  // would ask for a huge list.
  const int n_atoms = std::max(st.atoms.n_atoms, 0);
  if (!read) {
    out.errors.push_back(message);
  } else {
    std::vector<std::string> lines;
    int n_bv = 0;
    // The reader's lines count from 1. BVPA lines are counted in this first pass because the scan
    // fills entries but does not add them.
    for (int i = 1; i <= st.lines.n_lines; ++i) {
      lines.emplace_back(rt::trim(st.lines.lines(i)));
      if (su::u_case(rt::ftext(4, lines.back())) == "BVPA") ++n_bv;
    }
    // Both lists must have their size before the scan, which skips lines beyond it.
    in.atom_texts.assign(std::size_t(n_atoms), std::string());
    in.bv_texts.assign(std::size_t(n_bv), std::string());
    scan_qzf_keywords(lines, in);
    in.kept_lines.clear();
    for (const std::string& l : lines)
      if (kept_line(l)) in.kept_lines.push_back(l);
  }
  // After a failed read this cuts or extends the old list to the atoms found; after a good one the
  // size is already right.
  in.atom_texts.resize(std::size_t(n_atoms));
  return out;
}

std::string import_cif_file(const std::string& name, Shell_State& s) {
  code_from_chosen_name(name, s);
  Structure st;
  std::string message;
  if (!read_structure(s.code + ".cif", "CIF", st, message)) return message;
  const std::string file = s.code + "_qzf.qzf";
  int unit = 0;
  su::get_logunit(unit);
  const std::string failed = "The file " + file + " could not be written";
  // The replace status means that an earlier import of the same name is overwritten.
  if (unit < 0 || rt::open_unit(unit, file, {.status = rt::OpenStatus::replace, .action = rt::OpenAction::write}) != 0)
    return failed;
  rt::write_record(unit, "Title   QZF-file imported from CIF-file:" + s.code + ".cif");
  klvr_atom_lists::write_qzf(unit, st.cell, st.spg, st.atoms);
  rt::write_record(unit, "DISTANCE");
  const int stat = rt::write_record(unit, "DMAX   3.200  0.000");
  // The close comes first in the test, so the unit is released even when the last record failed.
  if (rt::close_unit(unit) != 0 || stat != 0) return failed;
  // The code changes only once the file is complete: "quartz" becomes "quartz_qzf", and
  // load_qzf_file then finds quartz_qzf.qzf through both fields.
  s.code += "_qzf";
  s.path_and_code = s.code;
  return {};
}

}  // namespace gvalsum
