// The Phases dialog and the pattern contributions of a phase on the screen.
#include <cmath>
#include <cstdio>

#include "dossel/screens/editor.h"
#include "dossel/screens/job_screens.h"
#include "dossel/screens/resources.h"
#include "platform/runtime/ftext.h"
#include "refinement/count_changes/count_changes.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

// ---- dialog 101 on the screen

namespace dossel {

using namespace tessaro;

namespace {

void phase_walk_buttons(int c) {
  const int n = run_control.nph;
  for (int id : {1136, 1137}) gui::dialog_enable(id, c > 1);
  for (int id : {1140, 1141}) gui::dialog_enable(id, c >= 1 && c < n);
  gui::dialog_enable(1139, c >= 1);
  for (int id : {1232, 1239, 1270}) gui::dialog_enable(id, n > 0);
  gui::dialog_enable(1283, n > 0 && run_dimensions.npatt > 0);
}

void put_phase(Phase_Information& p) {
  gui::dialog_put_string(1239, p.name);
  put_choice(1270, p.kind, false);
  gui::dialog_put_radio(1205, p.atz_by_user ? 2 : 1);
  gui::dialog_put_string(1268, rt::adjustl(p.atz_text));
  gui::dialog_enable(1268, p.atz_by_user);
}

}  // namespace

void edit_phases() {
  gui::dialog_load(dialog_101);
  Phase_Information shown = open_phases();
  phase_walk_buttons(shown.phase);
  // The caption names the phase on show once there is one.
  const auto caption = [](int c) { gui::dialog_put_caption("Phase Information: Phase " + std::to_string(c)); };
  if (shown.phase > 0) {
    put_phase(shown);
    caption(shown.phase);
  }
  auto show = [&](int c) {
    shown = show_phase(c, gui::dialog_get_radio(1205) == 2);
    put_phase(shown);
    caption(c);
    phase_walk_buttons(c);
  };
  run_own_loop(dialog_phases, [&](const gui::Message& m) {
    if (m.dialog != dialog_phases) return true;
    int c = shown.phase;
    if (m.type == gui::msg_field_changed && (m.value1 == 1205 || m.value1 == 1206)) {
      const bool user = gui::dialog_get_radio(1205) == 2;
      gui::dialog_enable(1268, user);
      gui::dialog_put_string(1268,
                             rt::adjustl(user && c > 0 ? real_text(phase_state.atz(c), 8, 2) : real_text(0, 8, 2)));
      shown.atz_by_user = user;
      shown.atz_text = gui::dialog_get_string(1268);
      return true;
    }
    if (m.type != gui::msg_push_button) return true;
    const int n = run_control.nph;
    switch (m.value1) {
      case 1136: show(1); break;
      case 1137: show(std::max(c - 1, 1)); break;
      case 1140: show(std::min(c + 1, n)); break;
      case 1141: show(n); break;
      case 1138: {
        const std::string refused = add_phase(c);
        if (!refused.empty()) error_box(refused);
        gui::dialog_select(dialog_phases);
        show(c);
        mark_modified();
        break;
      }
      case 1139: {
        const std::string refused = delete_phase_at(c);
        if (!refused.empty()) error_box(refused);
        gui::dialog_select(dialog_phases);
        if (c > 0) show(c);
        else {
          shown.phase = 0;
          phase_walk_buttons(0);
        }
        mark_modified();
        break;
      }
      case 1283:
        edit_pattern_contributions(c);
        gui::dialog_select(dialog_phases);
        break;
      case 1232:
        if (c > 0) {
          Choice kind = shown.kind;
          take_choice(1270, kind, false);
          edit_phase_symmetry(c, chosen_code(calculation_kinds, kind));
          gui::dialog_select(dialog_phases);
        }
        break;
      case gui::dialog_ok: {
        shown.name = gui::dialog_get_string(1239);
        take_choice(1270, shown.kind, false);
        shown.atz_by_user = gui::dialog_get_radio(1205) == 2;
        shown.atz_text = gui::dialog_get_string(1268);
        if (shown.atz_text == rt::adjustl(real_text(phase_state.atz(c > 0 ? c : 1), 8, 2)))
          shown.atz_text = real_text(phase_state.atz(c > 0 ? c : 1), 8, 2);
        store_phase(shown);
        mark_modified();
        return false;
      }
      case gui::dialog_cancel: return false;
      default: break;
    }
    return true;
  });
}

}  // namespace dossel

// ---- dialog 168 on the screen

namespace dossel {

namespace {

constexpr std::array<int, 11> page_fields{1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308, 1309, 1313, 1314};

struct Page_State {
  Contribution_Page page;  // as filled: the stored values of its reals
};

void show_reflection_rule(int p) {
  const Reflection_Rule r = reflection_rule(p, gui::dialog_get_option(1308), gui::dialog_get_check(1568) != 0);
  gui::dialog_enable(1313, r.factor_enabled);
  if (!r.factor_label.empty()) {
    gui::dialog_put_string(1317, r.factor_label);
    gui::dialog_put_string(1318, r.weight_label);
  }
}

void page_enabled(bool on) {
  for (int id : page_fields) gui::dialog_enable(id, on);
  gui::dialog_enable(1315, on);
  const bool shape_values = peak_shape_values_enabled(on, gui::dialog_get_option(1307));
  gui::dialog_enable(1286, shape_values);
  gui::dialog_enable(1288, shape_values);
}

void fill_page(int p, int k, Page_State& s) {
  gui::dialog_select(215 + k);
  s.page = fill_contribution(p, k);
  Contribution_Page& page = s.page;
  if (!page.contributes) {
    page_enabled(false);
    return;
  }
  gui::dialog_put_check(1300, 1);
  put_choice(1301, page.kind, true);
  put_choice(1307, page.peak_shape, false);
  put_choice(1308, page.reflections, false);
  page_enabled(true);
  gui::dialog_put_check(1568, page.special ? 1 : 0);
  const std::array<float, 4> values{page.brind, page.rmua, page.rmub, page.rmuc};
  const std::array<int, 4> ids{1309, 1313, 1314, 1315};
  for (std::size_t i = 0; i < 4; ++i) gui::dialog_put_real(ids[i], values[i], "(f7.3)");
  for (int id : {1309, 1313, 1314, 1315}) gui::dialog_enable(id, page.special);
  if (page.special) show_reflection_rule(p);
}

void read_page(int p, int k, Page_State& s) {
  gui::dialog_select(215 + k);
  Contribution_Page& page = s.page;
  page.contributes = gui::dialog_get_check(1300) != 0;
  take_choice(1301, page.kind, true);
  take_choice(1307, page.peak_shape, false);
  take_choice(1308, page.reflections, false);
  page.special = gui::dialog_get_check(1568) != 0;
  page.brind = static_cast<float>(gui::dialog_get_real(1309));
  page.rmua = static_cast<float>(gui::dialog_get_real(1313));
  page.rmub = static_cast<float>(gui::dialog_get_real(1314));
  page.rmuc = static_cast<float>(gui::dialog_get_real(1315));
  gui::take_no_value();
  read_back_contribution(p, k, page);
}

}  // namespace

void edit_pattern_contributions(int p) {
  if (p < 1) return;
  // The phase number in three columns.
  char number[16];
  std::snprintf(number, sizeof number, "%3d", p);
  const std::string caption = std::string(dialog_168.caption) + " for Phase " + number;
  gui::dialog_load(gui::DialogDecl{dialog_168.number, caption, dialog_168.controls});
  const int pages = std::min(run_dimensions.npatt, 7);
  for (int k = pages + 1; k <= 7; ++k) gui::dialog_tab_enable(1170, 215 + k, false);
  std::array<Page_State, 7> state{};
  for (int k = 1; k <= pages; ++k) fill_page(p, k, state[static_cast<std::size_t>(k - 1)]);
  int shown = 1;
  run_own_loop(dialog_pattern_contribution, [&](const gui::Message& m) {
    if (m.type == gui::msg_tab_changed && m.value1 == 1170) {
      const int entered = m.value2 - 215;
      if (shown >= 1 && shown <= pages) read_page(p, shown, state[static_cast<std::size_t>(shown - 1)]);
      if (entered >= 1 && entered <= pages) fill_page(p, entered, state[static_cast<std::size_t>(entered - 1)]);
      shown = entered;
      mark_modified();
      return true;
    }
    if (m.type == gui::msg_field_changed && m.dialog >= 216 && m.dialog <= 222) {
      gui::dialog_select(m.dialog);
      if (m.value1 == 1300) page_enabled(gui::dialog_get_check(1300) != 0);
      if (m.value1 == 1307) page_enabled(gui::dialog_get_check(1300) != 0);
      if (m.value1 == 1308) show_reflection_rule(p);
      if (m.value1 == 1568) {
        const bool on = gui::dialog_get_check(1568) != 0;
        if (!on) info_box("Disabling this option could be affect other options. See the manual");
        gui::dialog_select(m.dialog);
        for (int id : {1309, 1314, 1315}) gui::dialog_enable(id, on);
        if (on) show_reflection_rule(p);
        else
          gui::dialog_enable(1313, false);
      }
      return true;
    }
    if (m.type != gui::msg_push_button || m.dialog != dialog_pattern_contribution) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    if (m.value1 != gui::dialog_ok) return true;
    for (int k = 1; k <= pages; ++k) read_page(p, k, state[static_cast<std::size_t>(k - 1)]);
    mark_modified();
    return false;
  });
  gui::dialog_select(dialog_phases);
}

}  // namespace dossel
