// Output-side services of the magnetic and modulated phases: the listing of
// the Fourier components of spherical moments, the multipliers of the
// commensurate cell and the displacement of a modulated atom.
#include <array>
#include <cmath>
#include <cstdint>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/modulation_symmetry.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {
namespace {

// Denominators found for each phase, vector and component (kept between
// calls).
Per_Phase<std::array<std::array<std::int32_t, 3>, limits::n_eq>> denominators = [] {
  Per_Phase<std::array<std::array<std::int32_t, 3>, limits::n_eq>> d{};
  for (auto& ph : d)
    for (auto& v : ph) v = {1, 1, 1};
  return d;
}();

// The first denominator l (numerator 1..500 outer, l 2..1000 inner) with
// |m/l - kappa| < 0.001; 0 when none.
std::int32_t scan_denominator(float kappa) {
  for (int m = 1; m <= 500; ++m)
    for (int l = 2; l <= 1000; ++l)
      if (std::abs(static_cast<float>(m) / static_cast<float>(l) - kappa) < 0.001f) return l;
  return 0;
}

}  // namespace

void write_magnetic_fourier_components(int p, int phase, int offset) {
  rt::write_record(7, " ");
  rt::write_record(7, " => Crystallographic components of Fourier Coefficients of Magnetic Moments");
  rt::write_record(7, " ");
  rt::write_record(7, "    Atom        Rx        Ry        Rz        Ix        Iy        Iz    Phase(mod 2pi)");
  rt::write_record(7, " ");
  const auto& cell = sf::mag::phase_pattern_state_cell(phase, p);
  const rt::Mat3<float>& e = phase_cells(phase).Orth_Cr_cel;
  const float deg = sf::Real_Constants<float>::degree;
  for (int j = 1; j <= phase_control.nat(phase); ++j) {
    const int a = offset + j;
    float comp[6];
    for (int part = 0; part < 2; ++part) {
      const int q = 6 + 3 * part;
      const float mod = atom_parameters.value(a, q);
      const float ph = atom_parameters.value(a, q + 1) * deg, th = atom_parameters.value(a, q + 2) * deg;
      const float v[3] = {mod * std::sin(th) * std::cos(ph), mod * std::sin(th) * std::sin(ph), mod * std::cos(th)};
      for (int m = 1; m <= 3; ++m)
        comp[3 * part + m - 1] =
            cell[static_cast<std::size_t>(m - 1)] * (e(m, 1) * v[0] + e(m, 2) * v[1] + e(m, 3) * v[2]);
    }
    rt::write_record(
        7, rt::format_text("(5x,a6,7f10.4)",
                           rt::OutList(atom_texts.label[static_cast<std::size_t>(a - 1)].view(), comp[0], comp[1],
                                       comp[2], comp[3], comp[4], comp[5], atom_parameters.value(a, 12))));
  }
}

void commensurate_cell_multipliers(int phase, int n, rt::Vec3<std::int32_t>& mult) {
  mult = rt::Vec3<std::int32_t>(1, 1, 1);
  if (n > limits::n_eq) n = limits::n_eq;
  for (int v = 1; v <= n; ++v) {
    auto& den = denominators(phase)[static_cast<std::size_t>(v - 1)];
    for (int c = 1; c <= 3; ++c) {
      const float kappa = propagation_vectors.value(c, v, phase);
      auto& d = den[static_cast<std::size_t>(c - 1)];
      if (klvr_math_general::zbelongn(kappa) || moments_only_vector(phase, v)) {
        d = 1;
      } else {
        float mag = std::abs(kappa);
        std::int32_t l = scan_denominator(mag);
        // Beyond the numerators scanned, the fractional part gives the same
        // commensurate cell.
        if (l == 0) l = scan_denominator(mag - std::floor(mag));
        if (l != 0) d = l;
      }
      mult(c) = klvr_math_general::ppcm(mult(c), d);
    }
  }
}

void modulation_displacement(rt::Vec3<float>& u, int phase, int a, int s, int na, int nb, int nc, bool inverted) {
  u = rt::Vec3<float>(0.0f, 0.0f, 0.0f);
  const auto ja = static_cast<std::size_t>(a - 1);
  int waves = atom_state.nki[ja];
  if (waves <= 0) return;
  if (waves > limits::n_waves) waves = limits::n_waves;
  const auto& cell = phase_pattern_state.cell_parameters(phase)(1);
  const float two_pi = sf::Real_Constants<float>::two_pi;
  for (int t = 1; t <= waves; ++t) {
    const int set = atom_state.dep[ja][static_cast<std::size_t>(t - 1)];
    const int vec = atom_state.dvek[ja][static_cast<std::size_t>(t - 1)];
    if (set < 1 || set > phase_limits::matrices || s < 1 || s > phase_limits::operators) continue;
    const int base = 19 + 7 * (t - 1);
    float ca[3], sb[3];
    for (int c = 0; c < 3; ++c) {
      ca[c] = atom_parameters.value(a, base + c) / cell[static_cast<std::size_t>(c)];
      sb[c] = atom_parameters.value(a, base + 3 + c) / cell[static_cast<std::size_t>(c)];
    }
    const float psi = atom_parameters.value(a, base + 6);
    const auto js = static_cast<std::size_t>(s - 1);
    const auto jm = static_cast<std::size_t>(set - 1);
    // The image's wave runs along k' = k R_s^-1 through the cells of the
    // image, with the phase operator s gives a wave of its vector: by the
    // symbol the one that keeps it, else that of the displacement matrix.
    float kd = 0.0f, op_phase = phase_state.dep_phase(phase)[js][jm];
    if (vec >= 1 && vec <= limits::n_eq) {
      const rt::Vec3<float> k(propagation_vectors.value(1, vec, phase), propagation_vectors.value(2, vec, phase),
                              propagation_vectors.value(3, vec, phase));
      rt::Vec3<float> image = k;  // operator 1 is the identity
      if (s > 1)
        sf::rotate_row(k, klvr_math_3d::invert3(sf::rotation_of_code<float>(phase_state.rot_code(phase)[js])), image);
      kd = image(1) * static_cast<float>(na) + image(2) * static_cast<float>(nb) + image(3) * static_cast<float>(nc);
      if (phase_control.isy(phase) == 0) op_phase = symbol_operator_phase(phase, s, k).phase;
    }
    const float alpha = two_pi * ((inverted ? -kd : kd) + op_phase + psi);
    const int code = phase_state.dep_code(phase)[js][jm];
    const rt::Mat3<float> m = magnetic_rotation<float>(inverted ? -code : code);
    const float co = std::cos(alpha), si = std::sin(alpha);
    for (int r = 1; r <= 3; ++r)
      u(r) += (m(r, 1) * ca[0] + m(r, 2) * ca[1] + m(r, 3) * ca[2]) * co +
              (m(r, 1) * sb[0] + m(r, 2) * sb[1] + m(r, 3) * sb[2]) * si;
  }
}

}  // namespace tessaro
