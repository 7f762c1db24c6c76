// Magnetic structure factor of a phase whose Fourier components are linear
// combinations of basis functions of irreducible representations. The basis
// functions of an operator give the Fourier component of its image as it
// stands; for a vector equal to its opposite the two halves of each
// image's wave, S exp(-i x) and its conjugate (x = 2 pi MagPh), meet at the
// one satellite, each with the weight 1/2.
#include <array>
#include <cmath>
#include <complex>

#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {
namespace {

using sf::mag::Frame;

// Coefficient slots: C1..C6 in slots 6-11, C7..C9 in slots 13-15.
constexpr std::array<int, 9> coefficient_slot = {6, 7, 8, 9, 10, 11, 13, 14, 15};
// Nine is the length of coefficient_slot, so a loop over basis functions bounded by this limit
// stays inside that table, cn, coef and the Q sums.
constexpr int max_coefficients = 9;

template <class T>
using CVec = std::array<std::complex<T>, 3>;

// Scratch data of the kernel: the operator rows are filled first, the atom loop then stores its
// sums here, and the derivative loop reads them once the total moment is known.
template <class T>
struct Basis_Work {
  sf::Phase_Operators<T> ops;
  std::array<rt::Vec3<T>, phase_limits::operators> hs{};
  std::array<T, phase_limits::operators> tau{};
  // Per atom: the moment-times-phase sum A(i) (a2: its second half's part,
  // for a vector equal to its opposite), the coefficient sums Q_n and the
  // position sums P_k = sum_s (H_s)_k T_s E_s; f and f without Occ.
  std::array<CVec<T>, limits::nats> a{}, a2{};
  // Q_n is kept without the weight w, the factor f and the moment rotation; the derivative loop
  // applies all three.
  std::array<std::array<CVec<T>, max_coefficients>, limits::nats> q{};
  // Unlike Q_n, these sums are built from terms already rotated and weighted, so only f and 2 pi i
  // remain to be applied.
  std::array<std::array<CVec<T>, 3>, limits::nats> pos{};
  std::array<T, limits::nats> f{}, f_unit_occ{};
  // Tells the derivative loop which atoms contributed in this call; entries of the others may be
  // left over from an earlier reflection.
  std::array<bool, limits::nats> used{};
};

template <class T>
Basis_Work<T>& basis_work() {
  // One heap object per T, created at the first call and kept until the program ends. Calls with
  // the same T share it, so its contents hold only until the next one.
  static auto* w = new Basis_Work<T>();
  return *w;
}

template <class T>
CVec<T> rotate(const rt::Mat3<T>& d, const CVec<T>& v) {
  CVec<T> out;
  for (int r = 1; r <= 3; ++r) out[r - 1] = d(r, 1) * v[0] + d(r, 2) * v[1] + d(r, 3) * v[2];
  return out;
}

// Works in two passes: the first sums the moment over atoms and operators and forms the result,
// the second chains the gradient of that result back to each atom's parameters. The second pass
// has to wait because the gradient depends on the complete sum. The argument first matters only in
// the value form, where it locates the row of precomputed form factors.
template <class T>
void basis_kernel(bool value_form, int p, int first, int i, int phase, int nsym, int nat, int offset, int cen,
                  const rt::Vec3<T>& h, T s2, T& result, const Magnetic_Options& opt) {
  using C = std::complex<T>;
  Basis_Work<T>& wk = basis_work<T>();
  const Frame<T> fr = sf::mag::make_frame<T>(p, i, phase, cen, h, opt, !value_form);
  const T two_pi = sf::Real_Constants<T>::two_pi;
  const T sigma = fr.sigma, u = fr.sigma * fr.u;
  const T w = fr.both_halves ? T(0.5) : fr.w;
  const bool deriv = !value_form && sf::derivatives_wanted(phase);
  // Moment rotation: the domain matrix, or the identity (twins, no matrix).
  const rt::Mat3<T> d = fr.domain ? fr.d : rt::Mat3<T>::identity();

  int r0 = 0;
  // Representation sets are numbered through all phases, so the sets of the earlier phases are
  // skipped. With 2 and -3 for phases 1 and 2, phase 3 gets r0 = 5 and an atom whose mag is 1 uses
  // set 6.
  for (int q = 0; q < phase - 1; ++q) r0 += std::abs(phase_control.ireps(q + 1));

  // Done once until the flag is cleared again, and before the atom loop reads the phases.
  if (sf::mag::first_call_flag(phase) == 0) {
    sf::mag::reduce_refined_phases(nat, offset, sf::mag::slot_magph);
    sf::mag::first_call_flag(phase) = 1;
  }

  // The operator count is held to 0..phase_limits::operators, the size of hs and tau.
  const int ns = nsym < 0 ? 0 : (nsym > phase_limits::operators ? phase_limits::operators : nsym);
  sf::load_phase_operators<T>(phase, ns, wk.ops);
  for (int s = 1; s <= ns; ++s) {
    const auto js = static_cast<std::size_t>(s - 1);
    // The first operator is taken as the identity without translation; its stored matrix is not
    // used here.
    if (s == 1) {
      wk.hs[0] = fr.hp;
      wk.tau[0] = T(0);
    } else {
      sf::rotate_row(fr.hp, wk.ops.rotation[js], wk.hs[js]);
      const auto& t = wk.ops.translation[js];
      // Left in cycles; the factor 2 pi is applied once, when the whole phase is formed.
      wk.tau[js] = fr.hp(1) * t(1) + fr.hp(2) * t(2) + fr.hp(3) * t(3);
    }
  }
  int nbas = phase_control.n_bas(phase);
  if (nbas > max_coefficients) nbas = max_coefficients;
  if (nbas < 0) nbas = 0;
  std::array<C, max_coefficients> cn{};
  for (int n = 0; n < nbas; ++n) {
    const int iota = phase_state.ci_indicator(phase)[static_cast<std::size_t>(n)];
    // An indicator of 0 gives the factor 1, a real coefficient; an indicator of 1 gives -i sigma,
    // an imaginary one whose sign follows sigma.
    cn[static_cast<std::size_t>(n)] = C(T(1 - iota), -sigma * static_cast<T>(iota));
  }

  CVec<T> m{};
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ja = static_cast<std::size_t>(a - 1);
    // Cleared before the tests below, so that an atom skipped now does not keep the mark of an
    // earlier call.
    wk.used[ja] = false;
    if (!carries_moment(a) || !atom_in_vector(a, phase, fr.kv)) continue;
    const int rep = r0 + atom_state.mag[ja];
    if (rep < 1 || rep > limits::nireps) continue;  // no representation set: no moment
    wk.used[ja] = true;
    T x[3] = {sf::atom_value<T>(a, 1), sf::atom_value<T>(a, 2), sf::atom_value<T>(a, 3)};
    // The position is moved to D x + t only when both parts are given; the position derivatives
    // below test the same condition and must stay in step with it.
    if (opt.translation && opt.matrix) {
      T xt[3];
      for (int r = 1; r <= 3; ++r) xt[r - 1] = fr.d(r, 1) * x[0] + fr.d(r, 2) * x[1] + fr.d(r, 3) * x[2];
      for (int c = 0; c < 3; ++c) x[c] = xt[c] + static_cast<T>((*opt.translation)(c + 1));
    }
    // The weight w is folded in here, so the value needs no further weight, while the derivative
    // by a coefficient has to bring it back.
    std::array<T, max_coefficients> coef{};
    for (int n = 0; n < nbas; ++n)
      coef[static_cast<std::size_t>(n)] = w * sf::atom_value<T>(a, coefficient_slot[static_cast<std::size_t>(n)]);
    T fm;
    // Rows run through the nat atoms of one reflection after another as i falls below first: with
    // nat = 4, first = 10, i = 8 and j = 3 the row is 11. A row outside the table falls back to
    // the computed form factor.
    const int row = (first - i) * nat + j;
    if (value_form && search_form_factors.allocated() && row >= 1 && row <= search_form_factors.rows() &&
        search_form_factors.cols() >= 2)
      fm = static_cast<T>(search_form_factors(row, 2));
    else
      fm = sf::mag::magnetic_form_factor<T>(p, scattering_tables.magnetic(a, p), s2);
    // The same factor without the occupancy gives the occupancy derivative directly, with no
    // division by an occupancy that may be zero.
    const T fu = fr.p0 * std::exp(-sf::atom_value<T>(a, 4) * s2) * fm;
    const T f = fr.p0 * sf::atom_value<T>(a, 5) * std::exp(-sf::atom_value<T>(a, 4) * s2) * fm;
    const T magph = sf::atom_value<T>(a, sf::mag::slot_magph);
    CVec<T> asum{}, asum2{};
    std::array<CVec<T>, max_coefficients> qsum{};
    std::array<CVec<T>, 3> psum{};
    for (int s = 1; s <= ns; ++s) {
      const auto js = static_cast<std::size_t>(s - 1);
      const rt::Vec3<T>& hv = wk.hs[js];
      const T ph = two_pi * (hv(1) * x[0] + hv(2) * x[1] + hv(3) * x[2] + sigma * magph + wk.tau[js]);
      const C e(std::cos(ph), std::sin(ph));
      // The second half: the conjugate component with the opposite phase.
      const T ph2 = ph - T(2) * two_pi * sigma * magph;
      // Zero when only one half counts, so the second-half terms below vanish without a separate
      // branch.
      const C e2 = fr.both_halves ? C(std::cos(ph2), std::sin(ph2)) : C(T(0), T(0));
      CVec<T> sv{};
      for (int n = 1; n <= nbas; ++n) {
        CVec<T> bn;
        for (int c = 1; c <= 3; ++c)
          bn[static_cast<std::size_t>(c - 1)] = C(static_cast<T>(phase_state.basis_r(c, n, rep, s)),
                                                  -u * static_cast<T>(phase_state.basis_i(c, n, rep, s)));
        const auto nn = static_cast<std::size_t>(n - 1);
        for (int c = 0; c < 3; ++c) {
          const C cb = cn[nn] * bn[static_cast<std::size_t>(c)];
          sv[static_cast<std::size_t>(c)] += coef[nn] * cb;
          // The coefficients are real, so the derivative of S e + conj(S) e2 by coefficient n is
          // cb e + conj(cb) e2, with no coefficient left in it.
          if (deriv) qsum[nn][static_cast<std::size_t>(c)] += cb * e + std::conj(cb) * e2;
        }
      }
      // The matrix is real, so rotating before taking the conjugate gives the same second half as
      // rotating afterwards.
      const CVec<T> tv = rotate(d, sv);
      for (int c = 0; c < 3; ++c) {
        const C te2 = std::conj(tv[static_cast<std::size_t>(c)]) * e2;
        const C te = tv[static_cast<std::size_t>(c)] * e + te2;
        asum[static_cast<std::size_t>(c)] += te;
        // The second half is also summed apart because its MagPh phase runs the opposite way; its
        // position phase is the same, so the position sums can use the combined term.
        asum2[static_cast<std::size_t>(c)] += te2;
        if (deriv)
          for (int kk = 0; kk < 3; ++kk)
            psum[static_cast<std::size_t>(kk)][static_cast<std::size_t>(c)] += hv(kk + 1) * te;
      }
    }
    for (int c = 0; c < 3; ++c) m[static_cast<std::size_t>(c)] += f * asum[static_cast<std::size_t>(c)];
    if (deriv) {
      wk.a[ja] = asum;
      wk.a2[ja] = asum2;
      wk.q[ja] = qsum;
      wk.pos[ja] = psum;
      wk.f[ja] = f;
      wk.f_unit_occ[ja] = fu;
    }
  }

  // Operators given without their centre (Cen 2, the centre keeping the
  // moments): the centre's image of each term is its conjugate, so the sum
  // over the whole group is twice the real part, as in the operator kernel.
  const T cenp = static_cast<T>(fr.cenp);
  T mr[3], mi[3];
  for (int c = 0; c < 3; ++c) {
    mr[c] = cenp * m[static_cast<std::size_t>(c)].real();
    mi[c] = fr.cenp == 1 ? m[static_cast<std::size_t>(c)].imag() : T(0);
  }
  const T camp = sf::centring_amplitude<T>(phase);
  const T csq = static_cast<T>(sf::centring_square(phase));
  // The moment is passed on without the centring factor: camp goes to the stored vector, while the
  // square takes csq once in the result and once in each derivative.
  sf::mag::store_magnetic_vector(i, camp, mr, mi);
  const sf::mag::Perp<T> perp = sf::mag::perpendicular_square(fr, mr, mi, s2, deriv);
  result = csq * perp.value;
  // The per-atom sums were not filled in this case, so the loop below must not run.
  if (!deriv) return;

  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ja = static_cast<std::size_t>(a - 1);
    if (!wk.used[ja]) continue;
    // Chains the gradient of the perpendicular square with dm, the derivative of the moment by one
    // parameter. A slot with parameter number 0 is skipped. The factors csq and cenp are applied
    // here, so dm must come without them.
    auto add = [&](int slot, const CVec<T>& dm) {
      const int n = sf::atom_number(a, slot);
      if (n == 0) return;
      T g = T(0);
      for (int c = 0; c < 3; ++c)
        g += perp.gr[c] * dm[static_cast<std::size_t>(c)].real() + perp.gi[c] * dm[static_cast<std::size_t>(c)].imag();
      // (for Cen 2 only the real part counts, doubled)
      sf::add_derivative<T>(n, sf::full_multiplier<T>(sf::atom_multiplier(a, slot)) * csq * cenp * g);
    };
    const T f = wk.f[ja];
    const C i2pi(T(0), two_pi);
    // Derivatives along the axes of the position that entered the phase, which is the transformed
    // one when a matrix and translation are given.
    std::array<CVec<T>, 3> dx;
    for (int kk = 0; kk < 3; ++kk)
      for (int c = 0; c < 3; ++c)
        dx[static_cast<std::size_t>(kk)][static_cast<std::size_t>(c)] =
            f * i2pi * wk.pos[ja][static_cast<std::size_t>(kk)][static_cast<std::size_t>(c)];
    for (int mm = 1; mm <= 3; ++mm) {
      CVec<T> dm{};
      // Back to the atom's own coordinates by the transpose of D, since x' = D x + t. If column 1
      // of D is (0, 1, 0), slot 1 takes the derivative along the second transformed axis.
      if (opt.translation && opt.matrix) {
        for (int c = 0; c < 3; ++c)
          for (int kk = 1; kk <= 3; ++kk)
            dm[static_cast<std::size_t>(c)] +=
                fr.d(kk, mm) * dx[static_cast<std::size_t>(kk - 1)][static_cast<std::size_t>(c)];
      } else {
        dm = dx[static_cast<std::size_t>(mm - 1)];
      }
      add(mm, dm);
    }
    CVec<T> dm;
    // The factor exp(-B s2) brings down -s2, with B in slot 4.
    for (int c = 0; c < 3; ++c) dm[static_cast<std::size_t>(c)] = -s2 * f * wk.a[ja][static_cast<std::size_t>(c)];
    add(4, dm);
    for (int c = 0; c < 3; ++c)
      dm[static_cast<std::size_t>(c)] = wk.f_unit_occ[ja] * wk.a[ja][static_cast<std::size_t>(c)];
    add(5, dm);
    for (int n = 0; n < nbas; ++n) {
      const CVec<T> rq = rotate(d, wk.q[ja][static_cast<std::size_t>(n)]);
      // Restores the weight and f, which Q_n lacks; f includes the occupancy.
      for (int c = 0; c < 3; ++c) dm[static_cast<std::size_t>(c)] = w * f * rq[static_cast<std::size_t>(c)];
      add(coefficient_slot[static_cast<std::size_t>(n)], dm);
    }
    // A holds both halves, so A - 2 A2 is the first half minus the second, as their MagPh phases
    // have opposite signs: halves of 5 and 2 give 7 - 4 = 3.
    for (int c = 0; c < 3; ++c)
      dm[static_cast<std::size_t>(c)] =
          sigma * f * i2pi * (wk.a[ja][static_cast<std::size_t>(c)] - T(2) * wk.a2[ja][static_cast<std::size_t>(c)]);
    add(sf::mag::slot_magph, dm);
  }
}

}  // namespace

template <class T>
void structure_factor_magnetic_basis(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                     const rt::Vec3<T>& h, T s2, T& result, const Magnetic_Options& opt) {
  // The 0 stands in the place of first, which this form does not use.
  basis_kernel<T>(false, p, 0, i, phase, nsym, nat, offset, cen, h, s2, result, opt);
}

// Gives the result without adding derivatives, but still stores the magnetic vector and may still
// reduce the refined phases at a first call.
template <class T>
void structure_factor_magnetic_basis_value(int p, int first, int i, int phase, int nsym, int nat, int offset, int cen,
                                           const rt::Vec3<T>& h, T s2, T& result, const Magnetic_Options& opt) {
  // A copy is changed, so the caller's options keep their kv.
  Magnetic_Options o = opt;
  o.kv.reset();
  basis_kernel<T>(true, p, first, i, phase, nsym, nat, offset, cen, h, s2, result, o);
}

// The template bodies are defined in a source file, so other sources can link only to the float
// and double instances made here.
template void structure_factor_magnetic_basis<float>(int, int, int, int, int, int, int, const rt::Vec3<float>&, float,
                                                     float&, const Magnetic_Options&);
template void structure_factor_magnetic_basis<double>(int, int, int, int, int, int, int, const rt::Vec3<double>&,
                                                      double, double&, const Magnetic_Options&);
template void structure_factor_magnetic_basis_value<float>(int, int, int, int, int, int, int, int,
                                                           const rt::Vec3<float>&, float, float&,
                                                           const Magnetic_Options&);
template void structure_factor_magnetic_basis_value<double>(int, int, int, int, int, int, int, int,
                                                            const rt::Vec3<double>&, double, double&,
                                                            const Magnetic_Options&);

}  // namespace tessaro
