#include "programs/gofar/pdf_calc.h"

#include <cmath>
#include <complex>
#include <map>

#include "library/fft/fourier_transforms.h"
#include "library/math/math_general.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/gofar/pair_setup.h"

namespace gofar {

namespace mg = klvr_math_general;
namespace ft = klvr_fourier_transforms;

std::vector<float> GAUSS_VAL(const std::vector<float>& x, float h) {
  std::vector<float> g(x.size());
  const float a = 0.93943727f / h, b = 2.7725887f / (h * h);
  for (std::size_t k = 0; k < x.size(); ++k) g[k] = a * std::exp(-b * x[k] * x[k]);
  return g;
}

void add_pair_gaussians(const std::vector<Kind_Rows>& rows, const rt::Array1<float>& AMP) {
  PDF_Pattern& p = state().pdf;
  const rt::View1<const float> R(p.R.data(), p.npts);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Kind_Rows& k = rows[i];
    for (std::size_t j = 0; j < k.dist.size(); ++j) {
      const float a = float(k.mult[j]) * AMP(static_cast<int>(i) + 1);
      const float d = k.dist[j], h = k.fwhm[j];
      if (h <= 0.0f) {
        // No width: the whole weight, over the step, at the nearest point.
        int32_t g = mg::locate_r(R, p.npts, d);
        if (g < p.npts && std::fabs(p.R(g + 1) - d) < std::fabs(p.R(g) - d)) ++g;
        p.YCALC(g) += a / p.rstep;
        continue;
      }
      int32_t i1 = mg::locate_r(R, p.npts, d - 5.0f * h);
      const int32_t i2 = mg::locate_r(R, p.npts, d + 5.0f * h);
      if (i1 < 1) i1 = 1;
      const int32_t n = std::min(i2, p.npts) - i1 + 1;
      std::vector<float> x(static_cast<std::size_t>(std::max(n, 0)));
      for (int32_t m = 0; m < n; ++m) x[static_cast<std::size_t>(m)] = p.R(i1 + m) - d;
      const std::vector<float> g = GAUSS_VAL(x, h);
      for (int32_t m = 0; m < n; ++m) p.YCALC(i1 + m) += g[static_cast<std::size_t>(m)] * a;
    }
  }
}

Pair_Limits pair_limits() {
  const PDF_Pattern& p = state().pdf;
  const float r1 = p.rmax + 1.0f;
  return {std::max((p.rmin - 1.0f) * (p.rmin - 1.0f), 0.1f), r1 * r1, 0.5f * p.rstep};
}

Distance_Table::Distance_Table(int32_t nkinds, float half)
    : half_(half), rows_(static_cast<std::size_t>(std::max(nkinds, 0))), sorted_(rows_.size()) {}

int32_t Distance_Table::match(int32_t k, float d) const {
  const auto& order = sorted_[idx(k)];
  auto it = order.lower_bound(d - half_);
  if (it != order.begin()) --it;
  for (; it != order.end() && it->first < d + half_; ++it)
    if (std::fabs(it->first - d) < half_) return it->second;
  return 0;
}

void Distance_Table::new_row(int32_t k, float d, int32_t weight, float q) {
  Kind_Rows& kr = rows_[idx(k)];
  kr.dist.push_back(d);
  kr.mult.push_back(weight);
  kr.fwhm.push_back(q);
  sorted_[idx(k)].emplace(d, static_cast<int32_t>(kr.dist.size()));
}

float project_tensor(const float U[6], const float u[3]) {
  return U[0] * u[0] * u[0] + U[1] * u[1] * u[1] + U[2] * u[2] * u[2] +
         2.0f * (U[3] * u[0] * u[1] + U[4] * u[0] * u[2] + U[5] * u[1] * u[2]);
}

float debug_start(std::string_view announcement) {
  const Gofar_State& st = state();
  if (!st.debug) return 0.0f;
  const float tini = rt::cpu_time();
  rt::list_write(6, rt::OutList(announcement));
  if (st.debug_unit == 10) rt::open_unit(10, st.debug_file, {rt::OpenStatus::replace, rt::OpenAction::write});
  return tini;
}

void debug_end(std::string_view text, float tini) {
  const Gofar_State& st = state();
  if (!st.debug) return;
  report_cpu_time(text, rt::cpu_time() - tini);
  if (st.debug_unit == 10) rt::close_unit(10);
}

void start_pair_tables(int32_t natoms, const int32_t h[3], PDF_Pairs& pair_list) {
  Gofar_State& st = state();
  const int32_t nk = st.npair_types;
  st.RECALC.assign(static_cast<std::size_t>(std::max(nk, 0)), 1);
  st.PAIR_IJ.release();
  st.PAIR_IJ.resize(natoms, natoms, 0);
  pair_list.nkind = nk;
  pair_list.PAIRS.resize(nk);
  rt::Array1<float>* box[3] = {&pair_list.NA, &pair_list.NB, &pair_list.NC};
  for (int ax = 0; ax < 3; ++ax) {
    box[ax]->resize(2 * h[ax] + 1);
    for (int m = 1; m <= 2 * h[ax] + 1; ++m) (*box[ax])(m) = float(m - h[ax] - 1);
  }
}

void PDF_CALC(const Cell_Type& cell, const Cell_Atom_List& cell_atoms, int32_t n_indices, const rt::Array2<float>& LTR,
              PDF_Pairs& pair_list) {
  Gofar_State& st = state();
  const PDF_Pattern& p = st.pdf;
  pair_list = PDF_Pairs();
  const float tini = debug_start(" => Calculating G(R) for the first time ... please be patient!");
  const float r1 = p.rmax + 1.0f;
  int32_t nbox[3];
  for (int i = 0; i < 3; ++i) nbox[i] = static_cast<int32_t>(std::lround(r1 / cell.lengths(i + 1) + 3.0f));
  const Pair_Limits lim = pair_limits();

  const int32_t N = cell_atoms.count();
  const int32_t nk = st.npair_types;
  start_pair_tables(N, nbox, pair_list);

  Distance_Table table(nk, lim.half);
  // The tensor of every super-cell atom along pair directions.
  std::vector<Tensor6> F(static_cast<std::size_t>(N));
  for (int32_t i = 0; i < N; ++i)
    F[static_cast<std::size_t>(i)] = tensor_along_pairs(cell, cell_atoms.atoms[static_cast<std::size_t>(i)].uij);
  const Orth_Matrix orth(cell);

  for (int32_t i = 1; i <= N; ++i) {
    const Cell_Atom& ai = cell_atoms.atoms[static_cast<std::size_t>(i - 1)];
    for (int32_t j = i; j <= N; ++j) {
      const Cell_Atom& aj = cell_atoms.atoms[static_cast<std::size_t>(j - 1)];
      const int32_t k = st.PAIR_IND(ai.asym, aj.asym);
      if (st.PAIR_IJ(i, j) == 0) st.PAIR_IJ(i, j) = k;
      if (pair_list.PAIRS(k).kind == 0) pair_list.PAIRS(k).kind = k;
      const int32_t w = j == i ? 1 : 2;
      const float dx[3] = {ai.xyz(1) - aj.xyz(1), ai.xyz(2) - aj.xyz(2), ai.xyz(3) - aj.xyz(3)};
      const Tensor6& Fi = F[static_cast<std::size_t>(i - 1)];
      const Tensor6& Fj = F[static_cast<std::size_t>(j - 1)];
      float U[6];
      for (int q = 0; q < 6; ++q) U[q] = Fi[static_cast<std::size_t>(q)] + Fj[static_cast<std::size_t>(q)];
      for (int32_t t = 1; t <= n_indices; ++t) {
        const float f[3] = {LTR(1, t) + dx[0], LTR(2, t) + dx[1], LTR(3, t) + dx[2]};
        if (st.debug) rt::list_write(st.debug_unit, rt::OutList(LTR(1, t), LTR(2, t), LTR(3, t)));
        table.add_translation(orth, lim, k, f, w, U);
      }
    }
  }

  finish_profile(table.rows(), N);
  store_kind_rows(table.rows(), pair_list);
  debug_end(" => CPU-time used to calculate PDF: ", tini);
}

void finish_profile(std::vector<Kind_Rows>& rows, int32_t natoms) {
  const Gofar_State& st = state();
  PDF_Pattern& p = state().pdf;
  // Widths, with the corrections up to rcut.
  const bool correct = st.broad > 0.0f || st.delta1 > 0.0f || st.delta2 > 0.0f;
  bool negative = false;
  for (Kind_Rows& kr : rows)
    for (std::size_t m = 0; m < kr.dist.size(); ++m) {
      const float r = kr.dist[m];
      float corr = 1.0f;
      if (correct) {
        corr = 1.0f + (st.broad * r) * (st.broad * r) - st.delta1 / r - st.delta2 / (r * r);
        if (corr < 0.0f) {
          negative = true;
          corr = 1.0f;
        }
      }
      if (r > st.rcut) kr.fwhm[m] = 2.35482f * std::sqrt(kr.fwhm[m]);
      else
        kr.fwhm[m] = (st.sratio * 2.35482f) * std::sqrt(corr * kr.fwhm[m]);
    }
  if (negative) {
    say("");
    say("Warning: Some of the broadening/sharpening coefficients give negative sigmas !!!");
    say("         Will leave corresponding sigmas unchanged !!!");
    say("");
  }

  add_pair_gaussians(rows, st.AMP);
  // At r = 0 no pair contributes: G(0) = 0 (the sum over r would be 0/0);
  // without atoms there is no pair at all.
  for (int32_t g = 1; g <= p.npts; ++g)
    p.YCALC(g) = p.R(g) == 0.0f || natoms < 1 ? 0.0f : p.YCALC(g) * p.scale_factor / float(natoms) / p.R(g);
  for (int32_t g = 1; g <= p.npts; ++g)
    p.YCALC(g) = static_cast<float>(double(p.YCALC(g)) - 12.566370614359172 * double(st.rho0) * double(p.R(g)));
  if (st.damp > 0.0f)
    for (int32_t g = 1; g <= p.npts; ++g)
      p.YCALC(g) = p.YCALC(g) * std::exp(-0.5f * (st.damp * p.R(g)) * (st.damp * p.R(g)));
  if (st.use_qmax) {
    const int32_t M = 2 * p.npts - 1;
    rt::Array1<std::complex<float>> fx(M, std::complex<float>(0.0f, 0.0f));
    for (int32_t m = 1; m <= p.npts; ++m) fx(m) = {p.YCALC(m), 0.0f};
    const float w = st.qmax * p.rstep * float(M);
    // In double and bounded before it is an integer (a step of 1e38).
    const double q = std::ceil(double(w) / 6.2831853071795862);
    const int32_t nq = q < double(INT32_MAX) ? static_cast<int32_t>(q) : INT32_MAX;
    rt::Array1<std::complex<float>> tr = ft::fft_mixed_1d(fx.view());
    if (nq <= p.npts)
      for (int32_t m = std::max(nq, 1); m <= std::min(2 * p.npts + 1 - nq, M); ++m) tr(m) = {0.0f, 0.0f};
    rt::Array1<std::complex<float>> back = ft::fft_mixed_1d(tr.view(), std::nullopt, true);
    for (int32_t m = 1; m <= p.npts; ++m) p.YCALC(m) = back(m).real();
  }
}

void store_kind_rows(std::vector<Kind_Rows>& rows, PDF_Pairs& pair_list) {
  const int32_t nk = std::min(static_cast<int32_t>(rows.size()), pair_list.PAIRS.size());
  for (int32_t k = 1; k <= nk; ++k) {
    Kind_Rows& kr = rows[static_cast<std::size_t>(k - 1)];
    const int32_t nd = static_cast<int32_t>(kr.dist.size());
    PDF_Pair_Kind& pk = pair_list.PAIRS(k);
    pk.nd = nd;
    pk.DIST.resize(nd);
    pk.FWHM.resize(nd);
    pk.MULT.resize(nd);
    if (nd == 0) continue;
    std::vector<int32_t> indx(static_cast<std::size_t>(nd));
    mg::sort_r(rt::View1<const float>(kr.dist.data(), nd), nd, rt::View1<int32_t>(indx.data(), nd));
    for (int32_t m = 1; m <= nd; ++m) {
      const std::size_t o = static_cast<std::size_t>(indx[static_cast<std::size_t>(m - 1)] - 1);
      pk.DIST(m) = kr.dist[o];
      pk.FWHM(m) = kr.fwhm[o];
      pk.MULT(m) = kr.mult[o];
    }
  }
}

}  // namespace gofar
