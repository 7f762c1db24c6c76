// Zak's construction of the irreps of G_k along the chain of generators.
#include <cmath>

#include "programs/normode/irreps.h"

#include "platform/runtime/format.h"

namespace normode {

namespace {
// Phases in this construction count 24ths of a turn, so 6 is the factor i and 12 is -1.
constexpr float pi12 = 0.2617994f;  // pi / 12

// The counterpart of complex_modulus_phase. The phase need not be reduced to 0 to 24 beforehand,
// since cosine and sine are periodic.
std::complex<float> from_mod_phase(float modulus, float phase) {
  const float a = phase * pi12;
  return {modulus * std::cos(a), modulus * std::sin(a)};
}

// Records the error text only; a caller with an order to report sets it to 0 itself. It also
// serves for errors that are not about counts.
void too_many(const char* what) { rt::set_error(err_normode, err_normode_mess, what); }
}  // namespace

// Clears the error state first, then stops at the first violation. Dimensions are judged by
// magnitude, so -2 passes while 0 fails, and dims must hold n_irreps values.
bool check_little_group_sizes(int n_gk, int n_irreps, const int* dims) {
  init_err_normode();
  if (n_gk < 1 || n_gk > max_group_order) {
    too_many(" => Too many elements of G_k (at most 48)");
    return false;
  }
  if (n_irreps < 1 || n_irreps > max_irreps) {
    too_many(" => Too many irreducible representations (at most 24)");
    return false;
  }
  for (int i = 0; i < n_irreps; ++i) {
    if (dims[i] == 0 || std::abs(dims[i]) > max_irrep_dim) {
      too_many(" => Dimension of an irreducible representation outside 1..6");
      return false;
    }
  }
  return true;
}

void name_little_group_elements(Little_Group_Irreps& data) {
  for (int e = 1; e <= data.n_gk; ++e) data.gk_symbol[e - 1] = "SYMM_K(" + rt::fmt("(i2)", int32_t(e)) + ")";
}

// The factor 2 provides two buffers, one for the irreps of the current subgroup and one for those
// of the next. Each matrix takes 36 places, a full 6 by 6 block whatever its dimension.
void Zak_Work::allocate() {
  const size_t nc = size_t(max_zak_irreps) * max_group_order * 2;
  char_mod.assign(nc, 0.0f);
  char_phase.assign(nc, 0.0f);
  mat_mod.assign(nc * 36, 0.0f);
  mat_phase.assign(nc * 36, 0.0f);
  dim.assign(size_t(max_zak_irreps) * 2, 0);
  nirr = {0, 0};
  buffer = 1;
}

// The counts, dimensions and buffer number are kept, but matrices and characters are gone, so
// results must be copied out before this call.
void Zak_Work::release() {
  char_mod = {};
  char_phase = {};
  mat_mod = {};
  mat_phase = {};
}

// The arc cosine covers only half a turn, so the sine is compared with im to choose the other
// half: -i first gives a = 6, the sine 1 differs from -1, and the phase becomes 18.
void complex_modulus_phase(std::complex<float> z, float& modulus, float& phase) {
  const float re = z.real(), im = z.imag();
  modulus = std::sqrt(re * re + im * im);
  if (modulus == 0.0f) {
    phase = 0.0f;
    return;
  }
  float c = re / modulus;
  // Rounding can push the ratio slightly past 1, where the arc cosine would yield NaN.
  if (c > 1.0f) c = 1.0f;
  if (c < -1.0f) c = -1.0f;
  float a = std::fmod(std::acos(c) / pi12, 24.0f);
  phase = std::fabs(modulus * std::sin(a * pi12) - im) > 0.1f ? 24.0f - a : a;
}

// Climbs the chain of subgroups, one generator per step, building the irreps of each group from
// those of the previous one. gk_ops must list each subgroup first, followed by its cosets. The
// caller must have set the 1 by 1 identity matrix in buffer 1, as only its character is set here.
// Failures return order 0.
void build_irreps_zak(const Vec3f& k, const std::array<int, 8>& gen_pos, int n_gen, int n_gk_cands, int ngen_gk,
                      const Seitz_List& gk_ops, int& order) {
  init_err_normode();
  Zak_Work& z = zak;
  z.zdim(1, 1) = 1;
  z.cmod(1, 1, 1) = 1.0f;
  z.cph(1, 1, 1) = 0.0f;
  z.nirr[0] = 1;
  z.buffer = 1;
  // The trivial group is finished with its single irrep. Returning here also avoids a division by
  // zero below, because the caller then passes gen_pos[1] = 1, which would make n_h zero.
  if (ngen_gk == 0) {
    order = 1;
    return;
  }
  if (n_gen <= 0) return;
  if (n_gen > max_chain) {
    too_many(" => Too many generators of G_k (more than 7)");
    order = 0;
    return;
  }
  std::array<int, 48> conj_index2{}, conj_index3{};
  // The phases of the lattice vectors that return a conjugate to its
  // element of H, k.L in 24ths: fractional whenever k is not a multiple of
  // 1/24 of the reciprocal lattice along L, so they are never rounded.
  std::array<float, 48> conj_phase2{}, conj_phase3{};
  for (int j = 1; j <= n_gen; ++j) {
    const int cur = z.buffer, nw = cur % 2 + 1;
    z.nirr[nw - 1] = 0;
    // The subgroup H fills the places before its next generator. With gen_pos = {1, 2, 3, 5} and
    // 12 candidates, step 3 has n_h = 4, order = 12 and index p = 3.
    const int n_h = gen_pos[j] - 1;
    order = j == n_gen ? n_gk_cands : gen_pos[j + 1] - 1;
    const int p = order / n_h;
    const Seitz& g = at(gk_ops, gen_pos[j]);
    const Seitz g_inv = seitz_inverse(g);
    const int n_cur = z.nirr[cur - 1];
    std::array<bool, max_zak_irreps> irrep_free{};
    for (int i = 1; i <= n_cur; ++i) irrep_free[i - 1] = true;
    // Conjugation tables: g^-(c-1) h g^(c-1) as an element of H with its
    // translation phase.
    std::array<Seitz, 48> conjugates2{}, conjugates3{};
    if (p > 1) {
      const Seitz g_inv2 = seitz_mul(g_inv, g_inv), g2 = seitz_mul(g, g);
      for (int h = 1; h <= n_h; ++h) {
        conjugates2[h - 1] = seitz_mul(g_inv, seitz_mul(at(gk_ops, h), g));
        if (p == 3) conjugates3[h - 1] = seitz_mul(seitz_mul(g_inv2, at(gk_ops, h)), g2);
      }
      for (int h = 1; h <= n_h; ++h) {
        conj_index2[h - 1] = conj_index3[h - 1] = 0;
        for (int u = 1; u <= n_h; ++u) {
          if (same_rotation(3, conjugates2[h - 1], at(gk_ops, u))) conj_index2[h - 1] = u;
          if (p == 3 && same_rotation(3, conjugates3[h - 1], at(gk_ops, u))) conj_index3[h - 1] = u;
        }
        // Index 0 means that the conjugate lies outside H. H is then not normal in the larger
        // group, and the construction cannot go on.
        if (conj_index2[h - 1] == 0 || (p == 3 && conj_index3[h - 1] == 0)) {
          too_many(" => The generators of G_k do not form a chain of normal subgroups");
          order = 0;
          return;
        }
        conj_phase2[h - 1] = kt_phase24(k, conjugates2[h - 1], at(gk_ops, conj_index2[h - 1]));
        if (p == 3) conj_phase3[h - 1] = kt_phase24(k, conjugates3[h - 1], at(gk_ops, conj_index3[h - 1]));
      }
    }
    auto cidx = [&](int c, int h) { return c == 1 ? h : (c == 2 ? conj_index2[h - 1] : conj_index3[h - 1]); };
    auto cph = [&](int c, int h) { return c == 1 ? 0.0f : (c == 2 ? conj_phase2[h - 1] : conj_phase3[h - 1]); };
    // g^p and the element u0 of H with its rotation.
    Seitz gp = seitz_mul(g, g);
    if (p == 3) gp = seitz_mul(g, gp);
    int u0 = 0;
    for (int u = 1; u <= n_h; ++u)
      if (same_rotation(3, gp, at(gk_ops, u))) u0 = u;
    if (u0 == 0) {
      too_many(" => The generators of G_k do not form a chain of normal subgroups");
      order = 0;
      return;
    }
    const float phi0 = kt_phase24(k, gp, at(gk_ops, u0));

    for (int r = 1; r <= n_cur; ++r) {
      if (!irrep_free[r - 1]) continue;
      const int d = z.zdim(r, cur);
      std::array<int, 4> conj_irrep{};
      for (int c = 2; c <= p; ++c) {
        // Looks for the irrep of H equivalent to r conjugated by g^(c-1). Starting at r is enough,
        // since lower irreps were dealt with in earlier rounds.
        for (int dd = r; dd <= n_cur; ++dd) {
          if (z.zdim(dd, cur) != d) continue;
          bool match = true;
          // A one-dimensional irrep is fixed by its values on the generators, so only those are
          // compared; larger ones are compared over the whole of H.
          const int n_test = d == 1 ? j : n_h;
          for (int t = 1; t <= n_test && match; ++t) {
            const int hp = d == 1 ? gen_pos[t - 1] : t;
            const int ep = cidx(c, hp);
            if (std::fabs(z.cmod(dd, hp, cur) - z.cmod(r, ep, cur)) >= 1.0e-4f) {
              match = false;
              break;
            }
            float f = std::fmod(cph(c, hp) + 24.0f + z.cph(r, ep, cur), 24.0f);
            // Phases just below 24 equal phases at 0, so 23.99999 is folded to 0 before comparing.
            if (24.0f - f < 1.0e-4f) f = 0.0f;
            if (!(z.cmod(r, ep, cur) < 1.0e-4f || std::fabs(f - z.cph(dd, hp, cur)) < 1.0e-4f)) match = false;
          }
          if (match) {
            irrep_free[dd - 1] = false;
            conj_irrep[c] = dd;
          }
        }
      }
      // An irrep that is its own conjugate extends to p irreps of the same dimension. Otherwise it
      // and its conjugates merge into a single irrep of dimension p * d.
      if (conj_irrep[2] == r || p == 1) {
        // Extension.
        std::array<std::array<float, 3>, 3> amod{}, aph{};
        int o1 = 1, o2 = 1;
        float cor = 0.0f;
        if (d == 1) {
          amod[0][0] = 1.0f;
        } else {
          if (d > 3) {
            too_many(" => Self-conjugate irrep of dimension above 3 in an extension step");
            order = 0;
            return;
          }
          if (!associated_matrix(j - 1, d, r, gen_pos, conj_index2, cur, amod, aph, o1, o2, cor, p, conj_phase2)) {
            order = 0;
            return;
          }
        }
        for (int m = 1; m <= p; ++m) {
          if (z.nirr[nw - 1] >= max_zak_irreps) {
            too_many(" => Too many irreducible representations in a subgroup of G_k (more than 12)");
            order = 0;
            return;
          }
          const int q = ++z.nirr[nw - 1];
          z.zdim(q, nw) = d;
          // The matrix of g must give that of g^p when raised to the power p, which leaves p roots
          // spaced 24 / p apart. With p = 2, phi0 = 12 and the other terms 0, theta is 6 and 18,
          // the factors i and -i.
          const float theta = (z.mph(o1, o2, r, u0, cur) + 24.0f * float(m - 1) - cor + phi0) / float(p);
          for (int h = 1; h <= n_h; ++h) {
            z.cmod(q, h, nw) = z.cmod(r, h, cur);
            z.cph(q, h, nw) = z.cph(r, h, cur);
            for (int a = 1; a <= d; ++a)
              for (int b = 1; b <= d; ++b) {
                z.mmod(a, b, q, h, nw) = z.mmod(a, b, r, h, cur);
                z.mph(a, b, q, h, nw) = z.mph(a, b, r, h, cur);
              }
          }
          // Each coset is the previous one multiplied from the left by the matrix of g, so c must
          // ascend.
          for (int c = 1; c <= p - 1; ++c) {
            for (int h = 1; h <= n_h; ++h) {
              const int e = h + c * n_h, ep = h + (c - 1) * n_h;
              std::complex<float> trace(0.0f, 0.0f);
              for (int a = 1; a <= d; ++a)
                for (int b = 1; b <= d; ++b) {
                  std::complex<float> sum(0.0f, 0.0f);
                  for (int l = 1; l <= d; ++l)
                    sum += from_mod_phase(amod[a - 1][l - 1], aph[a - 1][l - 1] + theta) *
                           from_mod_phase(z.mmod(l, b, q, ep, nw), z.mph(l, b, q, ep, nw));
                  complex_modulus_phase(sum, z.mmod(a, b, q, e, nw), z.mph(a, b, q, e, nw));
                  if (a == b) trace += sum;
                }
              complex_modulus_phase(trace, z.cmod(q, e, nw), z.cph(q, e, nw));
            }
          }
        }
      } else {
        // Induction from r and its conjugates.
        const int nd = p * d;
        // As p is at least 2 here, this limit also keeps d at 3 or less, which the 3 by 3 array x
        // relies on.
        if (nd > max_irrep_dim) {
          too_many(" => Irreducible representation of dimension above 6");
          order = 0;
          return;
        }
        if (z.nirr[nw - 1] >= max_zak_irreps) {
          too_many(" => Too many irreducible representations in a subgroup of G_k (more than 12)");
          order = 0;
          return;
        }
        std::array<std::array<std::complex<float>, 3>, 3> x{};
        for (int a = 1; a <= d; ++a)
          for (int b = 1; b <= d; ++b)
            x[a - 1][b - 1] = from_mod_phase(z.mmod(a, b, r, u0, cur), z.mph(a, b, r, u0, cur) + phi0);
        const int q = ++z.nirr[nw - 1];
        z.zdim(q, nw) = nd;
        for (int h = 1; h <= n_h; ++h) {
          // The buffer may still hold matrices from two steps before, and the off-diagonal blocks
          // are not written below, so the block is cleared first.
          for (int a = 1; a <= nd; ++a)
            for (int b = 1; b <= nd; ++b) {
              z.mmod(a, b, q, h, nw) = 0.0f;
              z.mph(a, b, q, h, nw) = 0.0f;
            }
          std::complex<float> trace(0.0f, 0.0f);
          for (int c = 1; c <= p; ++c) {
            const int hc = cidx(c, h);
            for (int a = 1; a <= d; ++a)
              for (int b = 1; b <= d; ++b) {
                // Diagonal block c holds r taken at the conjugate of h by g^(c-1); for d = 1 and p
                // = 2 the matrix is diag(r(h), r(g^-1 h g)).
                const int ra = (c - 1) * d + a, rb = (c - 1) * d + b;
                z.mmod(ra, rb, q, h, nw) = z.mmod(a, b, r, hc, cur);
                z.mph(ra, rb, q, h, nw) = std::fmod(z.mph(a, b, r, hc, cur) + cph(c, h) + 24.0f, 24.0f);
                if (a == b) trace += from_mod_phase(z.mmod(ra, rb, q, h, nw), z.mph(ra, rb, q, h, nw));
              }
          }
          complex_modulus_phase(trace, z.cmod(q, h, nw), z.cph(q, h, nw));
        }
        // Multiplying by g moves the block rows down by one and returns the last to the top,
        // multiplied by x. For d = 1 and p = 2, g itself becomes ((0, x), (1, 0)), whose square is
        // x times the identity.
        for (int cp = 1; cp <= p - 1; ++cp) {
          for (int h = 1; h <= n_h; ++h) {
            const int e = h + cp * n_h, ep = e - n_h;
            // The shifted blocks leave the diagonal empty, so characters outside H are zero.
            z.cmod(q, e, nw) = 0.0f;
            z.cph(q, e, nw) = 0.0f;
            for (int c = 1; c <= p - 1; ++c)
              for (int a = 1; a <= d; ++a)
                for (int b = 1; b <= nd; ++b) {
                  z.mmod(c * d + a, b, q, e, nw) = z.mmod((c - 1) * d + a, b, q, ep, nw);
                  z.mph(c * d + a, b, q, e, nw) = z.mph((c - 1) * d + a, b, q, ep, nw);
                }
            for (int a = 1; a <= d; ++a)
              for (int b = 1; b <= nd; ++b) {
                std::complex<float> sum(0.0f, 0.0f);
                for (int l = 1; l <= d; ++l) {
                  const int row = (p - 1) * d + l;
                  sum += x[a - 1][l - 1] * from_mod_phase(z.mmod(row, b, q, ep, nw), z.mph(row, b, q, ep, nw));
                }
                complex_modulus_phase(sum, z.mmod(a, b, q, e, nw), z.mph(a, b, q, e, nw));
              }
          }
        }
      }
    }
    // The buffer just filled becomes the input of the next step; after the last step it tells the
    // caller where the result is.
    z.buffer = cur % 2 + 1;
  }
}

}  // namespace normode
