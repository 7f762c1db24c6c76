// The structure factor of one reflection with the derivatives of |F|^2 by
// the atom parameters: compute_sf_list (everything formed on the spot from
// the set-up of setup_scattering_tables) and compute_sf_from_tables (from
// the list tables of alloc_sf_tables).
#include <cmath>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/reflections/reflections_utilities.h"
#include "library/structure_factors/sf_calculation_internal.h"

namespace klvr_sf_calculation {

namespace {

using klvr_crystallographic_symmetry::Symop_Type;

// The per-atom inputs of the sums: factor f, f'', weight w = occupancy *
// exp(-B s^2) and the thermal part exp(-B s^2) alone (for the occupancy
// derivative, which is taken without dividing by the occupancy).
struct Atom_Factors {
  std::vector<float> f, fpp, w, e;
};

struct Atom_Sums {
  // a and b are the sums over the operators of T cos(phi) and T sin(phi), with T the anisotropic
  // thermal factor.
  float a = 0.0f, b = 0.0f;
  // The same sums weighted by products of the rotated indices: elements 0 to 2 by h, k, l,
  // elements 3 to 8 by hh, kk, ll, hk, hl, kl. The first three exchange sine and cosine, as
  // differentiating by a coordinate does.
  float sa[9] = {}, sb[9] = {};
};

// Adds sigma * d to entry code of the derivatives (nothing for code 0).
inline void add_derivative(rt::View1<float>& deriv, int32_t code, float multiplier, float d) {
  if (code == 0) return;
  deriv(code) += multiplier < 0.0f ? -d : d;
}

// The sums over the operators and atoms; hr_ht(k, hr, ht) gives h R_k and
// h . t_k of operator k.
template <class HrHt>
void sum_reflection(bool powder, bool centric, const Atom_Site_List_Type& atoms, int32_t nops, const HrHt& hr_ht,
                    const Atom_Factors& af, float s2, float& sf2, std::optional<rt::View1<float>> deriv,
                    std::complex<float>* fc) {
  const int32_t na = std::max(atoms.n_atoms, 0);
  const bool with_deriv = deriv.has_value();
  std::vector<Atom_Sums> sums(static_cast<std::size_t>(na));
  std::vector<float> ft(static_cast<std::size_t>(na)), fpt(static_cast<std::size_t>(na));
  float ap = 0.0f, bp = 0.0f, app = 0.0f, bpp = 0.0f;
  for (int32_t i = 1; i <= na; ++i) {
    const Atom_Site_Type& at = atoms.atoms(i);
    Atom_Sums& su = sums[static_cast<std::size_t>(i - 1)];
    const bool aniso = detail::is_aniso(at);
    for (int32_t k = 1; k <= nops; ++k) {
      Vec3i h;
      float ht = 0.0f;
      hr_ht(k, h, ht);
      const float hx = static_cast<float>(h(1)) * at.coords(1) + static_cast<float>(h(2)) * at.coords(2) +
                       static_cast<float>(h(3)) * at.coords(3);
      const float phi = detail::two_pi_times(ht + hx);
      // Evaluated for each operator because it depends on the rotated indices. The isotropic part
      // does not, and is already in af.w.
      const float t = aniso ? detail::aniso_exp(at, h) : 1.0f;
      const float tc = t * std::cos(phi);
      // With the inversion at the origin the sine terms of x and -x cancel, while the cosine terms
      // double; the doubling is the factor 2 already in af.f and af.fpp.
      const float ts = centric ? 0.0f : t * std::sin(phi);
      su.a += tc;
      su.b += ts;
      if (with_deriv) {
        const float h1 = static_cast<float>(h(1)), h2 = static_cast<float>(h(2)), h3 = static_cast<float>(h(3));
        const float q[9] = {h1, h2, h3, h1 * h1, h2 * h2, h3 * h3, h1 * h2, h1 * h3, h2 * h3};
        // The sine is needed here even in the centric case, because the derivative of cos(phi) by
        // a coordinate is a sine.
        const float tsin = t * std::sin(phi), tcos = tc;
        for (int m = 0; m < 3; ++m) {
          su.sa[m] += tsin * q[m];
          if (!centric) su.sb[m] += tcos * q[m];
        }
        for (int m = 3; m < 9; ++m) {
          su.sa[m] += tcos * q[m];
          if (!centric) su.sb[m] += tsin * q[m];
        }
      }
    }
    const std::size_t ii = static_cast<std::size_t>(i - 1);
    ft[ii] = af.w[ii] * af.f[ii];
    fpt[ii] = af.w[ii] * af.fpp[ii];
    ap += su.a * ft[ii];
    bp += su.b * ft[ii];
    app += su.a * fpt[ii];
    bpp += su.b * fpt[ii];
  }
  // Real and imaginary parts of the sum of (f + i f'')(a + i b): f a - f'' b and f b + f'' a.
  const float re = ap - bpp;
  const float im = bp + app;
  // The powder form is the mean of |F|^2 over h and -h, in which the cross terms drop out.
  // Example: ap = 3 and bp = app = bpp = 1 give 4 + 4 = 8 for h, 16 + 0 = 16 for -h, and 9 + 1 + 1
  // + 1 = 12 here.
  sf2 = powder ? ap * ap + bp * bp + app * app + bpp * bpp : re * re + im * im;
  // The complex value is that of the single reflection h in both modes, so in powder mode its
  // squared modulus can differ from sf2.
  if (fc != nullptr) *fc = std::complex<float>(re, im);
  if (!with_deriv) return;
  rt::View1<float> d = *deriv;
  for (int32_t i = 1; i <= na; ++i) {
    const Atom_Site_Type& at = atoms.atoms(i);
    const std::size_t ii = static_cast<std::size_t>(i - 1);
    const Atom_Sums& su = sums[ii];
    const float fT = ft[ii], fpT = fpt[ii];
    for (int c = 1; c <= 3; ++c) {
      const float sa = su.sa[c - 1], sb = su.sb[c - 1];
      // Half the derivative of sf2 by the coordinate, without the factor 2 pi of the phase; both
      // factors are applied in the call below. The minus signs come from the derivative of the
      // cosine.
      const float bracket = powder ? fT * (bp * sb - ap * sa) + fpT * (bpp * sb - app * sa)
                                   : -re * (fT * sa + fpT * sb) - im * (fpT * sa - fT * sb);
      add_derivative(d, at.coords_code(c), at.coords_multiplier(c), detail::two_pi_times(2.0f * bracket));
    }
    // The occupancy derivative with fT / occupancy = f exp(-B s^2), finite
    // for an atom of occupancy 0.
    const float fe = af.f[ii] * af.e[ii], fpe = af.fpp[ii] * af.e[ii];
    const float db = powder ? fT * (ap * su.a + bp * su.b) + fpT * (app * su.a + bpp * su.b)
                            : re * (su.a * fT - su.b * fpT) + im * (su.b * fT + su.a * fpT);
    const float docc = powder ? fe * (ap * su.a + bp * su.b) + fpe * (app * su.a + bpp * su.b)
                              : re * (su.a * fe - su.b * fpe) + im * (su.b * fe + su.a * fpe);
    // Differentiating exp(-B s^2) by B brings down -s^2, and the square of F gives the 2.
    add_derivative(d, at.b_iso_code, at.b_iso_multiplier, -2.0f * s2 * db);
    add_derivative(d, at.occupancy_code, at.occupancy_multiplier, 2.0f * docc);
    for (int j = 1; j <= 6; ++j) {
      const float sa = su.sa[2 + j], sb = su.sb[2 + j];
      // The mixed terms hk, hl and kl occur twice in the quadratic form of the exponent, so their
      // derivatives count double. Index 2 + j skips the three coordinate sums.
      const float g = j <= 3 ? 1.0f : 2.0f;
      const float bracket = powder ? fT * (bp * sb + ap * sa) + fpT * (bpp * sb + app * sa)
                                   : re * (fT * sa - fpT * sb) + im * (fT * sb + fpT * sa);
      const std::size_t jj = static_cast<std::size_t>(j - 1);
      add_derivative(d, at.aniso_code[jj], at.aniso_multiplier[jj], -2.0f * g * bracket);
    }
  }
}

// Only the first letter decides, in either case; an empty mode means a single reflection.
bool powder_mode(std::string_view mode) {
  return !mode.empty() && klvr_string_utilities::u_case(mode.substr(0, 1)) == "P";
}

}  // namespace

// Needs the state left by setup_scattering_tables for the same atoms and radiation. Factors are
// formed once per species and then handed out to the atoms. Unlike mode, radiation is compared as
// given, so its first letter must be upper case.
void compute_sf_list(std::string_view mode, std::string_view radiation, const Vec3i& h, float s2,
                     const Atom_Site_List_Type& atoms, const Spg_Type& grp, float& sf2,
                     std::optional<rt::View1<float>> deriv, std::complex<float>* fc) {
  const bool powder = powder_mode(mode);
  const char rad = radiation.empty() ? ' ' : radiation[0];
  const bool centric = grp.centre_code == 2;
  // The same scaling that build_sf_tables puts into its tables, applied here to each factor.
  // Example: centre_code 2 with four lattice points gives 2 * 4 = 8.
  const float m = (centric ? 2.0f : 1.0f) * (grp.centring_count > 1 ? static_cast<float>(grp.centring_count) : 1.0f);
  const int32_t na = std::max(atoms.n_atoms, 0);
  const std::size_t n = static_cast<std::size_t>(na);
  Atom_Factors af{std::vector<float>(n), std::vector<float>(n), std::vector<float>(n), std::vector<float>(n)};
  std::vector<float> species;
  if (rad != 'N') {
    // Every other letter gives the X-ray factors, "E" the Mott-Bethe ones.
    species.resize(static_cast<std::size_t>(std::max(n_species, 0)));
    for (int32_t s = 1; s <= n_species; ++s) {
      float fx = coef_c(s);
      for (int j = 1; j <= 4; ++j) fx += coef_a(j, s) * std::exp(-coef_b(j, s) * s2);
      // The pointers lead to four consecutive coefficients of species s, since electron_factor
      // reads a[0] to a[3] and b[0] to b[3].
      species[static_cast<std::size_t>(s - 1)] =
          rad == 'E' ? detail::electron_factor(coef_z(s), fx, &coef_a(1, s), &coef_b(1, s), s2) : fx;
    }
  }
  for (int32_t i = 1; i <= na; ++i) {
    const std::size_t ii = static_cast<std::size_t>(i - 1);
    const Atom_Site_Type& at = atoms.atoms(i);
    if (rad == 'N') {
      af.f[ii] = m * afp(i);
    } else {
      // An atom without a species (a set-up that failed) scatters nothing.
      const int32_t sp = i <= atom_species.size() ? atom_species(i) : 0;
      af.f[ii] = sp >= 1 && sp <= n_species ? m * species[static_cast<std::size_t>(sp - 1)] : 0.0f;
      // species holds the factor without dispersion, because f' belongs to the atom and not to the
      // species.
      if (rad != 'E') af.f[ii] += m * afp(i);
    }
    af.fpp[ii] = m * afpp(i);
    af.e[ii] = std::exp(-at.b_iso * s2);
    af.w[ii] = at.occupancy * af.e[ii];
  }
  const int32_t nops = n_reduced_operators(grp);
  auto hr_ht = [&](int32_t k, Vec3i& hk, float& ht) {
    const Symop_Type& op = grp.operators[static_cast<std::size_t>(k - 1)];
    hk = klvr_reflections_utilities::hr_i(h, op.rotation);
    // The translation part uses the original h, not the rotated one: the phase of operator k is 2
    // pi (h R_k x + h t_k).
    ht = static_cast<float>(h(1)) * op.translation(1) + static_cast<float>(h(2)) * op.translation(2) +
         static_cast<float>(h(3)) * op.translation(3);
  };
  sum_reflection(powder, centric, atoms, nops, hr_ht, af, s2, sf2, deriv, fc);
}

// nref is the column, counted from 1, of the reflection in the list the tables were built from,
// and s2 must belong to that same reflection. The tables already contain the inversion and
// centring factors, so none is applied here. otf must have been filled, as alloc_sf_tables_otf
// does.
void compute_sf_from_tables(std::string_view mode, std::string_view radiation, int32_t nref, float s2,
                            const Atom_Site_List_Type& atoms, const Spg_Type& grp, float& sf2,
                            std::optional<rt::View1<float>> deriv, std::complex<float>* fc) {
  const bool powder = powder_mode(mode);
  const bool neutrons = !radiation.empty() && radiation[0] == 'N';
  const bool centric = grp.centre_code == 2;
  const int32_t na = std::max(atoms.n_atoms, 0);
  const std::size_t n = static_cast<std::size_t>(na);
  Atom_Factors af{std::vector<float>(n), std::vector<float>(n), std::vector<float>(n), std::vector<float>(n)};
  for (int32_t i = 1; i <= na; ++i) {
    const std::size_t ii = static_cast<std::size_t>(i - 1);
    af.f[ii] = neutrons ? afp(i) : af0(i, nref);
    af.fpp[ii] = afpp(i);
    af.w[ii] = otf(i, nref);
    // Kept beside otf, which includes the occupancy and could not give the occupancy derivative of
    // an atom with occupancy 0.
    af.e[ii] = std::exp(-atoms.atoms(i).b_iso * s2);
  }
  auto hr_ht = [&](int32_t k, Vec3i& hk, float& ht) {
    hk = hr(k, nref);
    ht = htr(k, nref);
  };
  sum_reflection(powder, centric, atoms, n_reduced_operators(grp), hr_ht, af, s2, sf2, deriv, fc);
}

}  // namespace klvr_sf_calculation
