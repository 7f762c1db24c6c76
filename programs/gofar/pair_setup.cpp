/*
 * Prepares the tables per kind of atom pair and the sorted lattice translations for the G(r)
 * calculation. PDF_INI takes scattering powers from GET_B, scales them with site_occupancy,
 * converts summed displacement tensors with tensor_along_pairs and stores the results in the
 * shared state. It needs asym_atoms, npair_types, radiation and b_avg set beforehand, and must run
 * before PDF_CALC, which looks up PAIR_IND. get_translations works from its arguments alone.
 */
#include "programs/gofar/pair_setup.h"

#include <algorithm>
#include <cmath>

#include "library/math/math_general.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"

namespace gofar {

namespace st = klvr_scattering_tables;
namespace mg = klvr_math_general;

float GET_B(int32_t radiation, std::string_view symbol) {
  std::string sym(2, ' ');
  int32_t z = 0;
  st::elem_symbol_from_label(symbol, sym, &z);
  if (radiation == 0) return static_cast<float>(z);
  if (radiation == 1) {
    float b = 0.0f;
    st::elem_scatt_length(sym, b);
    return b;
  }
  say("");
  say(" Don't understand the radiation type");
  rt::stop_program(1);
}

// The scaling by G lets callers project with plain fractional differences. For an orthogonal cell
// with a = 5, F11 = 25 * 0.2 * S11 * 0.2 * 25 = 25 S11; a difference of 0.1 along a then gives
// 0.25 S11 over |d|^2 = 0.25, which is S11 again.
Tensor6 tensor_along_pairs(const Cell_Type& cell, const Tensor6& s) {
  float S[3][3] = {{s[0], s[3], s[4]}, {s[3], s[1], s[5]}, {s[4], s[5], s[2]}};
  float G[3][3], M[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) G[i][j] = cell.GD(i + 1, j + 1);
  // M = N S N, then F = G M G.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) M[i][j] = cell.rlengths(i + 1) * S[i][j] * cell.rlengths(j + 1);
  float T[3][3] = {}, F[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) T[i][j] += G[i][k] * M[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) F[i][j] += T[i][k] * G[k][j];
  return {F[0][0], F[1][1], F[2][2], F[0][1], F[0][2], F[1][2]};
}

float site_occupancy(const klvr_atom_lists::Atom_Site_Type& a) {
  const int32_t G = state().space_group.multiplicity;
  // Without a known multiplicity the share cannot be formed, so the stored occupancy is returned
  // unscaled. Otherwise, with G = 8 and a site multiplicity of 4, a stored 0.5 becomes 0.5 * 2 =
  // 1.
  if (G < 1 || a.site_multiplicity < 1) return a.occupancy;
  return a.occupancy * (float(G) / float(a.site_multiplicity));
}

void PDF_INI(const Cell_Type& cell) {
  Gofar_State& st = state();
  const float t0 = st.debug ? rt::cpu_time() : 0.0f;
  const int32_t nat = st.asym_atoms.n_atoms;
  const int32_t nk = st.npair_types;
  // The pair tables: the index of every pair of atoms, and a label, two
  // scattering lengths, a tensor and an amplitude per kind of pair.
  refuse_unless_memory(
      rt::bytes_for({nat, nat}, sizeof(int32_t)) + rt::bytes_for({nk}, sizeof(std::string) + 20 + 9 * sizeof(float)),
      "the pair tables of " + std::to_string(nat) + " atoms");
  st.LABEL.assign(static_cast<std::size_t>(std::max(nk, 0)), std::string());
  // The zero fill matters: 0 marks a pair that has no number yet, and the loop below tests for it.
  st.PAIR_IND.resize(nat, nat, 0);
  st.B.resize(nk, 2, 0.0f);
  st.U.resize(6, nk, 0.0f);
  st.AMP.resize(nk, 0.0f);
  int32_t k = 0;
  // Three atoms give 1-1, 1-2, 1-3, 2-2, 2-3, 3-3 the numbers 1 to 6. The tables are sized by
  // npair_types, so it must be at least nat * (nat + 1) / 2.
  for (int32_t i = 1; i <= nat; ++i) {
    const auto& ai = st.asym_atoms.atoms(i);
    const float bi = GET_B(st.radiation, ai.element_symbol.view());
    for (int32_t j = 1; j <= nat; ++j) {
      if (st.PAIR_IND(i, j) >= 1) continue;
      const auto& aj = st.asym_atoms.atoms(j);
      ++k;
      st.PAIR_IND(i, j) = k;
      if (j != i) st.PAIR_IND(j, i) = k;
      const float bj = GET_B(st.radiation, aj.element_symbol.view());
      st.LABEL[static_cast<std::size_t>(k - 1)] =
          (std::string(ai.label.trimmed()) + "-" + std::string(aj.label.trimmed())).substr(0, 20);
      st.B(k, 1) = bi;
      st.B(k, 2) = bj;
      // A pair is there as often as both its sites are occupied.
      st.AMP(k) = bi * site_occupancy(ai) * bj * site_occupancy(aj);
      // For atoms that move independently, the mean square displacements add, so one summed tensor
      // describes the pair.
      Tensor6 s{};
      for (int c = 0; c < 6; ++c) s[static_cast<std::size_t>(c)] = ai.aniso[c] + aj.aniso[c];
      const Tensor6 f = tensor_along_pairs(cell, s);
      for (int c = 0; c < 6; ++c) st.U(c + 1, k) = f[static_cast<std::size_t>(c)];
    }
  }
  // Amplitudes become relative to the squared average scattering power, so b_avg must not be 0.
  // Full sites with powers 10 and 20 and an average of 15 give 200 / 225, about 0.89.
  for (int32_t m = 1; m <= nk; ++m) st.AMP(m) = st.AMP(m) / st.b_avg / st.b_avg;
  if (st.debug) {
    report_cpu_time(" => CPU-time used to initialize PDF calculations: ", rt::cpu_time() - t0);
  }
}

void get_translations(const Cell_Type& cell, float rmin, float rmax, int32_t& n, rt::Array2<float>& indices) {
  indices.release();
  // Two positions with coordinates in [-0.5, 0.5) differ by at most the
  // cell's diagonal, which is no longer than a + b + c: the band is widened
  // by that much (and one more angstrom) on both sides.
  const float edges = cell.lengths(1) + cell.lengths(2) + cell.lengths(3);
  // The floor of 0.1 keeps the zero translation out of the scan, even when rmin is small; it gets
  // its own column at the end.
  const float lower = std::max(rmin - 1.0f - edges, 0.1f);
  const float upper = rmax + 1.0f + edges;
  // The box of translations, sized in 64-bit arithmetic before it is
  // scanned: a long edge against short ones asks for a box without bound.
  int64_t nn[3];
  for (int i = 0; i < 3; ++i) {
    const double q = double(upper) / double(cell.lengths(i + 1)) + 1.0;
    // The cap keeps llround within range when an edge is zero or tiny. For a = 4 and upper = 23, q
    // is 6.75 and the index runs from -7 to 7.
    nn[i] = std::isfinite(q) && q < 1.0e9 ? std::llround(q) : int64_t(1000000000);
  }
  const uint64_t bytes = rt::bytes_for({2 * nn[0] + 1, 2 * nn[1] + 1, 2 * nn[2] + 1}, 4 * sizeof(float));
  refuse_unless_memory(bytes,
                       "the translations within " + rt::fmt("(f0.3)", rmax + 1.0f + edges) + " A of the cell " +
                           rt::fmt("(f0.4,2(1x,f0.4))", cell.lengths(1), cell.lengths(2), cell.lengths(3)),
                       "CELL");
  // Must follow the memory check, since with capped counts this product would not fit in 64 bits.
  const int64_t capacity = int64_t(2 * nn[0] + 1) * (2 * nn[1] + 1) * (2 * nn[2] + 1);
  std::vector<float> v;
  std::vector<float> len2;
  v.reserve(static_cast<std::size_t>(capacity) * 3);
  const float lo2 = lower * lower, up2 = upper * upper;
  for (int64_t i = -nn[0]; i <= nn[0]; ++i)
    for (int64_t j = -nn[1]; j <= nn[1]; ++j)
      for (int64_t k = -nn[2]; k <= nn[2]; ++k) {
        const float t[3] = {float(i), float(j), float(k)};
        float x[3] = {0.0f, 0.0f, 0.0f};
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) x[r] += cell.Cr_Orth_cel(r + 1, c + 1) * t[c];
        const float l2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
        if (l2 >= lo2 && l2 <= up2) {
          v.insert(v.end(), t, t + 3);
          len2.push_back(l2);
        }
      }
  const int32_t na = static_cast<int32_t>(len2.size());
  // Keeps at least one element, so the vector is not empty when no translation falls in the band.
  std::vector<int32_t> order(static_cast<std::size_t>(std::max(na, 1)));
  if (na > 0) mg::sort_r(rt::View1<const float>(len2.data(), na), na, rt::View1<int32_t>(order.data(), na));
  // One column more than the scan found: column 1 stays at its zero fill and is the zero
  // translation.
  n = na + 1;
  indices.resize(3, n, 0.0f);
  for (int32_t m = 1; m <= na; ++m) {
    // The sorted order counts from 1 and v holds three floats per translation: an entry of 5 gives
    // o = 4, so elements 12 to 14 are copied.
    const std::size_t o = static_cast<std::size_t>(order[static_cast<std::size_t>(m - 1)] - 1);
    for (int r = 1; r <= 3; ++r) indices(r, m + 1) = v[o * 3 + static_cast<std::size_t>(r - 1)];
  }
}

}  // namespace gofar
