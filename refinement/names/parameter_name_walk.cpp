// The walk over every refinable quantity that names the parameter numbers
// of a run, and the names step of the run set-up.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "refinement/names/name_composition.h"
#include "refinement/names/parameter_names.h"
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

void walk_phase(Namer& namer, int p, int first_atom) {
  auto& ap = atom_parameters;
  const int nat = std::clamp(phase_control.nat[ix(p)], 0, std::max(0, limits::nats - first_atom + 1));
  for (int a = first_atom; a < first_atom + nat; ++a)
    for (int s = 1; s <= limits::nat_p; ++s)
      namer.offer(integer_number(ap.code(a, s), ap.number(a, s)),
                  [&](std::string& f) { atom_parameter_name(a, s, p, f); });
  auto& kv = propagation_vectors;
  const int nvk = std::clamp(phase_control.nvk[ix(p)], 0, limits::n_eq);
  for (int v = 1; v <= nvk; ++v)
    for (int c = 1; c <= 3; ++c)
      namer.offer(integer_number(kv.code(c, v, p), kv.number(c, v, p)),
                  [&](std::string& f) { kvector_parameter_name(p, v, c, f); });
  const int record = phase_control.magdom_index[ix(p)];
  if (record >= 1 && record <= static_cast<int>(magdom.size())) {
    const Magdom_Type& m = magdom[ix(record)];
    const int nd = std::clamp(m.count, 0, limits::max_domains);
    // The chirality population exists only in a record of two components,
    // as the numbering of the codes has it.
    const int populations = m.two_components ? 2 : 1;
    for (int d = 1; d <= nd; ++d)
      for (int q = 1; q <= populations; ++q)
        namer.offer(real_number(m.code[ix(d)][ix(q)], m.number[ix(d)][ix(q)]),
                    [&](std::string& f) { magnetic_domain_parameter_name(p, q, d, f); });
  }
}

}  // namespace

void name_refined_parameters(int n) {
  if (n < 1) return;
  Namer namer(n);
  const int nph = std::clamp(run_control.nph, 0, limits::npht);
  int first_atom = 1;
  for (int p = 1; p <= nph; ++p) {
    walk_phase(namer, p, first_atom);
    first_atom += std::max(phase_control.nat[ix(p)], 0);
  }
  const int npatt = std::clamp(run_dimensions.npatt, 0, limits::npatt);
  const int globals = std::clamp(name_build.global_slots, 0, limits::ngl);
  auto& pp = phase_pattern_parameters;
  auto& gp = pattern_parameters;
  for (int t = 1; t <= npatt; ++t) {
    for (int p = 1; p <= nph; ++p)
      for (int s = 1; s <= limits::mpar; ++s)
        namer.offer(integer_number(pp.code(p, s, t), pp.number(p, s, t)),
                    [&](std::string& f) { phase_parameter_name(p, s, t, f); });
    for (int s = 1; s <= globals; ++s)
      namer.offer(integer_number(gp.code(s, t), gp.number(s, t)),
                  [&](std::string& f) { pattern_parameter_name(s, t, f); });
  }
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
