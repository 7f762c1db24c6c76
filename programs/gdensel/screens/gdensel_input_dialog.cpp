// The Input Data dialog (see gdensel_input_dialog.h).
#include "programs/gdensel/screens/gdensel_input_dialog.h"

#include <array>
#include <string_view>

#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/dialog_kit.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "programs/gdensel/model/gdensel_pages.h"

namespace gdensel_window {

namespace {

namespace mw = klvr_message_windows;
using gui::ControlDecl;
using gui::ControlKind;
using gui::DialogDecl;

// Data Files (102).
constexpr std::array<ControlDecl, 8> files_controls = {{
    {0, ControlKind::label, "Codefile:"},
    {1028, ControlKind::edit, ""},
    {1063, ControlKind::check, "Binary file"},
    {0, ControlKind::label, "Work Directory:"},
    {1078, ControlKind::edit, ""},
    {1082, ControlKind::push, "Change..."},
    {0, ControlKind::label, "Output file:"},
    {1049, ControlKind::edit, ""},
}};
// The number 102 is the page's identity at run time: show and take pass it to dialog_select, and
// modify, browse and the message loop compare the current tab with it. Controls declared with id 0
// are captions that no code here addresses.
constexpr DialogDecl files_page{102, "Data Files", files_controls};

// Cell Parameters (103).
constexpr std::array<ControlDecl, 12> cell_controls = {{
    {0, ControlKind::label, "a:"},
    {1008, ControlKind::real, ""},
    {0, ControlKind::label, "b:"},
    {1009, ControlKind::real, ""},
    {0, ControlKind::label, "c:"},
    {1010, ControlKind::real, ""},
    {0, ControlKind::label, "alpha:"},
    {1011, ControlKind::real, ""},
    {0, ControlKind::label, "beta:"},
    {1012, ControlKind::real, ""},
    {0, ControlKind::label, "gamma:"},
    {1013, ControlKind::real, ""},
}};
// The six value fields run without a gap from 1008 to 1013 in the order a, b, c, alpha, beta,
// gamma. show and take compute the id as 1008 + i, so a new order or a gap would put values in the
// wrong field.
constexpr DialogDecl cell_page{103, "Cell Parameters", cell_controls};

// Space Group (104).
constexpr std::array<ControlDecl, 6> group_controls = {{
    {1021, ControlKind::radio, "Number on International Tables:"},
    {1020, ControlKind::spin, "", 0, {}, 0, 230},
    {1022, ControlKind::radio, "Hermann-Mauguin Symbol:", 1},
    {1017, ControlKind::combo, ""},
    {1023, ControlKind::radio, "Hall Symbol:"},
    {1018, ControlKind::combo, ""},
}};
// The radios are addressed as a group through the first one, 1021, and the choice is its position:
// 1 number, 2 Hermann-Mauguin, 3 Hall. enable_group and take depend on this order.
constexpr DialogDecl group_page{104, "Space Group", group_controls};

// Fourier Calculations (106).
constexpr std::array<std::string_view, 6> syntheses = {"Fobs Synthesis", "Fcal Synthesis", "(Fo-Fc) Difference",
                                                       "Fobs Patterson", "Fcal Patterson", "A,B User defined"};
// The synthesis is stored as the one-based position in syntheses, so "Fobs Patterson" is 4, and
// reordering the names changes what a stored number means. The grid fields must stay consecutive
// from 1025 because they are reached as 1025 + i.
constexpr std::array<ControlDecl, 15> fourier_controls = {{
    {1065, ControlKind::group, "Fourier Synthesis"},
    {1016, ControlKind::combo, "", 1, syntheses},
    {0, ControlKind::label, "F000:"},
    {1014, ControlKind::real, ""},
    {0, ControlKind::label, "Scale:"},
    {1015, ControlKind::real, ""},
    {1273, ControlKind::group, "Grid Dimensions"},
    {1019, ControlKind::radio, "Automatic", 1},
    {1024, ControlKind::radio, "User defined"},
    {0, ControlKind::label, "Nx:"},
    {1025, ControlKind::spin, "", 0, {}, 0, 1000},
    {0, ControlKind::label, "Ny:"},
    {1026, ControlKind::spin, "", 0, {}, 0, 1000},
    {0, ControlKind::label, "Nz:"},
    {1027, ControlKind::spin, "", 0, {}, 0, 1000},
}};
constexpr DialogDecl fourier_page{106, "Fourier Calculations", fourier_controls};

// Atoms List (118).
constexpr std::array<gui::GridColumn, 6> atom_columns = {{
    {gui::ColumnKind::text, "Label"},
    {gui::ColumnKind::real, "x/a"},
    {gui::ColumnKind::real, "y/b"},
    {gui::ColumnKind::real, "z/c"},
    {gui::ColumnKind::real, "Occ"},
    {gui::ColumnKind::real, "B"},
}};
// Column 1 of grid 1007 is the label and columns 2 to 6 are the numbers, which is why show and
// take address number c as column c + 2. The spin's upper limit of 800 bounds the atom count that
// can be entered here.
constexpr std::array<ControlDecl, 8> atoms_controls = {{
    {1003, ControlKind::radio, "Not using atoms", 1},
    {1004, ControlKind::radio, "Atoms in a file"},
    {1006, ControlKind::edit, ""},
    {1271, ControlKind::push, "Browse"},
    {1005, ControlKind::radio, "Atoms list"},
    {0, ControlKind::label, "Number of Atoms:"},
    {1268, ControlKind::spin, "", 0, {}, 0, 800},
    {1007, ControlKind::grid, "", 3, {}, INT_MIN, INT_MAX, atom_columns},
}};
constexpr DialogDecl atoms_page{118, "Atoms List", atoms_controls};

// Reflections (115): the nine column fields in the order of the model.
constexpr std::array<int, 9> column_ids = {1130, 1132, 1133, 1134, 1135, 1140, 1131, 1136, 1137};
// The ids of the column fields do not follow their order on the page (SFo is 1140, Ph is 1131), so
// code goes through column_ids instead of counting up from the first. The starting values 1 to 7
// and 0 given here are replaced when show writes the page record.
constexpr std::array<ControlDecl, 29> reflection_controls = {{
    {0, ControlKind::label, "Reflection file:"},
    {1050, ControlKind::edit, ""},
    {1271, ControlKind::push, "Browse"},
    {1148, ControlKind::group, "Column Sort"},
    {0, ControlKind::label, "h"},
    {1130, ControlKind::spin, "", 1, {}, 0, 10},
    {0, ControlKind::label, "k"},
    {1132, ControlKind::spin, "", 2, {}, 0, 10},
    {0, ControlKind::label, "l"},
    {1133, ControlKind::spin, "", 3, {}, 0, 10},
    {0, ControlKind::label, "Fo"},
    {1134, ControlKind::spin, "", 4, {}, 0, 10},
    {0, ControlKind::label, "Fc"},
    {1135, ControlKind::spin, "", 5, {}, 0, 10},
    {0, ControlKind::label, "SFo"},
    {1140, ControlKind::spin, "", 6, {}, 0, 10},
    {0, ControlKind::label, "Ph"},
    {1131, ControlKind::spin, "", 7, {}, 0, 10},
    {0, ControlKind::label, "A"},
    {1136, ControlKind::spin, "", 0, {}, 0, 10},
    {0, ControlKind::label, "B"},
    {1137, ControlKind::spin, "", 0, {}, 0, 10},
    {1273, ControlKind::group, "Limits"},
    {0, ControlKind::label, "S min:"},
    {1077, ControlKind::real, ""},
    {0, ControlKind::label, "S max:"},
    {1149, ControlKind::real, ""},
    {0, ControlKind::label, "Sigma:"},
    {1150, ControlKind::real, ""},
}};
constexpr DialogDecl reflections_page{115, "Reflections", reflection_controls};

// Search Peaks (109).
constexpr std::array<ControlDecl, 5> peaks_controls = {{
    {1031, ControlKind::check, "Active search procedure"},
    {0, ControlKind::label, "Numer of peaks to found:"},
    {1030, ControlKind::spin, "", 0, {}, 0, INT_MAX},
    {0, ControlKind::label, "Peaks File:"},
    {1123, ControlKind::edit, ""},
}};
constexpr DialogDecl peaks_page{109, "Search Peaks", peaks_controls};

// Output Information (105).
constexpr std::array<ControlDecl, 10> list_controls = {{
    {1064, ControlKind::check, "List atoms on Unit cell"},
    {1118, ControlKind::check, "Geometric Calculations"},
    {0, ControlKind::label, "For interatomic distances  :"},
    {0, ControlKind::label, "d min (A) :"},
    {1119, ControlKind::real, ""},
    {0, ControlKind::label, "d max (A):"},
    {1122, ControlKind::real, ""},
    {0, ControlKind::label, "For interatomic angles  :"},
    {0, ControlKind::label, "d max (A) :"},
    {1126, ControlKind::real, ""},
}};
constexpr DialogDecl list_page{105, "Output Information", list_controls};

// Pages are found by their dialog number, not by their place in this array, so the tab index is
// never used to tell them apart.
constexpr std::array<const DialogDecl*, 8> pages = {&files_page,   &cell_page,        &group_page, &fourier_page,
                                                    &atoms_page,   &reflections_page, &peaks_page, &list_page};
constexpr std::array<ControlDecl, 5> main_controls = {{
    {1001, ControlKind::group, "Title"},
    {1147, ControlKind::edit, ""},
    {1002, ControlKind::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, pages},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
}};
// The title and the tab control belong to this outer dialog, so 116 has to be selected before
// either is read or written; the page fields need their own page selected.
constexpr DialogDecl input_dialog{116, "Input Data", main_controls};

// The no-value state belongs to the read just made, so it has to be asked for directly after
// dialog_get_real and before another field is read. An absent number becomes nullopt and is not
// confused with an entered 0.
std::optional<float> real_of(int id) {
  const double v = gui::dialog_get_real(id);
  if (gui::take_no_value()) return std::nullopt;
  return static_cast<float>(v);
}
// An absent value blanks the field instead of showing 0. The format is a Fortran edit descriptor:
// with "(f8.4)" the value 10.5 is written as 10.5000 in a width of eight.
void put_real(int id, const std::optional<float>& v, std::string_view format) {
  if (v) gui::dialog_put_real(id, *v, format);
  else gui::dialog_put_string(id, "");
}

// The grid keeps at least three rows so that it does not collapse for short lists. With a count of
// 2, rows 1 and 2 can be edited and row 3 is read-only; with 0 there are three read-only rows and
// the grid itself is disabled; with 5 there are five editable rows.
void enable_grid_rows(int count) {
  const int rows = std::max(count, 3);
  gui::grid_rows(1007, rows);
  for (int r = 1; r <= rows; ++r) {
    gui::grid_put_row_header(1007, r, "Atom " + std::to_string(r));
    for (int c = 1; c <= 6; ++c)
      gui::grid_state_cell(1007, c, r, r <= count ? gui::CellState::enabled : gui::CellState::read_only);
  }
  gui::dialog_enable(1007, count != 0);
}

// choice is the radio position: 1 no atoms, 2 a file, 3 the list. The grid needs both choice 3 and
// a nonzero count, a stricter test than the one in enable_grid_rows, so where both run this one
// has to come last.
void enable_atom_source(int choice, int count) {
  gui::dialog_enable(1006, choice == 2);
  gui::dialog_enable(1271, choice == 2);
  gui::dialog_enable(1268, choice == 3);
  gui::dialog_enable(1007, choice == 3 && count != 0);
}

// Just the field of the chosen way to name the group accepts input. The other two still hold
// values, which modify keeps in step with it.
void enable_group(int choice) {
  gui::dialog_enable(1020, choice == 1);
  gui::dialog_enable(1017, choice == 2);
  gui::dialog_enable(1018, choice == 3);
}

// The page records on the controls.
void show(const gdensel::Input_Pages& p, bool new_data) {
  // Each block first selects its page, because the control calls name only an id and some ids
  // occur on two pages: 1271 is a Browse button on both 118 and 115.
  gui::dialog_select(102);
  gui::dialog_put_string(1028, p.files.code);
  gui::dialog_put_check(1063, p.files.binary ? 1 : 0);
  gui::dialog_put_string(1078, p.files.work_dir);
  gui::dialog_put_string(1049, p.files.output);

  gui::dialog_select(103);
  for (int i = 0; i < 6; ++i)
    put_real(1008 + i, p.cell.values[static_cast<std::size_t>(i)], i < 3 ? "(f8.4)" : "(f8.3)");

  gui::dialog_select(104);
  const std::vector<std::string> hm = gdensel::hermann_mauguin_symbols(), hall = gdensel::hall_symbols();
  // The lists are filled before a row is selected in them further down. Both combos receive the
  // same row number, so the two symbol lists must run parallel, one row for each setting.
  gui::dialog_put_options(1017, hm);
  gui::dialog_put_options(1018, hall);
  gui::dialog_put_radio(1021, p.group.choice);
  gui::dialog_put_integer(1020, p.group.number.value_or(0));
  gui::dialog_put_option(1017, p.group.row);
  gui::dialog_put_option(1018, p.group.row);
  enable_group(p.group.choice);

  gui::dialog_select(106);
  gui::dialog_put_option(1016, p.fourier.synthesis);
  put_real(1014, p.fourier.f000, "(f10.4)");
  put_real(1015, p.fourier.scale, "(f10.4)");
  // The radio value is a position in the group, not an offset from the id: 2 selects the second
  // button, 1024, although the first is 1019.
  gui::dialog_put_radio(1019, p.fourier.user_grid ? 2 : 1);
  for (int i = 0; i < 3; ++i) {
    gui::dialog_put_integer(1025 + i, p.fourier.grid[static_cast<std::size_t>(i)].value_or(0));
    gui::dialog_enable(1025 + i, p.fourier.user_grid);
  }

  gui::dialog_select(118);
  gui::dialog_put_radio(1003, p.atoms.choice);
  gui::dialog_put_string(1006, p.atoms.file);
  const int count = p.atoms.count.value_or(0);
  gui::dialog_put_integer(1268, count);
  enable_grid_rows(count);
  // The loop stops at the shorter of the stored rows and the count, so a count larger than the
  // list leaves the remaining grid rows without data. The model's rows start at 0 and the grid's
  // at 1.
  for (std::size_t r = 0; r < p.atoms.rows.size() && static_cast<int>(r) < count; ++r) {
    const gdensel::Atom_Row& a = p.atoms.rows[r];
    const int row = static_cast<int>(r) + 1;
    gui::grid_put_cell_string(1007, 1, row, a.label);
    const std::array<std::optional<float>, 5> v = {a.x, a.y, a.z, a.occupancy, a.b};
    // Unlike put_real, the grid shows an absent number as 0.
    for (int c = 0; c < 5; ++c) gui::grid_put_cell_real(1007, c + 2, row, v[static_cast<std::size_t>(c)].value_or(0), "(f8.4)");
  }
  enable_atom_source(p.atoms.choice, count);

  gui::dialog_select(115);
  gui::dialog_put_string(1050, p.reflections.file);
  for (std::size_t k = 0; k < 9; ++k) {
    gui::dialog_put_integer(column_ids[k], p.reflections.columns[k].value_or(0));
    // For new data the column fields and the limits start locked; browse unlocks them once a
    // reflections file has been chosen.
    gui::dialog_enable(column_ids[k], !new_data);
  }
  put_real(1077, p.reflections.smin, "(f8.3)");
  put_real(1149, p.reflections.smax, "(f8.3)");
  put_real(1150, p.reflections.sigma, "(f8.3)");
  for (int id : {1077, 1149, 1150}) gui::dialog_enable(id, !new_data);

  gui::dialog_select(109);
  gui::dialog_put_check(1031, p.peaks.active ? 1 : 0);
  gui::dialog_put_integer(1030, p.peaks.count.value_or(0));
  gui::dialog_put_string(1123, p.peaks.peaks_file);
  gui::dialog_enable(1030, p.peaks.active);

  gui::dialog_select(105);
  gui::dialog_put_check(1064, p.list.atoms ? 1 : 0);
  gui::dialog_put_check(1118, p.list.geometry ? 1 : 0);
  for (int i = 0; i < 3; ++i) {
    const int id = std::array<int, 3>{1119, 1122, 1126}[static_cast<std::size_t>(i)];
    put_real(id, p.list.dist[static_cast<std::size_t>(i)], "(f8.3)");
    gui::dialog_enable(id, p.list.geometry);
  }
}

// The controls back into the page records.
gdensel::Input_Pages take(gdensel::Input_Pages p) {
  // p arrives as a copy of the records first shown, so a field that is not read below keeps its
  // earlier value. The title is on the outer dialog and is read before moving to the pages.
  gui::dialog_select(116);
  p.title = gui::dialog_get_string(1147);
  gui::dialog_select(102);
  p.files = {gui::dialog_get_string(1028), gui::dialog_get_string(1078), gui::dialog_get_string(1049),
             gui::dialog_get_check(1063) == 1};
  gui::dialog_select(103);
  for (int i = 0; i < 6; ++i) p.cell.values[static_cast<std::size_t>(i)] = real_of(1008 + i);
  gui::dialog_select(104);
  p.group.choice = gui::dialog_get_radio(1021);
  p.group.number = gui::dialog_get_integer(1020);
  // The row comes from the Hall list for choice 3 and from the Hermann-Mauguin list otherwise.
  // That also serves choice 1, since modify moves both lists when the number changes.
  p.group.row = gui::dialog_get_option(p.group.choice == 3 ? 1018 : 1017);
  gui::dialog_select(106);
  // An option below 1 is raised to 1, the first synthesis.
  p.fourier.synthesis = std::max(1, gui::dialog_get_option(1016));
  p.fourier.f000 = real_of(1014);
  p.fourier.scale = real_of(1015);
  p.fourier.user_grid = gui::dialog_get_radio(1019) == 2;
  for (int i = 0; i < 3; ++i) p.fourier.grid[static_cast<std::size_t>(i)] = gui::dialog_get_integer(1025 + i);
  gui::dialog_select(118);
  p.atoms.choice = gui::dialog_get_radio(1003);
  p.atoms.file = gui::dialog_get_string(1006);
  // The count must be set before the loop, which runs to p.atoms.count and indexes rows with it.
  gdensel::set_atom_count(p.atoms, gui::dialog_get_integer(1268));
  for (int r = 1; r <= p.atoms.count.value_or(0); ++r) {
    gdensel::Atom_Row& a = p.atoms.rows[static_cast<std::size_t>(r - 1)];
    a.label = gui::grid_get_cell_string(1007, 1, r);
    // Pointers to the five fields in grid column order let one loop store them; the order must
    // match the array in show.
    std::array<std::optional<float>*, 5> v = {&a.x, &a.y, &a.z, &a.occupancy, &a.b};
    for (int c = 0; c < 5; ++c) {
      // As in real_of, the value is read first and its no-value state taken at once, before the
      // next cell is read.
      const double x = gui::grid_get_cell_real(1007, c + 2, r);
      *v[static_cast<std::size_t>(c)] = gui::take_no_value() ? std::nullopt : std::optional<float>(x);
    }
  }
  gui::dialog_select(115);
  p.reflections.file = gui::dialog_get_string(1050);
  for (std::size_t k = 0; k < 9; ++k) p.reflections.columns[k] = gui::dialog_get_integer(column_ids[k]);
  p.reflections.smin = real_of(1077);
  p.reflections.smax = real_of(1149);
  p.reflections.sigma = real_of(1150);
  gui::dialog_select(109);
  p.peaks.active = gui::dialog_get_check(1031) == 1;
  p.peaks.count = gui::dialog_get_integer(1030);
  gui::dialog_select(105);
  p.list.atoms = gui::dialog_get_check(1064) == 1;
  p.list.geometry = gui::dialog_get_check(1118) == 1;
  p.list.dist = {real_of(1119), real_of(1122), real_of(1126)};
  return p;
}

// A changed field of a page.
void modify(int page, int id) {
  gui::dialog_select(page);
  if (page == 104) {
    if (id == 1021 || id == 1022 || id == 1023) enable_group(gui::dialog_get_radio(1021));
    // Choosing a symbol in one list selects the same row in the other and writes that row's number
    // to 1020. Zero means the change came from neither list.
    const int other = id == 1017 ? 1018 : id == 1018 ? 1017 : 0;
    if (other != 0) {
      const int row = gui::dialog_get_option(id);
      gui::dialog_put_integer(1020, gdensel::number_of_row(row));
      gui::dialog_put_option(other, row);
    }
    if (id == 1020) {
      // Several rows can share one group number, so going from a number to a symbol takes the
      // first of them; a different setting has to be picked in a list.
      const int row = gdensel::first_row_of_number(gui::dialog_get_integer(1020));
      gui::dialog_put_option(1017, row);
      gui::dialog_put_option(1018, row);
    }
  } else if (page == 106 && (id == 1019 || id == 1024)) {
    for (int f = 1025; f <= 1027; ++f) gui::dialog_enable(f, gui::dialog_get_radio(1019) == 2);
  } else if (page == 118) {
    const int count = gui::dialog_get_integer(1268);
    if (id == 1268) enable_grid_rows(count);
    if (id == 1003 || id == 1004 || id == 1005) enable_atom_source(gui::dialog_get_radio(1003), count);
  } else if (page == 109 && id == 1031) {
    // A temporary record is enough here: set_peaks_active fills in what follows from the check
    // box, and its peaks_file replaces the text in 1123. The peak count already entered is left
    // alone.
    gdensel::Peaks_Page peaks;
    gdensel::set_peaks_active(peaks, gui::dialog_get_check(1031) == 1);
    gui::dialog_enable(1030, peaks.active);
    gui::dialog_put_string(1123, peaks.peaks_file);
  } else if (page == 105 && id == 1118) {
    for (int f : {1119, 1122, 1126}) gui::dialog_enable(f, gui::dialog_get_check(1118) == 1);
  }
}

// The Browse buttons: a file of the working folder into the field.
void browse(int page, const gdensel::Fourier_Map_Type& map) {
  const std::string start(rt::trim(map.work_dir));
  if (page == 102) {
    gui::dialog_select(102);
    // Cancelling the folder chooser gives no value and the field keeps its text.
    if (const auto dir = gui::select_folder("Working Directory", start))
      gui::dialog_put_string(1078, *dir);
    return;
  }
  const bool atoms = page == 118;
  const auto chosen = gui::select_open_file(atoms ? "Load Atoms File" : "Load Reflections File", start,
                                            atoms ? "Fourier Atoms File|*.atm|" : "Fourier Reflections File|*.fou|",
                                            false);
  if (!chosen) return;
  gui::dialog_select(page);
  const auto slash = chosen->rfind('/');
  // The field receives the name without its folder: "/data/run/a.fou" becomes "a.fou", and a name
  // without a slash is taken whole.
  const std::string name = slash == std::string::npos ? *chosen : chosen->substr(slash + 1);
  gui::dialog_put_string(atoms ? 1006 : 1050, name);
  if (!atoms) {
    // A reflections file is now named, so the column and limit fields that show locked for new
    // data become editable.
    for (int id : column_ids) gui::dialog_enable(id, true);
    for (int id : {1077, 1149, 1150}) gui::dialog_enable(id, true);
  }
}

}  // namespace

// Page 0 starts new data from init_pages; another value edits the map's present input, and a
// positive one also opens that tab. modified_flag is touched only for existing input: cleared on
// entry and set again after an accepted OK. Cancel sets cancel_flag, which is not cleared here, so
// the caller has to reset it between uses.
void input_data_dialog(gdensel::Front_End_State& state, gdensel::Fourier_Map_Type& map, int page) {
  const bool existing = page != 0;
  if (existing) state.modified_flag = false;
  gui::dialog_load(input_dialog);
  const gdensel::Input_Pages shown = existing ? gdensel::write_pages(map) : gdensel::init_pages();
  show(shown, !existing);
  // The message is shown after the controls are filled, so the user sees the pages it refers to.
  if (existing && !shown.group.message.empty()) mw::error_box(shown.group.message);
  gui::dialog_select(116);
  if (existing) gui::dialog_put_string(1147, map.title);
  if (page > 0) gui::dialog_put_tab(1002, page);
  bool ok = false;
  // Returning false from the handler ends the dialog and true keeps it open. The handler selects
  // 116 first because browse and modify leave one of the pages selected, and the tab control is on
  // 116.
  gui::run_own_loop(116, [&](const gui::Message& m) {
    gui::dialog_select(116);
    const int tab = gui::dialog_get_tab(1002);
    if (m.type == gui::msg_push_button && m.value1 == gui::dialog_cancel) {
      state.cancel_flag = true;
      return false;
    }
    if (m.type == gui::msg_push_button && m.value1 == gui::dialog_ok) {
      // Each OK collects the controls afresh on top of shown. If read_pages reports a failed page,
      // its message appears and the dialog stays open with the entries still in the controls, so
      // they can be corrected and OK pressed again.
      const gdensel::Pages_Read r = gdensel::read_pages(take(shown), map);
      if (r.failed_page == 0) {
        ok = true;
        return false;
      }
      mw::error_box(r.message);
      return true;
    }
    // Button 1271 exists on two pages, so the current tab decides whether it means atoms or
    // reflections; 1082 counts only on page 102.
    if (m.type == gui::msg_push_button && ((m.value1 == 1082 && tab == 102) || (m.value1 == 1271 && (tab == 118 || tab == 115))))
      browse(tab, map);
    // A change is handled only when it comes from the page in view, which leaves out the title on
    // the outer dialog.
    if (m.type == gui::msg_field_changed && m.dialog == tab) modify(tab, m.value1);
    return true;
  });
  if (existing && ok) state.modified_flag = true;
}

}  // namespace gdensel_window
