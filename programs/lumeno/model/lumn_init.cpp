// Start values of lumeno's state, its settings file and command line, and
// the texts of its status bar.
#include "programs/lumeno/model/lumn_init.h"

#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace lumn_init {

namespace {

using namespace lumn_param;

// Puts the shared state of lumn_param back to its start values, carries the working directory from
// one run to the next through the settings file, and formats the status-bar texts. The functions
// talk to each other mostly through the fixed-width texts of lumn_param. load_settings_lumn notes
// the start directory before it may change directory, and save_settings_lumn relies on that note
// to return there. Both go through settings_path, which overwrites work_path, so line_arguments
// has to run after the load for work_path to hold the argument.
constexpr int32_t rgb(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }

Mat3f identity() { return Mat3f::rows(1, 0, 0, 0, 1, 0, 0, 0, 1); }

// Fills with blanks instead of clearing, because these texts keep a fixed length: title stays 80
// characters long.
void blank(std::string& text) { text.assign(text.size(), ' '); }

}  // namespace

void init_global_parameters() {
  blank(title);
  blank(laue_class);
  blank(radiation);
  atoms = {};
  klvr_reflections_utilities::init_reflist(lattice_reflections);
  klvr_reflections_utilities::init_reflist(reflections);
  // The contents of cells are left as they are; a count of 0 is what takes the cells out of use,
  // as in rotate_view, whose loop then runs no turns.
  n_cells = 0;
  for (auto& a : cell_axes_ref) a.fill(0.0f);
  for (auto& a : cell_axes_3d) a.fill(0.0f);
  dif_geometry = -1;
  wavelength = 0.0f;
  det_distance = 0.0f;
  d_min = 1.0f;
  d_max = 50.0f;
  zoom_factor = 1.0f;
  // The tables are released and n_points goes to 0 further down. Loops in lumn_mouse take the
  // smaller of count and rows, so they find nothing to do.
  lattice_xyz.release();
  points.release();
  point_hkl.release();
  point_inside.release();
  xyz_limits.fill(0.0f);
  n_obs = 0;
  n_points = 0;
  obs_reflections.release();
  ang_reflections.release();
  plane_vectors.fill(0.0f);
  plane_mode = space_mode = ed_planes_read = angles_read = show_absences = show_reflections = false;
  cell_plotted = {false, false, false};
  cell_moves = {true, true, true};
  dragging = rotate_xy_mode = rotate_z_mode = translate_mode = zoom_mode = false;
  show_cell_grid = false;
  grid_colour = rgb(255, 0, 0);
  node_colour = rgb(255, 255, 255);
  absence_colour = rgb(255, 0, 255);
  // Outside 1 to 3, node_layer_indices replaces no index by a layer.
  view_direction = 0;
  layer = {};
  hkl_range.fill(0);
  view_shift = {0.0f, 0.0f};
  view_scale = 1.0f;
  node_spacing = 0.0f;
  points_rotation = identity();
  cell1_inverse_basis = identity();
  view_rotation = identity();
  show_circles = false;
  n_resolution_circles = 0;
  constexpr int32_t circle_colours[10] = {rgb(0, 0, 255),     rgb(0, 128, 255), rgb(0, 255, 255), rgb(128, 255, 128),
                                          rgb(0, 255, 64),    rgb(255, 128, 0), rgb(255, 0, 0),   rgb(255, 255, 0),
                                          rgb(0, 0, 0),       rgb(255, 255, 255)};
  // The ten slots get their colours back and d returns to -1, while n_resolution_circles is 0, so
  // no slot counts as in use.
  for (int k = 0; k < 10; ++k) resolution_circles[static_cast<std::size_t>(k)] = {circle_colours[k], -1.0f};
  intensity_palette = {rgb(0, 255, 0),     rgb(0, 0, 251),     rgb(23, 23, 255),  rgb(62, 62, 255),  rgb(31, 131, 184),
                       rgb(78, 176, 214),  rgb(128, 128, 255), rgb(3, 222, 222),  rgb(103, 254, 213), rgb(10, 245, 169),
                       rgb(10, 245, 128),  rgb(16, 248, 33),   rgb(135, 222, 18), rgb(199, 247, 53), rgb(234, 234, 0),
                       rgb(255, 255, 0),   rgb(255, 62, 62),   rgb(255, 60, 60),  rgb(255, 0, 0),    rgb(223, 0, 0)};
  intensity_kind = 0;
  surface_elevation = 22.5f;
  surface_azimuth = 0.0f;
  view_bitmap = 0;
  cell_colours = {{{rgb(0, 0, 255), rgb(255, 0, 0), rgb(0, 255, 0)},
                   {rgb(255, 255, 0), rgb(0, 255, 255), rgb(255, 0, 255)},
                   {rgb(0, 0, 191), rgb(0, 0, 251), rgb(3, 222, 222)}}};
}

std::string_view platform_kind_of_build() { return "UNIX"; }
char path_separator_of_build() { return '/'; }

// Besides returning the path it leaves it in work_path, so a caller that still needs the old
// content must save it first. folder may be null; otherwise it receives the directory, empty when
// the bare name is used.
std::string settings_path(std::string* folder) {
  const std::string sep(1, path_separator_of_build());
  std::string dir;
  std::string path;
  if (platform_kind_of_build() == "WIND") {
    if (rt::len_trim(suite_directory) > 0) dir = std::string(rt::trim(suite_directory));
    path = dir.empty() ? std::string("lumn.set") : dir + sep + "lumn.set";
  } else {
    // The suite's settings folder; without HOME the bare name (nothing at
    // the top of the file system).
    dir = rt::user_settings_folder();
    path = dir.empty() ? std::string("lumn.set") : dir + sep + "lumn.set";
  }
  if (folder != nullptr) *folder = dir;
  rt::assign(work_path, rt::adjustl(path));
  return std::string(rt::trim(rt::adjustl(path)));
}

void load_settings_lumn() {
  rt::assign(suite_directory, rt::get_environment_variable("TESSARO").value_or(""));
  rt::assign(platform_kind, platform_kind_of_build());
  rt::assign(path_separator, std::string(1, path_separator_of_build()));
  const std::string path = settings_path();
  // Has to come before the loop below, which can change the working directory; save_settings_lumn
  // goes back to this one.
  rt::assign(start_directory, rt::current_directory());
  // No settings file is a normal case: the directories noted above stay set and last_directory is
  // not touched.
  if (!rt::file_exists(path)) return;
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  if (unit < 0 || rt::open_old_readonly(unit, path) != 0) return;
  std::string line;
  while (rt::read_record(unit, line) == 0) {
    const std::string l = rt::adjustl(line);
    if (l.empty() || l[0] == '!' || l[0] == ' ') continue;
    // Only the first five characters count, in lower case, so "LastDirectory = /data" and
    // "LASTD=/data" both match. The loop reads on after a match, so a later such line wins.
    if (klvr_string_utilities::l_case(rt::sub(rt::ftext(5, l), 1, 5)) != "lastd") continue;
    const std::size_t eq = l.find('=');
    // Takes what follows the first equals sign without leading blanks: "LastDirectory = /data/run"
    // gives "/data/run". A path that itself contains an equals sign stays whole.
    const std::string value = rt::adjustl(eq == std::string::npos ? l : l.substr(eq + 1));
    rt::assign(last_directory, value);
    // The last session's folder only when no file is named: a file given
    // on the command line is taken from the folder Lumeno was started in.
    if (rt::len_trim(last_directory) > 0 && rt::command_argument_count() < 1)
      rt::set_current_directory(rt::trim(last_directory));
  }
  rt::close_unit(unit);
}

void line_arguments() {
  if (rt::command_argument_count() < 1) return;
  rt::assign(work_path, rt::get_command_argument(1));
  const std::string arg(rt::trim(work_path));
  // Cuts at the last separator: "/data/run/a.dat" changes to "/data/run", while a bare "a.dat" has
  // none and leaves the directory alone. work_path keeps the argument with its directory part.
  const std::size_t p = arg.rfind(path_separator_of_build());
  if (p == std::string::npos) return;
  const std::string dir = arg.substr(0, p);
  if (rt::len_trim(dir) > 0) rt::set_current_directory(dir);
}

void save_settings_lumn() {
  std::string folder;
  const std::string path = settings_path(&folder);
  // The folder is empty when the settings file is a bare name, and then there is nothing to
  // create.
  if (platform_kind_of_build() == "UNIX" && !folder.empty() && !rt::directory_exists(folder)) rt::make_directory(folder);
  // Read before the return to the start directory below; the other way round the file would record
  // the start directory instead of the last one used.
  rt::assign(last_directory, rt::current_directory());
  // Written beside it first, then put in its place.
  rt::replace_file_lines(path, {"! Last Working Directory ",
                                 "  LastDirectory = " + std::string(rt::trim(last_directory)), "   "});
  if (rt::len_trim(start_directory) > 0) rt::set_current_directory(rt::trim(start_directory));
}

std::string cell_status_text(const Cell_Type& cell) {
  // Three lengths of 12 characters and three angles of 8 make 60. The leading blanks of the first
  // length remain, so 5.4 appears as 5.4000 after six blanks.
  const std::string t = rt::format_text("(3F12.4,3F8.2)", rt::OutList(cell.lengths(1), cell.lengths(2), cell.lengths(3),
                                                                      cell.angles(1), cell.angles(2), cell.angles(3)));
  return std::string(rt::trim(t));
}

std::string spgr_status_text(const Spg_Type& spg) {
  // A symbol of blanks only counts as missing, since it is trimmed before the test. The result is
  // cut to 20 characters.
  std::string t(rt::trim(rt::adjustl(spg.hm_symbol.view())));
  if (t.empty()) t = std::string(rt::trim(rt::adjustl(spg.hall_symbol.view())));
  if (t.empty()) t = "Unknown";
  return t.substr(0, 20);
}

std::string hkl_status_text(int32_t h, int32_t k, int32_t l) {
  auto one = [](int32_t v) { return std::string(rt::trim(rt::adjustl(rt::format_text("(i5)", rt::OutList(v))))); };
  // Indices 1, -2 and 10 give "1  -2  10". Three fields of at most five characters and four blanks
  // make 19, so the cut at 20 takes nothing away.
  return (one(h) + "  " + one(k) + "  " + one(l)).substr(0, 20);
}

}  // namespace lumn_init
