// A small run for the nuclear, symmetry-mode and modulated kernels: the
// state reset, the reflection and derivative arrays allocated, and helpers
// that put a phase (operators, centring factors), its atoms and the
// scattering species of one pattern into the state blocks, number
// parameters, and compare derivatives with central differences.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/stop.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/structure_factors.h"
#include "tests/support/oracle.h"

namespace kernel_test {

namespace t = tessaro;
namespace cs = klvr_crystallographic_symmetry;

inline constexpr int n_rows = 8;     // reflection rows allocated per pattern
inline constexpr int n_params = 80;  // entries of the derivative rows

struct Atom {
  int species = 1;
  double x = 0, y = 0, z = 0, biso = 0, occ = 1;
  int n_t = 0;
  std::array<double, 6> beta{};
  const char* typ = "    ";
};

class KernelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::throw_on_stop();
    t::init_global_state();
    t::reset_scattering_tables();
    t::asfa.resize(n_rows, t::limits::npatt, 0.0f);
    t::bsfa.resize(n_rows, t::limits::npatt, 0.0f);
    t::fhasen.resize(n_rows, t::limits::npatt, -9.0f);
    t::deriv.resize(n_params, 0.0f);
    t::deriv_double.resize(n_params, 0.0);
    t::phase_atoms_fixed.fill(false);
    for (auto& k : t::k_equiv_minus_k) k.fill(0);
    t::mode_positions_ready.fill(0);
    t::run_control.nref_par = 0;
    t::run_control.cry = 0;
    t::run_control.nli = 0;
    t::pattern_control.fou.fill(0);
    t::pattern_control.nsc.fill(0);
    t::sf::form_factor_hooks<float>() = {};
    t::sf::form_factor_hooks<double>() = {};
  }

  // Operators given as x,y,z texts (the listed set: no centring copies and,
  // for cen = 2, no inverted ones); c_amp = cen x ncent.
  static void set_operators(int phase, const std::vector<std::string>& ops, int cen, int ncent = 1,
                            bool hexagonal = false) {
    for (std::size_t j = 0; j < ops.size(); ++j) {
      cs::Mat3i r;
      cs::Vec3f tr;
      cs::read_xsym(ops[j], 1, r, rt::View1<float>(tr));
      int code = 0;
      cs::searchop(r, hexagonal ? 25 : 1, hexagonal ? 36 : 24, code);
      t::phase_state.rot_code(phase)[j] = code;
      t::phase_state.rot_trans(phase)[j] = {tr(1), tr(2), tr(3)};
    }
    t::phase_control.nsym(phase) = static_cast<int>(ops.size());
    t::phase_control.cen(phase) = cen;
    t::phase_state.sym_factor(phase) = static_cast<float>(cen * ncent);
    t::phase_state.sym_factor_sq(phase) = cen * ncent * cen * ncent;
  }

  // The listed operators of a group from its symbol, as the control-file
  // reader keeps them.
  static void set_group(int phase, const std::string& symbol) {
    cs::Spg_Type g;
    cs::set_spacegroup(symbol, g);
    ASSERT_FALSE(cs::symm_error) << symbol;
    const int cen = std::max(g.centre_code, 1);
    const int ncent = g.centring_count;
    std::vector<std::string> texts;
    std::vector<std::pair<cs::Mat3i, cs::Vec3f>> kept;
    for (int s = 0; s < g.multiplicity; ++s) {
      const auto& op = g.operators[static_cast<std::size_t>(s)];
      int code = 0;
      cs::searchop(op.rotation, g.hexagonal ? 25 : 1, g.hexagonal ? 36 : 24, code);
      if (cen == 2 && code < 0) continue;
      bool copy = false;
      for (const auto& [r, tr] : kept) {
        if (!(r == op.rotation)) continue;
        for (int c = 0; c < ncent && !copy; ++c) {
          float sum = 0;
          for (int i = 1; i <= 3; ++i) {
            float d = tr(i) + g.centring_vectors[static_cast<std::size_t>(c)](i) - op.translation(i);
            sum += std::abs(d - std::round(d));
          }
          copy = sum < 1e-4f;
        }
      }
      if (copy) continue;
      kept.emplace_back(op.rotation, op.translation);
    }
    for (std::size_t j = 0; j < kept.size(); ++j) {
      int code = 0;
      cs::searchop(kept[j].first, g.hexagonal ? 25 : 1, g.hexagonal ? 36 : 24, code);
      t::phase_state.rot_code(phase)[j] = code;
      t::phase_state.rot_trans(phase)[j] = {kept[j].second(1), kept[j].second(2), kept[j].second(3)};
    }
    t::phase_control.nsym(phase) = static_cast<int>(kept.size());
    t::phase_control.cen(phase) = cen;
    t::phase_state.sym_factor(phase) = static_cast<float>(cen * ncent);
    t::phase_state.sym_factor_sq(phase) = cen * ncent * cen * ncent;
  }

  // Species s of pattern p: a1 b1 .. a4 b4 c (nine values), Z, f', f''.
  static void set_species(int s, const std::vector<double>& coef, double z = 0, double fp = 0, double fpp = 0,
                          int p = 1) {
    auto& rec = t::scattering_tables.record(s, p);
    rec.species_coefficients.fill(0.0f);
    for (std::size_t j = 0; j < coef.size() && j < 9; ++j) rec.species_coefficients[j] = static_cast<float>(coef[j]);
    rec.species_coefficients[10] = static_cast<float>(z);
    rec.dfp = static_cast<float>(fp);
    rec.dfpp = static_cast<float>(fpp);
  }
  // A neutron species: scattering length b (1e-12 cm).
  static void set_length(int s, double b, int p = 1) { set_species(s, {}, 0, b, 0, p); }

  static void set_atom(int a, const Atom& at, int p = 1) {
    auto& ap = t::atom_parameters;
    ap.value(a, 1) = static_cast<float>(at.x);
    ap.value(a, 2) = static_cast<float>(at.y);
    ap.value(a, 3) = static_cast<float>(at.z);
    ap.value(a, 4) = static_cast<float>(at.biso);
    ap.value(a, 5) = static_cast<float>(at.occ);
    for (int q = 0; q < 6; ++q) ap.value(a, 13 + q) = static_cast<float>(at.beta[static_cast<std::size_t>(q)]);
    t::atom_texts.n_t[static_cast<std::size_t>(a - 1)] = at.n_t;
    t::atom_texts.typ[static_cast<std::size_t>(a - 1)] = rt::FixedText<4>(at.typ);
    t::scattering_tables.nuclear(a, p) = at.species;
  }

  // Refines slot q of atom a as parameter k with multiplier m.
  static void refine(int a, int q, int k, float m = 1.0f) {
    t::atom_parameters.number(a, q) = k;
    t::atom_parameters.code(a, q) = m;
    t::run_control.nref_par = std::max(t::run_control.nref_par, k);
  }

  static void clear_rows() {
    t::deriv.fill(0.0f);
    t::deriv_double.fill(0.0);
  }
};

// Central difference of f with respect to the float value v, with one
// Richardson step. The step is taken as a power of two, so that v +- step
// are held exactly and the two points lie symmetrically about v.
inline double central_difference(float& v, double h, const std::function<double()>& f) {
  const float v0 = v;
  h = std::exp2(std::round(std::log2(h)));
  const auto one = [&](double step) {
    v = static_cast<float>(v0 + step);
    const double up = v;
    const double fu = f();
    v = static_cast<float>(v0 - step);
    const double dn = v;
    const double fd = f();
    v = v0;
    return (fu - fd) / (up - dn);
  };
  const double d1 = one(h), d2 = one(h / 2);
  return (4 * d2 - d1) / 3;
}

// Lines "<tag> ..." of an oracle's output, split into words.
inline std::vector<std::vector<std::string>> oracle_rows(const std::string& out, const std::string& tag) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::vector<std::string> words;
    std::string s;
    while (w >> s) words.push_back(s);
    if (!words.empty() && words[0] == tag) rows.push_back(words);
  }
  return rows;
}

}  // namespace kernel_test
