// evento_menu: every command of lumeno's menu, toolbars and accelerators.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "library/message_windows/message_windows.h"
#include "platform/gui/documents.h"
#include "platform/gui/graphics.h"
#include "platform/gui/print_pages.h"
#include "platform/gui/toolbars.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "programs/front_end_shell/model/front_shell.h"
#include "programs/front_end_shell/screens/front_shell_screens.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "programs/lumeno/model/lumn_commands.h"
#include "programs/lumeno/model/lumn_export.h"
#include "programs/lumeno/model/lumn_init.h"
#include "programs/lumeno/screens/resources.h"
#include "programs/lumeno/screens/lumn_commands_run.h"
#include "programs/lumeno/screens/lumn_gen.h"

namespace lumn_gen {

namespace {

using namespace lumn_param;
namespace lp = lumn_plot;
namespace cs = lumn_commands;
namespace rs = lumn_resources;
namespace c = rs::cmd;

// Carries out commands: evento_menu picks a helper by number, the helper changes the state shared
// through lumn_param, and the view is then computed and drawn again. Opening a file or switching
// the view sets plane_mode and space_mode as opposites, and they decide which path a rebuild
// takes. The plane path lists the nodes, sets the scale and redraws. The three-dimensional path
// makes the points, sets the scale, renews view_bitmap and draws into it, in that order. An
// error_flag of -1 after a listing ends a command before it draws.
int slot2 = 0;

// Enabled and ticked states are kept in lumn_commands under the command's number, and
// show_toolbar_slot2 reads them back from there when it builds buttons.
void enable(int id, bool on) { cs::set_enabled(id, on); }
void check(int id, bool on) { cs::set_checked(id, on); }

int pane_width() { return gui::window_width(pane()); }
int pane_height() { return gui::window_height(pane()); }

// Rows and components count from 1; rows 1 and 2 are the two vectors that span the plane shown.
Vec3f plane_vector(int row) { return Vec3f(plane_vectors(row, 1), plane_vectors(row, 2), plane_vectors(row, 3)); }

// Sets the span only. Callers set view_direction beside it, since step_layer takes the layer to
// move from that and not from the vectors.
void set_plane_vectors(const Vec3f& a, const Vec3f& b) {
  for (int j = 1; j <= 3; ++j) {
    plane_vectors(1, j) = a(j);
    plane_vectors(2, j) = b(j);
  }
}

// The node list of the plane; false when it failed (the picture stays).
bool list_plane() {
  // The list depends on the plane's two vectors and on d_min, so a change of any of them needs a
  // new call before the next drawing.
  lumn_proc::list_reflec_plane(plane_vector(1), plane_vector(2), d_min);
  return error_flag != -1;
}

// The limits follow from the pane's present size, so this runs anew before a rebuilt view is
// drawn.
void scale() { lp::set_scale_limits(pane_width(), pane_height()); }

void draw_plane() { redraw(); }

// With neither mode set, as when no view is open, nothing is drawn.
void draw_current() {
  if (plane_mode) draw_plane();
  if (space_mode) draw_plot_3d_window();
}

// The plane view of the file just opened (no diffractometer geometry).
void open_plane_view() {
  // These states are set before show_toolbar_slot2, so that the buttons are created with them.
  for (int id : {c::close, c::print, c::view_2d, c::view_3d}) enable(id, true);
  // With view_bitmap at 0, draw_plot_3d_window returns at once, which keeps three-dimensional
  // drawing off the pane while the plane view is up.
  release_view_bitmap();
  plane_mode = true;
  space_mode = false;
  check(c::view_2d, true);
  check(c::view_3d, false);
  show_toolbar_slot2(30102);
  check(c::view_c, true);
  enable(c::ed_angles, false);
  write_cell_statusbar(cells[0]);
  write_spgr_statusbar(spg);
  // The vectors (1,0,0) and (0,1,0) span the h k plane, which is the view along c*; hence
  // view_direction 3 and the tick on view_c. The three settings have to agree.
  set_plane_vectors(Vec3f(1, 0, 0), Vec3f(0, 1, 0));
  view_direction = 3;
  if (!list_plane()) return;
  lumn_proc::reflec_obs_limits();
  scale();
  // A file without reflections leaves the observed and I_Obs ticks as they are.
  if (reflections.n_items >= 1) {
    show_reflections = true;
    check(c::observed, true);
    check(c::i_obs, true);
  }
  draw_plane();
}

void open_space_view() {
  enable(c::close, true);
  enable(c::print, true);
  // A file with diffractometer geometry is shown in three dimensions only, so the way to the plane
  // view is closed.
  enable(c::view_2d, false);
  enable(c::view_3d, true);
  check(c::view_3d, true);
  plane_mode = false;
  space_mode = true;
  show_toolbar_slot2(30103);
  rotate_xy_mode = true;
  check(c::rotate_xy, true);
  write_cell_statusbar(cells[0]);
  write_spgr_statusbar(spg);
  // The points come from the planes if the file had them, else from the measured angles. No
  // rotation is passed, unlike in redo_plot_3d, because a newly opened file has not been turned
  // yet.
  if (ed_planes_read) {
    show_reflections = true;
    enable(c::ed_angles, true);
    lumn_proc::gen_cartesian_ed(ed_planes, n_ed_planes, d_min);
  } else {
    lumn_proc::reflec_ang_3d();
  }
  lumn_proc::recip_cell_3d();
  scale();
  // The bitmap has to exist before the drawing below, which otherwise returns without doing
  // anything.
  renew_view_bitmap();
  // Tests the points just made, not the reflection list, since this view draws the points.
  if (n_points > 0) {
    show_reflections = true;
    check(c::observed, true);
    check(c::i_obs, true);
  }
  draw_plot_3d_window();
}

void open_file() {
  select_file();
  lumn_proc::read_input_file();
  if (error_flag == -1) return;
  // The exports take the input file's name without its extension.
  std::string base(rt::trim(input_file));
  // Only the last extension goes: "quartz.v2.qzf" gives "quartz.v2". A name whose only dot is its
  // first character stays whole, as cutting there would leave nothing.
  if (const std::size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
  rt::assign(export_base, base);
  if (dif_geometry == -1) {
    open_plane_view();
  } else {
    open_space_view();
  }
}

void close_file() {
  // With an empty name the edit_input command does nothing.
  rt::assign(input_file, "");
  rt::assign(export_base, "");
  enable(c::close, false);
  enable(c::print, false);
  check(c::view_2d, false);
  check(c::view_3d, false);
  enable(c::view_2d, false);
  enable(c::view_3d, false);
  show_toolbar_slot2(0);
  // Blanks the parts of the status bar that belong to the file; the other parts keep their text.
  for (int part : {2, 4, 6}) gui::status_put(part, " ");
  // Released before the parameters are reset, so that freeing the bitmap does not depend on what
  // the reset does to view_bitmap.
  release_view_bitmap();
  lumn_init::init_global_parameters();
  redraw();
}

// Shows the plane across axis d, spanned by a and b. A direction that is already ticked returns at
// once, without listing the nodes again. The layer number of each axis is kept apart and is not
// reset here, so coming back to a direction shows the layer last chosen for it.
void direction(int command, int d, const Vec3f& a, const Vec3f& b) {
  if (cs::checked(command)) return;
  set_plane_vectors(a, b);
  view_direction = d;
  // Comparing each number with the command ticks one of the three and unticks the other two in a
  // single pass.
  for (int id : {c::view_a, c::view_b, c::view_c}) check(id, id == command);
  check(c::view_user, false);
  // Undoes the disabling done by user_direction.
  for (int id : {c::up, c::down, c::cell_grid}) enable(id, true);
  if (!list_plane()) return;
  scale();
  draw_plane();
}

// Works as a switch: unticked, it asks for a zone axis; ticked, it goes back to the c* view.
void user_direction() {
  if (!cs::checked(c::view_user)) {
    for (int id : {c::view_a, c::view_b, c::view_c, c::cell_grid}) check(id, false);
    check(c::view_user, true);
    // Layers are counted along a*, b* or c* only, and step_layer changes none for a direction
    // outside 1 to 3, so both buttons are disabled.
    enable(c::up, false);
    enable(c::down, false);
    if (cell_plotted[0]) cell_plotted[0] = false;
    enable(c::cell_grid, false);
    // An empty hook counts as a cancelled dialog. Only 0 means that zone_axis and zone_basis were
    // set.
    const int r = view_zone_axis != nullptr ? view_zone_axis() : -1;
    if (r == 0) {
      view_direction = 4;
      // The basis vectors are converted to real components here because list_reflec_plane is given
      // Vec3f vectors.
      const Vec3f a(static_cast<float>(zone_basis[0](1)), static_cast<float>(zone_basis[0](2)),
                    static_cast<float>(zone_basis[0](3)));
      const Vec3f b(static_cast<float>(zone_basis[1](1)), static_cast<float>(zone_basis[1](2)),
                    static_cast<float>(zone_basis[1](3)));
      lumn_proc::list_reflec_plane(a, b, d_min);
      if (error_flag == -1) return;
    }
    scale();
    draw_plane();
    return;
  }
  // Second press: the same vectors, direction and tick as open_plane_view sets.
  set_plane_vectors(Vec3f(1, 0, 0), Vec3f(0, 1, 0));
  view_direction = 3;
  check(c::view_a, false);
  check(c::view_b, false);
  check(c::view_c, true);
  check(c::view_user, false);
  for (int id : {c::up, c::down, c::cell_grid}) enable(id, true);
  if (!list_plane()) return;
  scale();
  draw_plane();
}

// Moves the layer of the present direction by one, whatever the size of delta, since only its sign
// is used.
void step_layer(int delta) {
  if (view_direction >= 1 && view_direction <= 3) {
    const int d = view_direction;
    int32_t& l = layer[static_cast<std::size_t>(d - 1)];
    // The limits hold the layer inside the index range of its axis. With a range of -5 to 5, a
    // step up from 5 gives min(6, 5) = 5, so the picture stays the same at either end.
    l = delta > 0 ? std::min(l + 1, hkl_range(2, d)) : std::max(l - 1, hkl_range(1, d));
  }
  draw_plane();
}

// Sets no vectors of its own: the plane shown is the one plane_vectors still holds.
void view_2d_command() {
  if (cs::checked(c::view_2d)) return;
  release_view_bitmap();
  plane_mode = true;
  space_mode = false;
  check(c::view_2d, true);
  check(c::view_3d, false);
  show_toolbar_slot2(30102);
  if (reflections.n_items >= 1) {
    show_reflections = true;
    check(c::observed, true);
  }
  if (!list_plane()) return;
  scale();
  draw_plane();
}

// Here the points are made from the lattice by list_reflec_3d, not from measured angles or planes
// as in open_space_view.
void view_3d_command() {
  if (cs::checked(c::view_3d)) return;
  plane_mode = false;
  space_mode = true;
  check(c::view_2d, false);
  check(c::view_3d, true);
  show_toolbar_slot2(30103);
  rotate_xy_mode = true;
  check(c::rotate_xy, true);
  lumn_proc::list_reflec_3d();
  lumn_proc::recip_cell_3d();
  scale();
  renew_view_bitmap();
  if (reflections.n_items >= 1) {
    show_reflections = true;
    check(c::observed, true);
  }
  draw_plot_3d_window();
}

// Choosing the mode that is already on changes nothing, so a mode can be left only by choosing
// another one or by new_centre.
void mouse_mode(int command) {
  if (cs::checked(command)) return;
  // Each flag is a comparison with the one command, so exactly one of the four becomes true.
  rotate_xy_mode = command == c::rotate_xy;
  rotate_z_mode = command == c::rotate_z;
  translate_mode = command == c::translate;
  zoom_mode = command == c::zoom;
  for (int id : {c::rotate_xy, c::rotate_z, c::translate, c::zoom}) check(id, id == command);
}

// kind is 0 for observed, 1 for calculated and 2 for the difference of the two.
void intensity(int command, int32_t kind) {
  intensity_kind = kind;
  for (int id : {c::i_obs, c::i_calc, c::i_diff}) check(id, id == command);
  draw_plane();
}

void resolution_circles_command() {
  const float kept = d_min;
  if (dialog_resolution_circles != nullptr) dialog_resolution_circles();
  // The dialog shows d_min with two decimals, so accepting it untouched can return a slightly
  // different number: 0.774 is shown as 0.77, a change of 0.004. Differences up to 0.01 therefore
  // do not cause a new listing.
  if (std::fabs(d_min - kept) > 0.01f) {
    if (!list_plane()) return;
    scale();
  }
  // Drawn after a cancel as well, since the dialog gives back no result to test.
  draw_plane();
}

void rebuild_after(bool accepted) {
  if (!accepted) return;
  if (plane_mode) {
    redo_plot_2d();
  } else if (space_mode) {
    redo_plot_3d();
  }
}

// Takes the zoom out of the cell axes and sets the factor to 1. The division has to come first,
// while zoom_factor still holds the old value: at a zoom of 2 an entry of 0.5 goes back to 0.25.
// The factor must not be zero.
void zoom_reset() {
  for (auto& a : cell_axes_3d)
    for (int i = 1; i <= a.rows(); ++i)
      for (int j = 1; j <= a.cols(); ++j) a(i, j) /= zoom_factor;
  zoom_factor = 1.0f;
}

// The plot is drawn anew into lp::drawing at the pane's size and written from there, so the file
// does not depend on the pixels on the screen. The extension also selects the writer: ".ps" gives
// PostScript, anything else a metafile.
void export_plot(const std::string& extension) {
  lp::begin_page(pane_width(), pane_height());
  lp::draw_plot();
  const std::string name = std::string(rt::trim(export_base)) + extension;
  const bool ok = extension == ".ps" ? lumn_export::write_postscript(lp::drawing, name)
                                     : lumn_export::write_emf(lp::drawing, name);
  if (!ok) klvr_message_windows::error_box("The plot could not be written into " + name);
}

// The plane view on one page in landscape, as large as the printable area
// allows at the pane's proportions, centred; the printer chosen in the
// print dialog.
void print_plot() {
  gui::PrintJobOptions options;
  options.document = "Lumeno Plot";
  options.landscape = true;
  options.dpi = 300;
  gui::PrintPageGeometry page;
  const gui::PrintStart start = gui::print_job_begin(options, page);
  // A cancel is the user's choice and ends quietly; any other result but started is reported.
  if (start == gui::PrintStart::cancelled) return;
  if (start != gui::PrintStart::started) {
    klvr_message_windows::error_box("The plot could not be printed: the printer did not start");
    return;
  }
  lp::begin_page(pane_width(), pane_height());
  lp::draw_plot();
  const lp::Drawing paper = lumn_export::on_paper(lp::drawing);
  // A page or drawing size of 0 counts as 1, which keeps the divisions below defined.
  const float pw = static_cast<float>(std::max(page.printable_width, 1));
  const float ph = static_cast<float>(std::max(page.printable_height, 1));
  // The smaller of the two ratios makes the whole drawing fit. A drawing of 800 by 600 on a page
  // of 3000 by 2000 gives min(3.75, 3.33) = 3.33; it then takes 0.89 of the width and the full
  // height, and the box below runs from 0.06 to 0.94 across.
  const float s = std::min(pw / static_cast<float>(std::max(paper.width, 1)),
                           ph / static_cast<float>(std::max(paper.height, 1)));
  const float fw = s * static_cast<float>(paper.width) / pw, fh = s * static_cast<float>(paper.height) / ph;
  // The drawing goes into the job's bitmap between begin and end, and the box is given in
  // fractions of the page.
  render(paper, gui::print_job_bitmap(),
         {(1.0f - fw) / 2, (1.0f - fh) / 2, (1.0f + fw) / 2, (1.0f + fh) / 2, lumn_export::min_disc_radius});
  const bool printed = gui::print_job_end();
  // The pane is drawn again before a failure is reported, so it is up to date behind the message.
  redraw();
  if (!printed) klvr_message_windows::error_box("The plot could not be printed: the printer failed");
}

void open_in_editor() {
  // The directory is noted and put back before the test for a cancel, so a file chosen elsewhere,
  // or a chooser left by cancel, does not change where relative names point afterwards.
  const std::string cwd = rt::current_directory();
  const std::optional<std::string> chosen = gui::select_open_file("Editing-a-File", cwd, "All files|*.*|", true);
  rt::set_current_directory(cwd);
  if (!chosen) return;
  rt::assign(editor_file, *chosen);
  gui::text_editor(rt::trim(editor_file), "Lumeno ASCII Editor");
}

void show_about() {
  gui::message_box(1, 4, 1,
                   "Lumeno\nVersion " + std::string(lp::version_text) + "\n" + std::string(lp::date_text) +
                       "\nReciprocal-lattice visualiser",
                   "About...");
}

}  // namespace

int toolbar_slot2() { return slot2; }

// Builds the buttons from a table and the kept states. Toolbar 0 removes the second bar, and the
// first bar is placed only when it is not there yet.
void show_toolbar_slot2(int toolbar) {
  slot2 = toolbar;
  // Toolbar 30101 stands at position 1 from the start; the view's own one at
  // position 2. A button shows its short text (the tooltip is set after it)
  // and takes the state its command has now.
  auto place = [](int position, std::span<const gui::ToolItem> items) {
    std::vector<gui::ToolButton> buttons;
    for (const gui::ToolItem& it : items) {
      gui::ToolButton b{.id = it.id, .tip = it.text};
      // A separator has number 0 and no state, so it is neither looked up here nor given a tooltip
      // below.
      if (it.id != 0) {
        b.enabled = cs::enabled(it.id);
        // A button can show a tick only if lumn_commands keeps a ticked state for its command.
        b.checkable = cs::checked_states().contains(it.id);
        b.checked = cs::checked(it.id);
      }
      buttons.push_back(b);
    }
    gui::toolbar_place(position, buttons);
    for (const gui::ToolItem& it : items)
      if (it.id != 0) gui::toolbar_set_tip(it.id, it.tip);
  };
  if (!gui::toolbar_present(1)) place(1, rs::toolbar_30101);
  if (toolbar == 30102) place(2, rs::toolbar_30102);
  if (toolbar == 30103) place(2, rs::toolbar_30103);
  if (toolbar == 0) gui::toolbar_remove(2);
}

// Can be called with no bitmap or twice in a row: 0 is skipped, and a handle is destroyed only if
// it still exists.
void release_view_bitmap() {
  if (view_bitmap != 0 && gui::bitmap_exists(view_bitmap)) gui::bitmap_destroy(view_bitmap);
  view_bitmap = 0;
}

void redo_plot_2d() {
  if (!list_plane()) return;
  scale();
  draw_plane();
}

void redo_plot_3d() {
  // The points of what the view shows, turned as the mouse has turned it.
  lp::get_rotmat();
  // The planes come first, then the angles, then the lattice. get_rotmat runs before this because
  // the first two calls are given points_rotation.
  if (ed_planes_read) {
    lumn_proc::gen_cartesian_ed(ed_planes, n_ed_planes, d_min, points_rotation);
  } else if (angles_read) {
    lumn_proc::reflec_ang_3d(points_rotation);
  } else {
    lumn_proc::list_reflec_3d();
  }
  scale();
  renew_view_bitmap();
  draw_plot_3d_window();
}

// A pane of no width or height still gets a bitmap of at least 1 by 1.
void renew_view_bitmap() {
  release_view_bitmap();
  view_bitmap = gui::bitmap_create(std::max(1, pane_width()), std::max(1, pane_height()));
}

void draw_plot_3d_window() {
  // Without the view's bitmap (the plane view or the title screen) there is
  // nothing to draw into.
  if (view_bitmap == 0 || !gui::bitmap_exists(view_bitmap)) return;
  lp::begin_page(pane_width(), pane_height());
  lp::draw_plot_3d();
  // The picture is finished in the bitmap and then copied to the pane in one step.
  render(lp::drawing, view_bitmap);
  gui::bitmap_put(view_bitmap, pane(), 0, 0);
  // The pane's units are the page's, as after a plane view, so that the
  // mouse messages arrive in page pixels.
  gui::gr_select(pane());
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, static_cast<float>(pane_width()), static_cast<float>(pane_height()));
}

// A menu item and a button with the same number arrive here alike. Numbers without a case are
// ignored.
void evento_menu(int command) {
  switch (command) {
    case c::about:
      show_about();
      break;
    case c::open:
      open_file();
      break;
    case c::export_ps:
      export_plot(".ps");
      break;
    case c::export_emf:
      export_plot(".emf");
      break;
    case c::print:
      print_plot();
      break;
    case c::close:
      close_file();
      break;
    case c::resolution_circles:
      resolution_circles_command();
      break;
    case c::i_obs:
      intensity(command, 0);
      break;
    case c::i_calc:
      intensity(command, 1);
      break;
    case c::i_diff:
      intensity(command, 2);
      break;
    case c::open_editor:
      open_in_editor();
      break;
    case c::change_cells:
      // The test for an empty hook comes first, so the dialog is called only when installed;
      // otherwise the result is false and nothing is rebuilt.
      rebuild_after(dialog_cell != nullptr && dialog_cell());
      break;
    case c::change_group:
      rebuild_after(dialog_spacegroup != nullptr && dialog_spacegroup());
      break;
    case c::change_dmin: {
      const bool accepted = dialog_dmin != nullptr && dialog_dmin();
      // The zoom is reset after the dialog and before the rebuild, so that the new points and
      // scale start from a factor of 1. It is also reset after a cancel.
      zoom_reset();
      rebuild_after(accepted);
      break;
    }
    case c::limits_xyz: {
      const bool accepted = dialog_limits_xyz != nullptr && dialog_limits_xyz();
      zoom_reset();
      rebuild_after(accepted);
      break;
    }
    case c::determine_cell: {
      bool found = false;
      lumn_proc::search_shortest_vectors(found);
      break;
    }
    case c::view_a:
      // The view along a* is spanned by b* and c*, that is k and l vary and h is the layer; the
      // two cases below follow the same pattern for k and l.
      direction(command, 1, Vec3f(0, 1, 0), Vec3f(0, 0, 1));
      break;
    case c::view_b:
      direction(command, 2, Vec3f(1, 0, 0), Vec3f(0, 0, 1));
      break;
    case c::view_c:
      direction(command, 3, Vec3f(1, 0, 0), Vec3f(0, 1, 0));
      break;
    case c::view_user:
      user_direction();
      break;
    case c::up:
      step_layer(1);
      break;
    case c::down:
      step_layer(-1);
      break;
    case c::observed:
      // The flag and its tick change together, and draw_current picks the view that is open.
      show_reflections = !show_reflections;
      check(c::observed, show_reflections);
      draw_current();
      break;
    case c::absences:
      show_absences = !show_absences;
      check(c::absences, show_absences);
      draw_plane();
      break;
    case c::circles_on:
      show_circles = !show_circles;
      check(c::circles_on, show_circles);
      draw_plane();
      break;
    case c::cell_grid:
      // The new value is taken from the tick, not from the flag, so the button's state decides.
      show_cell_grid = !cs::checked(c::cell_grid);
      check(c::cell_grid, show_cell_grid);
      // In three dimensions the switch also governs the first cell, and switching it on opens the
      // dialog of the cells. The cell's flag is set before the dialog opens.
      if (space_mode) cell_plotted[0] = show_cell_grid;
      if (space_mode && show_cell_grid) dialog_recip_cells();
      draw_current();
      break;
    case c::view_2d:
      view_2d_command();
      break;
    case c::view_3d:
      view_3d_command();
      break;
    case c::exit:
      // Only raises the flag; nothing is closed at this point.
      quit_requested = 1;
      break;
    case c::edit_input:
      if (rt::len_trim(input_file) > 0) gui::text_editor(rt::trim(input_file), "Lumeno ASCII Editor");
      break;
    case c::rotate_xy:
    case c::rotate_z:
    case c::translate:
    case c::zoom:
      mouse_mode(command);
      break;
    case c::dynamic_cell:
      if (space_mode) dialog_dynamic_cell();
      break;
    case c::ed_angles:
      dialog_ed_angles();
      break;
    case c::new_centre:
      rotate_xy_mode = true;
      // Leaves the same state as choosing rotate_xy, but works even when that is ticked already,
      // which mouse_mode would ignore.
      rotate_z_mode = translate_mode = zoom_mode = false;
      check(c::rotate_xy, true);
      for (int id : {c::rotate_z, c::translate, c::zoom}) check(id, false);
      view_shift = {0.0f, 0.0f};
      if (space_mode) draw_plot_3d_window();
      break;
    case c::help:
    case c::help_button: front_end_shell::open_help("lumeno"); break;
    default:
      // 40022 (list of reflections) and any other number.
      break;
  }
}

}  // namespace lumn_gen
