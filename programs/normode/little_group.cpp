// The little group of k, its generators and the copy of its irreps.
#include "programs/normode/little_group.h"

#include <cmath>

#include "library/math/math_3d.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"

namespace normode {

namespace {
void line(int unit, std::string_view text) { rt::write_record(unit, text); }
}  // namespace

// The rotation keeps k if it changes it by a reciprocal lattice vector: the differences must be
// integers and meet the centring condition. For k = (0.5, 0, 0), inversion gives (-1, 0, 0),
// accepted for a primitive lattice but not for C.
bool keeps_k(const Vec3f& k, const Mat3i& rotation, std::string_view lattice) {
  std::array<int, 3> h{};
  for (int j = 1; j <= 3; ++j) {
    float dj = 0.0f;
    for (int i = 1; i <= 3; ++i) dj += k(i) * float(rotation(i, j));
    dj -= k(j);
    h[j - 1] = int(std::lround(dj));
    if (std::fabs(dj - float(h[j - 1])) >= 1.0e-4f) return false;
  }
  const auto even = [](int n) { return n % 2 == 0; };
  const char c = lattice.size() > 1 ? lattice[1] : ' ';
  if (lattice.substr(0, 2) == "HR") return (-h[0] + h[1] + h[2]) % 3 == 0;
  switch (c) {
    case 'A': return even(h[1] + h[2]);
    case 'B': return even(h[0] + h[2]);
    case 'C': return even(h[0] + h[1]);
    case 'F': return even(h[0] + h[1]) && even(h[1] + h[2]);
    case 'I': return even(h[0] + h[1] + h[2]);
    default: return true;
  }
}

// Finds the elements that keep k, picks generators, has build_irreps_zak construct the irreps and
// copies them to gk_data. The work arrays are released on every way out.
void little_group_irreps(int unit, const Vec3f& kvec, std::string_view kvec_label, std::string_view spg_text,
                         bool gen_given, std::optional<std::string_view> itc_symbol) {
  zak.allocate();
  // build_irreps_zak sets only the character of the starting irrep, so its one matrix element has
  // to be set here.
  zak.mmod(1, 1, 1, 1, 1) = 1.0f;
  gk_ops = Seitz_List{};
  at(gk_ops, 1) = seitz_identity();
  line(unit, " ");
  line(unit, "  ");
  coset_representatives(unit, spg_text, gen_given, itc_symbol);
  if (err_normode) {
    zak.release();
    return;
  }
  lattice_symbol = normode_spg.lattice_symbol.str();
  line(unit, " ");
  line(unit, " => The lattice symbol is " + lattice_symbol);
  // keeps_k compares with capital letters, so this must precede the candidate loop.
  lattice_symbol = klvr_string_utilities::u_case(lattice_symbol);
  line(unit, " ");
  line(unit, " ");
  line(unit, " The conventional k-vector is");
  rt::write_formatted(unit, "(3(a,f9.5))",
                      rt::OutList(std::string_view("   "), kvec(1), std::string_view("   "), kvec(2),
                                  std::string_view("   "), kvec(3)));
  line(unit, " ");
  const std::string label2 = rt::ftext(2, rt::sub(rt::ftext(5, kvec_label), 1, 2));
  gen_pos = {};
  gen_pos[0] = 1;
  for (auto& f : gk_cand_flags) f = {};
  gk_cand_flags[0][0] = gk_cand_flags[0][4] = true;
  line(unit, " THE GENERATORS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT " + label2);
  line(unit, "");
  // Candidates.
  n_gk_cands = 1;
  inv_index = 0;
  gk_cands = Seitz_List{};
  at(gk_cands, 1) = seitz_identity();
  for (int e = 2; e <= n_cosets; ++e) {
    const Seitz& op = at(coset_ops, e);
    const Mat3i r = seitz_rotation(op);
    if (!keeps_k(kvec, r, lattice_symbol)) continue;
    const int q = ++n_gk_cands;
    at(gk_cands, q) = op;
    // The flags mean, by index: diagonal rotation, trace 0, proper with trace -1, not yet
    // generated, and proper.
    auto& fl = gk_cand_flags[q - 1];
    fl = {};
    fl[0] = r(1, 2) == 0 && r(1, 3) == 0 && r(2, 1) == 0 && r(2, 3) == 0 && r(3, 1) == 0 && r(3, 2) == 0;
    const int trace = r(1, 1) + r(2, 2) + r(3, 3);
    fl[1] = trace == 0;
    fl[3] = true;
    const int det = klvr_math_3d::determ_a_i(r);
    if (det == 1) {
      fl[2] = trace == -1;
      fl[4] = true;
    } else if (trace == -3 && det == -1) {
      inv_index = q;
    }
  }
  // Generators: proper ones by the order of preference, then at most one
  // improper one.
  int count = 0, next = 2;
  // Places the element at position next and lets extend_group enlarge the group. Candidates the
  // group now contains lose flag 3, so they are not chosen again.
  auto add_generator = [&](int e) {
    const int p = next;
    extend_group(at(gk_cands, e), gk_ops, next, p);
    if (err_normode) return false;
    for (int l = std::max(1, p - 1); l <= next - 1; ++l)
      for (int q = 2; q <= n_gk_cands; ++q)
        if (same_rotation(3, at(gk_ops, l), at(gk_cands, q))) gk_cand_flags[q - 1][3] = false;
    if (count >= max_chain) {
      rt::set_error(err_normode, err_normode_mess, " => Too many generators of G_k (more than 7)");
      return false;
    }
    gen_pos[++count] = p;
    return true;
  };
  // The order of preference keeps each subgroup normal in the next. For the cubic group of 24
  // rotations, diagonal twofold axes give 4 elements, a threefold axis 12, and a remaining twofold
  // axis 24.
  for (int c = 1; c <= 4; ++c)
    for (int e = 2; e <= n_gk_cands; ++e) {
      const auto& fl = gk_cand_flags[e - 1];
      if ((c == 4 || fl[c - 1]) && fl[3] && fl[4] && !add_generator(e)) {
        zak.release();
        return;
      }
    }
  // next - 1 is the order reached with proper elements. If candidates are left, one improper
  // element supplies the other half; inversion is preferred, and otherwise inv_index receives the
  // element chosen instead.
  if (n_gk_cands != next - 1) {
    int e = inv_index;
    if (e == 0) {
      for (int c = 1; c <= 4 && e == 0; ++c)
        for (int q = 2; q <= n_gk_cands && e == 0; ++q)
          if ((c == 4 || gk_cand_flags[q - 1][c - 1]) && gk_cand_flags[q - 1][3]) e = q;
      inv_index = e;
    }
    if (e != 0 && !add_generator(e)) {
      zak.release();
      return;
    }
  }
  // Stored before the adjustment below, which makes the identity appear as a generator in the
  // listing. The zero kept here tells build_irreps_zak that the group is trivial.
  ngen_gk = count;
  if (count == 0) {
    gen_pos[1] = 1;
    count = 1;
  }
  if (count > 1)
    rt::write_formatted(
        unit, "(2a,i1,a)",
        rt::OutList(std::string_view(" The little group can "), std::string_view("be generated from the following "),
                    int32_t(count), std::string_view(" elements:-")));
  else
    line(unit, " The little group can be generated from the following elements: ");
  line(unit, "");
  for (int j = 1; j <= count; ++j)
    rt::write_formatted(unit, "(a,i1,2a)",
                        rt::OutList(std::string_view("  => GENk("), int32_t(j), std::string_view("): "),
                                    std::string_view(rt::trim(seitz_xyz(at(gk_ops, gen_pos[j]), 40)))));
  int order = 0;
  build_irreps_zak(kvec, gen_pos, count, n_gk_cands, ngen_gk, gk_ops, order);
  if (order == 0) {
    zak.release();
    return;
  }
  line(unit, "");
  line(unit, " REPRESENTATIVE ELEMENTS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT " + label2);
  line(unit, "");
  for (int e = 1; e <= order; ++e)
    rt::write_formatted(unit, "(a,i2,2a)",
                        rt::OutList(std::string_view("  Operator of Gk Number("), int32_t(e), std::string_view("): "),
                                    std::string_view(rt::trim(seitz_xyz(at(gk_ops, e), 40)))));
  Little_Group_Irreps& g = gk_data;
  // The result lies in whichever of the two buffers the last step filled.
  const int buf = zak.buffer;
  const int n_irr = zak.nirr[buf - 1];
  if (n_irr > max_irreps) {
    rt::set_error(err_normode, err_normode_mess, " => Too many irreducible representations (at most 24)");
    zak.release();
    return;
  }
  g.kvec = kvec;
  g.n_irreps = n_irr;
  g.n_gk = order;
  for (int i = 1; i <= n_irr; ++i) g.irrep_dim[i - 1] = zak.zdim(i, buf);
  for (int e = 1; e <= order; ++e) {
    g.gk_rot[e - 1] = seitz_rotation(at(gk_ops, e));
    g.gk_trans[e - 1] = seitz_translation(at(gk_ops, e));
  }
  // The names are made for n_gk elements, so the count must be set first.
  name_little_group_elements(g);
  std::fill(g.mat_mod.begin(), g.mat_mod.end(), 0.0f);
  std::fill(g.mat_phase.begin(), g.mat_phase.end(), 0.0f);
  for (int e = 1; e <= order; ++e)
    for (int i = 1; i <= n_irr; ++i)
      for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b) {
          g.irrep_mat_mod(a, b, i, e) = zak.mmod(a, b, i, e, buf);
          // Converts 24ths of a turn into the fractions of a turn that the listing expects: 6
          // becomes 0.25, the factor i.
          g.irrep_mat_phase(a, b, i, e) = zak.mph(a, b, i, e, buf) / 24.0f;
        }
  zak.release();
}

}  // namespace normode
