// The Phases dialog and the pattern contributions of a phase on the screen.
#include <cmath>
#include <cstdio>

#include "dossel/screens/editor.h"
#include "dossel/screens/job_screens.h"
#include "dossel/screens/real_fields.h"
#include "dossel/screens/resources.h"
#include "platform/gui/fields.h"
#include "platform/runtime/ftext.h"
#include "refinement/count_changes/count_changes.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

// ---- dialog 101 on the screen

namespace dossel {

using namespace tessaro;

namespace {

// Sets the buttons from phase_walk, without touching the fields. Phase 0 stands for no phase,
// which is how the dialog looks after the last one is removed.
void phase_walk_buttons(int c) {
  const Phase_Walk w = phase_walk(c);
  for (int id : {dialog101::first, dialog101::previous}) gui::dialog_enable(id, w.back);
  for (int id : {dialog101::next, dialog101::last}) gui::dialog_enable(id, w.forward);
  gui::dialog_enable(dialog101::remove, w.remove);
  for (int id : {dialog101::symmetry, dialog101::name, dialog101::calculation}) gui::dialog_enable(id, w.phase_fields);
  gui::dialog_enable(dialog101::contributions, w.contributions);
}

void put_phase(Phase_Information& p) {
  gui::dialog_put_string(dialog101::name, p.name);
  put_choice(dialog101::calculation, p.kind, false);
  // Button 1 is automatic and button 2 is by the user; the code that reads this radio compares
  // with 2 throughout.
  gui::dialog_put_radio(dialog101::atz_automatic, p.atz_by_user ? 2 : 1);
  // Leading blanks of the stored text are moved away so that the number starts at the left edge of
  // the field.
  gui::dialog_put_string(dialog101::atz, rt::adjustl(p.atz_text));
  gui::dialog_enable(dialog101::atz, p.atz_by_user);
}

}  // namespace

// Runs the Phases dialog around shown, a local copy of the phase on show whose phase member is the
// current number. Walking, adding and removing replace shown from the model through the show
// lambda. OK reads the fields into it, has it checked by phase_refusal and only then stores it.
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
    // The automatic or by-user choice is read from the screen and handed on, so it carries over
    // from one phase to the next.
    shown = show_phase(c, gui::dialog_get_radio(dialog101::atz_automatic) == 2);
    put_phase(shown);
    caption(c);
    phase_walk_buttons(c);
  };
  run_own_loop(dialog_phases, [&](const gui::Message& m) {
    if (m.dialog != dialog_phases) return true;
    int c = shown.phase;
    // A click on either radio button arrives here, since the message may carry the id of either
    // one.
    if (m.type == gui::msg_field_changed &&
        (m.value1 == dialog101::atz_automatic || m.value1 == dialog101::atz_by_user)) {
      const bool user = gui::dialog_get_radio(dialog101::atz_automatic) == 2;
      gui::dialog_enable(dialog101::atz, user);
      gui::dialog_put_string(dialog101::atz, atz_shown(c, user));
      shown.atz_by_user = user;
      // Read back from the field after atz_shown has filled it, so shown holds exactly what the
      // user sees.
      shown.atz_text = gui::dialog_get_string(dialog101::atz);
      return true;
    }
    if (m.type != gui::msg_push_button) return true;
    // Counted for each button press, because adding and removing phases changes it.
    const int n = phase_walk(c).count;
    switch (m.value1) {
      case dialog101::first: show(1); break;
      case dialog101::previous: show(std::max(c - 1, 1)); break;
      // Held at the last phase: with n = 3, phase 2 goes to 3 and phase 3 stays there.
      case dialog101::next: show(std::min(c + 1, n)); break;
      case dialog101::last: show(n); break;
      case dialog101::add: {
        const std::string refused = add_phase(c);
        if (!refused.empty()) error_box(refused);
        gui::dialog_select(dialog_phases);
        // Shows phase c after a refusal as well, so the fields agree with the model again in both
        // cases.
        show(c);
        mark_modified();
        break;
      }
      case dialog101::remove: {
        const std::string refused = delete_phase_at(c);
        if (!refused.empty()) error_box(refused);
        gui::dialog_select(dialog_phases);
        // When no phase is left c is 0 and there is nothing to fill in, so just the number and the
        // buttons are reset.
        if (c > 0) show(c);
        else {
          shown.phase = 0;
          phase_walk_buttons(0);
        }
        mark_modified();
        break;
      }
      case dialog101::contributions:
        edit_pattern_contributions(c);
        gui::dialog_select(dialog_phases);
        break;
      case dialog101::symmetry:
        if (c > 0) {
          // A copy, so the calculation chosen on the screen reaches the symmetry dialog without
          // changing shown.kind before OK.
          Choice kind = shown.kind;
          take_choice(dialog101::calculation, kind, false);
          edit_phase_symmetry(c, chosen_code(calculation_kinds, kind));
          gui::dialog_select(dialog_phases);
        }
        break;
      case gui::dialog_ok: {
        shown.name = gui::dialog_get_string(dialog101::name);
        take_choice(dialog101::calculation, shown.kind, false);
        shown.atz_by_user = gui::dialog_get_radio(dialog101::atz_automatic) == 2;
        shown.atz_text = atz_typed(c, gui::dialog_get_string(dialog101::atz));
        // The whole phase is checked before anything is stored; a refusal shows the reason and
        // returns true, which keeps the dialog open.
        if (const std::string refused = phase_refusal(shown); !refused.empty()) {
          error_box(refused);
          gui::dialog_select(dialog_phases);
          return true;
        }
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

// The fields that open and close with the contribution. The contributes box is left out on purpose
// of use: once locked, it could not be ticked to open the page again.
constexpr std::array<int, 11> page_fields{dialog168::kind,       dialog168::kind_2,      dialog168::kind_3,
                                          dialog168::kind_4,     dialog168::kind_5,      dialog168::kind_6,
                                          dialog168::peak_shape, dialog168::reflections, dialog168::brindley,
                                          dialog168::rmua,       dialog168::rmub};

// One per page, kept while the dialog is open. read_page starts from it and replaces it when the
// page has passed all checks.
struct Page_State {
  Contribution_Page page;  // as filled: the stored values of its reals
};

// Reads the reflection option and the special box from the selected page, so that page must be
// selected and both fields already set.
void show_reflection_rule(int p) {
  const Reflection_Rule r = reflection_rule(p, gui::dialog_get_option(dialog168::reflections),
                                            gui::dialog_get_check(dialog168::special) != 0);
  gui::dialog_enable(dialog168::rmua, r.factor_enabled);
  // An empty factor label means the rule has no wording of its own, and both labels stay as they
  // are.
  if (!r.factor_label.empty()) {
    gui::dialog_put_string(dialog168::factor_label, r.factor_label);
    gui::dialog_put_string(dialog168::weight_label, r.weight_label);
  }
}

void page_enabled(bool on) {
  for (int id : page_fields) gui::dialog_enable(id, on);
  gui::dialog_enable(dialog168::rmuc, on);
  // Depends on the peak shape shown on the page, so the shape must be put there before this is
  // called. With on false, the option is still passed and the rule decides from both.
  const bool shape_values = peak_shape_values_enabled(on, gui::dialog_get_option(dialog168::peak_shape));
  gui::dialog_enable(dialog168::shape_file, shape_values);
  gui::dialog_enable(dialog168::global_shape_file, shape_values);
}

// Loads page k from the model into both the screen and s. It runs for all pages at opening and
// again when a tab is entered, so the page shows what the model holds at that moment.
void fill_page(int p, int k, Page_State& s) {
  gui::dialog_select(dialog168::page(k));
  s.page = fill_contribution(p, k);
  Contribution_Page& page = s.page;
  // A phase that does not contribute to this pattern gets a locked page; s.page is already set, so
  // reading the page back later has a proper starting point.
  if (!page.contributes) {
    page_enabled(false);
    return;
  }
  gui::dialog_put_check(dialog168::contributes, 1);
  put_choice(dialog168::kind, page.kind, true);
  put_choice(dialog168::peak_shape, page.peak_shape, false);
  put_choice(dialog168::reflections, page.reflections, false);
  // Comes after the choices, since it reads the peak shape from the screen, and before the special
  // fields, since it opens them all.
  page_enabled(true);
  gui::dialog_put_check(dialog168::special, page.special ? 1 : 0);
  const std::array<float, 4> values{page.brind, page.rmua, page.rmub, page.rmuc};
  const std::array<int, 4> ids{dialog168::brindley, dialog168::rmua, dialog168::rmub, dialog168::rmuc};
  for (std::size_t i = 0; i < 4; ++i) gui::dialog_put_real(ids[i], values[i], "(f7.3)");
  // page_enabled has just opened these four, so they are locked again here unless the special
  // option is on.
  for (int id : {dialog168::brindley, dialog168::rmua, dialog168::rmub, dialog168::rmuc})
    gui::dialog_enable(id, page.special);
  // Last of all, because the rule may lock rmua again after the loop has opened it.
  if (page.special) show_reflection_rule(p);
}

// Page k read back into the model; false (a field named in a box, the
// page not taken) when one of its reals is refused.
bool read_page(int p, int k, Page_State& s) {
  gui::dialog_select(dialog168::page(k));
  // Work goes on in a copy, so a refusal halfway leaves both s and the model as they were. Members
  // without a field on the page keep their filled values.
  Contribution_Page page = s.page;
  page.contributes = gui::dialog_get_check(dialog168::contributes) != 0;
  take_choice(dialog168::kind, page.kind, true);
  take_choice(dialog168::peak_shape, page.peak_shape, false);
  take_choice(dialog168::reflections, page.reflections, false);
  page.special = gui::dialog_get_check(dialog168::special) != 0;
  if (!get_real_fields({{dialog168::brindley, "Brindley coefficient", &page.brind},
                        {dialog168::rmua, label_name(dialog168::weight_label_text), &page.rmua},
                        {dialog168::rmub, label_name(dialog168::factor_label), &page.rmub},
                        {dialog168::rmuc, label_name(dialog168::weight_label), &page.rmuc}}))
    return false;
  // Checks the values together after each has been read as a number, so its message concerns the
  // page as a whole.
  if (const std::string refused = contribution_refusal(k, page); !refused.empty()) {
    error_box(refused);
    return false;
  }
  s.page = page;
  read_back_contribution(p, k, page);
  return true;
}

}  // namespace

// Shows one tab page for each pattern phase p can contribute to. Leaving a tab reads its page into
// the model and entering one fills it from there; OK reads every page once more. The number of the
// page on show is kept in shown, because a tab message names the page entered and not the one
// left.
void edit_pattern_contributions(int p) {
  if (p < 1) return;
  // The phase number in three columns.
  char number[16];
  // Phase 2 gives "  2". Sixteen characters hold any 32-bit int with its sign and the closing
  // zero.
  std::snprintf(number, sizeof number, "%3d", p);
  const std::string caption = std::string(dialog_168.caption) + " for Phase " + number;
  // Same number and controls as the resource; only the caption is replaced.
  gui::dialog_load(gui::DialogDecl{dialog_168.number, caption, dialog_168.controls});
  const int pages = contribution_page_count();
  // The dialog has seven tabs: with three pages, tabs 4 to 7 are locked. The state array has seven
  // places too, so the page count must not go beyond that.
  for (int k = pages + 1; k <= 7; ++k) gui::dialog_tab_enable(dialog168::tabs, dialog168::page(k), false);
  std::array<Page_State, 7> state{};
  for (int k = 1; k <= pages; ++k) fill_page(p, k, state[static_cast<std::size_t>(k - 1)]);
  int shown = 1;
  run_own_loop(dialog_pattern_contribution, [&](const gui::Message& m) {
    if (m.type == gui::msg_tab_changed && m.value1 == dialog168::tabs) {
      // Counted from page(0), so the result is a page number starting at 1, like k and shown.
      const int entered = m.value2 - dialog168::page(0);
      // A page with a refused real stays on show.
      if (shown >= 1 && shown <= pages && !read_page(p, shown, state[static_cast<std::size_t>(shown - 1)])) {
        gui::dialog_select(dialog_pattern_contribution);
        // The tab control has already moved on, so it is set back to the refused page. shown is
        // not changed and still names that page.
        gui::dialog_put_tab(dialog168::tabs, dialog168::page(shown));
        return true;
      }
      // Filled after the page being left has been read back, so it already reflects what that page
      // wrote to the model.
      if (entered >= 1 && entered <= pages) fill_page(p, entered, state[static_cast<std::size_t>(entered - 1)]);
      shown = entered;
      mark_modified();
      return true;
    }
    if (m.type == gui::msg_field_changed && m.dialog >= dialog168::page(1) && m.dialog <= dialog168::page(7)) {
      gui::dialog_select(m.dialog);
      if (m.value1 == dialog168::contributes) page_enabled(gui::dialog_get_check(dialog168::contributes) != 0);
      // A new peak shape can open or lock the shape file buttons; page_enabled works that out
      // again along with the rest of the page.
      if (m.value1 == dialog168::peak_shape) page_enabled(gui::dialog_get_check(dialog168::contributes) != 0);
      if (m.value1 == dialog168::reflections) show_reflection_rule(p);
      if (m.value1 == dialog168::special) {
        const bool on = gui::dialog_get_check(dialog168::special) != 0;
        if (!on) info_box("Disabling this option could be affect other options. See the manual");
        // The message box came in between, so the page is selected again before its fields are
        // switched.
        gui::dialog_select(m.dialog);
        // rmua is missing here because the reflection rule decides on it when the option is on;
        // when it is off, the else branch locks it.
        for (int id : {dialog168::brindley, dialog168::rmub, dialog168::rmuc}) gui::dialog_enable(id, on);
        if (on) show_reflection_rule(p);
        else
          gui::dialog_enable(dialog168::rmua, false);
      }
      return true;
    }
    if (m.type != gui::msg_push_button || m.dialog != dialog_pattern_contribution) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    if (m.value1 != gui::dialog_ok) return true;
    // Covers pages the user never opened as well; they were filled at the start, so there is
    // something to read back from each.
    for (int k = 1; k <= pages; ++k)
      if (!read_page(p, k, state[static_cast<std::size_t>(k - 1)])) {
        gui::dialog_select(dialog_pattern_contribution);
        gui::dialog_put_tab(dialog168::tabs, dialog168::page(k));
        // The refused page is now on show, so the next tab change must read this one back.
        shown = k;
        return true;
      }
    mark_modified();
    return false;
  });
  gui::dialog_select(dialog_phases);
}

}  // namespace dossel
