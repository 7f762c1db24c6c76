// The naming of every parameter number of a run, over the walk of the
// refinable quantities in the naming order, and the names step of the run
// set-up.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "refinement/names/name_composition.h"
#include "refinement/names/parameter_names.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/refinement_codes.h"

namespace tessaro {

namespace {

using namespace name_detail;

int number_from_code(float code) { return decode_codeword(code).n; }

class Namer {
 public:
  explicit Namer(int n) : n_(n), marks_(static_cast<std::size_t>(std::max(n, 0)) + 1, false) {}

  // Names parameter number from the family operation f unless it is out
  // of range or already named.
  template <class F>
  void offer(int number, F&& f) {
    if (number < 1 || number > n_ || marks_[static_cast<std::size_t>(number)]) return;
    marks_[static_cast<std::size_t>(number)] = true;
    if (!nampar.allocated() || number < nampar.lbound() || number > nampar.ubound()) return;
    f(field_);
    nampar(number) = rt::FixedText<20>(field_);
  }

 private:
  int n_;
  std::vector<bool> marks_;
  std::string field_ = rt::ftext(20);
};

int integer_number(float code, std::int32_t number) { return codes_decoded ? number : number_from_code(code); }
int real_number(float code, float number) { return codes_decoded ? static_cast<int>(number) : number_from_code(code); }

}  // namespace

// A parameter shared by several quantities is named after the first of them
// with a positive multiplier, the quantity whose value its start and its
// results list (the first of them all when none has one): the walk runs
// twice, the quantities with a positive multiplier first.
void name_refined_parameters(int n) {
  if (n < 1) return;
  Namer namer(n);
  const int globals = std::clamp(name_build.global_slots, 0, limits::ngl);
  for (const bool positive_pass : {true, false})
    for_each_refinable(Walk_Order::naming, [&](const Refinable_Quantity& q) {
      if (positive_pass && !(multiplier_of_code(*q.code) > 0.0f)) return;
      switch (q.family) {
        case Refinable_Family::atom:
          namer.offer(integer_number(*q.code, *q.inumber),
                      [&](std::string& f) { atom_parameter_name(q.atom, q.slot, q.phase, f); });
          break;
        case Refinable_Family::kvector:
          namer.offer(integer_number(*q.code, *q.inumber),
                      [&](std::string& f) { kvector_parameter_name(q.phase, q.index, q.slot, f); });
          break;
        case Refinable_Family::magnetic_domain:
          namer.offer(real_number(*q.code, *q.rnumber),
                      [&](std::string& f) { magnetic_domain_parameter_name(q.phase, q.slot, q.index, f); });
          break;
        case Refinable_Family::phase_pattern:
          namer.offer(integer_number(*q.code, *q.inumber),
                      [&](std::string& f) { phase_parameter_name(q.phase, q.slot, q.pattern, f); });
          break;
        case Refinable_Family::pattern_global:
          // The build may name fewer global slots than the pattern holds.
          if (q.slot > globals) break;
          namer.offer(integer_number(*q.code, *q.inumber),
                      [&](std::string& f) { pattern_parameter_name(q.slot, q.pattern, f); });
          break;
      }
    });
}

void shorten_single_crystal_name(std::string& name) {
  // The phase-1 suffix only: "_ph12" is another phase and keeps its name.
  std::size_t at = std::string::npos;
  for (std::size_t pos = name.find("_ph1"); pos != std::string::npos; pos = name.find("_ph1", pos + 1)) {
    const std::size_t after = pos + 4;
    if (after >= name.size() || name[after] < '0' || name[after] > '9') at = pos;
  }
  if (at != std::string::npos) std::fill(name.begin() + static_cast<std::ptrdiff_t>(at), name.end(), ' ');
  const std::size_t head = std::min<std::size_t>(8, name.size());
  const std::string first = rt::adjustr(std::string_view(name).substr(0, head));
  name.replace(0, head, first);
}

void name_varied_parameters(int n) {
  name_refined_parameters(n);
  if (run_control.cry == 0 || !nampar.allocated()) return;
  const int top = std::min(n, nampar.ubound());
  std::string s;
  for (int k = std::max(1, nampar.lbound()); k <= top; ++k) {
    s = nampar(k).str();
    shorten_single_crystal_name(s);
    nampar(k) = rt::FixedText<20>(s);
  }
}

}  // namespace tessaro
