// The calculated constant-wavelength profile: on the regular 2theta grid
// of the record, every reflection adds its integrated intensity
// m scale |F|^2 / (2 cos(theta) sin^2(theta)), for X-rays times the
// polarisation (1 + cos^2(2theta)) / 2 of an unpolarised beam, spread by a
// pseudo-Voigt
// whose Gaussian width follows the Caglioti law with a Scherrer size term
// and whose Lorentzian width has a size term and X tan(theta), combined by
// Thompson, Cox and Hastings. Single precision, as the pattern record.
//
// A reflection whose width is not a positive number (U, V and W that make
// the Caglioti sum negative at its angle) or that stands at 2theta = 180
// adds nothing, instead of spreading a NaN or an infinity over the grid.
#include <cmath>

#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "programs/simudif/model/peak_shapes.h"
#include "programs/simudif/model/simudif_state.h"

namespace simudif {

namespace mg = klvr_math_general;
namespace pf = klvr_pattern_files;

void calculate_profile(const Calc_Parameters& p, const Reflist_Type& list, Diffraction_Pattern& pat) {
  pat = Diffraction_Pattern{};
  const auto n = static_cast<int32_t>((p.thmax - p.thmin) / p.step + 1.02f);
  pf::allocate_diffraction_pattern(pat, n);
  const std::string title = rt::adjustl(p.title.view());
  pat.title = std::string(rt::trim(title)) + " " + " => lambda,Ls,Gs: " +
              rt::fmt("(f7.4,2f7.1)", p.lambda, p.lorentzian_size, p.gaussian_size);
  pat.xmin = p.thmin;
  pat.xmax = p.thmax;
  pat.step = p.step;
  for (int32_t i = 1; i <= n; ++i) pat.x(i) = p.thmin + static_cast<float>(i - 1) * p.step;

  const double k = static_cast<double>(p.lambda) * 57.29577951308232;
  const auto kg = static_cast<float>(k / static_cast<double>(p.gaussian_size));
  const auto kl = static_cast<float>(k / static_cast<double>(p.lorentzian_size));
  const rt::View1<const float> x(pat.x.data(), n);
  for (int32_t r = 1; r <= list.n_items; ++r) {
    const auto& ref = list.items(r);
    const float sint = ref.stl * p.lambda;
    const float cost = std::sqrt(std::fabs(1.0f - sint * sint));
    if (!(cost > 0.0f) || !(sint > 0.0f)) continue;
    const float tant = sint / cost;
    const float tth = 2.0f * mg::asind_sp(sint);
    const float hg2 = p.u * tant * tant + p.v * tant + p.w + kg * kg / (cost * cost);
    const float hg = std::sqrt(hg2);
    const float hl = kl / cost + p.x * tant;
    const klvr_peak_shapes::Tch_Width t = klvr_peak_shapes::tch_width(hg, hl);
    if (!(t.h > 0.0f) || !std::isfinite(t.h) || !std::isfinite(t.eta)) continue;
    const auto m = static_cast<int32_t>(std::lround(10.0f * t.eta));
    const float f = m <= 2 ? 25.0f : m <= 5 ? 45.0f : m <= 7 ? 60.0f : 90.0f;
    const int32_t i1 = std::max(mg::locate_r(x, n, tth - f * t.h), 1);
    const int32_t i2 = std::min(mg::locate_r(x, n, tth + f * t.h), n);
    if (i2 < i1) continue;
    float intensity = static_cast<float>(ref.multiplicity) * p.scale * ref.f_calc * ref.f_calc * 0.5f /
                      (cost * sint * sint);
    // X-rays of an unpolarised beam: (1 + cos^2 2theta) / 2, cos 2theta =
    // 1 - 2 sin^2 theta.
    if (p.radiation == 0) {
      const float cos2t = 1.0f - 2.0f * sint * sint;
      intensity *= 0.5f * (1.0f + cos2t * cos2t);
    }
    const float pv[2] = {t.h, t.eta};
    for (int32_t j = i1; j <= i2; ++j) pat.ycalc(j) += intensity * klvr_peak_shapes::peak_pseudo_voigt(pat.x(j) - tth, pv);
  }
}

}  // namespace simudif
