// vistel's menu and toolbar commands: the file commands, the bitmap of the
// view, the show and hide commands and the two colours; the toolbars'
// pictures, drawn here.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/documents.h"
#include "platform/gui/gl.h"
#include "platform/gui/plain/bmp.h"
#include "platform/gui/toolbars.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "programs/front_end_shell/model/front_shell.h"
#include "programs/front_end_shell/screens/front_shell_screens.h"
#include "programs/vistel/model/vistel_model.h"
#include "programs/vistel/scene/vistel_scene.h"
#include "programs/vistel/screens/resources.h"
#include "programs/vistel/screens/vistel_screens.h"

namespace vistel {

using namespace resources;

// Carries out the menu and toolbar commands. install_commands puts up the menu and two toolbars,
// whose pictures are drawn pixel by pixel on first use; vistel_command then maps each command
// number to a change in the model, a dialog, a file step or a child window. The file commands
// share the structure file's name in window_state(): opening and saving under a new name set it,
// and saving, reloading and editing use it. The bitmap export swaps the window's OpenGL lists for
// those of an off-screen context, so its order of release and initialisation matters.
void close_editor();
void close_listing();

namespace {

// ---- pictures ----

// A 16 x 16 picture on a light ground: a shape for what a command shows,
// crossed out for a hide command.
enum class Shape { page, folder, arrows, disk, pencil, fill, cell, cells, axes, atom, small_atom, bond, arrow };

// The helpers capture ink by reference, so a later change of ink recolours whatever they draw from
// then on; the cross relies on this.
gui::Image picture(Shape shape, std::uint32_t ink, bool crossed) {
  gui::Image img;
  img.width = img.height = 16;
  img.pixels.assign(256, 0xf0f0f0u);
  // Points outside the picture are dropped, so shapes may run over the edge. Pixels lie row by
  // row: (3,2) is index 2 * 16 + 3 = 35.
  auto set = [&](int x, int y) {
    if (x >= 0 && x < 16 && y >= 0 && y < 16) img.pixels[static_cast<std::size_t>(y * 16 + x)] = ink;
  };
  // One point per step along the longer direction, both ends included. From (12,8) to (9,5) n is 3
  // and the points are (12,8), (11,7), (10,6) and (9,5). The max with 1 keeps a line of a single
  // point from dividing by zero.
  auto line = [&](int x0, int y0, int x1, int y1) {
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i) set(x0 + (x1 - x0) * i / std::max(n, 1), y0 + (y1 - y0) * i / std::max(n, 1));
  };
  auto box = [&](int x0, int y0, int x1, int y1) {
    line(x0, y0, x1, y0);
    line(x1, y0, x1, y1);
    line(x1, y1, x0, y1);
    line(x0, y1, x0, y0);
  };
  // Tests every pixel against the squared radius, which needs no square root; the rim itself
  // counts as inside.
  auto disc = [&](int cx, int cy, int r) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) set(x, y);
  };
  switch (shape) {
    case Shape::page: box(3, 1, 12, 14); break;
    case Shape::folder: box(1, 4, 14, 13); line(1, 3, 6, 3); break;
    case Shape::arrows: line(3, 8, 12, 8); line(12, 8, 9, 5); line(12, 8, 9, 11); line(3, 4, 3, 12); break;
    case Shape::disk: box(2, 2, 13, 13); box(5, 2, 10, 6); break;
    case Shape::pencil: line(2, 13, 13, 2); line(3, 13, 14, 2); break;
    case Shape::fill:
      for (int y = 2; y < 14; ++y) line(2, y, 13, y);
      break;
    case Shape::cell: box(2, 4, 11, 13); line(2, 4, 5, 1); line(11, 4, 14, 1); line(5, 1, 14, 1); line(14, 1, 14, 10); line(11, 13, 14, 10); break;
    case Shape::cells: box(1, 1, 7, 7); box(8, 1, 14, 7); box(1, 8, 7, 14); box(8, 8, 14, 14); break;
    case Shape::axes: line(3, 13, 3, 2); line(3, 13, 14, 13); line(3, 13, 9, 7); break;
    case Shape::atom: disc(8, 8, 6); break;
    case Shape::small_atom: disc(8, 8, 3); break;
    // The second line runs one pixel beside the first and makes the stroke thicker.
    case Shape::bond: disc(3, 12, 2); disc(12, 3, 2); line(3, 12, 12, 3); line(4, 12, 12, 4); break;
    case Shape::arrow: line(3, 12, 12, 3); line(12, 3, 7, 3); line(12, 3, 12, 8); break;
  }
  if (crossed) {
    // The shape is already in the pixels, so only the cross turns red.
    ink = 0xc00000u;
    line(1, 1, 14, 14);
    line(1, 14, 14, 1);
  }
  return img;
}

// Returns a reference into a static table, built at the first call and not changed afterwards.
// place_toolbar keeps the address in its buttons, so the pictures have to outlive the call.
const gui::Image& tool_picture(int id) {
  struct Picture {
    int id;
    gui::Image image;
  };
  static const std::vector<Picture> pictures = [] {
    const std::uint32_t black = 0x202020u, grey = 0x707070u, blue = 0x2040c0u, red = 0xc02020u;
    return std::vector<Picture>{
        {cmd_new_file, picture(Shape::page, black, false)},
        {cmd_open_file, picture(Shape::folder, black, false)},
        {cmd_reload, picture(Shape::arrows, black, false)},
        {cmd_save_file, picture(Shape::disk, black, false)},
        {cmd_save_file_as, picture(Shape::disk, blue, false)},
        {cmd_edit, picture(Shape::pencil, black, false)},
        {cmd_background, picture(Shape::fill, grey, false)},
        {cmd_hide_cell, picture(Shape::cell, black, true)},
        {cmd_single_cell, picture(Shape::cell, black, false)},
        {cmd_multiple_cells, picture(Shape::cells, black, false)},
        {cmd_cell_colour, picture(Shape::cell, red, false)},
        {cmd_hide_axes, picture(Shape::axes, black, true)},
        {cmd_show_axes, picture(Shape::axes, black, false)},
        {cmd_hide_atoms, picture(Shape::atom, blue, true)},
        {cmd_show_atoms, picture(Shape::atom, blue, false)},
        {cmd_show_hydrogen, picture(Shape::small_atom, grey, false)},
        {cmd_hide_hydrogen, picture(Shape::small_atom, grey, true)},
        {cmd_hide_bonds, picture(Shape::bond, black, true)},
        {cmd_show_bonds, picture(Shape::bond, black, false)},
        {cmd_hide_moments, picture(Shape::arrow, red, true)},
        {cmd_show_moments, picture(Shape::arrow, red, false)},
    };
  }();
  // The answer for a number without a picture; being static, it can be returned by reference as
  // well.
  static const gui::Image none;
  for (const Picture& p : pictures)
    if (p.id == id) return p.image;
  return none;
}

template <std::size_t N>
void place_toolbar(int position, const std::array<Tool, N>& tools) {
  std::vector<gui::ToolButton> buttons;
  for (const Tool& t : tools) {
    gui::ToolButton b;
    b.id = t.id;
    b.tip = t.tip;
    // An entry with number 0 is placed without a picture.
    if (t.id) b.image = &tool_picture(t.id);
    buttons.push_back(b);
  }
  gui::toolbar_place(position, buttons);
}

// ---- file commands ----

}  // namespace

// Joins the messages of the last reading into one box, one to a line, instead of a box for each;
// without messages no box appears.
void report_reading() {
  const auto& messages = model().structure.read_messages;
  if (messages.empty()) return;
  std::string text;
  for (const std::string& s : messages) text += (text.empty() ? "" : "\n") + s;
  klvr_message_windows::error_box(text);
}

namespace {

// Writes the model together with the present view. Failure is not returned but left in the model's
// structure record, which is why it is read right after the call.
void save_to(const std::string& file) {
  save_viewer_file(file, model().view_quaternion);
  if (model().structure.file_error) klvr_message_windows::error_box(std::string(rt::trim(model().structure.file_error_message.str())));
}

// Cancel changes nothing. Otherwise the chosen name becomes the structure file's name before the
// writing, and it stays so even when the writing fails.
void save_as() {
  Window_State& w = window_state();
  const auto chosen = gui::select_save_file("Save Vistel files", w.structure_file, "Vistel Input File|*.qvx;*.qzf|", true);
  if (!chosen) return;
  w.structure_file = *chosen;
  save_to(w.structure_file);
  main_panel_changed();
}

void open() {
  Window_State& w = window_state();
  const auto chosen = gui::select_open_file("Open Vistel files", "", "Vistel Input File (*.qvx or *.qzf))|*.qvx;*.qzf|");
  if (!chosen) return;
  w.structure_file = *chosen;
  // The view quaternion is handed over to be read as well; cmd_reload makes the same call without
  // it.
  read_viewer_file(w.structure_file, &model().view_quaternion);
  report_reading();
  // The dialogs are filled from the model, so they are refreshed only after the reading.
  refresh_display_dialogs();
  refresh_structure_dialogs();
  main_panel_changed();
}

void close_structure() {
  Window_State& w = window_state();
  // A model without a file name is left as it is: no question and no clearing.
  if (w.structure_file.empty()) return;
  klvr_message_windows::question_box("Do you want to save the changes ?", "Save");
  // Only answer 1 saves, and it does so before the model is emptied below; with any other answer
  // the changes are lost.
  if (gui::last_answer() == 1) save_to(w.structure_file);
  set_default_box();
  reset_space_group();
  delete_all_atoms();
  delete_all_bond_sets();
  delete_all_magnetic_atoms();
  w.editor_open = false;
  refresh_structure_dialogs();
}

// A fresh rendering of the view, 600 x 480, as PNG or BMP by the name's
// ending; the structure file keeps its name.
void export_bitmap() {
  const auto chosen = gui::select_save_file("Save as Bitmap", "", "Bitmap file|*.bmp;*.png|", true);
  if (!chosen) return;
  Window_State& w = window_state();
  // The list names mean something only in the context that made them, so the window's lists are
  // released before the off-screen context takes over.
  release_scene();
  w.frame_width = w.frame_height = 0;  // the window's frame is made anew
  if (!gui::gl_offscreen_begin(600, 480)) {
    klvr_message_windows::error_box("No OpenGL for the bitmap " + *chosen);
    return;
  }
  // Forgets the old names and sets the pipeline state that a new context lacks; without it the
  // steps would call lists that do not exist here.
  init_scene();
  model().viewport_width = 600;
  model().viewport_height = 480;
  // Every list is compiled in the new context.
  draw_scene();
  // The picture is read back while the off-screen context still exists; its lists go next, and the
  // context last.
  const gui::Image img = gui::gl_offscreen_grab();
  release_scene();
  gui::gl_offscreen_end();
  // The upper-case copy serves only to test the ending; the file is written under the name as
  // chosen. "cell.bmp" gives a BMP, while "cell.png" and a bare "cell" both give a PNG.
  std::string upper(rt::trim(*chosen));
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  const bool bmp = upper.size() >= 4 && upper.substr(upper.size() - 4) == ".BMP";
  if (!(bmp ? gui::write_bmp(img, *chosen) : gui::write_png(img, *chosen)))
    klvr_message_windows::error_box("The bitmap " + *chosen + " cannot be written");
}

// The kit's chooser, 0 to 255 a channel divided by 256. OK on the colour
// it was offered, and Cancel, keep the colour and its alpha as they are (a
// channel read back from a file, 0.996 for 255, is offered as the nearest
// step); a new colour keeps the alpha, which the chooser does not show.
void choose(Colour& c, std::string_view title) {
  // Static, so the custom colours are handed to the chooser again the next time, whichever colour
  // is being edited.
  static std::array<std::uint32_t, 16> custom{};
  // 0.5 gives 128, and 1.0 gives 256, which the clamp brings down to 255.
  auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v * 256.0f), 0L, 255L)); };
  const std::uint32_t initial = channel(c[0]) << 16 | channel(c[1]) << 8 | channel(c[2]);
  const auto chosen = gui::choose_colour(initial, custom, title);
  // Without this comparison, OK on an untouched 1.0 would store 255 / 256, about 0.996, and so
  // alter the colour unasked.
  if (!chosen || (*chosen & 0xffffffu) == initial) return;
  // The channels are unpacked from red in the high byte to blue in the low one: 0x804020 gives
  // 0.5, 0.25 and 0.125.
  c = {static_cast<float>(*chosen >> 16 & 255u) / 256.0f, static_cast<float>(*chosen >> 8 & 255u) / 256.0f,
       static_cast<float>(*chosen & 255u) / 256.0f, c[3]};
}

// The structure file in the editor child, once.
void edit() {
  Window_State& w = window_state();
  // Needs a file name, and does nothing while the editor is open, so a second command opens no
  // second editor on the same file.
  if (w.structure_file.empty() || w.editor_open) return;
  w.editor_window =
      gui::text_editor_open(w.structure_file, "Edition of file: " + std::string(rt::trim(w.structure_file)), 700, 500);
  w.editor_open = true;
}


// "temp.dat" in the working directory (written beside, then renamed over
// the old one), shown in the editor child.
void list_moments() {
  std::string text;
  for (const std::string& line : magnetic_moments_listing()) text += line + "\n";
  std::error_code error;
  {
    // The inner block closes the stream before the rename, since Windows does not normally rename
    // a file that is still open. The flush brings out a write error, such as a full disk, while
    // the old temp.dat is still untouched.
    std::ofstream out("temp.dat.new", std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      klvr_message_windows::error_box("temp.dat cannot be written in the working directory");
      return;
    }
  }
  std::filesystem::rename("temp.dat.new", "temp.dat", error);
  if (error) {
    // The failed rename has already been tested, so error can be reused here; its new value is not
    // looked at.
    std::filesystem::remove("temp.dat.new", error);
    klvr_message_windows::error_box("temp.dat cannot be written in the working directory");
    return;
  }
  // A window of its own: the structure file's editor, with what it holds
  // unsaved, stays open beside it.
  Window_State& w = window_state();
  // A handle of -1 means no listing. The earlier one is closed first, so at most one listing
  // window is kept track of.
  if (w.listing_window >= 0) gui::child_close(w.listing_window);
  w.listing_window = gui::text_editor_open("temp.dat", "Vistel Magnetic list", 800, 500);
}

}  // namespace

// Can be called at any time: without an open editor it closes nothing, and the flag ends up false
// either way.
void close_editor() {
  Window_State& w = window_state();
  if (w.editor_open) gui::child_close(w.editor_window);
  w.editor_open = false;
}

// Resetting the handle to -1 keeps a second call from closing a child that is already gone.
void close_listing() {
  Window_State& w = window_state();
  if (w.listing_window >= 0) gui::child_close(w.listing_window);
  w.listing_window = -1;
}

void install_commands() {
  gui::menu_install(menu_30001);
  place_toolbar(1, toolbar_30102);
  place_toolbar(2, toolbar_30101);
  // Both sets of numbers are disabled after the menu and the toolbars are in place.
  for (int id : cmd_not_yet) gui::command_enable(id, false);
  for (int id : tools_not_yet) gui::command_enable(id, false);
}

// Returns false for cmd_exit alone; every other number, including one not listed here, gives true.
// Where a menu entry and a toolbar button do the same thing, their two numbers share a case.
bool vistel_command(int id) {
  Viewer_Model& m = model();
  Window_State& w = window_state();
  switch (id) {
    case cmd_open:
    case cmd_open_file: open(); break;
    case cmd_save:
    case cmd_save_file:
      // The first save of a structure without a name turns into a save under a chosen name.
      if (w.structure_file.empty()) {
        save_as();
      } else {
        save_to(w.structure_file);
      }
      break;
    case cmd_save_as:
    case cmd_save_file_as: save_as(); break;
    case cmd_reload:
      // Reads the named file again from disk; without a name there is nothing to go back to.
      if (!w.structure_file.empty()) {
        read_viewer_file(w.structure_file);
        report_reading();
        refresh_display_dialogs();
        refresh_structure_dialogs();
      }
      break;
    case cmd_close:
      close_structure();
      break;
    case cmd_edit: edit(); break;
    // The manual in the help window: <TESSARO>/Html/vistel.html where it
    // is there, else the suite's page.
    case cmd_manual: front_end_shell::open_help("vistel"); break;
    case cmd_list_moments: list_moments(); break;
    case cmd_graphics: show_dialog(graphics_117.number); break;
    case cmd_lamp: show_dialog(lamp_118.number); break;
    case cmd_box: show_dialog(box_103.number); break;
    case cmd_symmetry: show_dialog(symmetry_102.number); break;
    case cmd_lattice: show_dialog(lattice_105.number); break;
    case cmd_axes_dialog: show_dialog(axes_106.number); break;
    case cmd_bonds: show_dialog(bonds_112.number); break;
    case cmd_kvectors: show_dialog(magnetic_phase_110.number); break;
    case cmd_magnetic_operators: show_dialog(magnetic_operators_111.number); break;
    case cmd_moment_dialog: show_dialog(magnetic_moment_120.number); break;
    case cmd_about: show_dialog(about_108.number); break;
    case cmd_atoms: show_dialog(atoms_107.number); break;
    case cmd_export_bitmap: export_bitmap(); break;
    case cmd_exit: return false;
    case cmd_background: choose(m.structure.background_colour, "Background color"); break;
    case cmd_cell_colour:
      // The cell's display record may be absent, and then the cell commands do nothing.
      if (m.cell_display) choose(m.cell_display->colour, "Cell color");
      break;
    case cmd_hide_cell:
      if (m.cell_display) m.cell_display->hidden = true;
      break;
    case cmd_single_cell:
    case cmd_multiple_cells:
      if (m.cell_display) {
        m.cell_display->hidden = false;
        // Both commands make the cell visible again and differ only in this flag, taken from the
        // number itself.
        m.cell_display->multiple = id == cmd_multiple_cells;
      }
      break;
    case cmd_hide_axes:
    case cmd_show_axes:
      // One assignment serves both commands: it is true for hide and false for show.
      if (m.axes_display) m.axes_display->hidden = id == cmd_hide_axes;
      break;
    case cmd_hide_atoms: set_atoms_hidden(true); break;
    case cmd_show_atoms: set_atoms_hidden(false); break;
    case cmd_hide_hydrogen: set_hydrogen_hidden(true); break;
    case cmd_show_hydrogen: set_hydrogen_hidden(false); break;
    case cmd_hide_bonds: set_bonds_hidden(true); break;
    case cmd_show_bonds: set_bonds_hidden(false); break;
    case cmd_hide_moments: set_magnetic_atoms_hidden(true); break;
    case cmd_show_moments: set_magnetic_atoms_hidden(false); break;
    default: break;
  }
  return true;
}

}  // namespace vistel
