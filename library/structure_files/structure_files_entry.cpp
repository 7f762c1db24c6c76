// The entry point of the structure-file module: a structure read by file
// name and mode (keyword file, CIF, control file or SHELX file).
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"

namespace klvr_structure_files {

namespace su = klvr_string_utilities;
namespace cs = klvr_crystallographic_symmetry;

void read_structure_file(std::string_view file_name, Cell_Type& cell, Spg_Type& spg, Atom_Site_List_Type& atoms,
                         std::optional<std::string_view> mode, std::optional<int32_t> phase, Job_Description_Type* job,
                         File_Lines_Type* file_lines, std::optional<std::string_view> frame) {
  if (file_lines != nullptr) {
    file_lines->lines.release();
    file_lines->n_lines = 0;
  }
  if (job != nullptr) *job = Job_Description_Type{};
  atoms = Atom_Site_List_Type{};
  init_err_structure_files();
  structure_files_note.clear();

  const std::string name(rt::trim(file_name));
  int n = 0;
  su::number_lines(name, n);
  if (n <= 0) {
    rt::set_error(structure_files_error, structure_files_message, "The file " + name + " contains nothing");
    return;
  }
  std::string key = "   ";
  if (mode.has_value()) key = su::l_case(rt::ftext(3, *mode));
  rt::Array1<std::string> lines;
  try {
    lines.resize(n, std::string(working_line_length, ' '));
    // CIF has no column limit: its lines are read whole (a name or value
    // past column 132 had been lost, the run going on without it).
    su::reading_lines(name, n, lines.view(), &detail::cut_lines, key == "cif");
    // A tab is white space in every kind of structure file.
    detail::blank_tabs(lines.view());
    if (file_lines != nullptr) {
      file_lines->lines.resize(n, std::string(file_line_length, ' '));
      for (int i = 1; i <= n; ++i) rt::assign(file_lines->lines(i), lines(i));
      file_lines->n_lines = n;
    }
  } catch (const std::bad_alloc&) {
    detail::cut_lines.clear();
    rt::set_error(structure_files_error, structure_files_message, "Not enough memory for the lines of " + name);
    return;
  } catch (const std::length_error&) {
    detail::cut_lines.clear();
    rt::set_error(structure_files_error, structure_files_message, "Not enough memory for the lines of " + name);
    return;
  }

  const rt::View1<const std::string> view = lines.view();
  detail::reading_file_name = name;
  // The sites' multiplicities (and the occupancies a CIF's scale by them)
  // are those of the special positions the writers round to their
  // precision; the tolerance stays set for the images the caller makes.
  klvr_math_general::set_epsg(klvr_math_general::special_position_tolerance);
  if (key == "cif") {
    cif_read_structure(view, n, cell, spg, atoms, frame, phase);
  } else if (key == "pcr") {
    read_pcr_structure(view, n, cell, spg, atoms, frame, phase);
  } else if (key == "shx") {
    read_shx_structure(view, n, cell, spg, atoms, frame);
  } else {
    read_qzf_structure(view, n, cell, spg, atoms, frame, phase, job);
  }
  // The space-group constructor may leave the text of an error it
  // recovered from.
  if (!cs::symm_error) cs::init_err_symm();
  detail::reading_file_name.clear();
  detail::cut_lines.clear();
}

}  // namespace klvr_structure_files
