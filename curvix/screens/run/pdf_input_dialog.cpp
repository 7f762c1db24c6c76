// Dialog 184: the imports of a structure, the reading of the fields and
// the qzf file written for Gofar.
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "curvix/screens/run/pdf_input.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/screens/run/run_programs.h"
#include "library/math/string_utilities.h"
#include "library/message_windows/message_windows.h"
#include "library/structure_files/structure_files.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace crv {

namespace {

namespace pi = pdf_ids;
namespace al = klvr_atom_lists;
namespace cm = klvr_crystal_metrics;
namespace sf = klvr_structure_files;
namespace sym = klvr_crystallographic_symmetry;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }
std::string cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// The four imports: button, file filter, title, kind word, and the box
// when the file gave no atom.
struct Import {
  int button;
  std::string_view filter, title, kind, no_atoms;
};
// PDFInput_Config compares a pushed button with each row, and the kind word is handed to the
// library's reader. A further import needs a row here, its button in dialog_184_controls and a
// kind the reader knows.
constexpr Import imports[] = {
    {pi::import_cif, "Select a CIF file (*.cif)|*.cif|", "Import a CIF to a QZF file", "CIF",
     "The number of atoms is zero!, Check the CIF file "},
    {pi::import_qzf, "Select a QZF file (*.qzf)|*.qzf|", "Import a QZF file", "QZF",
     "The number of atoms is zero!, Check the QZF file "},
    {pi::import_pcr, "Select a PCR file (*.pcr)|*.pcr|", "Import a PCR file", "PCR",
     "The number of atoms is zero!, Check the PCR file "},
    {pi::import_shx, "Select a SHELX file (*.res,*.inp)|*.res;*.inp|", "Import a SHELX file", "SHX",
     "The number of atoms is zero!, Check the SHELX file "},
};

// A structure file read into the dialog's records and fields. A file the
// library cannot read, or one without atoms, changes neither: its box is
// shown instead.
void import_structure(const Import& im) {
  // Before the first import the path is all blanks, which trims to an empty start folder; later
  // the chooser opens where the last file was picked.
  const std::string start = std::filesystem::path(trimmed(pdf_import_path)).parent_path().string();
  const std::optional<std::string> chosen = gui::select_open_file(im.title, start, im.filter);
  // The field calls act on the current dialog, so 184 is made current again after the file
  // chooser, and below after each box.
  gui::dialog_select(pi::dialog);
  if (!chosen) return;
  rt::assign(pdf_import_path, *chosen);
  // The file is read into locals, so the early return below leaves pdf_cell, pdf_spacegroup and
  // pdf_atoms as they were.
  cm::Cell_Type cell;
  sym::Spg_Type group;
  al::Atom_Site_List_Type atoms;
  // The error flag is shared state of the library; it is cleared so that a failure of an earlier
  // read is not taken for one of this file.
  sf::init_err_structure_files();
  sf::read_structure_file(trimmed(pdf_import_path), cell, group, atoms, im.kind);
  if (sf::structure_files_error || atoms.n_atoms < 1) {
    const std::string message = trimmed(sf::structure_files_message);
    // The library's own message is shown when there is one. An error without text, or a file read
    // without error but with no atoms, gets the import's no_atoms text.
    klvr_message_windows::error_box(sf::structure_files_error && !message.empty() ? message
                                                                                   : std::string(im.no_atoms));
    gui::dialog_select(pi::dialog);
    return;
  }
  // The shared structure is replaced at the import itself, because Put_PDFInput_Structure takes
  // its texts from there. Cancelling the dialog later does not bring the former structure back.
  pdf_cell = cell;
  pdf_spacegroup = group;
  al::copy_atom_site_list(atoms, pdf_atoms);
  // Only the filling of the fields is wanted here; the three returned texts are dropped.
  std::string a, b, c;
  gui::dialog_select(pi::dialog);
  Put_PDFInput_Structure(a, b, c);
}

// What the fields hold, read as the qzf file needs it.
struct Pdf_Input {
  std::array<float, 8> settings{};
  std::string output, cell_text, group_text, atoms_text;
  // Neutrons are the default, and read_fields changes the number and the word together only when
  // X-rays are marked.
  int radiation = 1;
  std::string radiation_word = "Neutrons";
  cm::Cell_Type cell;
  sym::Spg_Type group;
  al::Atom_Site_List_Type atoms;
};

float real_field(int id) { return static_cast<float>(gui::dialog_get_real(id)); }

// The fields of the dialog read; false, with its box shown, when the cell,
// the space group or the atoms panel cannot be read.
bool read_fields(Pdf_Input& in) {
  std::array<float, 8>& s = in.settings;
  s[0] = real_field(pi::rmin);
  s[1] = real_field(pi::rmax);
  // Too large an Rmax is lowered, not refused: 60 brings up the box and the save goes on with 50.
  if (s[1] > pdf_rmax_limit) {
    klvr_message_windows::info_box("The maximum distance is limited to 50 Angstroms!");
    s[1] = pdf_rmax_limit;
  }
  s[2] = real_field(pi::rstep);
  s[3] = real_field(pi::qmax);
  // Qbroad goes before Qdamp, the order of pdf_settings, although the dialog shows Qdamp first.
  s[4] = real_field(pi::qbroad);
  s[5] = real_field(pi::qdamp);
  s[6] = real_field(pi::linear);
  s[7] = real_field(pi::quadratic);
  gui::take_no_value();
  in.output = cut(trimmed(gui::dialog_get_string(pi::output)), 132);
  if (gui::dialog_get_radio(pi::neutrons) == 2) {
    in.radiation = 2;
    in.radiation_word = "X-rays";
  }
  // Cut to the 132 characters of pdf_cell_text and pdf_spacegroup_text, so that the text checked
  // is also the text kept. The atoms text is not cut, since Get_PDFInput_Structure refuses one
  // that is too long.
  in.cell_text = cut(gui::dialog_get_string(pi::cell), 132);
  in.group_text = cut(gui::dialog_get_string(pi::group), 132);
  in.atoms_text = gui::control_text(pi::atoms);
  return Get_PDFInput_Structure(in.cell_text, in.group_text, in.atoms_text, in.cell, in.group, in.atoms);
}

// The qzf file: the title, the structure block and the settings lines,
// written beside the file and renamed over it when complete.
bool write_pdf_file(const Pdf_Input& in, bool imported) {
  // An existing file of that name stays untouched until the new one is complete, since all writing
  // goes to the .tmp file.
  const std::string temp = in.output + ".tmp";
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  // The order of the tests matters: the open is tried only with a name and a valid unit, so an
  // empty name never creates a bare ".tmp" file.
  if (in.output.empty() || unit < 0 || rt::open_unit(unit, temp, o) != 0) {
    klvr_message_windows::error_box("Unable to write the QZF file: " + in.output);
    return false;
  }
  bool written =
      rt::write_record(unit, imported ? "Title   QZF-file imported from file:" + trimmed(pdf_import_path)
                                      : std::string("Title   QZF-file created by Curvix:")) == 0;
  al::write_qzf(unit, in.cell, in.group, in.atoms);
  // The write stands before "&& written", so each line is still attempted after a failure, and one
  // failure keeps written false to the end.
  for (const std::string& line : pdf_settings_lines(in.settings, in.radiation_word))
    written = rt::write_record(unit, line) == 0 && written;
  // The unit is closed whatever happened before, and a failing close counts as a failed write. It
  // must come before the rename or the delete, as Windows may refuse both on an open file.
  written = rt::close_unit(unit) == 0 && written;
  if (!written || rt::rename_file(temp, in.output, true) != 0) {
    rt::delete_file(temp);
    klvr_message_windows::error_box("Unable to write the QZF file: " + in.output);
    return false;
  }
  return true;
}

// Save QZF and Run Gofar: the fields read and the file written, then the
// dialog's state kept for the next opening; false when nothing was written.
bool save_qzf(bool imported, std::string& file_name) {
  Pdf_Input in;
  // The file is written only when all fields could be read. Either failure has shown its box
  // already, so the dialog is just made current again for another try.
  if (!read_fields(in) || !write_pdf_file(in, imported)) {
    gui::dialog_select(pi::dialog);
    return false;
  }
  // From here the file is in place, so the shared state takes the new values only after a
  // successful save.
  pdf_settings = in.settings;
  rt::assign(pdf_output_name, in.output);
  rt::assign(file_name, in.output);
  pdf_radiation = in.radiation;
  rt::assign(pdf_radiation_word, in.radiation_word);
  rt::assign(pdf_cell_text, in.cell_text);
  rt::assign(pdf_spacegroup_text, in.group_text);
  // Get_PDFInput_Structure uses the size of pdf_atoms_text as its limit of 8000 characters. The
  // text therefore goes in through rt::assign; a plain string assignment would change that size
  // and with it the limit.
  rt::assign(pdf_atoms_text, in.atoms_text);
  pdf_cell = in.cell;
  pdf_spacegroup = in.group;
  al::copy_atom_site_list(in.atoms, pdf_atoms);
  return true;
}

// The last file's structure, settings, name and radiation into the fields.
void put_last_file() {
  std::string a, b, c;
  Put_PDFInput_Structure(a, b, c);
  // The fields stand in the order of pdf_settings, so index k means the same setting here, in
  // read_fields and in pdf_settings_lines.
  constexpr int fields[8] = {pi::rmin, pi::rmax, pi::rstep, pi::qmax, pi::qbroad, pi::qdamp, pi::linear, pi::quadratic};
  for (int k = 0; k < 8; ++k) gui::dialog_put_real(fields[k], pdf_settings[static_cast<std::size_t>(k)], "(f10.4)");
  gui::dialog_put_string(pi::output, trimmed(pdf_output_name));
  gui::dialog_put_radio(pi::neutrons, pdf_radiation == 2 ? 2 : 1);
}

bool blank(std::string_view s) { return rt::trim(s).empty(); }

}  // namespace

// The cell, the group and the atoms are checked in turn, and the first failure ends the reading
// with one box. By then cell, group or atoms may already be changed, so callers pass records they
// can discard, as read_fields does with those of Pdf_Input.
bool Get_PDFInput_Structure(const std::string& cell_text, const std::string& group_text,
                            const std::string& atoms_text, cm::Cell_Type& cell, sym::Spg_Type& group,
                            al::Atom_Site_List_Type& atoms) {
  // Six numbers, and a cell the library can build from them.
  constexpr float none = std::numeric_limits<float>::quiet_NaN();
  // The values start as NaN so that one the list read leaves unset is caught by all_finite: in
  // "5.4,,5.4 90 90 90" the second item is skipped and b would stay NaN.
  float a = none, b = none, c = none, alpha = none, beta = none, gamma = none;
  const rt::InList values(&a, &b, &c, &alpha, &beta, &gamma);
  if (rt::list_read(cell_text, values) != 0 || !rt::all_finite(values)) {
    klvr_message_windows::error_box("The cell parameters must be six numbers: a b c alpha beta gamma");
    return false;
  }
  cm::init_err_crys();
  cm::set_crystal_cell(cm::Vec3f(a, b, c), cm::Vec3f(alpha, beta, gamma), cell);
  if (cm::crys_error) {
    klvr_message_windows::error_box("Bad cell parameters: " + trimmed(cell_text));
    return false;
  }
  const std::string symbol = trimmed(group_text);
  if (!symbol.empty()) sym::set_spacegroup(symbol, group);
  // An empty symbol is refused without calling the library, and symm_error is looked at only after
  // set_spacegroup has run for this symbol.
  if (symbol.empty() || sym::symm_error) {
    klvr_message_windows::error_box("Unknown space group: " + symbol);
    return false;
  }

  // The atoms panel: its ATOM lines (with their anisotropic lines).
  std::vector<std::string> lines;
  // Trailing blanks and line ends are dropped first, so empty lines at the end of the panel do not
  // count towards the 8000 characters.
  const std::size_t last = atoms_text.find_last_not_of(" \t\r\n");
  const std::string_view panel =
      last == std::string::npos ? std::string_view() : std::string_view(atoms_text).substr(0, last + 1);
  if (panel.size() > pdf_atoms_text.size() || !split_panel_lines(panel, lines)) {
    klvr_message_windows::error_box("Error reading the atoms panel! It holds more than 400 lines or 8000 characters");
    return false;
  }
  // The ATOM lines are counted in advance because the list is allocated to that size and the
  // reader's result is compared with it. Two atoms, one of them anisotropic, make three lines but
  // a count of 2.
  int count = 0;
  for (std::string& line : lines) {
    // Leading blanks are removed in the stored line itself, so an indented "  atom" is counted and
    // the reader gets the same shifted text.
    line = rt::adjustl(line);
    if (klvr_string_utilities::u_case(line.substr(0, 4)) == "ATOM") ++count;
  }
  bool failed = false;
  al::alloc_atom_site_list(count, atoms, &failed);
  if (!failed && count > 0) {
    sf::init_err_structure_files();
    const int n = static_cast<int>(lines.size());
    sf::qzf_get_atoms(rt::View1<const std::string>(lines.data(), n), 1, n, atoms);
    // A differing number means that the reader did not take every ATOM line, so the panel is
    // refused rather than saved with atoms lost.
    failed = sf::structure_files_error || atoms.n_atoms != count;
  }
  if (failed) {
    klvr_message_windows::error_box("Error reading the atoms panel!");
    return false;
  }
  return true;
}

void PDFInput_Config(std::string& file_name, bool& run_requested) {
  file_name = rt::ftext(250);
  run_requested = false;
  gui::placed_dialog_load(dialog_184());
  bool imported = false;
  // The three texts are filled only by save_qzf. Until a file has been saved they are blank, and
  // the fields keep the starting values of dialog_184_controls. The dialog must be loaded by now,
  // since its fields are written.
  if (!blank(pdf_cell_text) && !blank(pdf_spacegroup_text) && !blank(pdf_atoms_text)) put_last_file();
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    // This loop receives the main window's messages too while the dialog is open, so it has to
    // repaint the plot itself.
    if (m.type == gui::msg_expose && m.dialog == 0) plot_repaint();
    if (m.dialog != pi::dialog || m.type != gui::msg_push_button) continue;
    gui::dialog_select(pi::dialog);
    if (m.value1 == gui::dialog_cancel) break;
    if (m.value1 == pi::save || m.value1 == pi::run) {
      // A refused save goes back to waiting with the dialog open. The run is requested only after
      // the file has been written.
      if (!save_qzf(imported, file_name)) continue;
      run_requested = m.value1 == pi::run;
      break;
    }
    for (const Import& im : imports)
      if (m.value1 == im.button) {
        import_structure(im);
        imported = true;
      }
  }
  gui::dialog_unload(pi::dialog);
}

void prepare_qzf_command() {
  std::string file_name;
  bool run_requested = false;
  PDFInput_Config(file_name, run_requested);
  // The dialog has been unloaded by the time Gofar is started; after Cancel or Save QZF nothing is
  // run.
  if (run_requested) run_pdf_command(file_name);
}

}  // namespace crv
