// GDensel's root window (see gdensel_window.h).
#include "programs/gdensel/screens/gdensel_window.h"

#include <array>
#include <cstdio>
#include <vector>

#include "library/message_windows/message_windows.h"
#include "platform/gui/documents.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "programs/front_end_shell/model/front_shell.h"
#include "programs/front_end_shell/screens/front_shell_screens.h"
#include "programs/gdensel/model/gdensel_files.h"
#include "programs/gdensel/model/gdensel_input_file.h"
#include "programs/gdensel/model/gdensel_settings.h"
#include "programs/gdensel/model/map_file.h"
#include "programs/gdensel/screens/gdensel_input_dialog.h"
#include "programs/gdensel/screens/gdensel_plot.h"

namespace gdensel_window {

namespace mw = klvr_message_windows;
using gui::MenuItem;
using gui::MenuKind;

// Runs the root window: it opens a map source, edits and saves input, runs fourier and starts the
// viewer. One function-local static record, reached through front_end(), is shared by the
// functions here, so results travel in its flags rather than in return values alone. gdensel_start
// prepares the record and the window, gdensel_handle passes messages to run_command or to the open
// viewer, and gdensel_end asks the closing questions. An input source goes through fourier before
// its map is read, while map sources are read on opening. Whether Plot is enabled doubles as the
// sign that a map was read.
Front_End& front_end() {
  static Front_End f;
  return f;
}

namespace {

// Command identifiers of the menu and the toolbar.
enum : int {
  // Commands used in several places have names here; the Edit entries keep plain numbers in
  // menu_items, and run_command matches those same numbers, so both places must change together.
  cmd_new = 40025, cmd_open = 40026, cmd_save = 40027, cmd_print = 40028, cmd_exit = 40007,
  popup_edit = 40011, popup_calculations = 40021, popup_help = 40023,
  cmd_fourier = 40005, cmd_output = 40008, cmd_plot = 40022, cmd_help = 40029, cmd_about = 40016,
  cmd_quit = 40024,
};

// The array size is written out and must be changed with the entries: too many fail to compile,
// while too few leave default items at the end.
constexpr std::array<MenuItem, 24> menu_items = {{
    {MenuKind::popup, 40001, "&File"},
    {MenuKind::popup_item, cmd_new, "&New"},
    {MenuKind::popup_item, cmd_open, "&Open"},
    {MenuKind::popup_item, cmd_save, "&Save"},
    {MenuKind::popup_item, cmd_print, "Print &File"},
    {MenuKind::separator, 0, ""},
    {MenuKind::popup_item, cmd_exit, "E&xit"},
    {MenuKind::popup, popup_edit, "&Edit"},
    {MenuKind::popup_item, 40010, "&Title"},
    {MenuKind::popup_item, 40017, "Data Files"},
    {MenuKind::popup_item, 40013, "&Cell Parameters"},
    {MenuKind::popup_item, 40014, "&Space Group"},
    {MenuKind::popup_item, 40009, "&Atoms"},
    {MenuKind::popup_item, 40019, "&List Informations"},
    {MenuKind::popup_item, 40015, "&Fourier Procedure"},
    {MenuKind::popup_item, 40012, "&Reflections"},
    {MenuKind::popup_item, 40020, "Scan &Peaks"},
    {MenuKind::popup, popup_calculations, "&Calculations"},
    {MenuKind::popup_item, cmd_fourier, "Fourier Program"},
    {MenuKind::popup_item, cmd_output, "Output Fourier"},
    {MenuKind::command, cmd_plot, "&Plot"},
    {MenuKind::popup, popup_help, "&Help"},
    {MenuKind::popup_item, cmd_help, "H&elp"},
    {MenuKind::popup_item, cmd_about, "&About..."},
}};

constexpr std::array<gui::ToolItem, 11> tool_items = {{
    {cmd_new, "New", "Interactive Input Data"},
    {cmd_open, "Open", "Open an Input Data File"},
    {cmd_save, "Save", "Save the Current Data in a File"},
    {0, "", ""},
    {cmd_fourier, "Fourier", "Fourier Calculations"},
    {cmd_output, "Output", "View the Fourier Calculations Output"},
    {0, "", ""},
    {cmd_plot, "Plot", "Plot the Fourier Maps"},
    {0, "", ""},
    {cmd_help, "Help", "Help File"},
    {cmd_quit, "Quit", "Exit of the Graphic Part"},
}};

// Day and month are padded with spaces and the year with zeros, so 3 May 2024 gives " 3- 5-2024".
std::string today() {
  const rt::DateTime t = rt::date_and_time();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2d-%2d-%04d", t.day, t.month, t.year);
  return buf;
}

void show_file(const std::string& name) { gui::status_put(2, "File: " + name); }

// Negative until open_root_window has stored the root pane; draw_start_screen does nothing before
// that.
int start_pane = -1;

// The start screen: the program's name and version and what it is for,
// centred on the drawing area in window fractions.
void draw_start_screen() {
  if (start_pane < 0) return;
  gui::gr_select(start_pane);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  // Window fractions are used as units, so the positions below hold at whatever size the pane has,
  // and a redraw after a resize needs no recalculation.
  gui::gr_units(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_clear();
  gui::gr_text_font(103, 3);
  gui::gr_text_size(0.04f, 0.1f);
  gui::gr_colour("Blue");
  gui::gr_text(0.5f, 0.6f, std::string("GDensel Program ") + gdensel::version_text, gui::TextAlign::centre);
  gui::gr_text_font(103, 2);
  gui::gr_text_size(0.018f, 0.05f);
  gui::gr_text(0.5f, 0.5f, "A graphical tool for Fourier Maps", gui::TextAlign::centre);
  gui::gr_text(0.5f, 0.45f, "(X-ray & Neutron Data)", gui::TextAlign::centre);
  gui::gr_text_font(101, 0);
  gui::gr_text_size(0.013333f, 0.04f);
  gui::gr_colour("Black");
}

void install_root_bars() {
  // The Quit command stands last on the bar, after the popups.
  std::vector<MenuItem> items(menu_items.begin(), menu_items.end());
  items.push_back({MenuKind::command, cmd_quit, "&Quit"});
  gui::menu_install(gui::MenuDecl{30001, items});
  gui::toolbar_install(tool_items);
}

void open_root_window() {
  Front_End& f = front_end();
  // Four fifths of the screen in integer arithmetic, multiplied first to keep precision: 1920 by
  // 1080 gives 1536 by 864.
  gui::root_open("GDensel Program", gui::screen_width() * 4 / 5, gui::screen_height() * 4 / 5);
  install_root_bars();
  // Part 1 takes the message of a running fourier, part 2 the file name and part 3 the date; the
  // calls to status_put rely on this order.
  static constexpr std::array<int, 3> widths = {5000, 3000, 2000};
  gui::status_bar_parts(widths);
  // Nothing is loaded yet, so the commands that need data start disabled. This comes after
  // install_root_bars, because the commands must exist before their state is set.
  for (int id : {popup_edit, popup_calculations, cmd_plot, cmd_save, cmd_fourier, cmd_output})
    gui::command_enable(id, false);
  gui::status_put(3, "Date: " + today());
  start_pane = gui::root_pane();
  draw_start_screen();
  // The levels go back to their defaults before the settings are read over them, and the palette
  // is loaded last because it depends on the colour set and user colours found in f.levels.
  f.levels = gdensel::Contour_Levels_Type{};
  gdensel::read_settings(f.state, f.levels, gdensel::process_environment());
  gdensel::load_level_colours(f.palette, f.levels, f.levels.colour_set, f.levels.user_rgb);
}

// Joins a name to the working directory: "/data" and "si.inp" give "/data/si.inp". Empty names and
// names starting with a slash come back unchanged, and with a blank directory a relative name is
// left to the process's current directory.
std::string work_path(const std::string& name) {
  const std::string dir(rt::trim(front_end().map.work_dir));
  if (dir.empty() || name.empty() || name.front() == '/') return name;
  return dir + "/" + name;
}

// Reads the input file of the current source; its message names the line.
void read_current_input() {
  Front_End& f = front_end();
  const gdensel::Input_Read r = gdensel::read_input_file(work_path(f.map.input_file), f.map);
  // A failure is shown and also kept in error_flag, which later stops plot_if_read. Notes do not
  // count as failures, and just the first of them is shown.
  if (r.failed) {
    mw::error_box(r.message);
    f.state.error_flag = true;
  } else if (!r.notes.empty()) {
    mw::warning_box(r.notes.front());
  }
}

void after_input_opened() {
  Front_End& f = front_end();
  gui::command_enable(popup_edit, true);
  gui::command_enable(popup_calculations, true);
  gui::command_enable(cmd_fourier, true);
  gui::command_enable(cmd_output, true);
  // A map read earlier does not belong to the newly opened input, so Plot stays off until
  // read_current_map succeeds on the result of a run.
  gui::command_enable(cmd_plot, false);
  show_file(f.map.input_file);
}

// Reads the current binary map; "&Plot" is usable only when it was read.
bool read_current_map() {
  Front_End& f = front_end();
  gdensel::Map_Read r;
  // Text sources need a binary file first: both kinds derive its name from text_map_file, then
  // take different conversion routes. Input and binary sources skip this block and use bin_file as
  // it stands.
  if (f.map.map_source == gdensel::source_ascii || f.map.map_source == gdensel::source_map_text) {
    f.map.bin_file = gdensel::binary_name_for(f.map.text_map_file);
    r = f.map.map_source == gdensel::source_ascii
            ? gdensel::open_ascii_map(work_path(f.map.text_map_file))
            : gdensel::convert_map_file(f.map, work_path(f.map.text_map_file), work_path(f.map.bin_file));
    f.map.bin_file = gdensel::binary_name_for(f.map.text_map_file);
    if (!r.ok) f.state.error_flag = true;
  }
  // Without a conversion r is still in its initial state here, so this step relies on a new
  // Map_Read having ok set. After a failed conversion the read is skipped and the conversion's own
  // message is shown below.
  if (r.ok) r = gdensel::read_binary_map(f.state, f.map, work_path(f.map.bin_file));
  if (!r.ok && !r.message.empty()) mw::error_box(r.message);
  gui::command_enable(cmd_plot, r.ok);
  // A new map: the view starts again on its first layer, and its atoms are
  // expanded anew at the first drawing.
  const int plot_type = f.view.plot_type == 4 ? 1 : f.view.plot_type;
  gdensel::reset_view_flags(f.view);
  f.view.plot_type = plot_type;
  f.view.view_direction = 1;
  // The list and its flag must change together; a flag left true would make the atoms of the
  // former map look ready for the new one.
  klvr_atom_lists::free_atom_site_list(f.expanded_atoms);
  f.expanded_built = false;
  return r.ok;
}

void after_map_opened() {
  Front_End& f = front_end();
  gui::command_enable(popup_edit, true);
  gui::command_enable(popup_calculations, true);
  // A map source has no input for fourier to run on, so that command is switched off, whereas
  // after_input_opened switches it on.
  gui::command_enable(cmd_fourier, false);
  // The result is not needed here, since read_current_map has already set Plot and shown its
  // message.
  read_current_map();
  show_file(f.map.map_source == gdensel::source_binary ? f.map.bin_file : f.map.text_map_file);
}

// Classifies code_file and reads an input source; false on a failure
// (shown).
bool open_classified() {
  Front_End& f = front_end();
  // Cleared first so that a failure of an earlier source does not block the plotting of this one.
  f.state.error_flag = false;
  const gdensel::Source_Kind k = gdensel::classify_source(f.map, rt::current_directory());
  if (!k.ok) {
    mw::error_box(k.message + ": " + k.full_name);
    f.state.error_flag = true;
    return false;
  }
  if (f.map.map_source == gdensel::source_input) {
    read_current_input();
    after_input_opened();
  } else {
    after_map_opened();
  }
  // True means that the source was recognised. A failure while reading it is reported through
  // error_flag, which the Open command tests before it goes on.
  return true;
}

void view_listing(const std::string& listing) {
  // The name is stored as given, and the directory is added just for the editor, so output_file
  // can hold either a relative or a full name.
  front_end().map.output_file = listing;
  gui::text_editor(work_path(listing), "View of calculations");
}

void view_fourier_output() {
  Front_End& f = front_end();
  if (f.state.listing_window == 0) f.state.listing_window = -1;
  // A listing already known for the current map is opened without asking. Otherwise output_file is
  // cleared and the user picks one; a cancelled choice leaves it empty.
  const std::string listing = gdensel::existing_listing(f.map);
  if (!listing.empty()) return view_listing(listing);
  f.map.output_file.clear();
  const auto chosen = gui::select_open_file("Load Output Fourier File", "", "Fourier Output |*.out;*.fout|");
  if (chosen) view_listing(*chosen);
}

// Runs fourier on the current input; true when it wrote its map.
bool run_fourier() {
  Front_End& f = front_end();
  gui::status_put(1, "Fourier Program is running...");
  // Lets the display catch up so that the message can appear before the run, whose result is
  // awaited in the next call.
  gui::pump_display(true);
  const gdensel::Fourier_Run r = gdensel::run_fourier(f.state, f.map, rt::find_sibling_program("fourier"));
  gui::status_put(1, " ");
  show_file(f.map.input_file);
  if (r.result == gdensel::Fourier_Run::done) {
    gui::command_enable(cmd_output, true);
    // A finished run is a success just when its map can be read too; otherwise the caller gets
    // false although fourier itself completed.
    return read_current_map();
  }
  if (r.result == gdensel::Fourier_Run::not_started) {
    mw::error_box(r.message + "\n" + r.detail);
  } else if (r.result == gdensel::Fourier_Run::failed) {
    // Without a listing there is nothing to offer, so the failure is merely shown; with one,
    // answer 1 opens it.
    if (r.listing.empty()) {
      mw::error_box(r.message + "\n" + r.detail);
    } else {
      mw::question_box(r.message + "\n" + r.detail + "\nDo you want to see the listing " + r.listing + "?",
                       "Fourier Calculations");
      if (gui::last_answer() == 1) view_listing(r.listing);
    }
  }
  return false;
}

// The map of the current source is read and shown by the map viewer; for
// an input file fourier runs first.
void read_and_show_map() {
  Front_End& f = front_end();
  // Edited data go to the input file before fourier reads it: a run
  // clears modified_flag, and the edits would otherwise be lost unasked.
  if (f.map.map_source == gdensel::source_input && f.state.modified_flag && !rt::trim(f.map.input_file).empty()) {
    const std::string message = gdensel::write_input_file(work_path(f.map.input_file), f.map);
    // A failed write stops here, because fourier would otherwise calculate from the older file on
    // disk.
    if (!message.empty()) {
      mw::error_box(message);
      f.state.error_flag = true;
      return;
    }
  }
  // Other sources had their map read in open_classified, so for them just the status bar changes.
  // The viewer itself is opened by the caller through plot_if_read.
  if (f.map.map_source == gdensel::source_input && !run_fourier()) return;
  show_file(f.map.map_source == gdensel::source_input ? f.map.input_file : f.map.bin_file);
}

void open_source_file() {
  Front_End& f = front_end();
  const auto chosen = gui::select_open_file("Load Input File", std::string(rt::trim(f.map.work_dir)),
                                            "Fourier Input File|*.inp;*.bin;*.asc;*.map|");
  if (!chosen) {
    f.map.work_dir.clear();
    f.state.cancel_flag = true;
    return;
  }
  // The records are reset after a file has been chosen, so a cancelled dialog keeps the loaded map
  // data apart from the working directory.
  gdensel::init_front_end(f.state, f.map);
  f.map.code_file = *chosen;
  if (!open_classified()) return;
  rt::set_current_directory(f.map.work_dir);
}

// Saves the input data; false when cancelled or failed (shown).
bool save_input() {
  Front_End& f = front_end();
  f.state.cancel_flag = false;
  const auto chosen = gui::select_save_file("Save Input Data", work_path(gdensel::proposed_input_name(f.map)),
                                            "Fourier Input File|*.inp|");
  if (!chosen) {
    f.state.cancel_flag = true;
    f.state.modified_flag = false;
    return false;
  }
  const std::string path = gdensel::with_default_extension(*chosen, ".inp");
  // The reflections file is asked for when none is named. Cancelling that question does not cancel
  // the save; the input is then written with the name still blank.
  if (rt::trim(f.map.fou_file).empty()) {
    const auto fou = gui::select_open_file("Load Reflections File", "", "Fourier Reflections File|*.fou|", false);
    if (fou) {
      // Just the last part of the path is kept, with .fou as default extension: "/data/si.fou" is
      // stored as "si.fou".
      const auto slash = fou->rfind('/');
      f.map.fou_file = gdensel::with_default_extension(slash == std::string::npos ? *fou : fou->substr(slash + 1), ".fou");
    }
  }
  // The file is written before the record takes over the new directory and name, so after a
  // failure the record still points to the former file and stays marked as modified.
  const std::string message = gdensel::write_input_file(path, f.map);
  if (!message.empty()) {
    mw::error_box(message);
    f.state.error_flag = true;
    return false;
  }
  // Splits the path at the last slash: "/data/si.inp" gives "/data" and "si.inp". A bare name
  // belongs to the current directory.
  const auto slash = path.rfind('/');
  f.map.work_dir = slash == std::string::npos ? rt::current_directory() : path.substr(0, slash);
  f.map.input_file = slash == std::string::npos ? path : path.substr(slash + 1);
  f.state.modified_flag = false;
  show_file(f.map.input_file);
  return true;
}

// New input data: the dialog, then the file saved under the code's name.
void new_input() {
  Front_End& f = front_end();
  // The dialog reports a cancel through this flag, so a value left from an earlier command must be
  // cleared first; edit_page does the same.
  f.state.cancel_flag = false;
  input_data_dialog(f.state, f.map, 0);
  if (f.state.cancel_flag) return;
  if (!rt::trim(f.map.work_dir).empty()) rt::set_current_directory(f.map.work_dir);
  const std::string code(rt::trim(f.map.code_file));
  // The name is cut at its first dot: "si" and "si.map" both give "si.inp", and "si.a.map" does
  // too. A completed save_input then replaces it with the name the user chose.
  const auto dot = code.find('.');
  f.map.input_file = dot == std::string::npos ? code + ".inp" : code.substr(0, dot + 1) + "inp";
  f.map.map_source = gdensel::source_input;
  if (!save_input()) return;
  gui::command_enable(popup_edit, true);
  gui::command_enable(popup_calculations, true);
  gui::command_enable(cmd_fourier, true);
  gui::command_enable(cmd_output, true);
}

// An Edit item: the dialog on its page; changed data want a new run.
void edit_page(int page) {
  Front_End& f = front_end();
  f.state.cancel_flag = false;
  input_data_dialog(f.state, f.map, page);
  if (f.state.cancel_flag || !f.state.modified_flag) return;
  // Page -1 is the title, and changing it leaves Plot as it was. After a change on another page
  // the map no longer matches the data, so Plot is disabled until a map is read again.
  if (page != -1) gui::command_enable(cmd_plot, false);
  for (int id : {cmd_fourier, cmd_save, cmd_print}) gui::command_enable(id, true);
}

void print_file() {
  const auto chosen = gui::select_open_file("Print Fourier Files", "", "Fourier files|*.inp;*.out;*.fout|");
  if (!chosen) return;
  gui::print_text_file(*chosen);
}

void show_about() {
  gui::message_box(0, 4, 1,
                   std::string("GDensel Program\nVersion: ") + gdensel::version_text + "\nDate: " + gdensel::date_text +
                       "\nA graphical tool for Fourier Maps\n(X-ray & Neutron Data)",
                   "About GDensel");
}

}  // namespace

// The viewer on the map just read, when it was read without failure.
void plot_if_read() {
  // Both tests are needed: error_flag covers failures reported by earlier steps, while the
  // command's state tells whether a binary map was actually read.
  if (!front_end().state.error_flag && gui::command_enabled(cmd_plot)) plot_window();
}

void run_command(int id) {
  Front_End& f = front_end();
  switch (id) {
    case cmd_open:
      open_source_file();
      // Cancelling the file dialog or failing to read the source ends the command here, before
      // fourier could be started on it.
      if (!f.state.error_flag && !f.state.cancel_flag && f.map.map_source > 0) {
        read_and_show_map();
        plot_if_read();
      }
      return;
    case cmd_save: save_input(); return;
    case cmd_print: print_file(); return;
    case cmd_exit:
    case cmd_quit: f.exit = true; return;
    case cmd_fourier:
      // Flags left by an earlier command are cleared, since an old error_flag would keep
      // plot_if_read from opening the viewer after a good run.
      f.state.error_flag = false;
      f.state.cancel_flag = false;
      read_and_show_map();
      plot_if_read();
      return;
    case cmd_output: view_fourier_output(); return;
    case cmd_plot:
      // Tested here as well because run_command is callable from outside the menu, and the viewer
      // needs a map that has been read.
      if (gui::command_enabled(cmd_plot)) plot_window();
      return;
    case cmd_new: new_input(); return;
    // The Edit items differ just in the dialog page they pass; -1 stands for the title and gets
    // special treatment in edit_page.
    case 40010: edit_page(-1); return;
    case 40017: edit_page(102); return;
    case 40013: edit_page(103); return;
    case 40014: edit_page(104); return;
    case 40019: edit_page(105); return;
    case 40015: edit_page(106); return;
    case 40020: edit_page(109); return;
    case 40012: edit_page(115); return;
    case 40009: edit_page(118); return;
    case cmd_help: front_end_shell::open_help("gdensel"); return;
    case cmd_about: show_about(); return;
    default: return;
  }
}

bool gdensel_start() {
  Front_End& f = front_end();
  // The record and the pane outlive a run, so they are put back to their initial values in case
  // the start is called again.
  f = Front_End{};
  start_pane = -1;
  // On failure no window exists, and gdensel_main returns 1 without calling gdensel_end.
  if (!gui::init()) {
    std::fprintf(stderr, " GDensel cannot open a window: no display\n");
    return false;
  }
  gdensel::init_front_end(f.state, f.map);
  open_root_window();
  // Just the first argument counts, cut to 150 characters. A blank or absent one leads to the
  // directory of the last run instead.
  const std::string argument =
      rt::command_argument_count() >= 1 ? rt::get_command_argument(1).substr(0, 150) : std::string();
  if (!rt::trim(argument).empty()) {
    f.map.code_file = argument;
    if (open_classified()) {
      read_and_show_map();
      plot_if_read();
    }
  } else if (const auto dir = gdensel::read_last_directory(f.state, gdensel::process_environment())) {
    // The remembered directory becomes the working directory just when the process could change to
    // it; one that has since been removed is ignored.
    if (rt::set_current_directory(*dir) == 0) f.map.work_dir = *dir;
  }
  return true;
}

namespace {

// The root commands whose states the viewer keeps while it is open.
constexpr std::array<int, 8> root_commands = {popup_edit, popup_calculations, cmd_plot, cmd_save,
                                              cmd_fourier, cmd_output, cmd_new, cmd_open};
// Filled by hide_root_bars and read by restore_root_bars, in the order of root_commands. A restore
// without a hide before it would find false throughout and disable all eight commands.
std::array<bool, 8> root_states{};

}  // namespace

int drawing_pane() { return start_pane; }

void hide_root_bars() {
  // The states must be read before the menu and toolbar are replaced by empty ones, while the
  // commands are still installed.
  for (std::size_t i = 0; i < root_commands.size(); ++i) root_states[i] = gui::command_enabled(root_commands[i]);
  gui::menu_install(gui::MenuDecl{30002, {}});
  gui::toolbar_install({});
}

void restore_root_bars() {
  install_root_bars();
  // The bars are installed again first, then the saved states are applied to them; a command
  // outside root_commands is not restored by this loop.
  for (std::size_t i = 0; i < root_commands.size(); ++i) gui::command_enable(root_commands[i], root_states[i]);
  draw_start_screen();
}

bool gdensel_handle(const gui::Message& m) {
  Front_End& f = front_end();
  // While the viewer is open it receives all messages, including close requests, and its answer
  // decides whether the loop goes on.
  if (plot_window_open()) return plot_handle(m);
  if (m.type == gui::msg_menu) {
    run_command(m.value1);
    // Exit and Quit just set this flag; the loop then ends normally and gdensel_end can still ask
    // its questions.
    return !f.exit;
  }
  if (m.type == gui::msg_close_request && m.window == 0) return false;
  if (m.type == gui::msg_expose || m.type == gui::msg_resize) draw_start_screen();
  return true;
}

void gdensel_end() {
  Front_End& f = front_end();
  const gdensel::Environment env = gdensel::process_environment();
  if (f.state.modified_flag) {
    mw::question_box("Do you want to save the last modifications?");
    // Cancelling the save dialog or failing to write does not stop the closing.
    if (gui::last_answer() == 1) save_input();
    f.state.modified_flag = false;  // asked once: an end called again asks nothing
  }
  if (f.state.settings_changed) {
    mw::question_box("Do you want to save the present settings?");
    if (gui::last_answer() == 1) {
      // A failure to write the settings goes to the error stream, and the end continues.
      const std::string message = gdensel::write_settings(f.state, f.levels, env);
      if (!message.empty()) std::fprintf(stderr, " %s\n", message.c_str());
    }
    f.state.settings_changed = false;
  }
  gdensel::write_last_directory(f.state, env, rt::current_directory());
  // Closed last, because the questions and the save dialog above still need the kit.
  gui::finish();
}

int gdensel_main() {
  if (!gdensel_start()) return 1;
  // The body is empty because the condition does the work: it waits for a message, handles it and
  // stops at the first false.
  while (gdensel_handle(gui::wait_message())) {
  }
  gdensel_end();
  return 0;
}

}  // namespace gdensel_window
