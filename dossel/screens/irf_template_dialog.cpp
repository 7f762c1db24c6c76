// Dialog 305, the editor of instrumental resolution files: its fields to
// and from the file's values (dossel/irf_file.h), the page of each IRESO
// and the companions each keyword box enables.
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dossel/model/irf_file.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/resources.h"
#include "dossel/screens/templates.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/file_code.h"

namespace dossel {

namespace {

namespace tr = template_resources;

enum : int {
  dialog = 305,
  field_name = 1460,
  button_browse = 1105,
  button_load = 1459,
  button_save = 1458,
  button_exit = 1486,
  field_title = 1463,
  spin_ireso = 1488,
  tabs = 1131,
  page_cw = 310,
  page_tof = 309,
  page_table = 308,
  box_jobt = 1501,
  combo_jobt = 1465,
  box_prof = 1467,
  combo_prof = 1470,
  grid_shapes = 1461,
  box_geom = 1496,
  combo_geom = 1499,
  field_geom = 1500,
  spin_points = 1493,
  grid_points = 1489,
  box_wave = 1466,
  grid_wave = 1469,
  box_thrg = 1502,
  grid_thrg = 1503,
  box_cthm = 1494,
  field_cthm = 1497,
  box_rkk = 1495,
  field_rkk = 1498,
  box_asym = 1468,
  grid_asym = 1471,
  box_uvw = 1484,
  grid_uvw = 1485,
  box_twoth = 1475,
  field_twoth = 1481,
  box_tofrg = 1504,
  grid_tofrg = 1505,
  box_d2tof = 1472,
  grid_d2tof = 1480,
  box_sigma = 1476,
  grid_sigma = 1482,
  box_gamma = 1477,
  grid_gamma = 1483,
  box_d2tot = 1474,
  grid_d2tot = 1462,
  box_alfbe = 1478,
  grid_alfbe = 1464,
  box_alfbt = 1479,
  grid_alfbt = 1473,
};

// A keyword box of a page and its companion: a grid of one row (its
// cells in the values), or a real field.
struct Companion {
  int box;
  int control;
  bool grid;
};
// Page 310 (JOBT, PROF and GEOM, with their lists, are handled apart).
constexpr std::array<Companion, 6> cw_companions{{
    {box_wave, grid_wave, true},
    {box_thrg, grid_thrg, true},
    {box_cthm, field_cthm, false},
    {box_rkk, field_rkk, false},
    {box_asym, grid_asym, true},
    {box_uvw, grid_uvw, true},
}};
constexpr std::array<Companion, 8> tof_companions{{
    {box_twoth, field_twoth, false},
    {box_tofrg, grid_tofrg, true},
    {box_d2tof, grid_d2tof, true},
    {box_sigma, grid_sigma, true},
    {box_gamma, grid_gamma, true},
    {box_d2tot, grid_d2tot, true},
    {box_alfbe, grid_alfbe, true},
    {box_alfbt, grid_alfbt, true},
}};

const Irf_Fields none;

bool cw_kind(int ireso) { return ireso == -1 || (ireso >= 1 && ireso <= 3); }
bool geom_valued(int entry) { return entry == 3 || entry == 4 || entry == 6; }

// A value of a cell or field; one that holds none gives 0.
double cell(int grid, int column, int row = 1) {
  const double v = gui::grid_get_cell_real(grid, column, row);
  return gui::take_no_value() ? 0.0 : v;
}
double field(int id) {
  const double v = gui::dialog_get_real(id);
  return gui::take_no_value() ? 0.0 : v;
}
template <std::size_t N>
std::array<double, N> row_of(int grid) {
  std::array<double, N> v{};
  for (std::size_t k = 0; k < N; ++k) v[k] = cell(grid, static_cast<int>(k) + 1);
  return v;
}
template <std::size_t N>
void put_row(int grid, const std::array<double, N>& v, std::string_view format, int row = 1) {
  for (std::size_t k = 0; k < N; ++k) gui::grid_put_cell_real(grid, static_cast<int>(k) + 1, row, v[k], format);
}

void clear_grid(int grid) {
  for (int r = 1; r <= gui::grid_row_count(grid); ++r)
    for (int c = 1; c <= gui::grid_column_count(grid); ++c) gui::grid_put_cell_string(grid, c, r, "");
}

void switch_tabs(int ireso) {
  gui::dialog_select(dialog);
  if (cw_kind(ireso)) {
    gui::dialog_tab_enable(tabs, page_cw, true);
    gui::dialog_put_tab(tabs, page_cw);
    gui::dialog_tab_enable(tabs, page_tof, false);
    gui::dialog_tab_enable(tabs, page_table, false);
  } else if (ireso == 4) {
    gui::dialog_tab_enable(tabs, page_table, true);
    gui::dialog_put_tab(tabs, page_table);
    gui::dialog_tab_enable(tabs, page_cw, false);
    gui::dialog_tab_enable(tabs, page_tof, false);
  } else if (ireso == 5 || ireso == 6) {
    gui::dialog_tab_enable(tabs, page_tof, true);
    gui::dialog_put_tab(tabs, page_tof);
    gui::dialog_tab_enable(tabs, page_cw, false);
    gui::dialog_tab_enable(tabs, page_table, false);
  } else {
    error_box("Zero value is not permitted");
  }
}

// The companions of page 310 as its boxes and lists say.
void follow_cw_boxes() {
  gui::dialog_select(page_cw);
  gui::dialog_enable(combo_jobt, gui::dialog_get_check(box_jobt) == 1);
  const bool prof = gui::dialog_get_check(box_prof) == 1;
  gui::dialog_enable(combo_prof, prof);
  gui::dialog_enable(grid_shapes, prof && gui::dialog_get_option(combo_prof) != 10);
  const bool geom = gui::dialog_get_check(box_geom) == 1;
  gui::dialog_enable(combo_geom, geom);
  gui::dialog_enable(field_geom, geom && geom_valued(gui::dialog_get_option(combo_geom)));
  for (const Companion& c : cw_companions) gui::dialog_enable(c.control, gui::dialog_get_check(c.box) == 1);
}

void follow_tof_boxes() {
  gui::dialog_select(page_tof);
  gui::dialog_enable(combo_jobt, gui::dialog_get_check(box_jobt) == 1);
  for (const Companion& c : tof_companions) gui::dialog_enable(c.control, gui::dialog_get_check(c.box) == 1);
}

// The table's rows and cells for n points: rows past ceil(n/2) cleared
// and locked, and the second half of the last row when n is odd.
void follow_points(int n) {
  gui::dialog_select(page_table);
  gui::dialog_enable(grid_points, n > 0);
  if (n <= 0) return;
  const int rows = (n + 1) / 2;
  for (int r = 1; r <= 30; ++r)
    for (int c = 1; c <= 8; ++c) {
      const bool used = r < rows || (r == rows && (c <= 4 || n % 2 == 0));
      if (!used) gui::grid_put_cell_string(grid_points, c, r, "");
      gui::grid_state_cell(grid_points, c, r, used ? gui::CellState::enabled : gui::CellState::disabled);
    }
}

Irf_Fields collect() {
  Irf_Fields x;
  gui::dialog_select(dialog);
  x.title = gui::dialog_get_string(field_title).substr(0, 150);
  x.ireso = gui::dialog_get_integer(spin_ireso);
  if (cw_kind(x.ireso)) {
    gui::dialog_select(page_cw);
    x.jobt = gui::dialog_get_check(box_jobt) == 1;
    x.jobt_entry = gui::dialog_get_option(combo_jobt);
    x.prof = gui::dialog_get_check(box_prof) == 1;
    x.prof_entry = gui::dialog_get_option(combo_prof);
    x.shapes = row_of<3>(grid_shapes);
    x.wave = gui::dialog_get_check(box_wave) == 1;
    x.wavelengths = row_of<3>(grid_wave);
    x.geom = gui::dialog_get_check(box_geom) == 1;
    x.geom_entry = gui::dialog_get_option(combo_geom);
    // A field left empty is a line without its number: the refinement then
    // keeps the control file's value (0 would set it).
    x.geom_value = gui::dialog_get_real(field_geom);
    x.geom_numbered = !gui::take_no_value();
    if (!x.geom_numbered) x.geom_value = 0.0;
    x.thrg = gui::dialog_get_check(box_thrg) == 1;
    x.range = row_of<3>(grid_thrg);
    x.cthm = gui::dialog_get_check(box_cthm) == 1;
    x.cthm_value = field(field_cthm);
    x.rkk = gui::dialog_get_check(box_rkk) == 1;
    x.rkk_value = field(field_rkk);
    x.asym = gui::dialog_get_check(box_asym) == 1;
    x.asymmetry = row_of<2>(grid_asym);
    x.uvw = gui::dialog_get_check(box_uvw) == 1;
    x.uvw_values[0] = row_of<6>(grid_uvw);
    x.uvw_rows = 1;
    // Row 2 when its first cell holds a value, up to the first cell
    // without one.
    for (int c = 1; c <= 6; ++c) {
      const double v = gui::grid_get_cell_real(grid_uvw, c, 2);
      if (gui::take_no_value()) break;
      x.uvw_values[1][static_cast<std::size_t>(c - 1)] = v;
      x.uvw_rows = 2;
    }
  } else if (x.ireso == 5 || x.ireso == 6) {
    gui::dialog_select(page_tof);
    x.jobt = gui::dialog_get_check(box_jobt) == 1;
    x.jobt_entry = gui::dialog_get_option(combo_jobt);
    x.twoth = gui::dialog_get_check(box_twoth) == 1;
    x.twoth_value = field(field_twoth);
    x.tofrg = gui::dialog_get_check(box_tofrg) == 1;
    x.tof_range = row_of<3>(grid_tofrg);
    x.d2tof = gui::dialog_get_check(box_d2tof) == 1;
    x.dtt = row_of<2>(grid_d2tof);
    if (x.ireso == 6) x.dtt[1] = 0.0;
    x.sigma = gui::dialog_get_check(box_sigma) == 1;
    x.sigmas = row_of<3>(grid_sigma);
    x.gamma = gui::dialog_get_check(box_gamma) == 1;
    x.gammas = row_of<3>(grid_gamma);
    x.d2tot = gui::dialog_get_check(box_d2tot) == 1;
    x.dtt_t = row_of<4>(grid_d2tot);
    x.alfbe = gui::dialog_get_check(box_alfbe) == 1;
    x.alpha_beta = row_of<4>(grid_alfbe);
    x.alfbt = gui::dialog_get_check(box_alfbt) == 1;
    x.alpha_beta_t = row_of<4>(grid_alfbt);
  } else if (x.ireso == 4) {
    gui::dialog_select(page_table);
    x.points = gui::dialog_get_integer(spin_points);
    for (int r = 1; 2 * r - 1 <= x.points && 2 * r - 1 <= irf_max_points; ++r) {
      auto& a = x.table[static_cast<std::size_t>(2 * r - 2)];
      for (int c = 0; c < 3; ++c) a[static_cast<std::size_t>(c)] = cell(grid_points, 2 + c, r);
      if (2 * r - 1 < x.points)
        for (int c = 0; c < 3; ++c)
          x.table[static_cast<std::size_t>(2 * r - 1)][static_cast<std::size_t>(c)] = cell(grid_points, 6 + c, r);
    }
  }
  return x;
}

void show_cw(const Irf_Fields& x) {
  gui::dialog_select(page_cw);
  for (int g : std::array<int, 5>{grid_shapes, grid_wave, grid_thrg, grid_asym, grid_uvw}) clear_grid(g);
  for (int f : std::array<int, 3>{field_geom, field_cthm, field_rkk}) gui::dialog_put_string(f, "");
  gui::dialog_put_check(box_jobt, x.jobt);
  gui::dialog_put_option(combo_jobt, x.jobt ? x.jobt_entry : 0);
  gui::dialog_put_check(box_prof, x.prof);
  gui::dialog_put_option(combo_prof, x.prof ? x.prof_entry : 0);
  if (x.prof && x.prof_entry != 10) put_row(grid_shapes, x.shapes, "(f10.4)");
  gui::dialog_put_check(box_wave, x.wave);
  if (x.wave) put_row(grid_wave, x.wavelengths, "(f10.4)");
  gui::dialog_put_check(box_geom, x.geom);
  gui::dialog_put_option(combo_geom, x.geom ? x.geom_entry : 0);
  if (x.geom && x.geom_numbered) gui::dialog_put_real(field_geom, x.geom_value, "(f10.4)");
  else
    gui::dialog_put_string(field_geom, "");
  gui::dialog_put_check(box_thrg, x.thrg);
  if (x.thrg) put_row(grid_thrg, x.range, "(f10.4)");
  gui::dialog_put_check(box_cthm, x.cthm);
  if (x.cthm) gui::dialog_put_real(field_cthm, x.cthm_value, "(f10.4)");
  gui::dialog_put_check(box_rkk, x.rkk);
  if (x.rkk) gui::dialog_put_real(field_rkk, x.rkk_value, "(f10.4)");
  gui::dialog_put_check(box_asym, x.asym);
  if (x.asym) put_row(grid_asym, x.asymmetry, "(f10.4)");
  gui::dialog_put_check(box_uvw, x.uvw);
  for (int r = 0; r < x.uvw_rows; ++r) put_row(grid_uvw, x.uvw_values[static_cast<std::size_t>(r)], "(f10.5)", r + 1);
  follow_cw_boxes();
  // A found GEOM shows its value whatever the entry.
  if (x.geom) gui::dialog_enable(field_geom, true);
}

void show_tof(const Irf_Fields& x) {
  gui::dialog_select(page_tof);
  for (const Companion& c : tof_companions)
    if (c.grid) clear_grid(c.control);
  gui::dialog_put_string(field_twoth, "");
  gui::dialog_put_check(box_jobt, x.jobt);
  gui::dialog_put_option(combo_jobt, x.jobt ? x.jobt_entry : 0);
  const std::array<bool, 8> found{x.twoth, x.tofrg, x.d2tof, x.sigma, x.gamma, x.d2tot, x.alfbe, x.alfbt};
  for (std::size_t k = 0; k < tof_companions.size(); ++k) gui::dialog_put_check(tof_companions[k].box, found[k]);
  if (x.twoth) gui::dialog_put_real(field_twoth, x.twoth_value, "(f10.4)");
  if (x.tofrg) put_row(grid_tofrg, x.tof_range, "(f10.4)");
  if (x.d2tof) put_row(grid_d2tof, x.dtt, "(f10.5)");
  if (x.sigma) put_row(grid_sigma, x.sigmas, "(f10.5)");
  if (x.gamma) put_row(grid_gamma, x.gammas, "(f10.5)");
  if (x.d2tot) put_row(grid_d2tot, x.dtt_t, "(f10.5)");
  if (x.alfbe) put_row(grid_alfbe, x.alpha_beta, "(f10.5)");
  if (x.alfbt) put_row(grid_alfbt, x.alpha_beta_t, "(f10.5)");
  follow_tof_boxes();
}

void show_table(const Irf_Fields& x) {
  gui::dialog_select(page_table);
  clear_grid(grid_points);
  gui::dialog_put_integer(spin_points, x.points);
  for (int r = 1; 2 * r - 1 <= x.points; ++r)
    for (int half = 0; half < 2; ++half) {
      const int p = 2 * r - 1 + half;
      if (p > x.points) break;
      const auto& v = x.table[static_cast<std::size_t>(p - 1)];
      gui::grid_put_cell_integer(grid_points, 1 + 4 * half, r, p);
      for (int c = 0; c < 3; ++c)
        gui::grid_put_cell_real(grid_points, 2 + 4 * half + c, r, v[static_cast<std::size_t>(c)], "(f10.4)");
    }
  follow_points(x.points);
}

void show(const Irf_Fields& x) {
  gui::dialog_select(dialog);
  gui::dialog_put_string(field_title, x.title);
  gui::dialog_put_integer(spin_ireso, x.ireso);
  if (cw_kind(x.ireso)) show_cw(x);
  else if (x.ireso == 5 || x.ireso == 6)
    show_tof(x);
  else if (x.ireso == 4)
    show_table(x);
}

std::string file_name() {
  gui::dialog_select(dialog);
  std::string name = gui::dialog_get_string(field_name);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  return name.substr(0, 255);
}

// The file the last Load read (name without extension) and its fields;
// the file a Load refused; the file the form stands for, the one it was
// loaded from or last saved to (blank for a form typed from nothing).
std::string loaded, refused, shown;
Irf_Fields loaded_fields;

// The fields shown, with what the dialog keeps of the file loaded beside
// them: the order of its RKK and GEOM lines, the zero of its D2TOF line,
// whatever name the form is saved to (a Save to a new name writes them too).
Irf_Fields collect_to_save() {
  Irf_Fields x = collect();
  if (loaded.empty()) return x;
  x.rkk_first = loaded_fields.rkk_first;
  if (x.ireso == loaded_fields.ireso) {
    x.d2tof_zero = loaded_fields.d2tof_zero;
    x.zero_i = loaded_fields.zero_i;
  }
  return x;
}

// A refused Load leaves every field as it was, and the name field goes
// back to the file those fields stand for: a Save then cannot write them
// over the file refused.
void refuse_load(const std::string& name, const std::string& message) {
  refused = name;
  gui::dialog_select(dialog);
  gui::dialog_put_string(field_name, shown);
  error_box(message + "\r\nThe form keeps " +
            (shown.empty() ? "the fields it had" : "the fields of " + shown + ".irf"));
}

void load() {
  const std::string name = file_name();
  if (name.empty()) return error_box("You need introduce the name of the IRF file");
  std::string message;
  // The kind the first line announces, else the kind the refinement
  // program reads the file as; a file that tells none is refused.
  const int kind = irf_pattern_kind(name + ".irf", std::nullopt, message);
  if (kind == 0) return refuse_load(name, message);
  Irf_Fields x;
  message = read_irf_template(name, kind, x);
  if (!message.empty()) return refuse_load(name, message);
  switch_tabs(kind);
  show(x);
  loaded = shown = name;
  loaded_fields = x;
  if (refused == name) refused.clear();
}

void save() {
  const std::string name = file_name();
  if (name.empty()) return error_box("You need introduce the name of the IRF file");
  std::vector<std::string> lines;
  const Irf_Fields x = collect_to_save();
  if (const std::string message = irf_template_lines(x, lines); !message.empty()) return error_box(message);
  // The file loaded is replaced by a poorer one only when the user says
  // so; a file a Load refused, which the form does not show, always asks
  // (one that is not there, as after a Load of a name mistyped, does not).
  std::error_code ec;
  const bool over_refused = name == refused && std::filesystem::exists(name + ".irf", ec);
  if (name == loaded || over_refused) {
    const std::vector<std::string> dropped = irf_lines_dropped(name + ".irf", lines);
    std::string text;
    if (over_refused)
      text = name +
             ".irf is not the file the form shows (its Load was refused): Save writes the form's fields over it" +
             (dropped.empty() ? std::string(".") : ", and drops these lines of it:");
    else if (!dropped.empty())
      text = "Saving " + name + ".irf drops these lines of it:";
    for (const std::string& l : dropped) text += "\r\n" + l;
    if (!text.empty() && !question_box(text + "\r\nSave anyway?")) return;
  }
  if (const std::string message = write_irf_template(name, x); !message.empty()) return error_box(message);
  shown = name;
  if (refused == name) refused.clear();
}

void browse() {
  gui::dialog_select(dialog);
  gui::dialog_put_string(field_name, "");
  const auto path = gui::select_open_file("Template Files for Tessaro", model_folder(),
                                          "Name of Instrumental Resolution File|*.irf|");
  gui::dialog_put_string(field_name, path ? rt::file_code(*path, rt::Dot::last) : std::string());
}

}  // namespace

void edit_irf_template() {
  loaded.clear();
  refused.clear();
  shown.clear();
  loaded_fields = {};
  gui::dialog_load(tr::dialog_305);
  gui::dialog_tab_enable(tabs, page_tof, false);
  gui::dialog_tab_enable(tabs, page_table, false);
  show_cw(none);
  gui::dialog_select(dialog);
  gui::dialog_show_own_loop();
  for (bool open = true; open;) {
    const gui::Message m = gui::wait_message();
    if (m.dialog == 0) continue;
    if (m.type == gui::msg_push_button) {
      switch (m.value1) {
        case button_browse: browse(); break;
        case button_load: load(); break;
        case button_save: save(); break;
        case button_exit:
        case gui::dialog_cancel: open = false; break;
        default: break;
      }
    } else if (m.type == gui::msg_field_changed) {
      if (m.dialog == dialog && m.value1 == spin_ireso) switch_tabs(gui::dialog_get_integer(spin_ireso));
      else if (m.dialog == page_cw)
        follow_cw_boxes();
      else if (m.dialog == page_tof)
        follow_tof_boxes();
      else if (m.dialog == page_table && m.value1 == spin_points)
        follow_points(gui::dialog_get_integer(spin_points));
    }
  }
  gui::dialog_unload(dialog);
}

}  // namespace dossel
