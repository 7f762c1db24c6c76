/*
 * Sums sine terms directly over the measured rows to get G(r), in two variants that share their
 * first and last steps. Both let prepare check the data and collect grids, weights and widths in a
 * Transform_Input, form one sum for each r, and hand the sums to finish, which scales and stores
 * them. The settings and the r grid come from the shared run state, which must be filled before
 * either is called. When prepare refuses the data, finish is not reached.
 */
#include "programs/gofar/data_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/runtime/listio.h"
#include "platform/runtime/system.h"

namespace gofar {

namespace {

// The data of one transform: the grids, the weights Q dQ F and the widths
// of the modification; false (with the message) when the data cannot be
// transformed.
struct Transform_Input {
  // Q and QS have one entry for each data row, R and DELTA one for each r point; DELTA stays empty
  // without the modification.
  std::vector<float> Q, QS, R, DELTA;
  bool modif = false;
};

bool prepare(const rt::Array2<float>& S, Transform_Input& in) {
  Gofar_State& st = state();
  const PDF_Pattern& p = st.pdf;
  const int32_t m = std::max(S.rows(), 0);
  const int32_t n = std::max(p.npts, 0);
  // The step needs a second row and F a second column.
  if (m < 2 || S.cols() < 2) {
    say("");
    say("   Warning: the data to Fourier transform need two rows and two columns at least: Y is left unchanged");
    say("");
    return false;
  }
  // The width is 2 pi divided by the last Q, so a zero there would divide by zero.
  if (st.modif && S(m, 1) == 0.0f) {
    say("");
    say("   Warning: the last Q of the data is 0, the modification has no width: Y is left unchanged");
    say("");
    return false;
  }
  rt::list_write(6, rt::OutList(" => Fourier transforming the data... please be patient!"));
  // Copies no more than the pattern holds; the next line fills up to npts with r = 0, where every
  // sine is 0 and so is G.
  in.R.assign(p.R.data(), p.R.data() + std::min(n, p.R.size()));
  in.R.resize(static_cast<std::size_t>(n), 0.0f);
  const float dq = S(2, 1) - S(1, 1);
  in.Q.resize(static_cast<std::size_t>(m));
  in.QS.resize(static_cast<std::size_t>(m));
  for (int32_t i = 1; i <= m; ++i) {
    in.Q[std::size_t(i - 1)] = S(i, 1);
    // With rows at Q = 0.5 and 0.52 the step is 0.02, and F = 1.5 at Q = 0.5 weighs 0.5 * 0.02 *
    // 1.5 = 0.015.
    in.QS[std::size_t(i - 1)] = (S(i, 1) * dq) * S(i, 2);
  }
  // This changes the shared state, not just this transform. The sums themselves run over all rows
  // whatever qmax is.
  if (st.use_qmax && st.qmax < 0.1f) st.qmax = in.Q.back();
  in.modif = st.modif;
  if (in.modif) {
    const double delta0 = 6.283185307179586 / double(in.Q.back());
    in.DELTA.resize(static_cast<std::size_t>(n));
    for (int32_t j = 0; j < n; ++j) {
      const float dr = in.R[std::size_t(j)] - st.modif3;
      // The factor is -4 ln 2, which makes the square root of modif2 the full width at half
      // height: modif2 = 4 and dr = 1 give exp(-0.693) = 0.5.
      const float e = std::exp(((dr * dr) / st.modif2) * -2.7725887f);
      in.DELTA[std::size_t(j)] = static_cast<float>(double(1.0f - st.modif1 * e) * delta0);
    }
  }
  return true;
}

// G into Y of the pattern, and the time line.
void finish(std::vector<float>& G, float t0) {
  PDF_Pattern& p = state().pdf;
  for (float& g : G) g = static_cast<float>(double(g * 2.0f) / 3.141592653589793);
  // The shorter length rules; entries of Y beyond it keep their values.
  const int32_t ny = std::min(p.Y.size(), static_cast<int32_t>(G.size()));
  for (int32_t k = 1; k <= ny; ++k) p.Y(k) = G[std::size_t(k - 1)];
  report_cpu_time(" => CPU-time used to calculate FT: ", rt::cpu_time() - t0);
}

}  // namespace

float modification_value(float x) {
  // Below 0.5 the difference sin x - x cos x loses its digits in single
  // precision: the series 1 - x^2/10 + x^4/280 - x^6/15120 is exact there
  // to a few units of the last place.
  if (std::fabs(x) < 0.5f) {
    const float x2 = x * x;
    // The nested form needs no division by x, so x = 0 gives exactly 1; x = 0.4 gives about
    // 0.9841.
    return 1.0f - x2 * (0.1f - x2 * (1.0f / 280.0f - x2 * (1.0f / 15120.0f)));
  }
  return (3.0f / (x * x * x)) * (std::sin(x) - x * std::cos(x));
}

rt::Array2<float> OUTER_PRODUCT(rt::View1<const float> U, rt::View1<const float> V) {
  rt::Array2<float> W;
  if (U.size() == 0 || V.size() == 0) return W;
  W.resize(U.size(), V.size(), 0.0f);
  for (int j = 1; j <= V.size(); ++j)
    for (int i = 1; i <= U.size(); ++i) W(i, j) = U(i) * V(j);
  return W;
}

void FT_DATA(const rt::Array2<float>& S) {
  const float t0 = rt::cpu_time();
  Transform_Input in;
  if (!prepare(S, in)) return;
  const int32_t m = static_cast<int32_t>(in.Q.size()), n = static_cast<int32_t>(in.R.size());
  std::vector<float> G(static_cast<std::size_t>(n), 0.0f);
  const rt::View1<const float> Q(in.Q.data(), m);
  // The Q-by-r products a block of r points at a time.
  constexpr int32_t block = 64;
  // Blocks keep the product tables at m by 64 at most, however long the r grid is; 150 points are
  // done as 64, 64 and 22.
  for (int32_t j0 = 0; j0 < n; j0 += block) {
    const int32_t nb = std::min(block, n - j0);
    const rt::Array2<float> QR = OUTER_PRODUCT(Q, rt::View1<const float>(in.R.data() + j0, nb));
    rt::Array2<float> QD;
    if (in.modif) QD = OUTER_PRODUCT(Q, rt::View1<const float>(in.DELTA.data() + j0, nb));
    for (int32_t j = 1; j <= nb; ++j) {
      float g = 0.0f;
      for (int32_t i = 1; i <= m; ++i) {
        // QD has no elements without the modification, so it may be read only behind this test.
        const float l = in.modif ? modification_value(QD(i, j)) : 1.0f;
        g += in.QS[std::size_t(i - 1)] * (std::sin(QR(i, j)) * l);
      }
      // j counts from 1 within the block: j0 = 64 and j = 1 fill G[64].
      G[std::size_t(j0 + j - 1)] = g;
    }
  }
  finish(G, t0);
}

void FT_DATA_MATRIX(const rt::Array2<float>& S_1) {
  const float t0 = rt::cpu_time();
  Transform_Input in;
  if (!prepare(S_1, in)) return;
  const std::size_t m = in.Q.size(), n = in.R.size();
  std::vector<float> G(n, 0.0f);
  // The terms and their order match FT_DATA, so a change to the sum belongs in both.
  for (std::size_t j = 0; j < n; ++j) {
    float g = 0.0f;
    for (std::size_t i = 0; i < m; ++i) {
      const float l = in.modif ? modification_value(in.Q[i] * in.DELTA[j]) : 1.0f;
      g += in.QS[i] * (std::sin(in.Q[i] * in.R[j]) * l);
    }
    G[j] = g;
  }
  finish(G, t0);
}

}  // namespace gofar
