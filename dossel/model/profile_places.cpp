// The places and layouts of the profile dialog (dialog 200) of a phase in a
// pattern, and the messages of its groups.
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

#include "dossel/model/parameter_grids.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// Pairs a grid column with a parameter slot. The column named is the value's, an odd one in most
// grids, and the slot is the place listed at the top.
struct Term {
  int column;
  int slot;
};

// Adds one place per term, holding pointers to the value and codeword in the global parameters
// rather than copies. A place is thus tied to its phase and pattern and has to be collected again
// when either changes.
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
// Column k of the result, counted from 0, belongs to grid column 2k + 1. Shapes 7 and 12 have no
// slot 41 or 42 here because profile_places puts those two in the asymmetry grid 1383.
std::array<Shape_Column, 4> shape_columns(int npr) {
  switch (npr) {
    case 4: return {{{"Eta_0", 17}, {"X", 15}, {"Y", 16}, {"Shp1", 41}}};
    case 5: return {{{"Eta_0", 17}, {"X", 15}, {" ", 0}, {" ", 0}}};
    case 6: return {{{"m_0", 17}, {"X", 15}, {"Y", 16}, {" ", 0}}};
    case 7: return {{{"X", 15}, {"Y", 16}, {"SZ", 51}, {" ", 0}}};
    case 8:
    case 9:
    case 10: return {{{"Shp1", 41}, {"Shp2", 42}, {" ", 0}, {" ", 0}}};
    // Shape 11 takes slots 49 and 50 here, so profile_places fills the width grid with 46 to 48
    // and then 41 and 42.
    case 11: return {{{"Eta_0l", 17}, {"X_l", 15}, {"Eta_0r", 49}, {"X_r ", 50}}};
    case 12: return {{{"Eta_0", 17}, {"X", 15}, {" ", 0}, {" ", 0}}};
    default: return {{{" ", 0}, {" ", 0}, {" ", 0}, {" ", 0}}};
  }
}

bool time_of_flight(int pattern) { return pattern_control.uni(pattern) == 1; }
// Tells whether slots 41 and 42 are shown as Abs1 and Abs2. Both profile_places and
// profile_layouts ask it, so the columns given places are the ones left unlocked.
bool tof_abscor(int npr) { return npr == 4 || npr >= 8; }
bool second_decay_grid(int phase, int pattern) { return time_of_flight(pattern) && phase_npr(phase, pattern) == 10; }
bool lorentzian_asymmetry(int npr) { return npr == 7 || npr == 12; }

}  // namespace

// Lists the model locations behind the grid cells for this phase and pattern. The choices of uni,
// shape and nor must stay in step with profile_layouts, which labels and locks the same grids.
std::vector<Grid_Place> profile_places(int phase, int pattern) {
  std::vector<Grid_Place> v;
  // The shape comes from phase_npr rather than the stored field, because a phase's own 0 stands
  // for its pattern's shape.
  const int npr = phase_npr(phase, pattern);
  constexpr std::string_view f6 = "(f12.6)";
  add(v, 1266, phase, pattern, {{1, 1}, {3, 2}}, "(g12.5)", factors_group);
  auto& cell = phase_pattern_state.cell_parameters(phase)(pattern);
  // Cell values live in phase_pattern_state while their codewords are slots 6 to 11, so add, which
  // takes both from one slot, cannot serve. For k = 5 the value column is 11 and the code slot 11;
  // lengths get six decimals and angles three.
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
  // Below nor 2 there is a single axis and naxes is not consulted.
  const int axes = pattern_control.nor(pattern) >= 2 ? phase_pattern_state.naxes(phase)(pattern) : 1;
  // The limit of 5 matches the five rows of grid 1069, whatever naxes holds.
  for (int i = 1; i <= axes && i <= 5; ++i) {
    for (int c = 1; c <= 3; ++c)
      v.push_back({1069, c, i, &pref_axis(phase, pattern, i, c), nullptr, f6, orientation_page_group});
    if (pattern_control.nor(pattern) >= 2) {
      // Each axis has two slots of its own: axis 1 uses 85 and 86, axis 5 uses 93 and 94. The row
      // argument puts them beside the axis components.
      add(v, 1069, phase, pattern, {{4, 83 + 2 * i}}, f6, orientation_page_group, i);
      add(v, 1069, phase, pattern, {{6, 84 + 2 * i}}, f6, orientation_page_group, i);
    }
  }
  add(v, 1068, phase, pattern, {{1, 12}, {3, 13}}, f6, orientation_page_group);
  return v;
}

// Gives every grid its layout, used or not, so that a grid switched off is marked disabled.
// Columns come in pairs of value and codeword except in the axes grid 1069.
std::vector<Grid_Layout> profile_layouts(int phase, int pattern) {
  const int npr = phase_npr(phase, pattern);
  const int uni = pattern_control.uni(pattern);
  std::vector<Grid_Layout> v;
  v.push_back({1266, 4});
  v.push_back({1378, 12});
  Grid_Layout fwhm{1381, 18}, shape{1380, 8}, second{1222, 6};
  if (uni == 1) {
    const char* labels[9] = {"Sig_2", "Sig_1", "Sig_0", "Z1", "Gam_2", "Gam_1", "Gam_0", "LStr", "LSiz"};
    // Nine value columns, 1 to 17, each followed by its codeword column, make up the 18 columns of
    // the grid.
    for (int k = 0; k < 9; ++k) fwhm.labels.push_back({2 * k + 1, labels[k]});
    shape.labels = {{1, "Extinc"}, {3, "Abs1"}, {5, "Abs2"}, {7, " "}};
    shape.read_only = {{7, 0}, {8, 0}};
    if (!tof_abscor(npr)) shape.read_only.insert(shape.read_only.end(), {{3, 0}, {4, 0}, {5, 0}, {6, 0}});
    second.enabled = false;
  } else {
    if (npr == 11) fwhm.labels = {{1, "Ul"}, {3, "Vl"}, {5, "Wl"}};
    else
      fwhm.columns = 8;
    // Beyond shape 12 no labels or locks are added, since shape_columns would answer with four
    // blank columns.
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
    // Column 7 of the last axis in use is locked: with three axes that is row 3, and rows 1 and 2
    // stay open there.
    if (n >= 1) axes.read_only.push_back({7, n});
  } else {
    // A single axis without fractions leaves only its three components in columns 1 to 3 to edit.
    for (int c = 4; c <= 7; ++c) axes.read_only.push_back({c, 1});
  }
  // Rows past the axes in use are locked whole; with n = 3 these are rows 4 and 5.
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

Profile_Switches profile_switches(int phase, int pattern) {
  Profile_Switches s;
  const int uni = pattern_control.uni(pattern);
  const int nor = pattern_control.nor(pattern);
  s.second_wavelength = control_file_head.ratio_negative(pattern) == 1;
  s.second_wavelength_enabled = uni != 1;
  // Axes and steps are filled only from nor 2 upwards. At nor 2 the steps are shown but cannot be
  // edited, and store_orientation_axes does not write them either.
  if (nor >= 2) {
    s.axes = phase_pattern_state.naxes(phase)(pattern);
    s.axes_enabled = true;
    s.steps = phase_pattern_state.n_int_steps(phase)(pattern);
    s.steps_enabled = nor != 2;
  }
  s.help_topic = uni == 0 ? "refphapatprofile" : "refphapatprofiletof";
  return s;
}

void store_second_wavelength(int pattern, bool on) { control_file_head.ratio_negative(pattern) = on ? 1 : 0; }

// Does nothing below nor 2, and writes the steps for nor 3 alone, so the stored number survives
// under other settings.
void store_orientation_axes(int phase, int pattern, int axes, int steps) {
  const int nor = pattern_control.nor(pattern);
  if (nor < 2) return;
  phase_pattern_state.naxes(phase)(pattern) = axes;
  if (nor == 3) phase_pattern_state.n_int_steps(phase)(pattern) = steps;
}

// The sign of irf is ignored: 4 and -4 both count. Phase and pattern must be valid positions, as
// no range is tested here.
bool integrated_intensity_profile(int phase, int pattern) { return std::abs(phase_control.irf(phase)(pattern)) == 4; }

}  // namespace dossel
