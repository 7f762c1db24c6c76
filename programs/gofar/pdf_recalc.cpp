/*
 * Sums G(r) over atom pairs under a box of lattice translations: pair distances gather in a
 * Distance_Table, finish_profile turns its rows into widths and the curve, and store_kind_rows
 * puts them into pair_list. The first calculation works on asym_atoms and leaves PAIR_IJ, RECALC
 * and the translation lists behind. The recalculations read these, so a calculation that fills
 * them has to come first. Both recalculation overloads share one template and differ in where
 * positions, occupancies and displacement tensors come from.
 */
#include "programs/gofar/pdf_recalc.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/listio.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "programs/gofar/pair_setup.h"
#include "programs/gofar/pdf_calc.h"

namespace gofar {

namespace {

void kind_tensor(int32_t k, float U[6]) {
  for (int q = 0; q < 6; ++q) U[q] = state().U(q + 1, k);
}

// The recalculation on positions x(1 .. N); tensor(i, j, k, U) gives the
// displacement tensor of a pair.
template <class Positions, class Occupancy, class Tensor>
void recalc(const Cell_Type& cell, int32_t N, Positions&& x, Occupancy&& occ, Tensor&& tensor, PDF_Pairs& pair_list) {
  Gofar_State& st = state();
  const float tini = debug_start(" => (Re)calculating G(R) ... please be patient!");
  const Pair_Limits lim = pair_limits();
  const Orth_Matrix orth(cell);
  Distance_Table table(st.npair_types, lim.half);
  const int32_t nijr = st.PAIR_IJ.rows(), nijc = st.PAIR_IJ.cols();
  for (int32_t i = 1; i <= N; ++i)
    for (int32_t j = i; j <= N; ++j) {
      // An (i, j) outside PAIR_IJ, as when the list has more atoms than the table was built for,
      // counts as kind 0 and so reaches the stop below instead of an index out of range.
      const int32_t k = i <= nijr && j <= nijc ? st.PAIR_IJ(i, j) : 0;
      if (k <= 0 || k > st.npair_types) {
        rt::list_write(6, rt::OutList("Error: problem with indexing (pair_index = 0)"));
        rt::stop_program(1);
      }
      // A kind beyond the end of RECALC is skipped like one whose flag is 0, and its pairs add no
      // rows to the table. The check above guarantees k >= 1, so k - 1 cannot wrap around.
      if (static_cast<std::size_t>(k) > st.RECALC.size() || st.RECALC[static_cast<std::size_t>(k - 1)] == 0) continue;
      float U[6];
      tensor(i, j, k, U);
      const Vec3f xi = x(i), xj = x(j);
      const float dx[3] = {xi(1) - xj(1), xi(2) - xj(2), xi(3) - xj(3)};
      // Only i <= j is visited, so a pair of different atoms also stands for (j, i). For i = j the
      // box itself holds both a translation and its opposite. With two atoms the weights are 1 + 2
      // + 1 = 4, the number of ordered pairs.
      const int32_t w = j == i ? 1 : 2;
      for (int32_t p = 1; p <= pair_list.NA.size(); ++p)
        for (int32_t q = 1; q <= pair_list.NB.size(); ++q)
          for (int32_t s = 1; s <= pair_list.NC.size(); ++s) {
            // Nothing is pruned by axis here; the limits on the squared length in add_translation
            // do all the selecting. An atom paired with itself at translation 0 gives length 0,
            // which the lower limit of at least 0.1 drops before the division by the distance.
            const float f[3] = {pair_list.NA(p) + dx[0], pair_list.NB(q) + dx[1], pair_list.NC(s) + dx[2]};
            table.add_translation(orth, lim, k, f, w, U);
          }
    }
  // The divisor is a sum of occupancies, so a half-occupied site counts 0.5. Atoms whose kinds
  // were skipped through RECALC are included.
  float atoms = 0.0f;
  for (int32_t i = 1; i <= N; ++i) atoms += occ(i);
  finish_profile(table.rows(), atoms);
  store_kind_rows(table.rows(), pair_list);
  debug_end(" => CPU-time used to (re)calculate PDF: ", tini);
}

}  // namespace

void PDF_CALC_PRIME(const Cell_Type& cell, PDF_Pairs& pair_list) {
  Gofar_State& st = state();
  // Emptying the record drops the kinds and lists of an earlier calculation; start_pair_tables
  // fills it again below.
  pair_list = PDF_Pairs();
  const float tini = debug_start(" => Calculating G(R) for the first time ... please be patient!");
  const int32_t nat = st.asym_atoms.n_atoms;
  int32_t natm = 0;
  float atoms = 0.0f;
  for (int32_t i = 1; i <= nat; ++i) {
    const auto& a = st.asym_atoms.atoms(i);
    natm += a.site_multiplicity;
    atoms += float(a.site_multiplicity) * site_occupancy(a);
  }
  if (st.debug) rt::list_write(6, rt::OutList("natm = ", natm));

  // The reach along an axis is the largest fractional component of a vector
  // of length R1: R1 times the reciprocal length (above R1 / a in an
  // oblique cell). The box holds every whole translation that a pair can
  // need within that reach, and at least the half-widths NINT(R1 / a + 1).
  const float r1 = pair_reach() + 1.0f;
  float reach[3];
  int32_t h[3];
  for (int ax = 0; ax < 3; ++ax) {
    reach[ax] = std::fabs(r1) * cell.rlengths(ax + 1);
    // The largest coordinate difference along this axis bounds how far a pair can shift a
    // translation: if |t + dx| <= reach, then |t| <= reach + spread.
    float spread = 0.0f;
    for (int32_t i = 1; i <= nat; ++i)
      for (int32_t j = 1; j <= nat; ++j)
        spread =
            std::max(spread, std::fabs(st.asym_atoms.atoms(i).coords(ax + 1) - st.asym_atoms.atoms(j).coords(ax + 1)));
    // With r1 = 11, a = 4 and a spread of 0.8, a right-angled cell has reach 2.75, so the first
    // term, 4, wins over floor(3.55) = 3. In an oblique cell with reciprocal length 0.5 the reach
    // is 5.5 and the second term, floor(6.3) = 6, wins.
    h[ax] = std::max(static_cast<int32_t>(std::lround(r1 / cell.lengths(ax + 1) + 1.0f)),
                     static_cast<int32_t>(std::floor(reach[ax] + spread)));
    h[ax] = std::max(h[ax], 0);
  }
  const Pair_Limits lim = pair_limits();
  const int32_t nk = st.npair_types;
  start_pair_tables(natm, h, pair_list);
  const rt::Array1<float>&NA = pair_list.NA, &NB = pair_list.NB, &NC = pair_list.NC;

  Distance_Table table(nk, lim.half);
  const Orth_Matrix orth(cell);
  const int du = st.debug_unit;
  for (int32_t i = 1; i <= nat; ++i) {
    const auto& ai = st.asym_atoms.atoms(i);
    for (int32_t j = 1; j <= nat; ++j) {
      const auto& aj = st.asym_atoms.atoms(j);
      const int32_t k = st.PAIR_IND(i, j);
      // PAIR_IJ is natm x natm, but only the corner for the asymmetric atoms is filled, which is
      // the part a recalculation on asym_atoms reads. The bounds matter when multiplicities of 0
      // make natm smaller than nat.
      if (i <= natm && j <= natm && st.PAIR_IJ(i, j) == 0) st.PAIR_IJ(i, j) = k;
      if (pair_list.PAIRS(k).kind == 0) pair_list.PAIRS(k).kind = k;
      float U[6];
      kind_tensor(k, U);
      // Atom i stands for its site multiplicity of atoms, each of which
      // meets every image of atom j once: (j, i) is a pair of its own.
      const int32_t w = ai.site_multiplicity;
      const float dx[3] = {ai.coords(1) - aj.coords(1), ai.coords(2) - aj.coords(2), ai.coords(3) - aj.coords(3)};
      for (int32_t m = 1; m <= NA.size(); ++m) {
        bool next_m = false;
        for (int32_t n = 1; n <= NB.size() && !next_m; ++n)
          for (int32_t o = 1; o <= NC.size(); ++o) {
            if (st.debug) rt::list_write(du, rt::OutList(NA(m), NB(n), NC(o)));
            const float f[3] = {NA(m) + dx[0], NB(n) + dx[1], NC(o) + dx[2]};
            // f[0] depends on m alone, so no n or o can bring it back within reach and both inner
            // loops end. With NA = -4 .. 4, dx = 0 and reach 2.75, only m values for -2 .. 2 go
            // on. No pair within the limits is lost, since a vector of length r1 has no larger
            // component.
            if (std::fabs(f[0]) > reach[0]) {
              if (st.debug) rt::list_write(du, rt::OutList("cycling m"));
              next_m = true;
              break;
            }
            // f[1] is fixed while o runs, so only the innermost loop ends and the next n is tried.
            if (std::fabs(f[1]) > reach[1]) {
              if (st.debug) rt::list_write(du, rt::OutList("cycling n"));
              break;
            }
            // The list starts at its negative end, so a later o may still come within reach; hence
            // continue, not break.
            if (std::fabs(f[2]) > reach[2]) {
              if (st.debug) rt::list_write(du, rt::OutList("cycling o"));
              continue;
            }
            table.add_translation(orth, lim, k, f, w, U);
          }
      }
    }
  }
  finish_profile(table.rows(), atoms);
  store_kind_rows(table.rows(), pair_list);
  debug_end(" => CPU-time used to calculate PDF: ", tini);
}

void PDF_RECALC(const Cell_Type& cell, const Atom_Site_List_Type& cell_atoms, PDF_Pairs& pair_list) {
  recalc(
      cell, cell_atoms.n_atoms, [&](int32_t i) { return cell_atoms.atoms(i).coords; },
      [&](int32_t i) { return site_occupancy(cell_atoms.atoms(i)); },
      [](int32_t, int32_t, int32_t k, float U[6]) { kind_tensor(k, U); }, pair_list);
}

void PDF_RECALC(const Cell_Type& cell, const Cell_Atom_List& cell_atoms, PDF_Pairs& pair_list) {
  // The tensors of the super-cell atoms along pair directions, as the first
  // calculation takes them.
  std::vector<Tensor6> F;
  // One tensor for each atom, computed before the pair loops so that the metric work is not
  // repeated for every pair.
  for (const Cell_Atom& a : cell_atoms.atoms) F.push_back(tensor_along_pairs(cell, a.uij));
  recalc(
      cell, cell_atoms.count(), [&](int32_t i) { return cell_atoms.atoms[static_cast<std::size_t>(i - 1)].xyz; },
      [&](int32_t i) { return cell_atoms.atoms[static_cast<std::size_t>(i - 1)].occ; },
      [&](int32_t i, int32_t j, int32_t, float U[6]) {
        // The tensor of a pair is the sum over its two atoms; for i = j the atom's own tensor
        // counts twice.
        for (std::size_t q = 0; q < 6; ++q) U[q] = F[std::size_t(i - 1)][q] + F[std::size_t(j - 1)][q];
      },
      pair_list);
}

void PDF_CALC_WITH_DERIVATIVES(const Cell_Type& cell, const Atom_Site_List_Type& cell_atoms, PDF_Pairs& pair_list,
                               rt::Array1<float>& deriv) {
  deriv.release();
  PDF_RECALC(cell, cell_atoms, pair_list);
}

}  // namespace gofar
