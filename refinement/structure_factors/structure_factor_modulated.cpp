// The structure factor of displacively modulated phases, averaged over the
// commensurate cell of the propagation vectors (those that only carry
// moments left out): every symmetry image of every atom is placed in each
// cell of the enlarged cell with its displacement there. The image by an
// operator R, t of an atom whose wave runs along k carries its wave along
// k R^-1 (for an operator that reverses k, the inversion or a 2-fold normal
// to k, along -k); with Cen 2 the inverted image of each carries the
// reversed displacement along the opposite vector.
//
// Differences from the nuclear kernel: every atom is summed over all listed
// operators (In/Fin are not used); the result is c_sq times the Friedel
// average X^2 + Y^2 + Z^2 + W^2 (or |F|^2 for an integrated-intensity list
// with Irf = +-4 and |ipow| < 2), the same normalisation as the nuclear
// kernel, as are c_amp F in asfa/bsfa and a supplied partial structure
// factor; the phase angle is written only when Fou != 0. An atom with an
// object form factor has the real part of its form factor at each
// operator's rotated vector as a factor of that operator's terms.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "refinement/modulation_symmetry.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/kernel_contract.h"
#include "refinement/structure_factors/structure_factor_nuclear.h"

namespace tessaro {
namespace sf {

namespace {

namespace mg = klvr_math_general;

constexpr int max_waves = limits::n_waves;

// Denominator of one component of a propagation vector: 1 for an integer,
// else the first n/d (n = 1..500 outer, d = 2..1000 inner) within 0.001 of
// its magnitude; 1 when none is found. The search is remembered for the
// last value seen at each (phase, vector, axis).
struct Denominator_Memo {
  float value = 0.0f;
  int d = 1;
  bool set = false;
};
std::vector<Denominator_Memo> memo(static_cast<std::size_t>(limits::npht) * limits::n_eq * 3);

int component_denominator(float x) {
  if (mg::zbelongn(x)) return 1;
  const float ax = std::abs(x);
  for (int n = 1; n <= 500; ++n)
    for (int d = 2; d <= 1000; ++d)
      if (std::abs(static_cast<float>(n) / static_cast<float>(d) - ax) < 0.001f) return d;
  return 1;
}

int denominator(int phase, int v, int c, float x) {
  Denominator_Memo& m = memo[static_cast<std::size_t>(((phase - 1) * limits::n_eq + (v - 1)) * 3 + (c - 1))];
  if (!m.set || m.value != x) {
    m.value = x;
    m.d = component_denominator(x);
    m.set = true;
  }
  return m.d;
}

// The vector an image's wave runs along, k R_s^-1 for an image by operator
// s of a wave along k: a vector of the cell table and the sign of its
// phases (-1 where the operator reverses k, as the inversion does).
struct Image_Vector {
  int v = 0;
  int sign = 1;
};

template <class T>
struct Wave {
  bool on = false;
  int kappa = 0;               // vector number
  std::array<T, 3> hd{};       // (H D_u(s))_c / a_c
  T cos0 = T(0), sin0 = T(0);  // of theta_0
  Image_Vector image{};        // of operator s
  T p = T(0), q = T(0);
  std::array<T, 3> amp_a{}, amp_b{};
};

template <class T>
struct Work {
  Phase_Operators<T> ops;
  std::array<rt::Vec3<T>, phase_limits::operators> hs{};
  std::array<T, phase_limits::operators> tau{};
  std::array<std::array<T, 6>, phase_limits::operators> quad{};
  // (H D_u(s)) of operator s and matrix u at [(s - 1) * 8 + u - 1].
  std::array<rt::Vec3<T>, phase_limits::operators * phase_limits::matrices> hd{};
  // The vectors of the cell table: the listed ones, then the images k R_s^-1
  // of the waves' vectors that are neither a listed vector nor its opposite;
  // per operator s and listed vector kappa the image vector at
  // [(s - 1) * n_eq + kappa - 1].
  std::vector<rt::Vec3<T>> vectors;
  std::vector<Image_Vector> images;
  // A phase given by its symbol: the phase of operator s for a wave of
  // listed vector kappa at [(s - 1) * n_eq + kappa - 1], the one that keeps
  // the symmetry the symbol declares.
  std::vector<T> symbol_phase;
  // Per cell l (index 0 .. N-1): 2 pi H.l, and for each table vector v the
  // cosine and sine of 2 pi k_v.l at [l * nvec + v - 1].
  std::vector<T> hl, cphi, sphi;
  // Per atom: dC and dS by slot (slot q at [(j - 1) * 64 + q - 1]).
  std::vector<T> dc, ds;
  struct Atom {
    T f = T(0), fpp = T(0), tiso = T(0), fr = T(0), fi = T(0), c = T(0), s = T(0);
    bool betas = false;
    int waves = 0;
  };
  std::vector<Atom> atoms;
};

template <class T>
Work<T>& work() {
  static Work<T> w;
  return w;
}

}  // namespace

std::array<int, 3> modulated_cell_multipliers(int phase) {
  const int stored = phase_control.nvk(phase);
  int nk = phase_control.pm_k(phase) == 'Y' ? stored / 2 : stored;
  if (stored == 0) nk = 1;
  nk = std::clamp(nk, 0, limits::n_eq);
  std::array<int, 3> l = {1, 1, 1};
  for (int v = 1; v <= nk; ++v) {
    const bool left_out = moments_only_vector(phase, v);
    for (int c = 1; c <= 3; ++c) {
      const int d = left_out ? 1 : denominator(phase, v, c, propagation_vectors.value(c, v, phase));
      l[static_cast<std::size_t>(c - 1)] = mg::ppcm(l[static_cast<std::size_t>(c - 1)], d);
    }
  }
  return l;
}

bool modulated_nuclear_part(int phase, int kv) {
  if (kv == 0) return true;
  if (kv < 0 || kv > std::clamp(phase_control.nvk(phase), 0, limits::n_eq)) return false;
  const std::array<int, 3> l = modulated_cell_multipliers(phase);
  for (int c = 1; c <= 3; ++c)
    if (l[static_cast<std::size_t>(c - 1)] % denominator(phase, kv, c, propagation_vectors.value(c, kv, phase)) != 0)
      return false;
  return true;
}

namespace {

// True when a - b is a lattice vector of reciprocal space.
template <class T>
bool same_vector(const rt::Vec3<T>& a, const rt::Vec3<T>& b) {
  for (int c = 1; c <= 3; ++c) {
    const T d = a(c) - b(c);
    if (std::abs(d - std::round(d)) > T(1e-4)) return false;
  }
  return true;
}

// The table vectors of the waves' images: for every listed vector a wave
// of the phase runs along and every operator s, k R_s^-1 found among the
// table's vectors (k itself first) or their opposites, or added.
template <class T>
void image_vectors(int phase, int nstored, int offset, int nat, Work<T>& w) {
  w.vectors.assign(static_cast<std::size_t>(nstored), rt::Vec3<T>());
  for (int v = 1; v <= nstored; ++v)
    for (int c = 1; c <= 3; ++c)
      w.vectors[static_cast<std::size_t>(v - 1)](c) = static_cast<T>(propagation_vectors.value(c, v, phase));
  std::array<bool, limits::n_eq + 1> used{};
  for (int a = offset + 1; a <= offset + nat; ++a) {
    const auto ka = static_cast<std::size_t>(a - 1);
    const int waves = std::clamp(atom_state.nki[ka], 0, max_waves);
    for (int m = 0; m < waves; ++m) {
      const int kappa = atom_state.dvek[ka][static_cast<std::size_t>(m)];
      if (kappa >= 1 && kappa <= nstored) used[static_cast<std::size_t>(kappa)] = true;
    }
  }
  w.images.assign(static_cast<std::size_t>(w.ops.count) * limits::n_eq, Image_Vector{});
  for (int s = 1; s <= w.ops.count; ++s) {
    const rt::Mat3<T> inverse =
        s == 1 ? rt::Mat3<T>::identity() : klvr_math_3d::invert3(w.ops.rotation[static_cast<std::size_t>(s - 1)]);
    for (int kappa = 1; kappa <= nstored; ++kappa) {
      if (!used[static_cast<std::size_t>(kappa)]) continue;
      rt::Vec3<T> q, minus;
      rotate_row(w.vectors[static_cast<std::size_t>(kappa - 1)], inverse, q);
      for (int c = 1; c <= 3; ++c) minus(c) = -q(c);
      Image_Vector& found =
          w.images[static_cast<std::size_t>(s - 1) * limits::n_eq + static_cast<std::size_t>(kappa - 1)];
      found.v = 0;
      const int nvec = static_cast<int>(w.vectors.size());
      for (int t = 0; t <= nvec && found.v == 0; ++t) {
        const int v = t == 0 ? kappa : t;
        const rt::Vec3<T>& k = w.vectors[static_cast<std::size_t>(v - 1)];
        if (same_vector(q, k)) found = {v, 1};
        else if (same_vector(minus, k))
          found = {v, -1};
      }
      if (found.v == 0) {
        w.vectors.push_back(q);
        found = {nvec + 1, 1};
      }
    }
  }
}

}  // namespace

template <class T>
void modulated_structure_factor(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h,
                                T s2, T& result) {
  const T tp = Real_Constants<T>::two_pi;
  Work<T>& w = work<T>();
  if (nat < 0) nat = 0;
  const bool centric = cen == 2;
  const T cen_t = static_cast<T>(cen);
  const bool gate = derivatives_wanted(phase);

  // Operator data.
  load_phase_operators<T>(phase, nsym, w.ops);
  const int nops = w.ops.count;
  const int depmat = std::clamp(phase_state.depmat(phase), 0, phase_limits::matrices);
  for (int s = 1; s <= nops; ++s) {
    const auto ks = static_cast<std::size_t>(s - 1);
    rt::Vec3<T>& hv = w.hs[ks];
    if (s == 1) {
      hv = h;
      w.tau[ks] = T(0);
    } else {
      rotate_row(h, w.ops.rotation[ks], hv);
      const rt::Vec3<T>& t = w.ops.translation[ks];
      w.tau[ks] = h(1) * t(1) + h(2) * t(2) + h(3) * t(3);
    }
    w.quad[ks] = {hv(1) * hv(1),        hv(2) * hv(2),        hv(3) * hv(3),
                  T(2) * hv(1) * hv(2), T(2) * hv(1) * hv(3), T(2) * hv(2) * hv(3)};
    for (int u = 1; u <= depmat; ++u) {
      rt::Vec3<T>& d = w.hd[ks * phase_limits::matrices + static_cast<std::size_t>(u - 1)];
      if (s == 1) d = h;
      else
        rotate_row(h, rotation_of_code<T>(phase_state.dep_code(phase)[ks][static_cast<std::size_t>(u - 1)]), d);
    }
  }

  // Enlarged cell and the phases of its cells, for the listed vectors and
  // the images' vectors.
  const std::array<int, 3> lm = modulated_cell_multipliers(phase);
  const int ncell = lm[0] * lm[1] * lm[2];
  const int nstored = std::clamp(phase_control.nvk(phase), 0, limits::n_eq);
  image_vectors<T>(phase, nstored, offset, nat, w);
  const bool by_symbol = phase_control.isy(phase) == 0;
  if (by_symbol) {
    w.symbol_phase.assign(static_cast<std::size_t>(nops) * limits::n_eq, T(0));
    for (int s = 1; s <= nops; ++s)
      for (int kappa = 1; kappa <= nstored; ++kappa) {
        const rt::Vec3<float> k(propagation_vectors.value(1, kappa, phase), propagation_vectors.value(2, kappa, phase),
                                propagation_vectors.value(3, kappa, phase));
        w.symbol_phase[static_cast<std::size_t>(s - 1) * limits::n_eq + static_cast<std::size_t>(kappa - 1)] =
            static_cast<T>(symbol_operator_phase(phase, s, k).phase);
      }
  }
  const auto nvec = w.vectors.size();
  const std::size_t need = static_cast<std::size_t>(ncell) * nvec;
  if (w.cphi.size() < need) {
    w.cphi.resize(need);
    w.sphi.resize(need);
  }
  if (w.hl.size() < static_cast<std::size_t>(ncell)) w.hl.resize(static_cast<std::size_t>(ncell));
  // The sum over the cells of the enlarged cell is the satellites' average
  // over the modulation only where H + k and the waves' vectors are points
  // of its reciprocal lattice (multiples of 1/L): a vector within 0.001 of
  // the fraction the cell is built from, taken at its own value over the
  // cells, would leave a part of the other satellites and of the main
  // reflection in each one. The cells take the fraction (the point of the
  // lattice nearest to each vector); the rest of the structure factor, the
  // atoms' phases and displacements seen by H + k, takes the vector itself.
  const auto on_cells = [&lm](const rt::Vec3<T>& v) {
    rt::Vec3<T> g = v;
    for (int c = 1; c <= 3; ++c) {
      const T n = static_cast<T>(lm[static_cast<std::size_t>(c - 1)]);
      const T q = std::round(v(c) * n);
      if (std::abs(v(c) * n - q) < T(0.25)) g(c) = q / n;
    }
    return g;
  };
  {
    const rt::Vec3<T> hg = on_cells(h);
    std::array<rt::Vec3<T>, 2 * limits::n_eq> kg_fixed;
    std::vector<rt::Vec3<T>> kg_more;
    rt::Vec3<T>* kg = kg_fixed.data();
    if (nvec > kg_fixed.size()) {
      kg_more.resize(nvec);
      kg = kg_more.data();
    }
    for (std::size_t v = 0; v < nvec; ++v) kg[v] = on_cells(w.vectors[v]);
    int l = 0;
    for (int l3 = 0; l3 < lm[2]; ++l3)
      for (int l2 = 0; l2 < lm[1]; ++l2)
        for (int l1 = 0; l1 < lm[0]; ++l1, ++l) {
          const T x1 = static_cast<T>(l1), x2 = static_cast<T>(l2), x3 = static_cast<T>(l3);
          w.hl[static_cast<std::size_t>(l)] = tp * (hg(1) * x1 + hg(2) * x2 + hg(3) * x3);
          for (std::size_t v = 0; v < nvec; ++v) {
            const rt::Vec3<T>& k = kg[v];
            const T phi = tp * (k(1) * x1 + k(2) * x2 + k(3) * x3);
            const std::size_t at = static_cast<std::size_t>(l) * nvec + v;
            w.cphi[at] = std::cos(phi);
            w.sphi[at] = std::sin(phi);
          }
        }
  }

  // First call of the cycle for the phase: the refined magnetic phases are
  // brought into one cycle. A phase with moments leaves the flag to its
  // magnetic kernel, which reduces the same phases again (a reduced phase
  // stays as it is) and prepares its moments.
  if (k_equiv_minus_k(phase)[0] == 0) {
    for (int a = offset + 1; a <= offset + nat; ++a)
      if (atom_number(a, 12) != 0) {
        float& v = atom_parameters.value(a, 12);
        v = v - std::trunc(v);
      }
    if (phase_control.magmat(phase) < 1) k_equiv_minus_k(phase)[0] = 1;
  }

  if (static_cast<int>(w.atoms.size()) < nat) {
    w.atoms.resize(static_cast<std::size_t>(nat));
    w.dc.resize(static_cast<std::size_t>(nat) * limits::nat_p);
    w.ds.resize(static_cast<std::size_t>(nat) * limits::nat_p);
  }
  const auto& cell = phase_pattern_state.cell_parameters(phase)(p);
  const std::array<T, 3> axis = {static_cast<T>(cell[0]), static_cast<T>(cell[1]), static_cast<T>(cell[2])};
  const T norm = T(1) / (static_cast<T>(ncell) * cen_t);

  T sx = T(0), sy = T(0), sz = T(0), sw = T(0);
  std::array<Wave<T>, max_waves> waves{};
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ka = static_cast<std::size_t>(a - 1);
    auto& aw = w.atoms[static_cast<std::size_t>(j - 1)];
    const int sp = scattering_tables.nuclear(a, p);
    const int n_t = atom_texts.n_t[ka];
    aw.betas = n_t == 2 || n_t == 3;
    aw.waves = std::clamp(atom_state.nki[ka], 0, max_waves);
    aw.tiso = std::exp(-s2 * atom_value<T>(a, 4));
    species_scattering_factor<T>(p, phase, sp, s2, aw.f, aw.fpp);
    const T occ = atom_value<T>(a, 5);
    aw.fr = aw.f * occ * aw.tiso;
    aw.fi = aw.fpp * occ * aw.tiso;
    const rt::Vec3<T> r(atom_value<T>(a, 1), atom_value<T>(a, 2), atom_value<T>(a, 3));
    const std::array<T, 6> beta = {atom_value<T>(a, 13), atom_value<T>(a, 14), atom_value<T>(a, 15),
                                   atom_value<T>(a, 16), atom_value<T>(a, 17), atom_value<T>(a, 18)};
    T* dc = gate ? &w.dc[static_cast<std::size_t>(j - 1) * limits::nat_p] : nullptr;
    T* ds = gate ? &w.ds[static_cast<std::size_t>(j - 1) * limits::nat_p] : nullptr;
    if (gate) {
      std::fill(dc, dc + limits::nat_p, T(0));
      std::fill(ds, ds + limits::nat_p, T(0));
    }
    Object_Form_Factor<T> object = sp < 0 ? object_form_factor_for<T>(a) : nullptr;
    std::array<T, limits::nat_p> dgr{}, dgi{};

    // The waves' fixed data.
    for (int m = 1; m <= aw.waves; ++m) {
      Wave<T>& wv = waves[static_cast<std::size_t>(m - 1)];
      const int u = atom_state.dep[ka][static_cast<std::size_t>(m - 1)];
      wv.kappa = atom_state.dvek[ka][static_cast<std::size_t>(m - 1)];
      wv.on = u >= 1 && u <= depmat && wv.kappa >= 1 && wv.kappa <= nstored;
      const int base = 19 + 7 * (m - 1);
      for (int c = 0; c < 3; ++c) {
        wv.amp_a[static_cast<std::size_t>(c)] = atom_value<T>(a, base + c);
        wv.amp_b[static_cast<std::size_t>(c)] = atom_value<T>(a, base + 3 + c);
      }
    }

    T ca = T(0), sa = T(0);
    for (int s = 1; s <= nops; ++s) {
      const auto ks = static_cast<std::size_t>(s - 1);
      const rt::Vec3<T>& hv = w.hs[ks];
      const std::array<T, 6>& qf = w.quad[ks];
      T ts = std::exp(
          -(beta[0] * qf[0] + beta[1] * qf[1] + beta[2] * qf[2] + beta[3] * qf[3] + beta[4] * qf[4] + beta[5] * qf[5]));
      if (object != nullptr) {
        T gr = T(1), gi = T(0);
        dgr.fill(T(0));
        dgi.fill(T(0));
        object(p, phase, -sp, a, s2, hv, gr, gi, dgr.data(), dgi.data());
        ts *= gr;
      }
      const T alpha0 = tp * (hv(1) * r(1) + hv(2) * r(2) + hv(3) * r(3) + w.tau[ks]);
      for (int m = 1; m <= aw.waves; ++m) {
        Wave<T>& wv = waves[static_cast<std::size_t>(m - 1)];
        if (!wv.on) continue;
        const int u = atom_state.dep[ka][static_cast<std::size_t>(m - 1)];
        const rt::Vec3<T>& hd = w.hd[ks * phase_limits::matrices + static_cast<std::size_t>(u - 1)];
        const T psi = atom_value<T>(a, 19 + 7 * (m - 1) + 6);
        const T op_phase = by_symbol
                               ? w.symbol_phase[ks * limits::n_eq + static_cast<std::size_t>(wv.kappa - 1)]
                               : static_cast<T>(phase_state.dep_phase(phase)[ks][static_cast<std::size_t>(u - 1)]);
        const T th0 = tp * (psi + op_phase);
        wv.cos0 = std::cos(th0);
        wv.sin0 = std::sin(th0);
        wv.image = w.images[ks * limits::n_eq + static_cast<std::size_t>(wv.kappa - 1)];
        wv.p = wv.q = T(0);
        for (int c = 0; c < 3; ++c) {
          const auto kc = static_cast<std::size_t>(c);
          wv.hd[kc] = hd(c + 1) / axis[kc];
          const T at = wv.amp_a[kc] * wv.cos0 + wv.amp_b[kc] * wv.sin0;
          const T bt = wv.amp_b[kc] * wv.cos0 - wv.amp_a[kc] * wv.sin0;
          wv.p += wv.hd[kc] * at;
          wv.q += wv.hd[kc] * bt;
        }
      }
      // Cosine and sine of the image's wave argument phi in cell l; the
      // inverted image's is -phi.
      const auto wave_phase = [&](const Wave<T>& wv, int l, T& cf, T& sf) {
        const std::size_t at = static_cast<std::size_t>(l) * nvec + static_cast<std::size_t>(wv.image.v - 1);
        cf = w.cphi[at];
        sf = wv.image.sign < 0 ? -w.sphi[at] : w.sphi[at];
      };
      for (int l = 0; l < ncell; ++l) {
        T delta = T(0), deltap = T(0);
        for (int m = 1; m <= aw.waves; ++m) {
          const Wave<T>& wv = waves[static_cast<std::size_t>(m - 1)];
          if (!wv.on) continue;
          T cf, sf;
          wave_phase(wv, l, cf, sf);
          delta += wv.p * cf + wv.q * sf;
          // The inverted image: the displacement reversed with the wave
          // running along the opposite vector, the phase theta_0 kept.
          if (centric) deltap += wv.q * sf - wv.p * cf;
        }
        const T hl = w.hl[static_cast<std::size_t>(l)];
        const T alpha = alpha0 + hl + tp * delta;
        const T cos_a = std::cos(alpha), sin_a = std::sin(alpha);
        T cos_ap = T(0), sin_ap = T(0);
        if (centric) {
          const T alphap = -alpha0 + hl + tp * deltap;
          cos_ap = std::cos(alphap);
          sin_ap = std::sin(alphap);
        }
        ca += ts * (cos_a + cos_ap);
        sa += ts * (sin_a + sin_ap);
        if (!gate) continue;
        // d alpha / d p  ->  dC += -ts sin(alpha) d alpha, dS += ts cos(alpha) d alpha.
        const auto both = [&](int q, T da, T dap) {
          dc[q - 1] -= ts * (sin_a * da + sin_ap * dap);
          ds[q - 1] += ts * (cos_a * da + cos_ap * dap);
        };
        for (int c = 1; c <= 3; ++c) both(c, tp * hv(c), centric ? -tp * hv(c) : T(0));
        if (aw.betas)
          for (int q = 0; q < 6; ++q) {
            dc[12 + q] -= qf[static_cast<std::size_t>(q)] * ts * (cos_a + cos_ap);
            ds[12 + q] -= qf[static_cast<std::size_t>(q)] * ts * (sin_a + sin_ap);
          }
        for (int m = 1; m <= aw.waves; ++m) {
          const Wave<T>& wv = waves[static_cast<std::size_t>(m - 1)];
          if (!wv.on) continue;
          T cf, sf_;
          wave_phase(wv, l, cf, sf_);
          const T cth = wv.cos0 * cf - wv.sin0 * sf_, sth = wv.sin0 * cf + wv.cos0 * sf_;
          T cthp = T(0), sthp = T(0);
          if (centric) {
            cthp = wv.cos0 * cf + wv.sin0 * sf_;
            sthp = wv.sin0 * cf - wv.cos0 * sf_;
          }
          const int base = 19 + 7 * (m - 1);
          T dpsi = T(0), dpsip = T(0);
          for (int c = 0; c < 3; ++c) {
            const auto kc = static_cast<std::size_t>(c);
            const T g = tp * wv.hd[kc];
            both(base + c, g * cth, centric ? -g * cthp : T(0));
            both(base + 3 + c, g * sth, centric ? -g * sthp : T(0));
            dpsi += g * tp * (wv.amp_b[kc] * cth - wv.amp_a[kc] * sth);
            if (centric) dpsip -= g * tp * (wv.amp_b[kc] * cthp - wv.amp_a[kc] * sthp);
          }
          both(base + 6, dpsi, dpsip);
        }
      }
    }
    aw.c = ca * norm;
    aw.s = sa * norm;
    if (gate)
      for (int q = 0; q < limits::nat_p; ++q) {
        dc[q] *= norm;
        ds[q] *= norm;
      }
    sx += aw.fr * aw.c;
    sy += aw.fi * aw.s;
    sz += aw.fi * aw.c;
    sw += aw.fr * aw.s;
  }

  // The centring factors as in the nuclear kernel: the sums above average
  // each image with its inverted one and cover one lattice translation.
  const int irf = phase_control.irf(phase)(p);
  const T c_amp = centring_amplitude<T>(phase);
  const T c_sq = static_cast<T>(centring_square(phase));
  if (irf == 3 || irf == -4) {
    sx += static_cast<T>(asfa(i, p)) / c_amp;
    sw += static_cast<T>(bsfa(i, p)) / c_amp;
  }
  const T fa = sx - sy, fb = sz + sw;
  const bool single = std::abs(irf) == 4 && std::abs(reflection_phases.ipow(phase)(p)) < 2;
  result = c_sq * (single ? fa * fa + fb * fb : sx * sx + sy * sy + sz * sz + sw * sw);
  if (irf != 3 && irf != -4) {
    asfa(i, p) = static_cast<float>(c_amp * fa);
    bsfa(i, p) = static_cast<float>(c_amp * fb);
  }
  if (pattern_control.fou(p) != 0) fhasen(i, p) = static_cast<float>(structure_factor_phase(fa, fb));
  if (!gate) return;

  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto& aw = w.atoms[static_cast<std::size_t>(j - 1)];
    T gc, gs, gfr, gfi;
    if (single) {
      gc = T(2) * (fa * aw.fr + fb * aw.fi);
      gs = T(2) * (fb * aw.fr - fa * aw.fi);
      gfr = T(2) * (fa * aw.c + fb * aw.s);
      gfi = T(2) * (fb * aw.c - fa * aw.s);
    } else {
      gc = T(2) * (sx * aw.fr + sz * aw.fi);
      gs = T(2) * (sy * aw.fi + sw * aw.fr);
      gfr = T(2) * (sx * aw.c + sw * aw.s);
      gfi = T(2) * (sy * aw.s + sz * aw.c);
    }
    gc *= c_sq;
    gs *= c_sq;
    gfr *= c_sq;
    gfi *= c_sq;
    const T* dc = &w.dc[static_cast<std::size_t>(j - 1) * limits::nat_p];
    const T* ds = &w.ds[static_cast<std::size_t>(j - 1) * limits::nat_p];
    const auto add_slot = [&](int q, T v) {
      const int k = atom_number(a, q);
      if (k != 0) add_derivative<T>(k, full_multiplier<T>(atom_multiplier(a, q)) * v);
    };
    for (int c = 1; c <= 3; ++c) add_slot(c, gc * dc[c - 1] + gs * ds[c - 1]);
    add_slot(4, -s2 * (gfr * aw.fr + gfi * aw.fi));
    add_slot(5, (gfr * aw.f + gfi * aw.fpp) * aw.tiso);
    if (aw.betas)
      for (int q = 13; q <= 18; ++q) add_slot(q, gc * dc[q - 1] + gs * ds[q - 1]);
    for (int q = 19; q < 19 + 7 * aw.waves; ++q) add_slot(q, gc * dc[q - 1] + gs * ds[q - 1]);
  }
}

template void modulated_structure_factor<float>(int, int, int, int, int, int, int, const rt::Vec3<float>&, float,
                                                float&);
template void modulated_structure_factor<double>(int, int, int, int, int, int, int, const rt::Vec3<double>&, double,
                                                 double&);

}  // namespace sf

void structure_factor_modulated(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                const rt::Vec3<float>& h, float s2, float& result) {
  sf::modulated_structure_factor<float>(p, i, phase, nsym, nat, offset, cen, h, s2, result);
}

}  // namespace tessaro
