// The action of G_k on the atoms of one site, and the decomposition of the
// site's representation into the irreps of G_k.
#include <cmath>
#include <complex>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/normode/normode_run.h"

namespace normode {

namespace mg = klvr_math_general;
namespace sym = klvr_crystallographic_symmetry;

namespace {

void out(std::string_view text) { rt::write_record(listing_unit, text); }
using sv = std::string_view;
constexpr double two_pi = 6.283185307179586;

int round_half_away(double x) { return int(std::lround(x)); }

}  // namespace

// Finds for each element of G_k where it sends the atoms of site s, with which lattice vector and
// phase, and the characters that follow. The results go to arrays in run that hold one site at a
// time, so decompose_representation has to be called before the next site is analysed.
void site_analysis(int s) {
  const Site& site = run.sites[size_t(s)];
  const Little_Group_Irreps& g = gk_data;
  const int n = site.natoms;
  rt::write_formatted(listing_unit, "(/,/,a,i2,/)", rt::OutList(sv("     CALCULATIONS FOR SITE :"), int32_t(s)));
  out(std::string(80, '='));
  out("       Sym.Op.     Atoms Numbers, phases and returning Vectors");
  out("      Vector Rep.    Character(V)    Character(Perm)(r,i)  ChM ");
  out(std::string(80, '='));
  for (int e = 1; e <= g.n_gk; ++e) {
    const Mat3i& rot = g.gk_rot[size_t(e - 1)];
    Mat3i v = rot;
    // Axial vectors take the determinant as an extra factor: under inversion the trace is -3 for
    // polar vectors and +3 for axial ones.
    if (run.polar_vectors == 0)
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) v(i, j) = rot(i, j) * g.gk_det[size_t(e - 1)];
    run.vec_matrix[size_t(e - 1)] = v;
    float& cv = run.char_vec[size_t(e - 1)];
    cv = float(v(1, 1) + v(2, 2) + v(3, 3));
    float& cre = run.char_perm_re[size_t(e - 1)];
    float& cim = run.char_perm_im[size_t(e - 1)];
    // Both sums gather contributions over the atoms below and have to start from zero for each
    // element.
    cre = cim = 0.0f;
    std::string rot_text(30, ' '), vec_text(60, ' ');
    sym::get_symkov(rot, rot_text);
    sym::get_symsymbi(v, Vec3f(0.0f, 0.0f, 0.0f), vec_text);
    rt::write_formatted(listing_unit, "(a,a10,4a)",
                        rt::OutList(sv(" "), sv(g.gk_symbol[size_t(e - 1)].str()), sv(": "),
                                    sv(rt::ftext(30, g.gk_xyz[size_t(e - 1)])), sv(" : "), sv(rot_text)));
    std::array<char, max_site_atoms> sign{};
    sign.fill('+');
    for (int j = 0; j < n; ++j) {
      const Vec3f y = apply_op(rot, site.xyz[size_t(j)], g.gk_trans[size_t(e - 1)]);
      int image = 0;
      Vec3f a(0.0f, 0.0f, 0.0f);
      // The search stops at the first match. Images are numbered from 1, which leaves 0 free to
      // mean that none was found.
      for (int i = 0; i < n && image == 0; ++i) {
        const Vec3f d = sub(site.xyz[size_t(i)], y);
        if (sym::lattice_trans(d, run.lattice_letter)) {
          // A lattice vector found within the tolerance: its components are
          // multiples of 1/6 (integers and centring translations), kept
          // exact so that coordinates given to four places (0.3333) do not
          // bend the phases k.a.
          image = i + 1;
          // A difference of 0.4999 gives 2.9994, which rounds to 3 and becomes 3/6 = 0.5.
          for (int c = 1; c <= 3; ++c) a(c) = float(std::lround(6.0 * double(d(c)))) / 6.0f;
        }
      }
      if (image == 0) {
        // No atom of the site is an image: the atom is kept on itself with a
        // null vector, and the listing says the results are wrong.
        const std::string text =
            rt::fmt("(a,3f8.4)", sv(" => Warning! no returning vector found for atom at: "), y(1), y(2), y(3));
        console(text);
        out(text);
        out(" subsequent calculations are wrong!!!");
        out(" => Check the list of atoms in your input file!");
        image = j + 1;
      }
      run.atom_image[size_t(e - 1)][size_t(j)] = image;
      run.return_vec[size_t(e - 1)][size_t(j)] = a;
      // The phase is counted in turns, not radians: k = (0.5, 0, 0) with a = (1, 0, 0) gives 0.5,
      // whose cosine after the factor two_pi is -1.
      const float ka = run.kvec(1) * a(1) + run.kvec(2) * a(2) + run.kvec(3) * a(3);
      run.return_phase[size_t(e - 1)][size_t(j)] = ka;
      if (!run.k_equiv_minus_k) {
        // Only an atom sent to itself, up to a lattice vector, stands on the diagonal of the
        // permutation matrix and adds to its trace. The term is exp(-2 pi i k.a), hence the minus
        // sign on the sine.
        if (image == j + 1) {
          cre += float(std::cos(two_pi * double(ka)));
          cim -= float(std::sin(two_pi * double(ka)));
        }
      } else {
        // When k and -k are equivalent the phase factor of a lattice vector is +1 or -1, and
        // rounding removes the noise of the cosine. The imaginary character then stays zero.
        const int m = round_half_away(std::cos(two_pi * double(ka)));
        if (m > 0) sign[size_t(j)] = '+';
        if (m < 0) sign[size_t(j)] = '-';
        if (image == j + 1) cre += float(m);
      }
    }
    // Atoms in groups of four.
    for (int f = 0; f < n; f += 4) {
      const int l = std::min(n, f + 4);
      rt::OutList atoms(sv(f == 0 ? "       Atoms:" : "           "));
      for (int j = f; j < l; ++j) atoms.add(int32_t(run.atom_image[size_t(e - 1)][size_t(j)]));
      // The second format gives the number the two columns that the shorter text leaves, so the
      // numbers of all rows line up. The last row may be short: six atoms make rows of four and
      // two.
      rt::write_formatted(listing_unit, f == 0 ? "(a,i11,3i16)" : "(a,i13,3i16)", atoms);
      if (run.k_equiv_minus_k) {
        // The first sign falls in column 24, under the last digit of the first atom number, and
        // the others follow at the same step of 16 columns.
        std::string line = "       Phase:          " + std::string(1, sign[size_t(f)]);
        for (int j = f + 1; j < l; ++j) line += std::string(15, ' ') + sign[size_t(j)];
        out(line);
      } else {
        rt::OutList ph(sv("       Phase:"));
        for (int j = f; j < l; ++j) ph.add(run.return_phase[size_t(e - 1)][size_t(j)]).add(sv("   "));
        rt::write_formatted(listing_unit, "(a,4(f13.4,a))", ph);
      }
      rt::OutList vec(sv("      Vector:"));
      for (int j = f; j < l; ++j) {
        const Vec3f& a = run.return_vec[size_t(e - 1)][size_t(j)];
        vec.add(sv("    ")).add(a(1)).add(a(2)).add(a(3));
      }
      rt::write_formatted(listing_unit, rt::exponent_where_wide("(a,4(a,3f4.1))", vec), vec);
    }
    out("      Vector Representation: " + std::string(rt::trim(vec_text)));
    // A character of four atoms or more that an inversion leaves in place
    // (-12) is too wide for F4.1: rt::exponent_where_wide gives it its
    // columns.
    if (run.k_equiv_minus_k) {
      const rt::OutList l(sv("     "), sv(" Ch(V): "), cv, sv("  Chr(P): "), cre, sv("  Chr(T): "), cv * cre);
      rt::write_formatted(listing_unit, rt::exponent_where_wide("(a,3(a,f4.1))", l), l);
    } else {
      const rt::OutList l(sv("     "), sv(" Ch(V): "), cv, sv(" Chr(P): "), cre, sv(" Chi(P): "), cim, sv(" Chr(T): "),
                          cv * cre, sv(" Chi(T): "), cv * cim);
      rt::write_formatted(listing_unit, rt::exponent_where_wide("(a,5(a,f6.3))", l), l);
    }
    out(std::string(80, '-'));
  }
}

// Irreps with a zero count are left out, so counts that are all zero give an empty text, which the
// exchange multiplets test for. The counts 2, 0, 1 give "   2 Irep_k( 1) + 1 Irep_k( 3)", with the
// leading plus blanked.
std::string decomposition_text(const int* counts, int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    if (counts[i - 1] == 0) continue;
    text = std::string(rt::trim(text)) +
           rt::fmt("(2(a,i2),a)", sv(" +"), int32_t(counts[i - 1]), sv(" Irep_k("), int32_t(i), sv(")"));
  }
  if (text.size() >= 2) text[1] = ' ';
  return text;
}

namespace {

// n = (1/|G_k|) sum chi(g) conj(chi_i(g)), tested for an integer.
int reduce(const std::vector<std::complex<double>>& chi, int i, std::string_view non_integer,
           std::string_view imaginary) {
  Little_Group_Irreps& g = gk_data;
  std::complex<double> sum = 0.0;
  // For a group of two elements, characters (3, -1) reduce against (1, 1) to (3 - 1) / 2 = 1 and
  // against (1, -1) to (3 + 1) / 2 = 2.
  for (int e = 1; e <= g.n_gk; ++e)
    sum += chi[size_t(e - 1)] * std::conj(std::complex<double>(g.irrep_char_re(i, e), g.irrep_char_im(i, e)));
  sum /= double(g.n_gk);
  // A count that is not whole, or has an imaginary part, brings a warning on the console but does
  // not stop the run; the rounded real part is returned all the same.
  if (!mg::zbelongn(float(sum.real()))) console(rt::fmt("(a,f8.5)", non_integer, float(sum.real())));
  if (std::fabs(sum.imag()) > 2.0e-4) console(rt::fmt("(a,f8.5)", imaginary, float(sum.imag())));
  return round_half_away(sum.real());
}

// Adds three items per element to match one (a,i2,a) group of the formats, whose repeat count of
// 48 covers the largest group.
void heads(rt::OutList& list) {
  for (int e = 1; e <= gk_data.n_gk; ++e) list.add(sv("    G(")).add(int32_t(e)).add(sv(")"));
}

}  // namespace

// Works on the characters that site_analysis left in run for the current site. It stores the
// counts of the full and the permutation representation in irrep_count and perm_count and writes
// both decompositions.
void decompose_representation() {
  Little_Group_Irreps& g = gk_data;
  const bool polar = run.polar_vectors == 1;
  std::vector<std::complex<double>> chi_t(size_t(g.n_gk)), chi_p(size_t(g.n_gk));
  for (int e = 1; e <= g.n_gk; ++e) {
    chi_p[size_t(e - 1)] = {run.char_perm_re[size_t(e - 1)], run.char_perm_im[size_t(e - 1)]};
    // The full representation is the product of the vector and permutation ones, so its character
    // is the product of theirs, element by element.
    chi_t[size_t(e - 1)] = double(run.char_vec[size_t(e - 1)]) * chi_p[size_t(e - 1)];
  }
  for (int i = 1; i <= g.n_irreps; ++i) {
    run.irrep_count[size_t(i - 1)] =
        reduce(chi_t, i, " => Warning! Non-integer N_nu! ->", " => Warning! Imaginary N_nu! ->");
    run.perm_count[size_t(i - 1)] =
        reduce(chi_p, i, " => Warning! Non-integer N_nu(Perm)! ->", " => Warning! Imaginary N_nu(Perm)! ->");
  }
  rt::write_formatted(listing_unit, "(/,a,/)",
                      rt::OutList(sv(polar ? " => Decomposition of the Mechanic representation:"
                                           : " => Decomposition of the Magnetic representation:")));
  out(" -> Characters of GAMMA and IRreps:");
  rt::OutList h(sv("  GAMMA   "));
  heads(h);
  rt::write_formatted(listing_unit, "(a,48(a,i2,a))", h);
  rt::OutList c(sv("          "));
  for (int e = 1; e <= g.n_gk; ++e)
    c.add(sv(" ")).add(float(chi_t[size_t(e - 1)].real())).add(float(chi_t[size_t(e - 1)].imag()));
  rt::write_formatted(listing_unit, rt::exponent_where_wide("(a,48(a,2f4.1))", c), c);
  for (int i = 1; i <= g.n_irreps; ++i) {
    rt::OutList hi(sv("Irep_k("), int32_t(i), sv(")"));
    heads(hi);
    rt::write_formatted(listing_unit, "(/,a,i2,a,48(a,i2,a))", hi);
    rt::OutList ci(sv("          "));
    for (int e = 1; e <= g.n_gk; ++e)
      ci.add(sv(" ")).add(float(g.irrep_char_re(i, e))).add(float(g.irrep_char_im(i, e)));
    rt::write_formatted(listing_unit, "(a,48(a,2f4.1))", ci);
  }
  out("");
  out((polar ? " -> GAMMA(Mechanic):" : " -> GAMMA(Magnetic):") +
      std::string(rt::trim(decomposition_text(run.irrep_count.data(), g.n_irreps))));
  out("  ");
  out(std::string(80, '-'));
  out("");
  out(" => Decomposition of the Permutational Representation:");
  out("");
  out(" -> GAMMA(Permutation):" + std::string(rt::trim(decomposition_text(run.perm_count.data(), g.n_irreps))));
  if (!polar) {
    out("");
    out(" => Exchange multiplets: ");
    bool any = false;
    // Multiplies each irrep present in the permutation representation by the axial vector
    // representation and reduces the product. With a complete set of irreps, the results weighted
    // by perm_count add up to the counts in irrep_count.
    for (int gp = 1; gp <= g.n_irreps; ++gp) {
      if (run.perm_count[size_t(gp - 1)] == 0) continue;
      std::vector<std::complex<double>> chi(size_t(g.n_gk));
      for (int e = 1; e <= g.n_gk; ++e)
        chi[size_t(e - 1)] =
            double(run.char_vec[size_t(e - 1)]) * std::complex<double>(g.irrep_char_re(gp, e), g.irrep_char_im(gp, e));
      std::array<int, max_irreps> m{};
      for (int i = 1; i <= g.n_irreps; ++i)
        m[size_t(i - 1)] = reduce(chi, i, " => Warning! Non-integer N_nu! (In exchange Multiplets) ->",
                                  " => Warning! Imaginary N_nu! (In exchange Multiplets) ->");
      const std::string text(rt::trim(decomposition_text(m.data(), g.n_irreps)));
      // An empty text means that the product reduced to no irrep. It is not listed and does not
      // count for the closing message.
      if (text.empty()) continue;
      out("");
      out(rt::fmt("(a,i2,a)", sv("    Representation Irep_k("), int32_t(gp), sv(") x Axial:")) + text);
      any = true;
    }
    if (!any) out("    No mixing of representations allowed for isotropic exchange   ");
  }
  out("  ");
  out(std::string(80, '-'));
}

}  // namespace normode
