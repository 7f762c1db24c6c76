// The Phases dialog and the pattern contributions of a phase, on the model
// side: the walk and the count changes, the calculation kind, the
// weight-percentage coefficient and the seven contribution pages.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dossel/model/job_dialogs.h"
#include "dossel/model/job_tables.h"
#include "platform/gui/fields.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/count_changes/count_changes.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace dossel {

using namespace tessaro;

std::string add_phase(int& c) {
  if (run_control.nph >= limits::npht) {
    c = limits::npht;
    return std::string(too_many_phases);
  }
  run_control.nph += 1;
  c = run_control.nph;
  return {};
}

std::string delete_phase_at(int& c) {
  const int n = run_control.nph;
  if (n <= 0 || c < 1 || c > n) return {};
  if (c == n) {
    run_control.nph = n - 1;  // the phase's values stay in its slot
    c = n - 1;
    return {};
  }
  if (!delete_phase(c)) return "Phase " + std::to_string(c) + " could not be removed";
  run_control.nph = n - 1;
  return {};
}

bool atz_given(float atz) { return std::fabs(atz) > 0.001f; }

namespace {

const std::string zero_coefficient = real_text(0.0f, 8, 2);

void first_contribution_rule() {
  if (run_control.nph == 1 && run_dimensions.npatt == 1) phase_control.ph_contr(1)(1) = 1;
}

}  // namespace

Phase_Walk phase_walk(int c) {
  Phase_Walk w;
  const int n = run_control.nph;
  w.count = n;
  w.back = c > 1;
  w.forward = c >= 1 && c < n;
  w.remove = c >= 1;
  w.phase_fields = n > 0;
  w.contributions = n > 0 && run_dimensions.npatt > 0;
  return w;
}

std::string atz_shown(int c, bool by_user) {
  return std::string(rt::adjustl(by_user && c > 0 ? real_text(phase_state.atz(c), 8, 2) : real_text(0, 8, 2)));
}

std::string atz_typed(int c, const std::string& text) {
  const std::string stored = real_text(phase_state.atz(c > 0 ? c : 1), 8, 2);
  return text == rt::adjustl(stored) ? stored : text;
}

int contribution_page_count() { return std::min(run_dimensions.npatt, 7); }

Phase_Information show_phase(int c, bool atz_by_user) {
  Phase_Information p;
  p.phase = c;
  p.atz_by_user = atz_by_user;
  p.atz_text = zero_coefficient;
  if (c < 1) return p;
  p.name = std::string(phase_texts.name(c).trimmed());
  // A kind the list does not hold is kept (position 0: the list keeps its
  // selection).
  p.kind = show_choice(calculation_kinds, phase_control.jbt(c));
  if (atz_by_user) p.atz_text = real_text(phase_state.atz(c), 8, 2);
  return p;
}

Phase_Information open_phases() {
  first_contribution_rule();
  if (run_control.nph <= 0) return show_phase(0, true);
  return show_phase(1, atz_given(phase_state.atz(1)));
}

std::string phase_refusal(const Phase_Information& p) {
  if (p.phase < 1) return {};
  // The kind chosen must take the symmetry the phase has (Symmetry changes it).
  if (p.phase <= run_control.nph)
    if (std::string why = symmetry_form_refusal(chosen_code(calculation_kinds, p.kind), phase_control.isy(p.phase));
        !why.empty())
      return why + " (Symmetry)";
  if (!p.atz_by_user) return {};
  return real_field_refusal("ATZ", gui::real_of_text(p.atz_text), p.atz_text, Real_Range{0.0, 1.0e16});
}

void store_phase(const Phase_Information& p) {
  const int c = p.phase;
  if (c >= 1 && c <= run_control.nph) {
    phase_texts.name(c) = p.name;
    phase_control.jbt(c) = chosen_code(calculation_kinds, p.kind);
    if (!p.atz_by_user) {
      phase_state.atz(c) = 0.0f;
    } else if (p.atz_text != real_text(phase_state.atz(c), 8, 2)) {
      // Only a changed field is read: the shown text holds two decimals.
      if (const auto v = typed_real(p.atz_text)) phase_state.atz(c) = *v;
    }
  }
  first_contribution_rule();
}

Reflection_Rule reflection_rule(int p, int reflection_position, bool special) {
  Reflection_Rule r;
  const bool integrated = reflection_position == 6;
  r.factor_enabled = integrated && special;
  if (integrated) {
    r.factor_label = "Factor for excluding reflections [ < Factor * Sigma(I)]: ";
    r.weight_label = "Weights are divide by reduced Chi**2 of precedent cycle: ";
  } else if (phase_control.jvi(p) == 11 && std::abs(phase_control.jbt(p)) == 2) {
    r.factor_label = " Reflections on same cluster: Condition I";
    r.weight_label = " Reflections on same cluster: Condition II";
  }
  return r;
}

bool peak_shape_values_enabled(bool page_on, int peak_shape_position) { return page_on && peak_shape_position == 5; }

Contribution_Page fill_contribution(int p, int k) {
  Contribution_Page page;
  page.contributes = phase_control.ph_contr(p)(k) != 0;
  // The run takes the phase's kind from its pattern's Job: that kind is
  // shown, and the file's Jtyp kept until the user picks one.
  page.kind = show_choice(phase_pattern_kinds, pattern_control.job(k));
  // A phase's Npr 0 is its pattern's shape: that shape is shown.
  page.peak_shape = show_choice(phase_peak_shapes, phase_npr(p, k), 1);
  page.reflections = show_choice(reflection_lists, phase_control.irf(p)(k), 1);
  page.special = phase_control.more(p) != 0;
  page.brind = phase_state.brind(p)(k);
  page.rmua = phase_state.rmua(p)(k);
  page.rmub = phase_state.rmub(p)(k);
  page.rmuc = phase_state.rmuc(p)(k);
  return page;
}

std::string contribution_refusal(int k, const Contribution_Page& page) {
  if (!page.contributes || chosen_code(phase_peak_shapes, page.peak_shape) != 0 || pattern_control.npr(k) == 0)
    return {};
  return "Peak shape: a phase cannot take Gaussian in a pattern of another shape (its Npr 0 is the pattern's "
         "shape); choose Gaussian for the pattern itself";
}

void read_back_contribution(int p, int k, const Contribution_Page& page) {
  phase_control.ph_contr(p)(k) = page.contributes ? 1 : 0;
  if (!page.contributes) return;
  if (page.kind.changed) phase_control.job_phase(p)(k) = chosen_code(phase_pattern_kinds, page.kind);
  const int shape = chosen_code(phase_peak_shapes, page.peak_shape);
  if (!(phase_state.npr(p)(k) == 0 && shape == pattern_control.npr(k))) phase_state.npr(p)(k) = shape;
  phase_control.irf(p)(k) = chosen_code(reflection_lists, page.reflections);
  phase_control.more(p) = page.special ? 1 : 0;
  if (!page.special) return;
  phase_state.brind(p)(k) = page.brind;
  if (std::abs(phase_control.irf(p)(k)) == 4) phase_state.rmua(p)(k) = page.rmua;
  phase_state.rmub(p)(k) = page.rmub;
  phase_state.rmuc(p)(k) = page.rmuc;
}

}  // namespace dossel
