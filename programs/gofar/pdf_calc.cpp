#include "programs/gofar/pdf_calc.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <map>

#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/gofar/pair_setup.h"

namespace gofar {

namespace mg = klvr_math_general;

std::vector<float> GAUSS_VAL(const std::vector<float>& x, float h) {
  std::vector<float> g(x.size());
  const float a = 0.93943727f / h, b = 2.7725887f / (h * h);
  for (std::size_t k = 0; k < x.size(); ++k) g[k] = a * std::exp(-b * x[k] * x[k]);
  return g;
}

void add_pair_gaussians(const std::vector<Kind_Rows>& rows, const rt::Array1<float>& AMP) {
  PDF_Pattern& p = state().pdf;
  add_pair_gaussians(rows, AMP, rt::View1<const float>(p.R.data(), p.npts), p.rstep,
                     rt::View1<float>(p.YCALC.data(), p.npts));
}

void add_pair_gaussians(const std::vector<Kind_Rows>& rows, const rt::Array1<float>& AMP, rt::View1<const float> R,
                        float step, rt::View1<float> Y) {
  const int32_t npts = R.size();
  if (npts < 1) return;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Kind_Rows& k = rows[i];
    for (std::size_t j = 0; j < k.dist.size(); ++j) {
      const float a = float(k.mult[j]) * AMP(static_cast<int>(i) + 1);
      const float d = k.dist[j], h = k.fwhm[j];
      if (h <= 0.0f) {
        // No width: the whole weight, over the step, at the nearest point.
        int32_t g = mg::locate_r(R, npts, d);
        if (g < npts && std::fabs(R(g + 1) - d) < std::fabs(R(g) - d)) ++g;
        Y(g) += a / step;
        continue;
      }
      int32_t i1 = mg::locate_r(R, npts, d - 5.0f * h);
      const int32_t i2 = mg::locate_r(R, npts, d + 5.0f * h);
      if (i1 < 1) i1 = 1;
      const int32_t n = std::min(i2, npts) - i1 + 1;
      std::vector<float> x(static_cast<std::size_t>(std::max(n, 0)));
      for (int32_t m = 0; m < n; ++m) x[static_cast<std::size_t>(m)] = R(i1 + m) - d;
      const std::vector<float> g = GAUSS_VAL(x, h);
      for (int32_t m = 0; m < n; ++m) Y(i1 + m) += g[static_cast<std::size_t>(m)] * a;
    }
  }
}

namespace {

// The termination at qmax convolves G(r) with sin(qmax x) / (pi x), whose
// tails reach far: the pairs are summed up to rmax + flat, and from there
// G(r) is tapered to 0 over a further width, so that no jump rings back
// into the grid. Both widen as qmax falls (the kernel's period 2 pi/qmax).
struct Termination_Reach {
  double flat = 0.0;
  double taper = 0.0;
};

Termination_Reach termination_reach() {
  const Gofar_State& st = state();
  if (!st.use_qmax) return {};
  const double q = st.qmax;
  return {std::max(5.0, 100.0 / q), std::max(2.0, 30.0 / q)};
}

}  // namespace

float pair_reach() {
  const Termination_Reach t = termination_reach();
  return static_cast<float>(double(state().pdf.rmax) + t.flat + t.taper);
}

float pair_floor() { return state().use_qmax ? 0.0f : state().pdf.rmin; }

Pair_Limits pair_limits() {
  const PDF_Pattern& p = state().pdf;
  const float r0 = pair_floor(), r1 = pair_reach() + 1.0f;
  return {std::max((r0 - 1.0f) * (r0 - 1.0f), 0.1f), r1 * r1, 0.5f * p.rstep};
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
  pair_list = PDF_Pairs();
  const float tini = debug_start(" => Calculating G(R) for the first time ... please be patient!");
  const float r1 = pair_reach() + 1.0f;
  int32_t nbox[3];
  for (int i = 0; i < 3; ++i) nbox[i] = static_cast<int32_t>(std::lround(r1 / cell.lengths(i + 1) + 3.0f));
  const Pair_Limits lim = pair_limits();

  const int32_t N = cell_atoms.count();
  const int32_t nk = st.npair_types;
  start_pair_tables(N, nbox, pair_list);
  float atoms = 0.0f;
  for (const Cell_Atom& a : cell_atoms.atoms) atoms += a.occ;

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

  finish_profile(table.rows(), atoms);
  store_kind_rows(table.rows(), pair_list);
  debug_end(" => CPU-time used to calculate PDF: ", tini);
}

namespace {

// G(r) on the grid R: the peaks (already summed into Y) over the number of
// atoms and r, less the density line, damped.
void peaks_to_g(rt::View1<const float> R, rt::View1<float> Y, float atoms) {
  const Gofar_State& st = state();
  const PDF_Pattern& p = st.pdf;
  // At r = 0 no pair contributes: G(0) = 0 (the sum over r would be 0/0);
  // without atoms there is no pair at all.
  for (int32_t g = 1; g <= R.size(); ++g)
    Y(g) = R(g) == 0.0f || !(atoms > 0.0f) ? 0.0f : Y(g) * p.scale_factor / atoms / R(g);
  for (int32_t g = 1; g <= R.size(); ++g)
    Y(g) = static_cast<float>(double(Y(g)) - 12.566370614359172 * double(st.rho0) * double(R(g)));
  if (st.damp > 0.0f)
    for (int32_t g = 1; g <= R.size(); ++g) Y(g) = Y(g) * std::exp(-0.5f * (st.damp * R(g)) * (st.damp * R(g)));
}

// The grid of the termination, of step h up to r_end: its points counted
// before they are made, refused at the PDF_R line that sets the step (with
// a step of 1e-10 their count overflowed the integers).
void refuse_termination_grid(double points, double h, double r_end) {
  const Gofar_State& st = state();
  const auto e = [](double v) { return std::string(rt::trim(rt::adjustl(rt::fmt("(es12.4)", static_cast<float>(v))))); };
  const std::string what = "The grid of the termination at QMAX " + e(st.qmax) + " (of step " + e(h) + " up to r = " +
                           e(r_end) + ") of " + e(points) + " points";
  refuse_unless_memory(points < 4.0e18 ? rt::bytes_for({int64_t(points)}, 2 * sizeof(float)) : UINT64_MAX, what,
                       "PDF_R", st.pdf_r_line);
  if (!(points < 2.0e9))
    refuse_input({"Error: " + what + " (file " + st.input_file +
                  (st.pdf_r_line > 0 ? ", line " + std::to_string(st.pdf_r_line) : std::string()) +
                  ") is more than 2e9 grid points"});
}

// G(r) as the transform of F(Q) over [0, qmax] would give it: G on a grid
// from r = 0, tapered to 0 beyond rmax + flat, is a sine series over
// [0, L] (G odd in r, and odd about L where it is 0); the terms up to qmax
// are summed at the pattern's points. L is chosen so that the series ends
// at qmax exactly: its kernel is then sin(qmax x) / (pi x) near x = 0.
// The density line is smooth and odd, so it passes unchanged; only the
// peaks lose their high Q. Returns false when the grid cannot carry
// qmax (it is beyond the grid's Nyquist limit: nothing to terminate).
bool terminated_profile(const std::vector<Kind_Rows>& rows, float atoms) {
  const Gofar_State& st = state();
  PDF_Pattern& p = state().pdf;
  const double h = std::min(double(p.rstep), 0.005);
  const double q = st.qmax;
  if (!(q < 3.141592653589793 / h)) return false;
  const Termination_Reach t = termination_reach();
  const double r_flat = double(p.rmax) + t.flat, r_end = r_flat + t.taper;
  refuse_termination_grid(std::ceil(r_end / h) + 1.0, h, r_end);
  const int32_t J = static_cast<int32_t>(std::ceil(r_end / h));
  std::vector<float> r(static_cast<std::size_t>(J + 1)), y(static_cast<std::size_t>(J + 1), 0.0f);
  for (int32_t j = 0; j <= J; ++j) r[static_cast<std::size_t>(j)] = static_cast<float>(double(j) * h);
  const rt::View1<const float> Rv(r.data(), J + 1);
  const rt::View1<float> Yv(y.data(), J + 1);
  add_pair_gaussians(rows, st.AMP, Rv, static_cast<float>(h), Yv);
  peaks_to_g(Rv, Yv, atoms);
  for (int32_t j = 0; j <= J; ++j) {
    const double x = double(j) * h;
    if (x <= r_flat) continue;
    const double c = x >= r_end ? 0.0 : std::cos(0.5 * 3.141592653589793 * (x - r_flat) / t.taper);
    y[static_cast<std::size_t>(j)] = static_cast<float>(double(y[static_cast<std::size_t>(j)]) * c * c);
  }
  // Series length: images of the grid's mirror lie beyond 2 (L - r_end).
  const double l_min = r_end + t.flat + t.taper;
  const int32_t nq = static_cast<int32_t>(std::ceil(q * l_min / 3.141592653589793 - 0.5));
  const double L = (double(nq) + 0.5) * 3.141592653589793 / q;
  std::vector<double> b(static_cast<std::size_t>(nq), 0.0);
  for (int32_t n = 1; n <= nq; ++n) {
    // sin(k theta) by turning (cos, sin) through theta: one product a point.
    const double th = double(n) * 3.141592653589793 / L * h;
    const std::complex<double> turn(std::cos(th), std::sin(th));
    std::complex<double> e(1.0, 0.0);
    double sum = 0.0;
    for (int32_t j = 0; j <= J; ++j) {
      sum += double(y[static_cast<std::size_t>(j)]) * e.imag();
      e *= turn;
    }
    b[static_cast<std::size_t>(n - 1)] = 2.0 / L * h * sum;
  }
  std::vector<double> out(static_cast<std::size_t>(p.npts), 0.0);
  for (int32_t n = 1; n <= nq; ++n) {
    const double k = double(n) * 3.141592653589793 / L;
    const std::complex<double> turn(std::cos(k * double(p.rstep)), std::sin(k * double(p.rstep)));
    std::complex<double> e(std::cos(k * double(p.rmin)), std::sin(k * double(p.rmin)));
    const double bn = b[static_cast<std::size_t>(n - 1)];
    for (int32_t g = 0; g < p.npts; ++g) {
      out[static_cast<std::size_t>(g)] += bn * e.imag();
      e *= turn;
    }
  }
  for (int32_t g = 1; g <= p.npts; ++g) p.YCALC(g) = static_cast<float>(out[static_cast<std::size_t>(g - 1)]);
  return true;
}

}  // namespace

void finish_profile(std::vector<Kind_Rows>& rows, float atoms) {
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
  if (st.use_qmax && terminated_profile(rows, atoms)) return;
  add_pair_gaussians(rows, st.AMP);
  peaks_to_g(rt::View1<const float>(p.R.data(), p.npts), rt::View1<float>(p.YCALC.data(), p.npts), atoms);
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
