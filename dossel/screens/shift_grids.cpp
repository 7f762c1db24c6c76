// The further parameters of a phase in a pattern (dialog 172) and its
// hkl-dependent shifts of the Bragg positions (dialog 199).
#include <cstdlib>

#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/grid_screens.h"
#include "dossel/screens/resources_grids.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace dossel {

using namespace tessaro;

namespace {
float& value(int phase, int slot, int pattern) { return phase_pattern_parameters.value(phase, slot, pattern); }
float& code(int phase, int slot, int pattern) { return phase_pattern_parameters.code(phase, slot, pattern); }
constexpr int first_further_slot = 98;
constexpr int first_shift_slot = 38;
constexpr int first_shift_coefficient_slot = 64;  // shift coefficient 1, also the shift of rule 1
}  // namespace

std::vector<Grid_Place> further_parameter_places(int phase, int pattern, int count) {
  std::vector<Grid_Place> v;
  for (int i = 1; i <= count && first_further_slot - 1 + i <= limits::mpar; ++i) {
    const int s = first_further_slot - 1 + i;
    v.push_back({1350, 2, i, &value(phase, s, pattern), &code(phase, s, pattern), "(f10.4)"});
  }
  return v;
}

std::vector<Grid_Place> shift_parameter_places(int phase, int pattern) {
  std::vector<Grid_Place> v;
  for (int j = 1; j <= 3; ++j) {
    const int s = first_shift_slot - 1 + j;
    v.push_back({1259, 2 * j - 1, 1, &value(phase, s, pattern), &code(phase, s, pattern), "(f10.5)"});
  }
  return v;
}

std::vector<Grid_Place> shift_model_places(int phase, int pattern, int mods) {
  std::vector<Grid_Place> v;
  if (mods == 1 || mods == -1) {
    auto& axis = phase_pattern_state.shift_axis(phase);
    for (int c = 1; c <= 3; ++c) v.push_back({1260, c, 1, &axis[static_cast<std::size_t>(c - 1)], nullptr, "(f8.4)"});
  } else if (mods <= -2 && mods >= -model_limits::shift_conditions) {
    for (int r = 1; r <= -mods; ++r) {
      const int s = first_shift_coefficient_slot - 1 + r;
      v.push_back({1277, 6, r, &value(phase, s, pattern), &code(phase, s, pattern), "(f12.5)"});
    }
  } else {
    const Shift_Terms t = shift_general_terms(mods);
    for (std::size_t k = 0; k < t.labels.size(); ++k) {
      const int s = first_shift_coefficient_slot - 1 + t.coefficients[k];
      v.push_back(
          {1412, 2 * static_cast<int>(k) + 1, 1, &value(phase, s, pattern), &code(phase, s, pattern), "(f12.5)"});
    }
  }
  return v;
}

std::vector<Grid_Layout> shift_general_layout(int mods) {
  const Shift_Terms t = shift_general_terms(mods);
  if (t.columns == 0) return {};
  return {class_terms_layout(1412, {t.labels, t.columns})};
}

// ---------------------------------------------------------------- the dialogs

namespace {

constexpr int further_dialog = 172, further_spin = 1274, further_grid = 1350;

void shape_further(int n) {
  gui::dialog_enable(further_grid, n > 0);
  if (n == 0) return;
  gui::grid_rows(further_grid, n);
  for (int i = 1; i <= n; ++i) gui::grid_put_row_header(further_grid, i, "Parameter #" + std::to_string(i));
}

std::string phase_pattern_title(std::string_view head, int phase, int pattern) {
  return std::string(head) + "Phase " + std::to_string(phase) + " Pattern " + std::to_string(pattern);
}

}  // namespace

void edit_further_parameters(int phase, int pattern) {
  namespace res = grid_resources;
  load_grid_dialog(res::further_dialog, phase_pattern_title("Futher Parameters: ", phase, pattern));
  gui::dialog_range_integer(further_spin, 0, 100);
  gui::dialog_put_background(further_spin, gui::colour_yellow);
  const int furth = phase_control.furth(phase);
  gui::dialog_put_integer(further_spin, furth);
  shape_further(furth);
  for (int i = 1; i <= furth; ++i)
    gui::grid_put_cell_string(further_grid, 1, i, rt::trim(atom_state.amplitude_name_at(phase, i).view()));
  put_grid_places(further_parameter_places(phase, pattern, furth), further_dialog);
  run_grid_dialog(further_dialog, "refphapatfurther", [&](const gui::Message& m) {
    const int n = gui::dialog_get_integer(further_spin);
    if (m.type == gui::msg_field_changed) {
      if (m.value1 == further_spin) shape_further(n);
      else if (m.value1 == further_grid)
        refine_checkbox_changed(m, 3, "(f10.4)");
      return false;
    }
    if (m.type != gui::msg_push_button) return false;
    if (m.value1 == 1342 || m.value1 == 1343) {
      refine_grid_places(further_parameter_places(phase, pattern, n), m.value1 == 1342, "(f10.4)", further_dialog);
    } else if (m.value1 == gui::dialog_ok) {
      // The control file reads a name as one word of at most nine
      // characters before the value: another name would spoil the file.
      for (int i = 1; i <= n; ++i) {
        const std::string name(rt::trim(gui::grid_get_cell_string(further_grid, 1, i)));
        if (name.empty() || name.size() > 9 || name.find(' ') != std::string::npos) {
          error_box("Parameter #" + std::to_string(i) + ": a name of 1 to 9 characters without blanks is needed");
          return false;
        }
      }
      mark_modified();
      phase_control.furth(phase) = n;
      phase_control.isp_ref0(phase) = 97 + n;
      for (int i = 1; i <= n; ++i)
        atom_state.amplitude_name_at(phase, i) =
            rt::FixedText<14>(std::string_view(gui::grid_get_cell_string(further_grid, 1, i)));
      if (read_grid_places(further_parameter_places(phase, pattern, n), -1, further_dialog)) return true;
      error_box("Some fields are undefined");
    }
    return false;
  });
}

namespace {

constexpr int shift_dialog = 199, in_use_box = 1386, shift_grid = 1259, shift_tabs = 1204;
constexpr int axis_page = 130, rules_page = 207, general_page = 261, axis_grid = 1260, rules_grid = 1277;
constexpr int class_box = 1284, general_grid = 1412;

int shift_page(int grid) {
  switch (grid) {
    case axis_grid: return axis_page;
    case rules_grid: return rules_page;
    case general_grid: return general_page;
    default: return 0;
  }
}

void enable_shift_fields(bool on) {
  gui::dialog_select(shift_dialog);
  gui::dialog_enable(shift_grid, on);
  gui::dialog_enable(shift_tabs, on);
  for (int page : {axis_page, rules_page, general_page}) gui::dialog_tab_enable(shift_tabs, page, on);
  gui::dialog_select(axis_page);
  gui::dialog_enable(axis_grid, on);
  gui::dialog_select(rules_page);
  gui::dialog_enable(rules_grid, on);
  gui::dialog_select(general_page);
  gui::dialog_enable(class_box, on);
  gui::dialog_enable(general_grid, on);
  gui::dialog_select(shift_dialog);
}

// The rule rows read from row 1 up to the first with an undefined cell.
int read_shift_rules(int phase, int pattern) {
  gui::dialog_select(rules_page);
  int complete = 0;
  for (int r = 1; r <= model_limits::shift_conditions; ++r) {
    std::array<int, 5> n{};
    gui::take_no_value();
    for (int k = 0; k < 5; ++k) n[static_cast<std::size_t>(k)] = gui::grid_get_cell_integer(rules_grid, k + 1, r);
    const double shift = gui::grid_get_cell_real(rules_grid, 6, r);
    if (gui::take_no_value()) break;
    phase_model_state.shift_cond_n(phase)[static_cast<std::size_t>(r - 1)] = n;
    value(phase, first_shift_coefficient_slot - 1 + r, pattern) = static_cast<float>(shift);
    read_refine_checkbox(rules_grid, 7, r, code(phase, first_shift_coefficient_slot - 1 + r, pattern));
    complete = r;
  }
  gui::dialog_select(shift_dialog);
  return complete;
}

}  // namespace

void set_shift_term_columns(int code) {
  if (shift_general_terms(code).columns == 0) return;
  apply_grid_layouts(shift_general_layout(code), shift_dialog, shift_page);
}

void edit_hkl_shifts(int phase, int pattern) {
  namespace res = grid_resources;
  load_grid_dialog(res::shift_dialog, phase_pattern_title("HKL Shifts: ", phase, pattern));
  const int mods = phase_model_state.mods(phase);
  const bool in_use = phase_control.sol(phase) == 1;
  gui::dialog_put_check(in_use_box, in_use ? 1 : 0);
  int page = axis_page;
  if (in_use) {
    put_grid_places(shift_parameter_places(phase, pattern), shift_dialog);
    if (mods <= -2 && mods >= -model_limits::shift_conditions) {
      page = rules_page;
      gui::dialog_select(rules_page);
      for (int r = 1; r <= -mods; ++r)
        for (int k = 0; k < 5; ++k)
          gui::grid_put_cell_integer(
              rules_grid, k + 1, r,
              phase_model_state.shift_cond_n(phase)[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(k)]);
    } else if (shift_class_entry(mods) != 0) {
      page = general_page;
      gui::dialog_select(general_page);
      gui::dialog_put_option(class_box, shift_class_entry(mods));
      set_shift_term_columns(mods);
    }
    put_grid_places(shift_model_places(phase, pattern, mods), shift_dialog, shift_page);
  }
  enable_shift_fields(in_use);
  if (in_use && mods != 1 && mods != -1 && page == axis_page) {
    // A model the dialog does not know: its pages are out of use.
    gui::dialog_enable(shift_tabs, false);
    gui::dialog_select(axis_page);
    gui::dialog_enable(axis_grid, false);
  }
  gui::dialog_select(shift_dialog);
  gui::dialog_put_tab(shift_tabs, page);
  auto general_places = [&] {
    gui::dialog_select(general_page);
    const int entry = gui::dialog_get_option(class_box);
    gui::dialog_select(shift_dialog);
    return shift_model_places(phase, pattern, shift_class_code(entry));
  };
  run_grid_dialog(shift_dialog, "refphapatshifts", [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed) {
      if (m.value1 == in_use_box) {
        enable_shift_fields(gui::dialog_get_check(in_use_box) == 1);
      } else if (m.value1 == class_box) {
        set_shift_term_columns(shift_class_representative(gui::dialog_get_option(class_box)));
      } else if (m.value1 == shift_grid || m.value1 == general_grid) {
        refine_checkbox_changed(m, 2, "(f12.5)");
      } else if (m.value1 == rules_grid) {
        refine_checkbox_changed(m, 7, "(f12.5)");
      }
      return false;
    }
    if (m.type != gui::msg_push_button) return false;
    gui::dialog_select(shift_dialog);
    const int shown = gui::dialog_get_tab(shift_tabs);
    if (m.value1 == 1342 || m.value1 == 1343) {
      const bool refine = m.value1 == 1342;
      refine_grid_places(shift_parameter_places(phase, pattern), refine, "(f12.5)", shift_dialog);
      if (gui::dialog_get_check(in_use_box) == 1) {
        if (shown == rules_page)
          refine_grid_places(shift_model_places(phase, pattern, -model_limits::shift_conditions), refine, "(f12.5)",
                             shift_dialog, shift_page);
        else if (shown == general_page)
          refine_grid_places(general_places(), refine, "(f12.5)", shift_dialog, shift_page);
      }
      return false;
    }
    if (m.value1 != gui::dialog_ok) return false;
    mark_modified();
    phase_control.sol(phase) = gui::dialog_get_check(in_use_box);
    if (phase_control.sol(phase) == 0) return true;
    if (!read_grid_places(shift_parameter_places(phase, pattern), -1, shift_dialog)) {
      error_box("Some cells are undefined");
      return false;
    }
    if (shown == rules_page) {
      const int complete = read_shift_rules(phase, pattern);
      if (complete < 2) {
        error_box("Insufficient number of relations");
        return false;
      }
      phase_model_state.mods(phase) = -complete;
    } else if (shown == general_page) {
      const auto places = general_places();
      gui::dialog_select(general_page);
      phase_model_state.mods(phase) = shift_class_code(gui::dialog_get_option(class_box));
      if (!read_grid_places(places, -1, shift_dialog, shift_page)) error_box("Some Cells are undefined");
    } else {
      phase_model_state.mods(phase) = -1;
      if (!read_grid_places(shift_model_places(phase, pattern, -1), -1, shift_dialog, shift_page)) {
        error_box("Some cells are undefined in axis vector");
        return false;
      }
    }
    return true;
  });
}

}  // namespace dossel
