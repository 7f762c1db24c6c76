// crv_pdf_input: the input of Gofar prepared in dialog 184 "Preparation of
// a QZF file appropriate for Gofar" (Ext. Applications, 40213). The dialog
// holds a structure (cell, space group and atoms as texts, typed or
// imported from a CIF, qzf, control or SHELX file) and the eight settings
// of the G(r) calculation with the radiation; "Save QZF" writes the qzf
// keyword file (the structure block, then the PDF_R, QMAX, DAMP, BROAD,
// DELTAS and JOBTYPE lines), "Run Gofar" writes it and has the root
// handler run Gofar on it (run_programs.h). The structure, settings,
// output name and radiation of the last file written come back at the next
// opening. A cell text without six numbers, a space group the library does
// not know and an atoms panel it cannot read refuse the save with a box:
// nothing is written and the dialog stays.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/gui/placed_dialogs.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace pdf_ids {
inline constexpr int dialog = 184;
inline constexpr int import_cif = 1452, import_qzf = 1681, import_pcr = 1685, import_shx = 1686;
inline constexpr int cell = 1709, group = 1373, neutrons = 1700, xrays = 1701, run = 1708, atoms = 1687;
inline constexpr int rmin = 1689, rmax = 1691, rstep = 1693, qmax = 1695, qdamp = 1697, qbroad = 1699;
inline constexpr int linear = 1703, quadratic = 1705, output = 1707, save = 1706;
}  // namespace pdf_ids

// The structure and settings of the last qzf file written (or of the
// structure last imported), kept while the program runs.
inline klvr_crystal_metrics::Cell_Type pdf_cell;
inline klvr_crystallographic_symmetry::Spg_Type pdf_spacegroup;
inline klvr_atom_lists::Atom_Site_List_Type pdf_atoms;
inline std::string pdf_cell_text = rt::ftext(132);
inline std::string pdf_spacegroup_text = rt::ftext(132);
inline std::string pdf_atoms_text = rt::ftext(8000);
// Rmin, Rmax, Rstep, Qmax, Qbroad, Qdamp, linear and quadratic sharpening.
inline std::array<float, 8> pdf_settings{};
inline std::string pdf_output_name = rt::ftext(132);
inline int pdf_radiation = 0;  // 1 neutrons, 2 X-rays
inline std::string pdf_radiation_word = rt::ftext(10);
inline std::string pdf_import_path = rt::ftext(512);

// The largest Rmax Gofar is given (angstrom).
inline constexpr float pdf_rmax_limit = 50.0f;
// The atoms panel: at most 400 lines of 132 characters are read.
inline constexpr int panel_max_lines = 400;
inline constexpr std::size_t panel_line_length = 132;

// The dialog's controls, each on its rectangle in pixels (the atoms panel
// an edit of several lines that takes Enter as a line end).
struct Pdf_Control {
  int id;
  gui::PlacedKind kind;
  int x, y, width, height;
  std::string_view text;
  unsigned flags = 0;
  int value = 0;  // 1: the radio button marked
};
namespace pdf_detail {
using gui::PlacedKind;
namespace pi = pdf_ids;
inline constexpr int column_2 = 240, column_3 = 470;
inline constexpr Pdf_Control dialog_184_controls[] = {
    {pi::import_cif, PlacedKind::push, 10, 10, 120, 26, "Import Cif"},
    {pi::import_qzf, PlacedKind::push, 140, 10, 120, 26, "Import QZF"},
    {pi::import_pcr, PlacedKind::push, 270, 10, 120, 26, "Import PCR"},
    {pi::import_shx, PlacedKind::push, 400, 10, 120, 26, "Import SHELX"},
    {18401, PlacedKind::label, 150, 46, 560, 18,
     "       a           b           c        alpha       beta      gamma"},
    {18402, PlacedKind::label, 10, 68, 130, 22, "Cell parameters"},
    {pi::cell, PlacedKind::edit, 150, 66, 560, 26, ""},
    {18403, PlacedKind::label, 10, 104, 130, 22, "Space Group:"},
    {pi::group, PlacedKind::edit, 150, 102, 220, 26, ""},
    {pi::neutrons, PlacedKind::radio, 400, 102, 120, 26, "Neutrons", 0, 1},
    {pi::xrays, PlacedKind::radio, 530, 102, 120, 26, "X-rays"},
    {18404, PlacedKind::label, 10, 138, 700, 20,
     "Atoms window.        Enter atom strings as:     Label     Species       x/a     y/b     z/c     Biso    Occ"},
    {pi::atoms, PlacedKind::edit, 10, 160, 700, 200, "", gui::place_multiline | gui::place_want_return},
    {18405, PlacedKind::label, 10, 374, 70, 22, "Rmin"},
    {pi::rmin, PlacedKind::edit, 90, 372, 120, 26, "0.5000"},
    {18406, PlacedKind::label, column_2, 374, 70, 22, "Rmax"},
    {pi::rmax, PlacedKind::edit, column_2 + 80, 372, 120, 26, "20.0000"},
    {18407, PlacedKind::label, column_3, 374, 70, 22, "step"},
    {pi::rstep, PlacedKind::edit, column_3 + 80, 372, 120, 26, "0.0100"},
    {18408, PlacedKind::label, 10, 408, 70, 22, "Qmax"},
    {pi::qmax, PlacedKind::edit, 90, 406, 120, 26, "30.0000"},
    {18409, PlacedKind::label, column_2, 408, 70, 22, "Qdamp"},
    {pi::qdamp, PlacedKind::edit, column_2 + 80, 406, 120, 26, "0.0120"},
    {18410, PlacedKind::label, column_3, 408, 70, 22, "Qbroad"},
    {pi::qbroad, PlacedKind::edit, column_3 + 80, 406, 120, 26, "0.0200"},
    {18411, PlacedKind::label, 10, 442, 330, 22, "Linear correlation sharpening coefficient"},
    {pi::linear, PlacedKind::edit, 350, 440, 120, 26, "0.1000"},
    {18412, PlacedKind::label, 10, 476, 330, 22, "Quadratic correlation sharpening coefficient"},
    {pi::quadratic, PlacedKind::edit, 350, 474, 120, 26, "0.2000"},
    {18413, PlacedKind::label, 10, 510, 220, 22, "Name of the output QZF file"},
    {pi::output, PlacedKind::edit, 240, 508, 350, 26, "PDF_QZF_File.qzf"},
    {pi::run, PlacedKind::push, 10, 554, 120, 28, "Run Gofar"},
    {pi::save, PlacedKind::push, 470, 554, 115, 28, "Save QZF"},
    {2, PlacedKind::push, 595, 554, 115, 28, "Cancel"},
};
}  // namespace pdf_detail

// Dialog 184 as the layer builds it.
gui::PlacedDialog dialog_184();

// The atoms panel's text as lines: split at each line feed (one carriage
// return before it dropped), an unterminated last line kept, blank lines
// dropped, each cut at 132 characters. False (lines as far as read) when
// the text holds more than 400 lines.
bool split_panel_lines(std::string_view text, std::vector<std::string>& lines);

// The three text forms of a structure for the dialog's fields: the cell
// (a, b, c as f12.5, the angles as f10.4), the space group's symbol, and
// one line per atom ("Atom", label, symbol, x, y, z, Biso, Occ as f9.5; an
// anisotropic atom's kind and six values as f12.6 on a second line), each
// line without trailing blanks and ended by line_end.
std::string pdf_cell_field(const klvr_crystal_metrics::Cell_Type& cell);
std::string pdf_atoms_field(const klvr_atom_lists::Atom_Site_List_Type& atoms, std::string_view line_end);

// The texts of pdf_cell, pdf_spacegroup and pdf_atoms into the three
// arguments and into fields 1709, 1373 and 1687 of the current dialog.
void Put_PDFInput_Structure(std::string& cell_text, std::string& spacegroup_text, std::string& atoms_text);

// The three texts of the dialog read into a cell, a space group and an
// atom list: six numbers the library builds a cell from, a symbol it
// knows, the ATOM lines of the atoms panel (at most 400 lines or 8000
// characters); false, after an error box that says which, when one cannot
// be read.
bool Get_PDFInput_Structure(const std::string& cell_text, const std::string& group_text,
                            const std::string& atoms_text, klvr_crystal_metrics::Cell_Type& cell,
                            klvr_crystallographic_symmetry::Spg_Type& group,
                            klvr_atom_lists::Atom_Site_List_Type& atoms);

// The settings lines that end the qzf file (the comment, PDF_R, QMAX,
// DAMP, BROAD, DELTAS and JOBTYPE), from settings in the order of
// pdf_settings.
std::vector<std::string> pdf_settings_lines(const std::array<float, 8>& settings, std::string_view radiation_word);

// Dialog 184: file_name the output name written (250 characters, a blank
// when none), run_requested true when it ended with "Run Gofar" after the
// file was written.
void PDFInput_Config(std::string& file_name, bool& run_requested);

// The root handler's 40213: the dialog, then the Gofar run on the file
// when it asked for one.
void prepare_qzf_command();

}  // namespace crv
