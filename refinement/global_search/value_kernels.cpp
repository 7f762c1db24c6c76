// Value-only structure factors of crystal-structure and symmetry-mode
// phases, and the table of scattering factors they read.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "refinement/global_search/global_search.h"
#include "refinement/global_search/search_detail.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/kernel_contract.h"

namespace tessaro {

namespace {

// Amplitude numbers start at 1: a vector with nm = 3 reads slot 100, and slot 97 itself is not
// read through this constant.
constexpr int amplitude_slot0 = 97;  // amplitude n of a mode phase in slot 97 + n of pattern 1

// Mode positions of the atoms of the run, valid for phase g while
// ready(g) is set.
struct Mode_Table {
  // Held at atom number minus one over the atoms of the run. A build writes only the range offset
  // + 1 .. offset + nat it is given and leaves the other entries as they were.
  std::vector<rt::Vec3<float>> position = std::vector<rt::Vec3<float>>(limits::nats);
  Per_Phase<bool> ready{};
};
Mode_Table& mode_table() {
  static Mode_Table t;
  return t;
}

// The flag goes up after the last position is written, so a phase marked ready has its whole range
// filled.
void build_mode_positions(int g, int nat, int offset) {
  Mode_Table& t = mode_table();
  for (int a = offset + 1; a <= offset + nat; ++a)
    t.position[static_cast<std::size_t>(a - 1)] = search_detail::mode_position(g, a);
  t.ready(g) = true;
}

// The sums of one reflection with the positions given by pos(a).
template <class Position>
void value_sums(int p, int last, int r, int g, int nsym, int nat, int offset, int cen, const rt::Vec3<float>& h,
                float s2, float& value, Position pos) {
  constexpr float two_pi = 6.2831855f;
  sf::Phase_Operators<float> ops;
  sf::load_phase_operators<float>(g, nsym, ops);
  // With another cen the sine sums stay 0: a centre at the origin pairs x with -x, whose sines
  // cancel. B and B2 are then 0 as well.
  const bool acentric = cen == 1;
  float A = 0.0f, B = 0.0f, A2 = 0.0f, B2 = 0.0f;
  for (int i = 1; i <= nat; ++i) {
    const int j = offset + i;
    const float t = std::exp(-atom_parameters.value(j, 4) * s2);
    // The row must follow the order in which precompute_atom_reflection_terms counts: reflections
    // from last downwards, nat atoms each. With last = 10 and nat = 3, atom 2 of reflection 9 is
    // row (10 - 9) * 3 + 2 = 5. The same last and nat must be passed to both.
    const float f = form_factor_table((last - r) * nat + i, 1);
    const int sp = std::abs(scattering_tables.nuclear(j, p));
    const float fpp = sp >= 1 && sp <= limits::n_spe ? scattering_tables.record(sp, p).dfpp : 0.0f;
    const rt::Vec3<float> x = pos(j);
    const float b11 = atom_parameters.value(j, 13), b22 = atom_parameters.value(j, 14),
                b33 = atom_parameters.value(j, 15), b12 = atom_parameters.value(j, 16),
                b13 = atom_parameters.value(j, 17), b23 = atom_parameters.value(j, 18);
    float C = 0.0f, S = 0.0f;
    for (int o = 0; o < ops.count; ++o) {
      rt::Vec3<float> hr;
      // The operator turns the index row instead of the position, h.(Rx + t) = (hR).x + h.t. That
      // is why the translation below is multiplied by h and not by hr, and why the anisotropic
      // exponent can use the same hr.
      sf::rotate_row(h, ops.rotation[static_cast<std::size_t>(o)], hr);
      const rt::Vec3<float>& tr = ops.translation[static_cast<std::size_t>(o)];
      // Each off-diagonal term is stored once and counted twice. For hr = (1, 1, 0), b11 = b22 =
      // 0.01 and b12 = 0.005, q is 0.01 + 0.01 + 0.01 = 0.03. It changes with the operator, so
      // unlike t it cannot be taken out of the loop.
      const float q = b11 * hr(1) * hr(1) + b22 * hr(2) * hr(2) + b33 * hr(3) * hr(3) + 2.0f * b12 * hr(1) * hr(2) +
                      2.0f * b13 * hr(1) * hr(3) + 2.0f * b23 * hr(2) * hr(3);
      const float d = std::exp(-q);
      const float phi =
          two_pi * (hr(1) * x(1) + hr(2) * x(2) + hr(3) * x(3) + h(1) * tr(1) + h(2) * tr(2) + h(3) * tr(3));
      C += d * std::cos(phi);
      if (acentric) S += d * std::sin(phi);
    }
    const float w = atom_parameters.value(j, 5) * t;
    // The product (f + i fpp)(C + iS) is kept in four parts: A = fC, B = fS, A2 = fpp C, B2 = fpp
    // S. The real part is A - B2 and the imaginary part A2 + B.
    A += f * w * C;
    A2 += fpp * w * C;
    if (acentric) {
      B += f * w * S;
      B2 += fpp * w * S;
    }
  }
  const int irf = phase_control.irf(g)(p);
  // For these two kinds asfa and bsfa are input, a contribution added to the sums and not
  // overwritten, so a second evaluation adds the same amount. For other kinds they receive the
  // result.
  if (irf == 3 || irf == -4) {
    A += asfa(r, p);
    B += bsfa(r, p);
  } else {
    asfa(r, p) = A - B2;
    bsfa(r, p) = A2 + B;
  }
  // The four squares are the mean of the intensities at h and -h, where the cross terms have
  // opposite signs; adding the cross term gives h alone. With A = 3, B = 1, A2 = 0.5, B2 = 0.2 the
  // mean is 10.29 and h alone 10.09 = 2.8^2 + 1.5^2.
  float f2 = A * A + B * B + A2 * A2 + B2 * B2;
  if (std::abs(irf) == 4 && std::abs(reflection_phases.ipow(g)(p)) < 2) f2 += 2.0f * (A2 * B - B2 * A);
  value = static_cast<float>(sf::centring_square(g)) * f2;
}

}  // namespace

rt::Vec3<float> search_detail::mode_position(int g, int a) {
  rt::Vec3<float> r(atom_parameters.value(a, 1), atom_parameters.value(a, 2), atom_parameters.value(a, 3));
  // Without rows the vector count is not read and the atom keeps its plain coordinates.
  const int nv = atom_state.pol_rows > 0 ? std::min(atom_state.n_vector_modes(g), atom_state.pol_rows) : 0;
  const auto ka = static_cast<std::size_t>(a - 1);
  for (int e = 1; e <= nv; ++e) {
    const Pol_Vector& pv = atom_state.pol_vector(e, g);
    // Vectors are matched by label, not by atom number, so atoms of the phase that share a label
    // take the same displacement.
    if (!rt::eq_padded(pv.atm.view(), atom_texts.label[ka].view())) continue;
    if (pv.nm < 1 || amplitude_slot0 + pv.nm > limits::mpar) continue;
    // Amplitudes come from pattern 1 whatever pattern is computed, which lets one table of
    // positions per phase serve all patterns.
    const float amp = phase_pattern_parameters.value(g, amplitude_slot0 + pv.nm, 1);
    for (int c = 1; c <= 3; ++c) r(c) += pv.coeff * pv.v[static_cast<std::size_t>(c - 1)] * amp;
  }
  return r;
}

void structure_factor_nuclear_value(int p, int last, int r, int g, int nsym, int nat, int offset, int cen,
                                    const rt::Vec3<float>& h, float s2, float& value) {
  value_sums(p, last, r, g, nsym, nat, offset, cen, h, s2, value, [](int j) {
    return rt::Vec3<float>(atom_parameters.value(j, 1), atom_parameters.value(j, 2), atom_parameters.value(j, 3));
  });
}

void structure_factor_modes_value(int p, int last, int r, int g, int nsym, int nat, int offset, int cen,
                                  const rt::Vec3<float>& h, float s2, float& value) {
  // The positions outlive the reflection that built them. After a change of coordinates or
  // amplitudes the phase must be invalidated, or the sums go on using the old positions.
  if (!mode_table().ready(g)) build_mode_positions(g, nat, offset);
  value_sums(p, last, r, g, nsym, nat, offset, cen, h, s2, value,
             [](int j) { return mode_table().position[static_cast<std::size_t>(j - 1)]; });
}

void invalidate_mode_positions(int g) { mode_table().ready(g) = false; }

// Fills the table ahead of the sums, which then only read it. For a phase already marked ready,
// nat and offset are ignored.
void prepare_mode_positions(int g, int nat, int offset) {
  if (!mode_table().ready(g)) build_mode_positions(g, nat, offset);
}

void precompute_atom_reflection_terms(int p, int g, int offset, int last, int first) {
  const int nat = phase_control.nat(g);
  const long pairs = static_cast<long>(last - first + 1) * nat;
  if (pairs > run_dimensions.maxpoint) {
    message_with_values("W A R N I N G: Number of atoms x Reflections too big!: NATM x NREF =", static_cast<int>(pairs),
                        0.0f, 1);
    stop_warning_box(" To overcome this problem increase MaxPOINT above NATM x NREF in tessaro.dim", 1);
    return;
  }
  invalidate_mode_positions(g);
  // The table only grows, so rows beyond pairs can hold values of an earlier call. At least one
  // row is made even for a phase without atoms.
  if (form_factor_table.rows() < pairs || form_factor_table.cols() < 2)
    form_factor_table.resize(static_cast<int>(std::max<long>(pairs, 1)), 2, 0.0f);
  const float ma = phase_pattern_parameters.value(g, 6, p), mb = phase_pattern_parameters.value(g, 7, p),
              mc = phase_pattern_parameters.value(g, 8, p), md = phase_pattern_parameters.value(g, 9, p),
              me = phase_pattern_parameters.value(g, 10, p), mf = phase_pattern_parameters.value(g, 11, p);
  const int ntab = pattern_control.nsc(p);
  const bool electrons = std::abs(phase_control.job_phase(g)(p)) == 4;
  const bool own_lambda = phase_control.job_phase(g)(p) == -1;
  int e = 0;
  for (int r = last; r >= first; --r) {
    const int m = std::abs(irefs(r, p));
    // Each index is one byte shifted by 128, giving -128 .. 127; the sign of the stored code is
    // dropped first. (1, -2, 3) is packed as bytes 129, 126, 131.
    rt::Vec3<float> h(static_cast<float>(((m >> 16) & 255) - 128), static_cast<float>(((m >> 8) & 255) - 128),
                      static_cast<float>((m & 255) - 128));
    const int c = ihkl(r, p);
    // A satellite gets fractional indices here, before s2 is formed; a number outside 1 .. n_eq
    // leaves the integral ones.
    if (c > 0 && c <= limits::n_eq)
      for (int k = 1; k <= 3; ++k) h(k) += propagation_vectors.value(k, c, g);
    // This is 1/(4 d^2), the square of sin(theta)/lambda. The cross terms carry no factor 2, so
    // slots 9 to 11 hold the doubled products. A cubic cell of edge 4 has 0.0625 in slots 6 to 8,
    // and (2, 0, 0) gives 0.25 * 0.0625 * 4 = 0.0625.
    const float s2 = 0.25f * (ma * h(1) * h(1) + mf * h(1) * h(2) + me * h(1) * h(3) + mb * h(2) * h(2) +
                              md * h(2) * h(3) + mc * h(3) * h(3));
    const float lambda = own_lambda ? refs_at(r, 5, p) : reflection_phases.lambda(g)(p);
    extinction_correction(p, r, g, h, s2, lambda);
    const float x = 2000.0f * std::sqrt(std::max(s2, 0.0f));
    for (int i = 1; i <= nat; ++i) {
      ++e;
      const int a = offset + i;
      const int t = scattering_tables.nuclear(a, p);
      float f = 0.0f;
      if (t >= 1 && t <= limits::n_spe) {
        const Scattering_Record& rec = scattering_tables.record(t, p);
        // A negative nsc gives the number of tabulated species: with -3, species 1 to 3 are
        // interpolated if their table has points, and the others use the Gaussian coefficients.
        if (ntab < 0 && t <= -ntab && rec.table_points > 0) {
          f = sf::interpolate_form_factor<float>(p, x, t) + rec.dfp;
        } else {
          const auto& q = rec.species_coefficients;
          f = q[0] * std::exp(-q[1] * s2) + q[2] * std::exp(-q[3] * s2) + q[4] * std::exp(-q[5] * s2) +
              q[6] * std::exp(-q[7] * s2) + q[8] + rec.dfp;
          // The Mott-Bethe conversion from X-ray to electron scattering, with q[10] in the place
          // of the nuclear charge. The test on s2 avoids a division by zero.
          if (electrons && s2 > 0.0f) f = 0.023934f * (q[10] - f) / s2;
        }
      }
      form_factor_table(e, 1) = f;
      const int mg = std::abs(scattering_tables.magnetic(a, p));
      if (mg >= 1 && mg <= limits::n_spe) {
        const Scattering_Record& rec = scattering_tables.record(mg, p);
        if (ntab < 0 && mg <= -ntab) {
          form_factor_table(e, 2) = sf::interpolate_form_factor<float>(p, x, mg);
        } else {
          const auto& q = rec.species_coefficients;
          form_factor_table(e, 2) =
              q[0] * std::exp(-q[1] * s2) + q[2] * std::exp(-q[3] * s2) + q[4] * std::exp(-q[5] * s2) + q[6];
        }
      } else {
        // An atom without a magnetic species repeats its nuclear factor in column 2, so the column
        // is defined for each row.
        form_factor_table(e, 2) = f;
      }
    }
  }
}

}  // namespace tessaro
