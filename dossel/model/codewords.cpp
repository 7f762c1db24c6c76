// Codewords, their states and the name lists of refined quantities.
#include "dossel/model/codewords.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/global_state.h"

namespace dossel {

using namespace tessaro;

// Packs a parameter number and a multiplier into one float, ten times the number plus the
// multiplier's size, under the multiplier's sign: number 12 with -0.5 gives -120.5. Quantities
// with the same number are refined together, so a codeword's state depends on how many carry its
// number. That count comes from a fresh walk over the model, or from a stored one while a
// Codewords_Counted lives. The rest turns ticks into numbered codewords and leads from names to
// codewords and back.
float make_codeword(int n, float m) {
  const float sign = m < 0.0f ? -1.0f : 1.0f;
  return sign * (10.0f * static_cast<float>(n) + std::fabs(m));
}

Split_Codeword split_codeword(float c) {
  const Decoded_Code d = decode_codeword(c);
  return {d.n, d.m};
}

namespace {

// The counted quantities whose codeword carries number p (p >= 1).
int count_carriers(int p) {
  int count = 0;
  for_each_counted_quantity(Counted_Order::counting, [&](const Refinable_Quantity& q) {
    const int n = decode_codeword(*q.code).n;
    if (n != 0 && n == p) ++count;
  });
  return count;
}

}  // namespace

// Gives the carriers besides one, so three carriers return 2. It is -1 for a codeword without a
// number, and also when no counted quantity carries the number.
int count_codeword_uses(float c) {
  const int p = decode_codeword(c).n;
  if (p == 0) return -1;
  return count_carriers(p) - 1;
}

namespace {

template <class Carriers>
std::string state_of(float c, Carriers&& carriers) {
  const float a = std::fabs(c);
  if (a <= 0.001f) return "fixed";
  // A size of 1 is a tick that has no number yet, so it counts as refined before any decoding.
  if (std::fabs(1.0f - a) <= 0.001f) return "refin";
  const int p = decode_codeword(c).n;
  if (p == 0) return "refin";
  // Carriers are asked for last, since the answer may cost a walk over the whole model. Codewords
  // 121 and 120.5 both carry number 12, so both are "refco".
  return carriers(p) >= 2 ? "refco" : "refin";
}

}  // namespace

namespace {
// The counts of the living Codewords_Counted, if any.
std::optional<Codeword_Uses> counted;
}  // namespace

std::string codeword_state(float c) {
  // The stored counts date from when the Codewords_Counted was made; codewords changed since then
  // do not alter them.
  if (counted) return counted->state(c);
  return state_of(c, count_carriers);
}

// Only the outermost instance makes the counts; one created while counts exist does nothing.
Codewords_Counted::Codewords_Counted() : counting_(!counted) {
  if (counting_) counted.emplace();
}

Codewords_Counted::~Codewords_Counted() {
  // A nested instance must leave the counts alone, because the outer one still needs them.
  if (counting_) counted.reset();
}

// One walk gathers the carriers of every number, so later questions need only a lookup.
Codeword_Uses::Codeword_Uses() {
  for_each_counted_quantity(Counted_Order::counting, [&](const Refinable_Quantity& q) {
    const int n = decode_codeword(*q.code).n;
    if (n != 0) ++carriers_[n];
  });
}

int Codeword_Uses::carriers(int n) const {
  const auto it = carriers_.find(n);
  return it == carriers_.end() ? 0 : it->second;
}

std::string Codeword_Uses::state(float c) const {
  return state_of(c, [this](int p) { return carriers(p); });
}

Rgb state_colour(std::string_view state) {
  if (state == "fixed") return {0, 0, 0};
  if (state == "refin") return {0, 0, 255};
  if (state == "refco") return {255, 0, 0};
  // An unknown state gets the default colour instead of an error.
  return {};
}

float refine_box_code(bool ticked, float code) {
  if (!ticked) return 0.0f;
  // A ticked box keeps a codeword it already has, such as 121, so its number and multiplier
  // survive; only a code near zero becomes 1.
  return std::fabs(code) < 0.001f ? 1.0f : code;
}

void number_ticked_codewords() {
  if (run_control.aut || codes_decoded) return;
  auto ticked = [](float c) { return std::fabs(1.0f - std::fabs(c)) <= 0.001f; };
  // The first walk finds the highest number in use, counting Nref_par too, before any is handed
  // out, so that new numbers start from there and do not join an existing parameter.
  int top = std::max(run_control.nref_par, 0);
  bool any = false;
  for_each_refinable(Walk_Order::numbering, [&](const Refinable_Quantity& q) {
    top = std::max(top, decode_codeword(*q.code).n);
    any = any || ticked(*q.code);
  });
  if (!any) return;
  for_each_refinable(Walk_Order::numbering, [&](const Refinable_Quantity& q) {
    // The tick itself serves as the multiplier, so its sign survives: given number 8, a code of -1
    // becomes -81.
    if (ticked(*q.code)) *q.code = make_codeword(next_parameter_number(top), *q.code);
  });
  run_control.nref_par = top;
}

std::string quantity_name(const Refinable_Quantity& q) {
  std::string name = rt::ftext(20);
  switch (q.family) {
    case Refinable_Family::atom: atom_parameter_name(q.atom, q.slot, q.phase, name); break;
    case Refinable_Family::kvector: kvector_parameter_name(q.phase, q.index, q.slot, name); break;
    case Refinable_Family::phase_pattern: phase_parameter_name(q.phase, q.slot, q.pattern, name); break;
    case Refinable_Family::pattern_global: pattern_parameter_name(q.slot, q.pattern, name); break;
    case Refinable_Family::magnetic_domain: magnetic_domain_parameter_name(q.phase, q.slot, q.index, name); break;
  }
  return name;
}

// Returns a pointer into the model, so writing through it changes the codeword. Indices are
// 1-based, and one outside its range gives null instead of reaching past a table.
float* quantity_codeword(const Parameter_Locator& w) {
  const bool pattern_ok = w.pattern >= 1 && w.pattern <= run_patterns();
  const bool phase_ok = w.phase >= 1 && w.phase <= run_phases();
  switch (w.family) {
    case name_family::pattern_global:
      if (pattern_ok && w.slot >= 1 && w.slot <= editor_global_slots)
        return &pattern_parameters.code(w.slot, w.pattern);
      return nullptr;
    case name_family::phase_pattern:
      if (pattern_ok && phase_ok && w.slot >= 1 && w.slot <= limits::mpar)
        return &phase_pattern_parameters.code(w.phase, w.slot, w.pattern);
      return nullptr;
    case name_family::atom:
      if (w.atom >= 1 && w.atom <= limits::nats && w.slot >= 1 && w.slot <= limits::nat_p)
        return &atom_parameters.code(w.atom, w.slot);
      return nullptr;
    case name_family::kvector:
      if (phase_ok && w.vector >= 1 && w.vector <= limits::n_eq && w.slot >= 1 && w.slot <= 3)
        return &propagation_vectors.code(w.slot, w.vector, w.phase);
      return nullptr;
    default: return nullptr;
  }
}

float* named_codeword(std::string_view name) {
  Parameter_Locator where;
  std::int32_t status = 0;
  parse_parameter_name(rt::trim(name), where, status);
  // Null therefore means either a name that does not parse or one whose place is out of range.
  if (status != 0) return nullptr;
  return quantity_codeword(where);
}

std::vector<std::string>* parameter_name_list(std::string_view group) {
  // Only the first two letters count, in either case, so "XL" and "xlabel" both pick the atom
  // list.
  const std::string g = klvr_string_utilities::l_case(group).substr(0, 2);
  if (g == "gl") return &gl_names;
  if (g == "xl") return &xl_names;
  if (g == "pa") return &pa_names;
  if (g == "nv") return &nv_names;
  return nullptr;
}

void build_parameter_name_lists(std::string_view group) {
  std::vector<std::string>* list = parameter_name_list(group);
  if (!list) return;
  Refinable_Family family = Refinable_Family::pattern_global;
  if (list == &xl_names) family = Refinable_Family::atom;
  if (list == &pa_names) family = Refinable_Family::phase_pattern;
  if (list == &nv_names) family = Refinable_Family::kvector;
  list->clear();
  for_each_counted_quantity(Counted_Order::counting, [&](const Refinable_Quantity& q) {
    // Quantities whose codeword decodes to number 0 are left out, so ticks must be numbered before
    // their names can appear.
    if (q.family == family && decode_codeword(*q.code).n != 0) list->push_back(quantity_name(q));
  });
}

void free_parameter_name_lists() {
  for (auto* list : {&gl_names, &xl_names, &pa_names, &nv_names}) {
    list->clear();
    // Clearing alone keeps the capacity; this asks for the memory back as well.
    list->shrink_to_fit();
  }
}

}  // namespace dossel
