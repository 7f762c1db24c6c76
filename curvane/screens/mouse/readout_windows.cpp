/*
 * Shows what the model finds under the pointer or in its reflection lists, as text windows,
 * highlighted points and a popup menu. A click or a step command first asks the model, then
 * appends the returned lines to a read-out window and resumes the recorded drawing for the
 * highlight. The list commands work through files: the model writes the file and a new window is
 * opened on it. Window handles are kept between calls and checked before use, since a window may
 * have been closed meanwhile.
 */
#include "curvane/screens/mouse/readout_windows.h"

#include <vector>

#include "curvane/model/mouse/list_windows.h"
#include "curvane/model/mouse/readouts.h"
#include "curvane/model/mouse/reflection_lists.h"
#include "curvane/model/mouse/screen_marks.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/screens/mouse/mouse_handlers.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/plot/screen_marks.h"
#include "curvane/screens/shell/main_window.h"
#include "panelo/autopaint.h"
#include "panelo/boxes.h"
#include "panelo/menus.h"
#include "panelo/paint_fonts.h"
#include "panelo/paint_units.h"
#include "panelo/scroll_text.h"
#include "panelo/windows.h"

namespace curvane {

namespace {

// It has to outlive the call, because a later line may need a title when the model offers none.
std::string reflexions_title;  // the last title given (kept when none fits)

// The title is used only when the window is made; an open window keeps the one it has.
void append_to(int& window, const std::string& title, const std::string& line) {
  if (window == 0 || !panelo::window_exists(window)) {
    window = panelo::create_window(title, {.x = 0.4f, .y = 0.0f, .width = 0.57f, .height = 0.15f,
                                           .paint_mode = panelo::paint_scroll_text});
    panelo::redefine_window(window, {.font = panelo::select_font(nullptr, {.face = "courier new", .size = 8.0f})});
    watch_text_drags(window);
  }
  panelo::write_scroll_line({.window = window}, line);
  panelo::set_foreground(window);
}

// The recorded drawing resumed for the highlighted points.
void draw_selection() {
  panelo::userpaint ups;
  panelo::restart_autopaint({.window = fenetre_principale}, ups);
  trace_des_points(ups);
  panelo::end_autopaint(ups);
}

// The entries of the last click (released by the next one).
std::vector<panelo::menu_item_t> popup_table(popup_entries);

void show_popup(const std::vector<std::string>& entries, panelo::Point p, int dx, int dy) {
  std::vector<panelo::menu_item_t> items(entries.size());
  // Menu ids count from 1: the first entry, k = 0, gets id 1.
  for (std::size_t k = 0; k < entries.size(); ++k)
    panelo::set_menu_item(items[k], {.text = entries[k], .id = static_cast<int>(k) + 1});
  // The items move into the table that outlives this function, so the menu does not refer to a
  // local vector.
  popup_table = items;
  panelo::Rect outer{};
  panelo::get_rect({.window = fenetre_principale, .whole_window = 1}, outer);
  // p is relative to the window while the menu is placed from the outer rectangle: with outer.left
  // 100, p.x 40 and dx 10 it opens at x 150.
  panelo::pop_up_menu(popup_table, {.window = fenetre_principale, .x = outer.left + p.x + dx, .y = outer.top + p.y + dy});
}

float x_of(panelo::Point p) { return panelo::x_pixel_to_portion(p.x, {.window = fenetre_principale}); }
float y_of(panelo::Point p) { return panelo::y_pixel_to_portion(p.y, {.window = fenetre_principale}); }

// A list file shown in its window, made again.
void show_list(int& window, const std::string& title, const std::string& file, float x, float y, float w, float h) {
  // The old window is destroyed because the file is handed over at creation; a new window is what
  // shows the rewritten file.
  if (window != 0 && panelo::window_exists(window)) panelo::destroy_window(window);
  window = panelo::create_window(title, {.x = x, .y = y, .width = w, .height = h, .scroll_text = file,
                                         .paint_mode = panelo::paint_scroll_text});
  watch_text_drags(window);
}

}  // namespace

void affichage_info_reflexions(const std::string& line) {
  if (const std::string t = reflexions_window_title(); !t.empty()) reflexions_title = t;
  append_to(hkl_info_window, reflexions_title, line);
}

void affichage_info_reflexions_pkr(const std::string& line) { append_to(pkr_info_window, pkr_window_title, line); }

void click_readout_at(panelo::Point p) {
  const readout_click_t r = click_readout(x_of(p), y_of(p));
  // A click that hits nothing leaves the windows, the highlight and the last popup table
  // unchanged.
  if (r.hits == 0) return;
  // The model's flag chooses which of the two read-out windows receives the lines.
  for (const std::string& l : r.lines) (r.pkr_window ? affichage_info_reflexions_pkr : affichage_info_reflexions)(l);
  // Without the supplementary curve there is nothing to highlight with, so the click ends with its
  // text lines.
  if (!sup_file) return;
  if (r.reflection_marks) {
    draw_selection();
    show_popup(r.popup, p, 0, 60);
    return;
  }
  // Some hits need the whole plot drawn again; for the others resuming the record is enough.
  // Either way the popup comes after the drawing.
  if (r.full_redraw)
    dessin();
  else
    draw_selection();
  show_popup(r.popup, p, 10, 0);
}

void hover_readout_at(panelo::Point p, bool draw) {
  // The search runs even when draw is off, so only the painting is suppressed while a zoom band is
  // open.
  const int count = affichage_hkl(false, x_of(p), y_of(p), nullptr);
  if (count != 0 && sup_file && draw) show_screen_marks(mark_layer::hover, hover_marks(count));
}

namespace {
void stepped(const step_t& s) {
  // A step that could not be made adds no line and leaves the highlight where it is.
  if (!s.stepped) return;
  for (const std::string& l : s.lines) (s.pkr_window ? affichage_info_reflexions_pkr : affichage_info_reflexions)(l);
  draw_selection();
}
}  // namespace

void display_file_infos() {
  if (file_infos_window != 0 && panelo::window_exists(file_infos_window)) panelo::destroy_window(file_infos_window);
  const file_infos_t f = display_file_infos_lines();
  // Scroll bars for more rows or wider columns than the window shows.
  file_infos_window = panelo::create_window(
      f.title, {.x = 0.1f, .y = 0.0f, .width = 0.8f, .height = 0.15f,
                .paint_mode = panelo::paint_scroll_text | panelo::paint_hscroll | panelo::paint_vscroll});
  panelo::redefine_window(file_infos_window,
                          {.font = panelo::select_font(nullptr, {.face = "courier new", .size = 8.0f})});
  watch_text_drags(file_infos_window);
  for (const std::string& l : f.lines) panelo::write_scroll_line({.window = file_infos_window}, l);
  // The window comes to the front once, after all its lines are written.
  panelo::set_foreground(file_infos_window);
}

void previous_reflection_command() { stepped(affichage_reflexion_precedente()); }
void next_reflection_command() { stepped(affichage_reflexion_suivante()); }

void liste_hkl_command() {
  // The model writes the file and returns the title, so this must run before show_list opens the
  // file.
  const std::string title = liste_hkl(data_directory);
  show_list(liste_hkl_window, title, data_directory + bragg_hkl_name, 0.4f, 0.05f, 0.57f, 0.35f);
}

void refresh_liste_hkl() {
  // This runs after each redraw; the test keeps a list that was closed or not asked for from
  // opening by itself.
  if (liste_hkl_window != 0 && panelo::window_exists(liste_hkl_window)) liste_hkl_command();
}

void display_liste_reflexions_command() {
  const positions_list_t r = display_liste_reflexions(data_directory);
  // A refusal ends the command before show_list, so a list window that is open stays as it was.
  if (!r.refusal.empty()) {
    message_box(r.refusal, "Curvane message:", box_icon_exclamation);
    return;
  }
  show_list(reflexions_list_window, reflections_positions_title, data_directory + reflections_positions_name, 0.3f,
            0.05f, 0.65f, 0.45f);
  // The message follows the list, so the new window already stands when the box opens.
  message_box(r.message, "Curvane message:", box_icon_information);
}

}  // namespace curvane
