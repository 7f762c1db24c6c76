// The bond-valence report: parameters of the pairs, bonds, sums and
// polyhedron shapes of every atom, global instability indices, and the
// summary file.
#include <cmath>
#include <string>

#include "library/geometry/bond_valence.h"
#include "library/geometry/bond_valence_internal.h"
#include "library/geometry/distances_angles.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace klvr_bond_valence {

namespace {

// Zero counts as positive, so an atom of charge 0 pairs with negative neighbours and never with
// positive ones.
float sign_of(float x) { return x < 0.0f ? -1.0f : 1.0f; }

void line(int unit, std::string_view text) { rt::write_record(unit, text); }

// The sums and deviations are computed: those of a configuration far from
// any real one (atoms a fraction of an angstrom apart) are written by their
// exponent in their columns.
template <class... Ts>
void put(int unit, std::string_view format, const Ts&... xs) {
  rt::write_fitted(unit, format, rt::OutList(xs...));
}

// Rounds halves away from zero for either sign, so -2.7 gives -3; the cast in rounded truncates
// toward zero after adding 0.5 and would give -2, which is why rounded suits non-negative values
// only.
int32_t nearest(float x) { return static_cast<int32_t>(std::lround(x)); }
int32_t rounded(float x) { return static_cast<int32_t>(x + 0.5f); }

}  // namespace

// Works on the neighbour record left by an earlier search, so that search must have run for the
// same atom list and have stored the distance deviations the sigmas are built from. Both early
// returns come before the first record is written, so a rejected configuration leaves lun and the
// summary file untouched.
void calc_bvs(const Bv_Atom_Config_Type& config, int32_t lun, std::optional<int32_t> n_lines,
              std::optional<rt::View1<const std::string>> lines, std::optional<std::string_view> file_code) {
  using klvr_distances_angles::atom_neighbours;
  init_err_bond_valence();
  // The tolerance is a percentage: 15 becomes 0.15. Anything at or below 0.1 percent, including
  // zero and negative values, is replaced by 20 percent.
  float t = config.tolerance / 100.0f;
  if (t <= 0.001f) t = 0.2f;

  // What the report reads must describe the configuration.
  const int n_atoms = config.n_atoms;
  // An empty configuration passes this test on purpose: the atom loop then does nothing and the
  // indices come out as 0.
  if (n_atoms > 0 && (!config.atoms.allocated() || config.atoms.ubound() < n_atoms ||
                      atom_neighbours.n_atoms < n_atoms || atom_neighbours.n_neighbours.size() < n_atoms)) {
    rt::set_error(bond_valence_error, bond_valence_message,
                  " The neighbour record does not describe the atoms of the bond-valence configuration");
    return;
  }
  // The radii are indexed by species in both loops below without further checks, so they have to
  // reach n_species here.
  if (!detail::tables_cover(config) || config.radius.size() < config.n_species) {
    rt::set_error(bond_valence_error, bond_valence_message,
                  " The bond-valence parameter tables are not set for these species");
    return;
  }

  line(lun, "");
  line(lun, "  ------------------------------------------------");
  line(lun, "  {--- BOND-VALENCE AND POLYHEDRA DISTORTIONS ---}");
  line(lun, "  ------------------------------------------------");
  line(lun, "");
  line(lun, " Bond-Valence parameters (d0,B0) for Zachariasen formula:  s= exp{(d0-d)/B0}");
  if (n_lines.has_value()) line(lun, "   (read from external conditions)");
  else
    line(lun, "   (data read from internal table)");
  line(lun, "");
  // User pairs go into the tables before the listing loop, so the parameters printed below are the
  // ones the sums use.
  if (n_lines.has_value() && lines.has_value()) set_bv_user_pairs(config, *n_lines, *lines);

  // Species are numbered with the cations first, 1 to n_cations, and the anions after them; each
  // cation is listed against each anion.
  for (int i = 1; i <= config.n_cations; ++i) {
    for (int a = config.n_cations + 1; a <= config.n_species; ++a) {
      int32_t ref = table_ref(i, a);
      // The reference number indexes an array of texts, so one outside its range falls back to
      // entry 0.
      if (ref < 0 || ref >= bv_n_references) ref = 0;
      put(lun, "(a,i3,a,a4,a,i3,a,a4,a,f6.3,a,f6.3,a,a)", "   Type", int32_t(i), ": ", config.species(i).view(),
          " with type", int32_t(a), ": ", config.species(a).view(), " d0=", table_d0(i, a), "    B0=", table_b0(i, a),
          "   => Reference: ", bv_reference_texts[static_cast<std::size_t>(ref)].trimmed());
      put(lun, "(a,a,a,f6.3,a,a,a,a,f6.3,a)", "   Cation (Eff. radius): ", config.species(i).view(), "(",
          config.radius(i), ")   ", "   Anion  (Eff. radius): ", config.species(a).view(), "(", config.radius(a), ")");
      line(lun, "");
    }
  }

  // The summary file.
  const bool with_code = file_code.has_value();
  const std::string code = with_code ? std::string(rt::trim(*file_code)) : std::string();
  detail::Replacement sum = detail::open_replacement(with_code ? code + "_sum.bvs" : std::string("summary.bvs"));
  const int ls = sum.unit;
  // A negative unit means the summary could not be opened; its lines are then dropped and the
  // report on lun goes on.
  auto sum_line = [&](std::string_view text) {
    if (ls >= 0) line(ls, text);
  };
  sum_line(" Summary file of Calc_BVS: bond-valence sums of the Kelvra library, version 1.0");
  if (with_code) sum_line("  Title: Summary of Bond-Valence calculations for file: " + code + ".qzf");
  else
    sum_line("  Title: Summary of Bond-Valence calculations ");
  sum_line("   Atom      Coord  D_aver Sigm   Distort(x10-4)    Valence    BVSum(Sigma)");

  float sum_r1_sq = 0.0f, sum_a = 0.0f, sum_b = 0.0f, sum_c = 0.0f;
  const std::string hyphens = "    " + std::string(67, '-');
  for (int i = 1; i <= n_atoms; ++i) {
    const Atom_Site_Type& ai = config.atoms(i);
    const std::string_view label = ai.label.view();
    const float q = ai.charge;
    // Index of the atom's species in the radius and parameter tables, counted from 1.
    const int p = ai.calc_indices[0];
    // Weight of the site in the normalised indices: multiplicity times occupancy, so a
    // half-occupied site of multiplicity 4 counts as 2 atoms.
    const float w = static_cast<float>(ai.site_multiplicity) * ai.work_values[0];
    line(lun, "");
    line(lun, "");
    line(lun, hyphens);
    put(lun, "(a,a4,a,f6.3,a,i3,a)", " => Bond-valence and coordination of atom: ", label,
        " occupancy: ", ai.work_values[0], "(", rounded(1000.0f * ai.work_values[1]), ")");
    line(lun, hyphens);
    line(lun, "");

    int nc = 0;
    float ecn = 0.0f, sum_d = 0.0f, sum_d2 = 0.0f, sum_sd2 = 0.0f, bvs = 0.0f, sum_sig2 = 0.0f, sum_s2 = 0.0f;
    int p_last = 0;
    // An atom without a valid species gets no neighbours and ends in the non-coordinated branch.
    // The count is also capped at the capacity of the record's columns.
    const int nn =
        p >= 1 && p <= config.n_species ? std::min(atom_neighbours.n_neighbours(i), atom_neighbours.max_neighbours) : 0;
    for (int k = 1; k <= nn; ++k) {
      const int j = atom_neighbours.neighbour_atom(k, i);
      if (j < 1 || j > n_atoms) continue;
      const Atom_Site_Type& aj = config.atoms(j);
      const int pj = aj.calc_indices[0];
      if (pj < 1 || pj > config.n_species) continue;  // an atom of no species bonds nothing
      if (sign_of(aj.charge) == sign_of(q)) continue;
      const float d = atom_neighbours.neighbour_dist(k, i);
      // With radii 1.0 and 1.4 and t = 0.2, bonds up to 2.88 are accepted.
      if (d > (config.radius(p) + config.radius(pj)) * (1.0f + t)) continue;
      const float sd = atom_neighbours.neighbour_dist_std(k, i);
      // The valence is scaled by the neighbour's occupancy. For d0 = 1.9, B0 = 0.37, d = 2.27 and
      // full occupancy it is exp(-1) = 0.368.
      const float e = aj.work_values[0] * std::exp((table_d0(p, pj) - d) / table_b0(p, pj));
      // Propagates the distance deviation alone, since the derivative of e with respect to d is
      // -e/B0; d0 and B0 count as exact. In the example above sd = 0.01 gives 0.0099, printed as
      // (10).
      const float sig = e * sd / table_b0(p, pj);
      ++nc;
      ecn += aj.work_values[0];
      sum_d += d;
      sum_d2 += d * d;
      sum_sd2 += sd * sd;
      bvs += e;
      sum_sig2 += sig * sig;
      sum_s2 += e * e;
      // Keeps the species of the last accepted neighbour; the predicted distance below takes its
      // parameters from that pair.
      p_last = pj;
      put(lun, "(a,a4,a,a4,a,f8.4,a,i4,a,f6.3,a,i3,a)", " (", label, ")-(", aj.label.view(), ") :", d, "(",
          nearest(10000.0f * sd), ")  ", e, "(", nearest(1000.0f * sig), ")");
    }
    // Every mean below divides by nc, so an atom without bonds leaves here. It gets no row in the
    // summary and adds nothing to the index sums, though n_atoms still counts it.
    if (nc == 0) {
      rt::list_write(lun, rt::OutList(" => Warning!! atom: ", label, " is non-coordinated"));
      rt::list_write(lun, rt::OutList("    Increase the tolerance factor for ionic radii"));
      continue;
    }
    const float fnc = static_cast<float>(nc);
    const float dav = sum_d / fnc;
    // Deviation of a mean of independent distances: four bonds with 0.01 each give 0.02 / 4 =
    // 0.005.
    const float sdav = std::sqrt(sum_sd2) / fnc;
    // Relative variance of the distances: 1.9 and 2.1 have mean 2.0 and mean square 4.01, so 4.01
    // / 4 - 1 = 0.0025 is reported as 25.
    const float distortion = ((sum_d2 / fnc) / (dav * dav) - 1.0f) * 1.0e4f;
    const float sbvs = std::sqrt(sum_sig2);
    // The sign is kept: negative means underbonded. A sum of 1.85 on a charge of -2 gives r1 =
    // -0.15 and dev = 7.5.
    const float r1 = bvs - std::fabs(q);
    const float dev = 100.0f * std::fabs(r1 / q);
    // With equal valences the variance can round to slightly below zero; fabs keeps the root from
    // returning NaN.
    const float r2 = std::sqrt(std::fabs(sum_s2 / fnc - (bvs / fnc) * (bvs / fnc)));
    const float s_single = std::fabs(q) / ecn;
    // Inverts the valence formula for the charge shared equally over the effective coordination:
    // d0 = 1.9, B0 = 0.37 and S = 0.5 predict 2.156.
    const float dpred = table_d0(p, p_last) - table_b0(p, p_last) * std::log(s_single);

    line(lun, "");
    put(lun, "(a,i5,a,f5.2,a,a4)", " Coordination number: ", int32_t(nc), "      Eff.Coor. number: ", ecn,
        "  for atom: ", label);
    put(lun, "(a,f8.4,a,i4,a,f8.3,a)", " Average distance  :", dav, "(", rounded(10000.0f * sdav),
        ")  Distortion:  ", distortion, " xE-04");
    put(lun, "(a,f8.4,a,f6.3)", " Predicted distance:", dpred, "        Single bond-valence S=", s_single);
    put(lun, "(a,f8.3)", "                                      Valence: ", q);
    put(lun, "(a,f8.3,a,i3,a)", "                                         Sums: ", bvs, "(", rounded(1000.0f * sbvs),
        ")");
    put(lun, "(a,2f8.3)", " Deviation from the Valence Sum Rule (r1,%dev):", r1, dev);
    line(lun, " {r1=Sumj(sij)-Vi, %dev=100abs(r1)/Vi} ");
    put(lun, "(a,f8.3)", " Deviation from the Equal Valence Rule    (r2):", r2);
    line(lun, " {r2=<sij-<sij>>rms}");

    if (ls >= 0)
      put(ls, "(4x,a4,4x,f6.2,f8.4,a,i4,a,f14.3,f12.3,f12.3,a,i3,a)", label, ecn, dav, "(", rounded(10000.0f * sdav),
          ")", distortion, q, bvs, "(", rounded(1000.0f * sbvs), ")");

    // The old index takes each atom once, without the weight w; the three normalised sums below
    // use it.
    sum_r1_sq += r1 * r1;
    sum_a += std::fabs(r1) * w;
    sum_b += dev * w;
    sum_c += r1 * r1 * w;
  }

  line(lun, "");
  line(lun, " => Lines concerning predicted average distances and single");
  line(lun, "    bond-valence values, as well as the deviations from the");
  line(lun, "    Equal Valence Rule,  apply only to those central atoms");
  line(lun, "    having N coordination-atoms of the same chemical species. ");
  line(lun, "    (The term 'single bond-valence' refers to the valence value");
  line(lun, "    of a single bond for a regular polyhedron, so S=Valence/N)");
  line(lun, "");
  line(lun, "");
  line(lun,
       " => The Old Global Instability Index (GII) is calculated with the atoms of the asymetric unit (Num_Atoms).");
  line(lun, "    The normalized GII(a,b,c) below are calculated using the sum over asymmetric unit but multiplying ");
  line(lun, "    differences by the multiplicity of the site. N_Atoms_UCell is the total number of atoms in the ");
  line(lun, "    conventional unit cell. In all cases the result of the different expressions is multiplied by 100.0");
  line(lun, "");

  // Indices of an empty configuration are 0.
  const float na = static_cast<float>(n_atoms);
  const float tot = config.total_atoms;
  // Deviations of 0.1 and -0.1 on two atoms give sqrt(0.02 / 2) = 0.1, shown as 10.00.
  const float gii_old = na > 0.0f ? 100.0f * std::sqrt(sum_r1_sq / na) : 0.0f;
  const float gii_a = tot > 0.0f ? 100.0f * sum_a / tot : 0.0f;
  // Needs no factor of 100, because dev is already a percentage.
  const float gii_b = tot > 0.0f ? sum_b / tot : 0.0f;
  const float gii_c = tot > 0.0f ? 100.0f * std::sqrt(sum_c / tot) : 0.0f;
  const std::string idx[4] = {
      rt::fmt_fitted("(a,f7.2,a)", " =>  Old Global Instability Index (  GII=SQRT{SUM{|BVS-abs(q)|^2}/Num_Atoms} ) =", gii_old,
              " /100"),
      rt::fmt_fitted("(a,f7.2,a)", " =>  Normalized   GII(a)=       SUM {|BVS-abs(q)|  *mult}       /N_Atoms_UCell =", gii_a,
              " /100"),
      rt::fmt_fitted("(a,f7.2,a)", " =>  Normalized   GII(b)=       SUM {|BVS-abs(q)|  *mult/abs(q)}/N_Atoms_UCell =", gii_b,
              " %"),
      rt::fmt_fitted("(a,f7.2,a)", " =>  Normalized   GII(c)= SQRT{ SUM {|BVS-abs(q)|^2*mult}       /N_Atoms_UCell}=", gii_c,
              " /100")};
  for (const std::string& s : idx) line(lun, s);
  for (const std::string& s : idx) sum_line(s);
  // Flushed before the commit so that no summary record is still waiting in the unit's buffer.
  if (ls >= 0) rt::flush_unit(ls);
  detail::commit_replacement(sum);
}

}  // namespace klvr_bond_valence
