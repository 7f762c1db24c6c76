// The profile parameters of a phase in a pattern (dialog 200): scale and
// overall B, cell, FWHM and shape, second wavelength, asymmetry or
// exponential decay, preferred orientation. What each grid shows follows
// the pattern's kind Uni, the phase's profile function Npr and the
// pattern's preferred-orientation function Nor.
//
// Places of the phase parameters used here: Scale 1, Bov 2, U / Sig-2 3,
// V / Sig-1 4, W / Sig-0 5, the cell codes 6 to 11 (the values are the cell
// of the phase in the pattern), Pref1 12, Pref2 13, Asy1 / alph0 14, X 15,
// Y 16, Shape1 / Extinc 17, GauSiz / Z1 34, Asy2 .. Asy4 35 to 37, Shp1 /
// S_L / ABSCOR1 41, Shp2 / D_L / ABSCOR2 42, U2 V2 W2 43 to 45, Ur Vr Wr
// Etar0 Xr / Gam-2 Gam-1 Gam-0 LStr LSiz 46 to 50, LorSiz 51, alph0t ..
// beta1t 60 to 63, MD-r and Fraction of axis k 83 + 2k and 84 + 2k.
#include <array>
#include <cstdlib>

#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/grid_screens.h"
#include "dossel/screens/resources_grids.h"
#include "platform/gui/dialogs.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace dossel {

using namespace tessaro;

namespace {

struct Term {
  int column;
  int slot;
};

void add(std::vector<Grid_Place>& v, int grid, int phase, int pattern, std::initializer_list<Term> terms,
         std::string_view format, int group, int row = 1) {
  for (const Term& t : terms)
    v.push_back({grid, t.column, row, &phase_pattern_parameters.value(phase, t.slot, pattern),
                 &phase_pattern_parameters.code(phase, t.slot, pattern), format, group});
}

// The shape grid's value columns by profile function (constant
// wavelength and energy): column and place, and the label of each column.
struct Shape_Column {
  std::string_view label;
  int slot;  // 0: blank and locked
};
std::array<Shape_Column, 4> shape_columns(int npr) {
  switch (npr) {
    case 4: return {{{"Eta_0", 17}, {"X", 15}, {"Y", 16}, {"Shp1", 41}}};
    case 5: return {{{"Eta_0", 17}, {"X", 15}, {" ", 0}, {" ", 0}}};
    case 6: return {{{"m_0", 17}, {"X", 15}, {"Y", 16}, {" ", 0}}};
    case 7: return {{{"X", 15}, {"Y", 16}, {"SZ", 51}, {" ", 0}}};
    case 8:
    case 9:
    case 10: return {{{"Shp1", 41}, {"Shp2", 42}, {" ", 0}, {" ", 0}}};
    case 11: return {{{"Eta_0l", 17}, {"X_l", 15}, {"Eta_0r", 49}, {"X_r ", 50}}};
    case 12: return {{{"Eta_0", 17}, {"X", 15}, {" ", 0}, {" ", 0}}};
    default: return {{{" ", 0}, {" ", 0}, {" ", 0}, {" ", 0}}};
  }
}

bool time_of_flight(int pattern) { return pattern_control.uni(pattern) == 1; }
bool tof_abscor(int npr) { return npr == 4 || npr >= 8; }
bool second_decay_grid(int phase, int pattern) { return time_of_flight(pattern) && phase_npr(phase, pattern) == 10; }
bool lorentzian_asymmetry(int npr) { return npr == 7 || npr == 12; }

}  // namespace

std::vector<Grid_Place> profile_places(int phase, int pattern) {
  std::vector<Grid_Place> v;
  const int npr = phase_npr(phase, pattern);
  constexpr std::string_view f6 = "(f12.6)";
  add(v, 1266, phase, pattern, {{1, 1}, {3, 2}}, "(g12.5)", factors_group);
  auto& cell = phase_pattern_state.cell_parameters(phase)(pattern);
  for (int k = 0; k < 6; ++k)
    v.push_back({1378, 2 * k + 1, 1, &cell[static_cast<std::size_t>(k)],
                 &phase_pattern_parameters.code(phase, 6 + k, pattern), k < 3 ? "(f11.6)" : "(f11.3)", cell_group});
  if (time_of_flight(pattern)) {
    add(v, 1381, phase, pattern, {{1, 3}, {3, 4}, {5, 5}, {7, 34}, {9, 46}, {11, 47}, {13, 48}, {15, 49}, {17, 50}}, f6,
        shape_page_group);
    add(v, 1380, phase, pattern, {{1, 17}}, f6, shape_page_group);
    if (tof_abscor(npr)) add(v, 1380, phase, pattern, {{3, 41}, {5, 42}}, f6, shape_page_group);
  } else {
    add(v, 1381, phase, pattern, {{1, 3}, {3, 4}, {5, 5}, {7, 34}}, f6, shape_page_group);
    if (npr == 11)
      add(v, 1381, phase, pattern, {{9, 46}, {11, 47}, {13, 48}, {15, 41}, {17, 42}}, f6, shape_page_group);
    const auto columns = shape_columns(npr);
    for (int k = 0; k < 4; ++k)
      if (columns[static_cast<std::size_t>(k)].slot != 0)
        add(v, 1380, phase, pattern, {{2 * k + 1, columns[static_cast<std::size_t>(k)].slot}}, f6, shape_page_group);
  }
  if (control_file_head.ratio_negative(pattern) == 1)
    add(v, 1222, phase, pattern, {{1, 43}, {3, 44}, {5, 45}}, f6, shape_page_group);
  add(v, 1382, phase, pattern, {{1, 14}, {3, 35}, {5, 36}, {7, 37}}, f6, asymmetry_page_group);
  if (second_decay_grid(phase, pattern))
    add(v, 1384, phase, pattern, {{1, 60}, {3, 61}, {5, 62}, {7, 63}}, f6, asymmetry_page_group);
  if (lorentzian_asymmetry(npr)) add(v, 1383, phase, pattern, {{1, 41}, {3, 42}}, f6, asymmetry_page_group);
  const int axes = pattern_control.nor(pattern) >= 2 ? phase_pattern_state.naxes(phase)(pattern) : 1;
  for (int i = 1; i <= axes && i <= 5; ++i) {
    for (int c = 1; c <= 3; ++c)
      v.push_back({1069, c, i, &pref_axis(phase, pattern, i, c), nullptr, f6, orientation_page_group});
    if (pattern_control.nor(pattern) >= 2) {
      add(v, 1069, phase, pattern, {{4, 83 + 2 * i}}, f6, orientation_page_group, i);
      add(v, 1069, phase, pattern, {{6, 84 + 2 * i}}, f6, orientation_page_group, i);
    }
  }
  add(v, 1068, phase, pattern, {{1, 12}, {3, 13}}, f6, orientation_page_group);
  return v;
}

std::vector<Grid_Layout> profile_layouts(int phase, int pattern) {
  const int npr = phase_npr(phase, pattern);
  const int uni = pattern_control.uni(pattern);
  std::vector<Grid_Layout> v;
  v.push_back({1266, 4});
  v.push_back({1378, 12});
  Grid_Layout fwhm{1381, 18}, shape{1380, 8}, second{1222, 6};
  if (uni == 1) {
    const char* labels[9] = {"Sig_2", "Sig_1", "Sig_0", "Z1", "Gam_2", "Gam_1", "Gam_0", "LStr", "LSiz"};
    for (int k = 0; k < 9; ++k) fwhm.labels.push_back({2 * k + 1, labels[k]});
    shape.labels = {{1, "Extinc"}, {3, "Abs1"}, {5, "Abs2"}, {7, " "}};
    shape.read_only = {{7, 0}, {8, 0}};
    if (!tof_abscor(npr)) shape.read_only.insert(shape.read_only.end(), {{3, 0}, {4, 0}, {5, 0}, {6, 0}});
    second.enabled = false;
  } else {
    if (npr == 11) fwhm.labels = {{1, "Ul"}, {3, "Vl"}, {5, "Wl"}};
    else
      fwhm.columns = 8;
    if (npr <= 12) {
      const auto columns = shape_columns(npr);
      for (int k = 0; k < 4; ++k) {
        const auto& c = columns[static_cast<std::size_t>(k)];
        shape.labels.push_back({2 * k + 1, std::string(c.label)});
        if (c.slot == 0) shape.read_only.insert(shape.read_only.end(), {{2 * k + 1, 0}, {2 * k + 2, 0}});
      }
    }
    second.enabled = control_file_head.ratio_negative(pattern) == 1;
  }
  v.push_back(fwhm);
  v.push_back(shape);
  v.push_back(second);
  Grid_Layout decay{1382, 8}, decay_t{1384, 8}, lorentz{1383, 4};
  if (uni != 0) {
    decay.labels = {{1, "Alph0"}, {3, "Beta0"}, {5, "Alph1"}, {7, npr == 13 ? "kappa" : "Beta1"}};
  } else {
    decay.labels = {{1, "Asym1"}, {3, "Asym2"}, {5, "Asym3"}, {7, "Asym4"}};
  }
  decay_t.enabled = npr == 10;
  if (npr == 10) decay_t.labels = {{1, "Alph0T"}, {3, "Beta0T"}, {5, "Alph1T"}, {7, "Beta1T"}};
  lorentz.enabled = lorentzian_asymmetry(npr);
  v.push_back(decay);
  v.push_back(decay_t);
  v.push_back(lorentz);
  v.push_back({1068, 4});
  Grid_Layout axes{1069, 7, 5};
  const int nor = pattern_control.nor(pattern);
  const int n = nor >= 2 ? phase_pattern_state.naxes(phase)(pattern) : 1;
  if (nor >= 2) {
    if (n >= 1) axes.read_only.push_back({7, n});
  } else {
    for (int c = 4; c <= 7; ++c) axes.read_only.push_back({c, 1});
  }
  for (int r = n + 1; r <= 5; ++r)
    for (int c = 1; c <= 7; ++c) axes.read_only.push_back({c, r});
  v.push_back(axes);
  return v;
}

std::string_view profile_group_message(int group) {
  switch (group) {
    case factors_group: return "Undefine Scale or Overall Displacement parameters";
    case cell_group: return "Undefine Cell parameters";
    case shape_page_group: return "Some fields are undefined (1)";
    case asymmetry_page_group: return "Some fields are undefined (2)";
    case orientation_page_group: return "Some fields are undefined (3)";
    default: return "Some fields are undefined";
  }
}

// ---------------------------------------------------------------- the dialog

namespace {

constexpr int profile_dialog = 200, fwhm_page = 143, asymmetry_page = 266, orientation_page = 287;
constexpr int tab_control = 1441, second_box = 1104, axes_spin = 1511, steps_spin = 1512, axes_grid = 1069;
constexpr int fwhm_grid = 1381, shape_grid = 1380, second_grid = 1222;
constexpr int lorentz_grid = 1383, asymmetry_grid = 1382, asymmetry_t_grid = 1384, orientation_grid = 1068;

int profile_page(int grid) {
  switch (grid) {
    case fwhm_grid:
    case shape_grid:
    case second_grid: return fwhm_page;
    case lorentz_grid:
    case asymmetry_grid:
    case asymmetry_t_grid: return asymmetry_page;
    case orientation_grid:
    case axes_grid: return orientation_page;
    default: return 0;
  }
}

// Rows 1 .. n of the axis grid open, the fraction box of the last one and
// the rows below locked.
void shape_axes(int n) {
  gui::dialog_select(orientation_page);
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 7; ++c)
      gui::grid_state_cell(axes_grid, c, r,
                           r <= n && !(r == n && c == 7) ? gui::CellState::enabled : gui::CellState::read_only);
  gui::dialog_select(profile_dialog);
}

// The profile grids' titles and spins as the pattern's kind, the
// function and the orientation model want them.
void shape_profile_pages(int phase, int pattern) {
  const int uni = pattern_control.uni(pattern);
  const int nor = pattern_control.nor(pattern);
  gui::dialog_select(fwhm_page);
  gui::dialog_put_check(second_box, control_file_head.ratio_negative(pattern) == 1 ? 1 : 0);
  gui::dialog_enable(second_box, uni != 1);
  gui::dialog_select(orientation_page);
  if (nor >= 2) {
    gui::dialog_put_integer(axes_spin, phase_pattern_state.naxes(phase)(pattern));
    gui::dialog_put_integer(steps_spin, phase_pattern_state.n_int_steps(phase)(pattern));
    gui::dialog_enable(steps_spin, nor != 2);
  } else {
    gui::dialog_put_integer(axes_spin, 1);
    gui::dialog_enable(axes_spin, false);
    gui::dialog_enable(steps_spin, false);
  }
  gui::dialog_select(profile_dialog);
}

}  // namespace

void edit_profile_parameters(int phase, int pattern) {
  namespace res = grid_resources;
  load_grid_dialog(res::profile_dialog,
                   "Profile Parameters: " + phase_caption(phase) + "   " + pattern_caption(pattern));
  apply_grid_layouts(profile_layouts(phase, pattern), profile_dialog, profile_page);
  shape_profile_pages(phase, pattern);
  put_grid_places(profile_places(phase, pattern), profile_dialog, profile_page);
  const std::string_view help_topic = pattern_control.uni(pattern) == 0 ? "refphapatprofile" : "refphapatprofiletof";
  run_grid_dialog(profile_dialog, help_topic, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed) {
      const int grid = m.value1;
      if (grid == 1266) {
        refine_checkbox_changed(m, 2, "(g12.5)");
      } else if (grid == 1378) {
        refine_checkbox_changed(m, 2, m.column >= 7 ? "(f11.3)" : "(f11.6)");
      } else if (grid == second_box) {
        gui::dialog_enable(second_grid, gui::dialog_get_check(second_box) == 1);
      } else if (grid == axes_spin) {
        shape_axes(gui::dialog_get_integer(axes_spin));
      } else if (grid == axes_grid) {
        if (m.column == 5 || m.column == 7) refine_checkbox_changed(m, m.column, "(f12.6)");
      } else if (profile_page(grid) == fwhm_page) {
        refine_checkbox_changed(m, 2, "(f10.3)");
      } else if (profile_page(grid) != 0) {
        refine_checkbox_changed(m, 2, "(f12.6)");
      }
      return false;
    }
    if (m.type != gui::msg_push_button) return false;
    if (m.value1 == 1342 || m.value1 == 1343) {
      const bool refine = m.value1 == 1342;
      const auto places = profile_places(phase, pattern);
      refine_grid_places(places, refine, "(g12.5)", profile_dialog, profile_page, 1266);
      refine_grid_places(places, refine, "(f11.6)", profile_dialog, profile_page, 1378);
      gui::dialog_select(profile_dialog);
      const int shown = gui::dialog_get_tab(tab_control);
      for (int grid : {1381, 1380, 1222, 1383, 1382, 1384, 1068})
        if (profile_page(grid) == shown)
          refine_grid_places(places, refine, "(f10.3)", profile_dialog, profile_page, grid);
      return false;
    }
    if (m.value1 != gui::dialog_ok) return false;
    mark_modified();
    for (int group = factors_group; group <= orientation_page_group; ++group) {
      if (group == shape_page_group) {
        gui::dialog_select(fwhm_page);
        control_file_head.ratio_negative(pattern) = gui::dialog_get_check(second_box);
        gui::dialog_select(profile_dialog);
      } else if (group == orientation_page_group && pattern_control.nor(pattern) >= 2) {
        gui::dialog_select(orientation_page);
        phase_pattern_state.naxes(phase)(pattern) = gui::dialog_get_integer(axes_spin);
        if (pattern_control.nor(pattern) == 3)
          phase_pattern_state.n_int_steps(phase)(pattern) = gui::dialog_get_integer(steps_spin);
        gui::dialog_select(profile_dialog);
      }
      // The places as the switches just stored want them.
      if (!read_grid_places(profile_places(phase, pattern), group, profile_dialog, profile_page)) {
        error_box(profile_group_message(group));
        return false;
      }
    }
    return true;
  });
}

void open_profile_grid(int pattern, int phase) {
  if (std::abs(phase_control.irf(phase)(pattern)) == 4) edit_integrated_intensities(phase, pattern);
  else
    edit_profile_parameters(phase, pattern);
}

}  // namespace dossel
